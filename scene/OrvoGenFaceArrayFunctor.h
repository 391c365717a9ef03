/*
 * Counts triangles in call order and writes the first corner of each to a shared vector, so three
 * calls append 0, 3 and 6. setOutput restarts the count; prepareRun makes room before a run.
 */
#pragma once

#include "scene/detail/OrvoHugePages.h"

#include <QSharedPointer>

#include <algorithm>
#include <cstddef>
#include <vector>

// Appends the first corner number (3t) of every triangle.
struct OrvoGenFaceArrayFunctor
{
    void setOutput(const QSharedPointer<std::vector<unsigned int>>& faceArray)
    {
        faces = faceArray;
        counter = 0;
    }

    void prepareRun(std::size_t triangles)
    {
        // At least doubling keeps many small runs from reallocating each time: 90 entries in a
        // capacity of 100 plus 20 more reserve 200, not 110.
        if (faces && faces->size() + triangles > faces->capacity())
            detail::reserveAdvised(*faces, std::max(faces->size() + triangles, faces->capacity() * 2));
    }

    void operator()(unsigned int, unsigned int, unsigned int)
    {
        if (faces)
            faces->push_back(static_cast<unsigned int>(counter) * 3u);
        ++counter;
    }

    int counter = 0;
    QSharedPointer<std::vector<unsigned int>> faces;
};

#pragma once

#include <QSharedPointer>

#include <vector>

// Appends the first corner number (3t) of every triangle.
struct OrvoGenFaceArrayFunctor
{
    void setOutput(const QSharedPointer<std::vector<unsigned int>>& faceArray)
    {
        faces = faceArray;
        counter = 0;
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

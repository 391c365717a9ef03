/*
 * Filters an indexed triangle stream, copying the triangles with three different indices into
 * caller-owned lists. Either list may be null and is then skipped; setOutput has to come first, or
 * nothing is stored.
 */
#pragma once

#include "scene/detail/OrvoHugePages.h"

#include <QList>
#include <QVector2D>

// Drops triangles that repeat a vertex index; kept triangles get unpicked flags.
struct OrvoTriangleCheckFunctor
{
    void setOutput(QList<unsigned int>* indexList, QList<QVector2D>* pickedList)
    {
        indices = indexList;
        picked = pickedList;
    }

    void prepareRun(std::size_t triangles)
    {
        // Room for the case that no triangle is dropped: 100 triangles reserve 300 more entries.
        if (indices)
            detail::reserveMore(*indices, qsizetype(triangles * 3));
        if (picked)
            detail::reserveMore(*picked, qsizetype(triangles * 3));
    }

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        if (a == b || b == c || a == c)
            return;
        if (indices) {
            indices->append(a);
            indices->append(b);
            indices->append(c);
        }
        // One flag per index, so both lists stay parallel when they start out equally long.
        if (picked) {
            const QVector2D unpicked(0.0f, 0.0f);
            picked->append(unpicked);
            picked->append(unpicked);
            picked->append(unpicked);
        }
    }

    QList<unsigned int>* indices = nullptr;
    QList<QVector2D>* picked = nullptr;
};

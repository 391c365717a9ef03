#pragma once

#include "scene/detail/OrvoSortedWeld.h"
#include "scene/detail/OrvoWeldGrid.h"

#include <QList>
#include <QVector3D>

#include <cstddef>
#include <functional>
#include <vector>

// Welds a triangle soup into an indexed mesh: positions within 2^-23 of an
// earlier vertex on every axis reuse it, the first position met represents them.
//
// The first run after setOutput or clear is sampled before it starts. A run in
// file order, meeting its positions again soon, goes through the grid one
// triangle at a time, and the grid stays in the cache. A shuffled run is
// collected and welded whole when it ends, grouped by grid cell, so that it
// costs about the same. Later runs, and triangles handed over outside a run,
// go through the grid one by one. Every way gives the same vertices and
// indices.
struct OrvoUnifyVertFunctor
{
    // Triangles with an edge shorter than three times the tolerance are dropped.
    static constexpr float kMinEdgeLength = 3.5762787e-7f;

    void setOutput(QList<QVector3D>* vertexList, QList<unsigned int>* indexList);
    // Forgets every vertex met so far (after a cancel, or before a new mesh).
    void clear();
    // Expected number of vertices, for the grid that later runs use.
    void reserve(std::size_t expectedVertices) { reservedVertices = expectedVertices; }

    // Chooses, for the first run, between the grid and welding it whole. The
    // corners that run hands over must lie in the array of cornerAt(0), as
    // the triangle adapters' runs do.
    void previewRun(std::size_t count, const std::function<const QVector3D&(std::size_t)>& cornerAt);
    void prepareRun(std::size_t triangles);
    template <typename Checkpoint>
    void finishRun(Checkpoint&& checkpoint)
    {
        if (wholeRun)
            weldWholeRun(std::function<void()>(std::forward<Checkpoint>(checkpoint)));
    }

    void operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c);
    // A corner of a triangle a little further on: its grid search can start
    // loading memory while the current triangles are welded.
    void lookAhead(const QVector3D& p) const
    {
        if (!wholeRun)
            weldMap.prefetch(p);
    }

    static bool keepsTriangle(const QVector3D& a, const QVector3D& b, const QVector3D& c);

    detail::OrvoWeldGrid weldMap;
    QList<QVector3D>* vertices = nullptr;
    QList<unsigned int>* indices = nullptr;

private:
    void weldWholeRun(const std::function<void()>& checkpoint);
    // Whether most corners meet a position seen shortly before.
    static bool cornersComeInFileOrder(std::size_t count,
                                       const std::function<const QVector3D&(std::size_t)>& cornerAt);
    // Lets the grid know the vertices a whole-run weld made.
    void adoptWholeRunVertices();

    std::size_t reservedVertices = 0;
    bool fresh = true;      // nothing welded since setOutput or clear
    bool wholeRun = false;  // the current run's corners wait in `staged`
    bool shuffledRun = false;  // the next run, previewed, is not in file order
    detail::OrvoSortedWeld::Corners staged;
    const QVector3D* previewBase = nullptr;  // first corner of the previewed run
    qsizetype adoptFrom = -1;  // first vertex the grid does not know yet
};

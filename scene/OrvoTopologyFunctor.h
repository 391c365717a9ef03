#pragma once

#include "scene/OrvoEdgeRecord.h"
#include "scene/detail/OrvoEdgeTable.h"

#include <QMultiMap>

#include <cstddef>
#include <vector>

// Builds one half-edge record per corner and links opposite half-edges.
// Directed edges met twice (non-manifold or inconsistently wound) go to the
// optional repeated-edge multimap and clear the consistent flag.
struct OrvoTopologyFunctor
{
    void setOutput(std::vector<OrvoEdgeRecord>* edgeRecords, QMultiMap<unsigned int, int>* repeated);
    // Back to the state of a fresh functor (after a run, or after a cancel).
    void reset();
    void reserve(std::size_t triangles);
    void prepareRun(std::size_t triangles) { reserve(triangles); }
    // Closed: consistently wound and no open edge.
    bool isClosed() const;

    void operator()(unsigned int a, unsigned int b, unsigned int c);

    QMultiMap<unsigned int, int>* extraTopology = nullptr;
    std::vector<OrvoEdgeRecord>* records = nullptr;
    int corner = 0;
    bool consistent = true;
    detail::OrvoEdgeTable edgeMap;
};

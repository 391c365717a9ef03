#pragma once

#include "scene/OrvoEdgeRecord.h"
#include "scene/detail/OrvoEdgeTable.h"
#include "scene/detail/OrvoTwinWriter.h"

#include <QMultiMap>

#include <cstddef>
#include <cstdint>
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
    // Within a run, the link back from a corner met long before to its twin is
    // noted and written when the run ends (or is aborted), in one sweep:
    // writing it at once would stall on a cache miss per corner in a shuffled
    // mesh.
    void prepareRun(std::size_t triangles);
    template <typename Checkpoint>
    void finishRun(Checkpoint&&)
    {
        linkEarlierTwins();
    }
    void abandonRun() { linkEarlierTwins(); }
    // Closed: consistently wound and no open edge.
    bool isClosed() const;

    void operator()(unsigned int a, unsigned int b, unsigned int c);
    // A vertex of a triangle a little further on: its edges can start loading.
    void lookAhead(unsigned int vertex) const { edgeMap.prefetch(vertex); }

    QMultiMap<unsigned int, int>* extraTopology = nullptr;
    std::vector<OrvoEdgeRecord>* records = nullptr;
    int corner = 0;
    bool consistent = true;
    detail::OrvoEdgeTable edgeMap;

private:
    void linkEarlierTwins();

    bool inRun = false;
    std::vector<detail::PendingTwin> pendingTwins;
};

#pragma once

#include "scene/OrvoEdgeRecord.h"
#include "scene/detail/OrvoEdgeTable.h"
#include "scene/detail/OrvoTwinWriter.h"

#include <QMultiMap>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Builds one half-edge record per corner and links opposite half-edges.
// Directed edges met twice (non-manifold or inconsistently wound) go to the
// optional repeated-edge multimap and clear the consistent flag.
//
// The first run into empty records is previewed. A run in file order links
// each corner as it comes, through an edge table that stays in the cache. A
// shuffled run only writes its records and links them all when it ends,
// grouped by vertex range, so that it costs about the same; should a directed
// edge repeat, the run is linked corner by corner after all. Every way gives
// the same records.
struct OrvoTopologyFunctor
{
    void setOutput(std::vector<OrvoEdgeRecord>* edgeRecords, QMultiMap<unsigned int, int>* repeated);
    // Back to the state of a fresh functor (after a run, or after a cancel).
    void reset();
    void reserve(std::size_t triangles);
    // Chooses, for the first run, between linking as it comes and linking it
    // whole.
    void previewIndexRun(std::size_t count, const unsigned int* indices);
    // Within a run, the link back from a corner met long before to its twin is
    // noted and written when the run ends (or is aborted), in one sweep:
    // writing it at once would stall on a cache miss per corner in a shuffled
    // mesh.
    void prepareRun(std::size_t triangles);
    template <typename Checkpoint>
    void finishRun(Checkpoint&& checkpoint)
    {
        if (wholeRun)
            linkWholeRun(std::function<void()>(std::forward<Checkpoint>(checkpoint)));
        else
            linkEarlierTwins();
    }
    void abandonRun();
    // Closed: consistently wound and no open edge.
    bool isClosed() const;

    void operator()(unsigned int a, unsigned int b, unsigned int c);
    // A vertex of a triangle a little further on: its edges can start loading.
    void lookAhead(unsigned int vertex) const
    {
        if (!wholeRun)
            edgeMap.prefetch(vertex);
    }

    QMultiMap<unsigned int, int>* extraTopology = nullptr;
    std::vector<OrvoEdgeRecord>* records = nullptr;
    int corner = 0;
    bool consistent = true;
    detail::OrvoEdgeTable edgeMap;

private:
    void linkEarlierTwins();
    // Links the three corners of the triangle whose first record is `base`.
    void linkTriangle(int base, const unsigned int (&v)[3]);
    // Links records [from, corner) one triangle at a time.
    void linkOneByOne(int from);
    void linkWholeRun(const std::function<void()>& checkpoint);
    // Fills the edge table with the edges a whole-run link left out of it.
    void adoptWholeRunEdges();
    static bool indicesComeInFileOrder(std::size_t count, const unsigned int* indices);

    bool inRun = false;
    bool shuffledRun = false;  // the next run, previewed, is not in file order
    bool wholeRun = false;     // the current run's records wait to be linked
    bool tableBehind = false;  // the edge table lacks the edges of a whole-run link
    std::uint32_t vertexEnd = 0;  // above every vertex of the whole run
    std::vector<detail::PendingTwin> pendingTwins;
};

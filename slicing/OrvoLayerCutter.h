#pragma once

#include "slicing/OrvoSliceCutEntry.h"
#include "slicing/SliceInfo.h"

#include <QPointF>

#include <atomic>
#include <cstdint>
#include <vector>

class OrvoProgressHandler;

// Cuts meshes with every layer plane and follows the cut from triangle to
// neighbouring triangle, so each layer's contours come out ordered and
// oriented. Half-edges are sorted into 1-mm slabs first so that a layer only
// tests the half-edges near its plane.
//
// The walk never writes to the mesh: its used flags live in a list of the
// cutter's own. Broken topology (missing, out-of-range or mismatched links)
// ends a walk, never the cut.
class OrvoLayerCutter
{
public:
    // The flag is polled per half-edge while bucketing and per slab while
    // cutting; a set flag makes the operation return false.
    explicit OrvoLayerCutter(const std::atomic<bool>* cancel = nullptr);
    // The flag of the run under way.
    void setCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    const std::atomic<bool>* cancelFlag() const { return m_cancel; }

    // Layer planes z(0) = thickness / 2, z(i + 1) = z(i) + thickness (summed in
    // double) while below maxZ; slabs from thickness / 2 in steps of 1 mm.
    void buildSlabs(double thickness, double maxZ);
    void clear();

    const std::vector<double>& layerHeights() const { return m_layerHeights; }
    const std::vector<double>& slabBounds() const { return m_slabBounds; }
    int layerCount() const { return int(m_layerHeights.size()); }
    int slabOfLayer(int layer) const;

    // Fills the slab buckets from one mesh's half-edges. Progress (when a
    // handler is given) runs over the first half of mesh j's share of n.
    bool bucketEdges(const OrvoSliceCutEntry& mesh, OrvoProgressHandler* progress = nullptr, int j = 0, int n = 1);
    // Cuts the bucketed mesh. The output gets one entry per layer; contours of
    // a layer that already has an entry are appended to it.
    bool cutMesh(const OrvoSliceCutEntry& mesh, QList<LayerContours>& output, OrvoProgressHandler* progress = nullptr,
                 int j = 0, int n = 1);
    // Both steps.
    bool slice(const OrvoSliceCutEntry& mesh, QList<LayerContours>& output);

    // |a - b| relative to the smaller magnitude, 1e-12; exact when either is 0.
    static bool fuzzyEqual(double a, double b);
    static bool fuzzyEqual(const QPointF& a, const QPointF& b);

    // Bytes held by the buckets and flags, for the benchmark's memory report.
    std::size_t scratchBytes() const;

private:
    struct Ends
    {
        const QVector3D* origin;
        const QVector3D* target;
    };
    class Walk;

    bool endsOf(const OrvoSliceCutEntry& mesh, int h, Ends& ends) const;
    int slabAtOrBelow(double value) const;
    int lastSlabBelow(double value) const;
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    // Per layer of the slab, the bucketed half-edges that cross its plane.
    void fillCrossings(const OrvoSliceCutEntry& mesh, int slab);
    void traceLayer(const OrvoSliceCutEntry& mesh, const std::vector<int>& crossing, double z, LayerContours& out);

    const std::atomic<bool>* m_cancel;
    std::vector<double> m_slabBounds;
    std::vector<double> m_layerHeights;
    std::vector<std::vector<int>> m_layerBuckets;  // per slab: layer indices
    std::vector<std::vector<int>> m_edgeBuckets;   // per slab: half-edges reaching into it
    std::vector<std::vector<int>> m_crossings;     // per layer of the slab being cut
    std::vector<std::uint8_t> m_used;              // per half-edge of the mesh being cut
    std::vector<int> m_marked;                     // half-edges marked in the current layer
};

#pragma once

#include "boolOperation/HollowEngine.h"
#include "boolOperation/HollowIndexedMesh.h"

#include <admesh/stl.h>

#include <QMatrix4x4>

#include <array>
#include <functional>
#include <memory>

class OrvoModelData;

namespace hollowing {

// A mesh as admesh's facet list (with admesh's statistics) plus an indexed
// copy with shared vertices once generated: what the hollowing repairs,
// hollows and hands back to the scene.
class FacetMesh
{
public:
    struct Facet
    {
        std::array<float, 3> normal;
        std::array<std::array<float, 3>, 3> vertex;
    };
    struct Stats
    {
        int facets = 0;
        float shortestEdge = 0.0f;
        float boundingDiameter = 0.0f;
        int connectedFacets1Edge = 0;
        int connectedFacets2Edge = 0;
        int connectedFacets3Edge = 0;
        int facetsWith1BadEdge = 0;
        int facetsWith2BadEdge = 0;
        int facetsWith3BadEdge = 0;
        float volume = 0.0f;
    };

    FacetMesh();
    // Every vertex of the model data mapped through the matrix, one facet per
    // three indices; `reverseWinding` swaps the second and third corner (for
    // a matrix that mirrors an odd number of axes).
    FacetMesh(const OrvoModelData& data, const QMatrix4x4& matrix, bool reverseWinding = false);
    explicit FacetMesh(const IndexedMesh& mesh);
    FacetMesh(FacetMesh&& other) noexcept;
    FacetMesh& operator=(FacetMesh&& other) noexcept;
    FacetMesh(const FacetMesh&) = delete;
    FacetMesh& operator=(const FacetMesh&) = delete;
    ~FacetMesh();

    int facetCount() const;
    Facet facet(int i) const;
    Stats stats() const;
    bool isRepaired() const { return m_repaired; }
    const IndexedMesh& indexed() const { return m_indexed; }

    // Asked between the repair's steps: true stops it.
    using StopQuery = std::function<bool()>;

    // admesh's facet checks and repair steps; inside-out shells come out
    // outward. With `generate` the shared vertices are made too. A stop
    // leaves the mesh unrepaired (and part-way changed).
    void repair(bool generate, const StopQuery& stop = {});
    // Repairs when not yet repaired, then makes the shared vertices if
    // missing (none after a stopped repair).
    void requireSharedVertices(const StopQuery& stop = {});

    // Replaces the mesh by its inner offset surface when there is one;
    // otherwise leaves it as it was. True when it was replaced; false too
    // when the controller stopped it (the mesh may then be either).
    bool hollowMesh(const HollowParams& params, const JobController& controller = JobController());

    // admesh's own record of the facets, for stlToModelData.
    const stl_file& admeshFile() const;

private:
    struct Store;

    void fillFacets(const IndexedMesh& mesh);
    void generateSharedVertices();

    std::unique_ptr<Store> m_store;
    IndexedMesh m_indexed;
    bool m_repaired = false;
};

}  // namespace hollowing

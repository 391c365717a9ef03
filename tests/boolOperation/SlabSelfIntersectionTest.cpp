// The self-intersection test split into slabs against the kernel's test of
// the whole mesh: a crossing inside a slab, on a slab's edge or by a face
// across every slab is found, and a mesh that does not cross is passed.
#include "CaseNames.h"

#include "boolOperation/detail/OrvoSlabSelfIntersection.h"

#include <CGAL/Polygon_mesh_processing/self_intersections.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;

using SlabTriangle = std::array<std::array<double, 3>, 3>;

struct SlabCase
{
    const char* name;
    std::vector<SlabTriangle> triangles;
    bool crosses;
};

void PrintTo(const SlabCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// The case's triangles, each with corners of its own, between two small
// triangles that stretch the mesh to x from 0 to 3, its longest side: three
// slabs then meet at x = 1 and x = 2.
OrvoCgalMesh slabMeshOf(const std::vector<SlabTriangle>& triangles)
{
    std::vector<SlabTriangle> all = {{{{0, 0, -1}, {0.2, 0, -1}, {0, 0.2, -1}}},
                                     {{{3, 1, 1}, {2.8, 1, 1}, {3, 0.8, 1}}}};
    all.insert(all.end(), triangles.begin(), triangles.end());
    OrvoCgalMesh mesh;
    for (const SlabTriangle& t : all) {
        std::array<OrvoCgalMesh::Vertex_index, 3> v;
        for (int i = 0; i < 3; ++i)
            v[std::size_t(i)] = mesh.add_vertex(OrvoCgalPoint(t[i][0], t[i][1], t[i][2]));
        mesh.add_face(v[0], v[1], v[2]);
    }
    return mesh;
}

class SlabSelfIntersection : public ::testing::TestWithParam<SlabCase>
{
};

TEST_P(SlabSelfIntersection, AnswersAsTheWholeMeshsTest)
{
    const SlabCase& c = GetParam();
    const OrvoCgalMesh mesh = slabMeshOf(c.triangles);
    ASSERT_EQ(PMP::does_self_intersect(mesh), c.crosses) << "the fixture's own verdict";
    for (int slabs : {1, 2, 3, 7})
        EXPECT_EQ(orvoSelfIntersectsBySlabs(mesh, slabs), c.crosses) << slabs << " slabs";
}

INSTANTIATE_TEST_SUITE_P(
    SlabSelfIntersection, SlabSelfIntersection,
    ::testing::Values(
        SlabCase{"nothing crosses",
                 {{{{0.5, 0, 0}, {1.5, 0, 0}, {0.5, 1, 0}}}, {{{1.5, 0, 0.5}, {2.5, 0, 0.5}, {2.5, 1, 0.5}}}},
                 false},
        SlabCase{"a pair crosses inside one slab",
                 {{{{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.5, 0.8, 0}}}, {{{0.5, 0.5, -0.5}, {0.5, 0.5, 0.5}, {0.6, 0.3, 0}}}},
                 true},
        // The two touch only at x = 1, where slabs 0 and 1 meet.
        SlabCase{"a pair touches on a slab's edge",
                 {{{{1, 0.5, 0}, {0.5, 0, 0}, {0.5, 1, 0}}}, {{{1, 0.5, -1}, {1, 0.5, 1}, {1.5, 0.5, 0}}}},
                 true},
        SlabCase{"a face across every slab is pierced in the last",
                 {{{{0.1, 0.4, 0}, {2.9, 0.4, 0}, {2.9, 0.6, 0}}}, {{{2.5, 0.5, -0.5}, {2.5, 0.5, 0.5}, {2.6, 0.7, 0}}}},
                 true},
        SlabCase{"a face of no area in the middle slab", {{{{1.2, 0.5, 0}, {1.5, 0.5, 0}, {1.8, 0.5, 0}}}}, true}),
    CaseNames::byName);

}  // namespace

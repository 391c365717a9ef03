// Model data through CGAL's surface mesh and back, the border passes that
// close an open scan into a flat base, the world copy of placed models and
// the admesh facets appended for the hollowing engine.
#include "BoolOperationTestHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoModelWorldCoordVisitor.h"
#include "boolOperation/OrvoStlToModelData.h"

#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace booltest;

namespace {

// A unit cube plus a fourth triangle on its bottom edge (0, 1), made with a
// new vertex below the cube: that edge then has three faces.
SoupMesh cubeWithFinOnAnEdge()
{
    SoupMesh soup = exact::test::cubeSoup(0, 0, 0, 1);
    // Taken before the insert, so it is the index the new point will get: 24 coordinates make it
    // 8.
    const auto fin = std::uint32_t(soup.coords.size() / 3);
    soup.coords.insert(soup.coords.end(), {0.5, 0.5, -1.0});
    soup.indices.insert(soup.indices.end(), {0, 1, fin});
    return soup;
}

// Both conversions report success on the same 13 triangles, although the direct one loses the fin.
// The input has 9 points, 8 of the cube and 1 of the fin, so a soup result above 9 proves that
// points were duplicated.
TEST(MeshConverters, ASurfaceMeshDropsATriangleOnAFullEdgeWhereTheSoupKeepsIt)
{
    const auto data = modelDataOf(cubeWithFinOnAnEdge());
    OrvoCgalMesh direct, soup;
    ASSERT_TRUE(modelDataToSurfaceMesh(*data, direct));
    ASSERT_TRUE(modelDataToPolygonSoupMesh(*data, soup, QMatrix4x4()));
    EXPECT_EQ(direct.number_of_faces(), 12u);
    EXPECT_EQ(soup.number_of_faces(), 13u);
    EXPECT_GT(soup.number_of_vertices(), 9u) << "the soup keeps the fin by duplicating the edge's points";
}

TEST(MeshConverters, TheSoupIsMappedThroughTheMatrix)
{
    const auto data = modelDataOf(exact::test::cubeSoup(0, 0, 0, 1));
    QMatrix4x4 matrix;
    matrix.translate(10, 0, 0);
    // QMatrix4x4 multiplies new steps on the right, so points are scaled first and moved
    // afterwards: x from 0..1 becomes 0..2 and then 10..12. The volume grows by 2 cubed, to 8.
    matrix.scale(2);
    OrvoCgalMesh mesh;
    ASSERT_TRUE(modelDataToPolygonSoupMesh(*data, mesh, matrix));
    OrvoModelData back;
    surfaceMeshToDrawable(mesh, back);
    const SoupMesh result = soupOf(back);
    EXPECT_TRUE(isSoundSolid(result));
    EXPECT_NEAR(exact::test::signedVolume(result), 8.0, 1e-9);
    double lo[3], hi[3];
    exact::test::boundsOf(result, lo, hi);
    EXPECT_EQ(lo[0], 10.0);
    EXPECT_EQ(hi[0], 12.0);
}

TEST(MeshConverters, RemovedElementsLeaveNoGapsInTheModelData)
{
    const auto data = modelDataOf(exact::test::cubeSoup(0, 0, 0, 1, 2));
    OrvoCgalMesh mesh;
    ASSERT_TRUE(modelDataToSurfaceMesh(*data, mesh));
    int removed = 0;
    for (OrvoCgalMesh::Face_index f : mesh.faces()) {
        // The counter is compared before it is raised, so faces are removed at 0, 1 and 2 and the
        // loop stops at 3. Removal only marks elements until garbage is collected, which keeps the
        // iteration valid.
        if (removed++ == 3)
            break;
        CGAL::Euler::remove_face(mesh.halfedge(f), mesh);
    }
    // Without marked elements still in the mesh the test would prove nothing, since there would be
    // no gaps to close up. The number_of_ counts below already leave out the removed elements.
    ASSERT_TRUE(mesh.has_garbage());
    OrvoModelData back;
    surfaceMeshToDrawable(mesh, back);
    EXPECT_EQ(back.indexArray()->size(), qsizetype(3 * mesh.number_of_faces()));
    EXPECT_EQ(back.vertexArray()->size(), qsizetype(mesh.number_of_vertices()));
    EXPECT_EQ(back.pickedArray()->size(), back.indexArray()->size());
    EXPECT_TRUE(OrvoMeshInput::isUsable(back)) << "every index names a written vertex";
}

// Triangles that each repeat a corner leave the soup repair nothing: both
// conversions end with an empty mesh (the kernel's orientation of an empty
// soup never returns).
TEST(MeshConverters, TrianglesThatAllRepeatACornerGiveAnEmptyMesh)
{
    OrvoModelData data;
    setMesh(data, exact::test::cubeSoup(0, 0, 0, 1));
    // Two triangles, (0, 0, 1) and (2, 3, 3), with indices in range and a count divisible by
    // three; the repeated corner is the only defect. The return values are left unchecked, so just
    // the empty result is fixed here.
    data.setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(OrvoModelData::IndexList{0, 0, 1, 2, 3, 3}));
    OrvoCgalMesh direct, soup;
    modelDataToSurfaceMesh(data, direct);
    modelDataToPolygonSoupMesh(data, soup, QMatrix4x4());
    EXPECT_EQ(direct.number_of_faces(), 0u);
    EXPECT_EQ(soup.number_of_faces(), 0u);
}

// Input that must not reach CGAL or the engine.
struct BadInputCase
{
    const char* name;
    // Damages a sound cube in place, so each case carries a single defect.
    std::function<void(OrvoModelData&)> spoil;
};

void PrintTo(const BadInputCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class BadConverterInput : public ::testing::TestWithParam<BadInputCase>
{
};

TEST_P(BadConverterInput, IsRefusedAndLeavesAnEmptyMesh)
{
    OrvoModelData data;
    setMesh(data, exact::test::cubeSoup(0, 0, 0, 1));
    GetParam().spoil(data);
    EXPECT_FALSE(OrvoMeshInput::isUsable(data));
    OrvoCgalMesh mesh;
    // The mesh is given a vertex before each of the two conversions, so finding it empty
    // afterwards shows that a refusal clears old content and does not merely add nothing.
    mesh.add_vertex(OrvoCgalPoint(0, 0, 0));
    EXPECT_FALSE(modelDataToSurfaceMesh(data, mesh));
    EXPECT_TRUE(mesh.is_empty());
    mesh.add_vertex(OrvoCgalPoint(0, 0, 0));
    EXPECT_FALSE(modelDataToPolygonSoupMesh(data, mesh, QMatrix4x4()));
    EXPECT_TRUE(mesh.is_empty());
}

// The cube has 8 vertices and 36 indices, so index 8 is the first one out of range and removing
// the last index leaves 35.
INSTANTIATE_TEST_SUITE_P(
    MeshConverters, BadConverterInput,
    ::testing::Values(BadInputCase{"a coordinate that is not a number",
                                   [](OrvoModelData& d) {
                                       (*d.vertexArray())[2].setY(std::numeric_limits<float>::quiet_NaN());
                                   }},
                      BadInputCase{"an infinite coordinate",
                                   [](OrvoModelData& d) {
                                       (*d.vertexArray())[5].setZ(std::numeric_limits<float>::infinity());
                                   }},
                      BadInputCase{"an index beyond the vertices", [](OrvoModelData& d) { (*d.indexArray())[7] = 8; }},
                      BadInputCase{"an index count not divisible by three",
                                   [](OrvoModelData& d) { d.indexArray()->removeLast(); }}),
    CaseNames::byName);

// ---- border loops and the flat base ----------------------------------------

// A box from z = 0 to z = top without its top face: one square border loop
// at z = top whose sides are split into `split` edges.
SoupMesh openBox(double size, double top, int split)
{
    const double lo[3] = {0, 0, 0};
    const double hi[3] = {size, size, top};
    SoupMesh closed = exact::test::boxSoup(lo, hi, split);
    SoupMesh open;
    open.coords = closed.coords;
    // A triangle is left out only if all three corners lie at the top; side triangles that touch
    // the rim have at most two there and stay. The coordinates are copied whole, so points inside
    // the removed face remain in the list without a triangle using them.
    for (std::size_t t = 0; t < closed.indices.size(); t += 3) {
        bool onTop = true;
        for (int c = 0; c < 3; ++c)
            onTop = onTop && closed.coords[3 * closed.indices[t + c] + 2] == top;
        if (!onTop)
            open.indices.insert(open.indices.end(), closed.indices.begin() + long(t), closed.indices.begin() + long(t) + 3);
    }
    return open;
}

struct BorderReport
{
    // With no loop found, the heights keep their inverted start values, so a comparison with a
    // real height fails as well.
    std::size_t loops = 0;
    double lowestZ = 1e300;
    double highestZ = -1e300;
};

// The borders of what the base passes made, as CGAL sees them.
BorderReport bordersOf(const OrvoModelData& data)
{
    const SoupMesh soup = soupOf(data);
    std::vector<OrvoCgalPoint> points;
    for (std::size_t i = 0; i < soup.coords.size(); i += 3)
        points.emplace_back(soup.coords[i], soup.coords[i + 1], soup.coords[i + 2]);
    std::vector<std::vector<std::size_t>> polygons;
    // Triangles go in by their stored indices without welding, so a seam where the passes had
    // written two vertices at one position would show up as extra border.
    for (std::size_t t = 0; t < soup.indices.size(); t += 3)
        polygons.push_back({soup.indices[t], soup.indices[t + 1], soup.indices[t + 2]});
    OrvoCgalMesh mesh;
    // The check is an EXPECT because gtest's ASSERT macros need a function returning void. It
    // matters for what follows, since the conversion below requires a soup that passes it.
    EXPECT_TRUE(CGAL::Polygon_mesh_processing::is_polygon_soup_a_polygon_mesh(polygons))
        << "the passes keep the surface manifold and consistently wound";
    CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(points, polygons, mesh);
    std::vector<OrvoCgalMesh::Halfedge_index> cycles;
    CGAL::Polygon_mesh_processing::extract_boundary_cycles(mesh, std::back_inserter(cycles));
    BorderReport report;
    report.loops = cycles.size();
    for (OrvoCgalMesh::Halfedge_index h : cycles) {
        // Each cycle is represented by one border halfedge; walking around its missing face visits
        // the whole loop, so every vertex of the border enters the height range.
        for (OrvoCgalMesh::Halfedge_index e : CGAL::halfedges_around_face(h, mesh)) {
            report.lowestZ = std::min(report.lowestZ, mesh.point(mesh.target(e)).z());
            report.highestZ = std::max(report.highestZ, mesh.point(mesh.target(e)).z());
        }
    }
    return report;
}

struct BaseCase
{
    const char* name;
    double size;
    int split;
    float baseHeight;
    int addedRings;  // rings of loop size the extrusion passes add
};

void PrintTo(const BaseCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class FlatBase : public ::testing::TestWithParam<BaseCase>
{
};

// Runs the whole path from an open box through the surface mesh to closed-off model data, then
// checks the result twice: by where the remaining border lies and by how many vertices were added.
// The box rim is at z = 5, the same height as cutZ.
TEST_P(FlatBase, ClosesTheBorderDownToOneFlatRingAtTheBaseHeight)
{
    const BaseCase& c = GetParam();
    const double top = 5.0;
    OrvoCgalMesh mesh;
    ASSERT_TRUE(modelDataToSurfaceMesh(*modelDataOf(openBox(c.size, top, c.split)), mesh));
    OrvoModelData data;
    const float cutZ = 5.0f;
    ASSERT_TRUE(surfaceMeshToModelData(nullptr, mesh, data, cutZ, c.baseHeight, false, nullptr, 1, 1));
    const BorderReport borders = bordersOf(data);
    EXPECT_EQ(borders.loops, 1u) << "only the bottom ring stays open";
    // A base of 1 puts the ring at 5 - 1 - 1 = 3, and a base of 3 puts it at 1. Lowest and highest
    // are compared exactly, so a ring that is even slightly uneven fails.
    const double flat = double(cutZ - 1.0f - c.baseHeight);
    EXPECT_EQ(borders.lowestZ, flat);
    EXPECT_EQ(borders.highestZ, flat);
    // The rebuilt mesh keeps only the vertices that triangles use.
    const SoupMesh open = openBox(c.size, top, c.split);
    // Distinct used indices are counted, not coordinates, because openBox leaves unused points
    // behind that would make the starting count too high.
    const qsizetype before = qsizetype(std::set<std::uint32_t>(open.indices.begin(), open.indices.end()).size());
    const qsizetype added = data.vertexArray()->size() - before;
    // Four sides of split edges each: a split of 10 gives a border of 40 vertices, and a split of
    // 2 gives 8.
    const qsizetype loop = 4 * c.split;
    if (c.size < 1.0) {
        // Each wall repeats the full loop, so the short loop of 8 gains 8 vertices with one wall
        // and 16 with two.
        EXPECT_EQ(added, c.addedRings * loop) << "a loop shorter than one step takes no inner ring";
    } else {
        // An inner ring of r points, then a wall of r below it per wall.
        EXPECT_EQ(added % (c.addedRings + 1), 0) << added;
        // Together the bounds say that the inner ring has more than one point but fewer than the
        // border it came from. With two walls the total is 3r, and r must lie strictly between 1
        // and 40.
        EXPECT_GT(added, c.addedRings + 1);
        EXPECT_LT(added, (c.addedRings + 1) * loop);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MeshConverters, FlatBase,
    ::testing::Values(BaseCase{"base 1 makes a ring and one wall", 10.0, 10, 1.0f, 1},
                      BaseCase{"base 3 makes a ring a lowered wall and a flat one", 10.0, 10, 3.0f, 2},
                      BaseCase{"a loop shorter than one step skips the ring", 0.2, 2, 1.0f, 1},
                      BaseCase{"a short loop with base 3 makes two walls", 0.2, 2, 3.0f, 2}),
    CaseNames::byName);

// False here means that no border was found, not that the output is unusable: data still receives
// the complete closed solid. Callers cannot take a false return as a sign of empty model data.
TEST(MeshConverters, AClosedMeshHasNoBorderToCloseAndKeepsItsRebuiltMesh)
{
    OrvoCgalMesh mesh;
    ASSERT_TRUE(modelDataToSurfaceMesh(*modelDataOf(exact::test::cubeSoup(0, 0, 0, 2)), mesh));
    OrvoModelData data;
    EXPECT_FALSE(surfaceMeshToModelData(nullptr, mesh, data, 1.0f, 1.0f, false, nullptr, 1, 1));
    EXPECT_TRUE(isSoundSolid(soupOf(data)));
    // An arbitrary entry that the search would not leave behind if it cleared or filled the list,
    // so it reveals any write on the failing path.
    std::vector<int> loop{7};
    EXPECT_FALSE(findLongestBorderLoop(nullptr, mesh, loop));
    EXPECT_EQ(loop, std::vector<int>{7}) << "the list is left as it was";
}

TEST(MeshConverters, TheLongestBorderIsWalkedOnceAgainstItsHalfedges)
{
    // An open square of two triangles.
    SoupMesh square;
    square.coords = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    square.indices = {0, 1, 2, 0, 2, 3};
    OrvoCgalMesh mesh;
    ASSERT_TRUE(modelDataToSurfaceMesh(*modelDataOf(square), mesh));
    std::vector<int> loop;
    ASSERT_TRUE(findLongestBorderLoop(nullptr, mesh, loop));
    ASSERT_EQ(loop.size(), 4u);
    // The walk may start at any corner, so the entries are compared as a sorted copy; together
    // with the size of 4 this shows that each vertex occurs once.
    std::vector<int> sorted = loop;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
    // Consecutive entries are joined by a border halfedge running from the
    // later entry to the earlier.
    for (std::size_t i = 0; i < loop.size(); ++i) {
        // The modulo also tests the pair that closes the loop. The faces run 0 to 1, so the border
        // halfedge on that side runs 1 to 0, and a list 0, 1, 2, 3 meets the rule.
        const auto from = OrvoCgalMesh::Vertex_index(loop[(i + 1) % loop.size()]);
        const auto to = OrvoCgalMesh::Vertex_index(loop[i]);
        const OrvoCgalMesh::Halfedge_index h = mesh.halfedge(from, to);
        ASSERT_TRUE(h.is_valid());
        EXPECT_TRUE(mesh.is_border(h));
    }
}

// ---- world copies ------------------------------------------------------------

struct MirrorCase
{
    const char* name;
    // Judging by the cases below, one bit per axis: 1 for x, 2 for y and 4 for z, so 5 mirrors x
    // and z.
    int flags;
};

void PrintTo(const MirrorCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class WorldCopy : public ::testing::TestWithParam<MirrorCase>
{
};

// Mirroring an odd number of axes turns a solid inside out unless its triangles are reversed too.
// The positive volume catches that: a cube of side 2 stretched by 3 in y has 8 * 3 = 24, and an
// inverted one would give -24.
TEST_P(WorldCopy, FacesOutwardWhateverTheMirrorAndTurnsNormalsAsDirections)
{
    auto instance = instanceOf(exact::test::cubeSoup(0, 0, 0, 2), QVector3D(10, 0, 0));
    instance->setScale(QVector3D(1, 3, 1));
    instance->setMirrorFlags(GetParam().flags);
    OrvoModelData* own = OrvoMeshInput::modelDataOf(*instance);
    auto normals = QSharedPointer<OrvoModelData::NormalList>::create();
    // One normal per cube vertex, all tilted between y and z. The uneven scale acts on y alone, so
    // it changes their direction and exposes a normal that was transformed like a position.
    for (int i = 0; i < 8; ++i)
        normals->append(QVector3D(0, 1, 1).normalized());
    own->setNormalArray(normals);

    OrvoModelWorldCoordVisitor visitor;
    instance->accept(visitor);
    OrvoModelData world;
    world.setVertexArray(visitor.vertices());
    world.setIndexArray(visitor.indices());
    EXPECT_TRUE(isSoundSolid(soupOf(world)));
    EXPECT_NEAR(exact::test::signedVolume(soupOf(world)), 24.0, 1e-4);
    ASSERT_EQ(visitor.normals()->size(), 8);
    const QVector3D n = visitor.normals()->first();
    EXPECT_NEAR(n.length(), 1.0f, 1e-6f);
    // A surface tangent (0, 1, -1) stays perpendicular to the turned normal.
    QMatrix4x4 linear = visitor.matrix();
    // The last column holds the translation, and map() would add it to the tangent as if it were a
    // point. Without a mirror the tangent becomes (0, 3, -1), which a normal along (0, 1/3, 1)
    // meets at a right angle; scaling the normal itself would give (0, 3, 1) and a dot product of
    // 8 before normalizing.
    linear.setColumn(3, QVector4D(0, 0, 0, 1));
    EXPECT_NEAR(QVector3D::dotProduct(n, linear.map(QVector3D(0, 1, -1))), 0.0f, 1e-5f);

    // What the mesh operations copy: the same positions and triangles, and
    // nothing else of the scene model.
    OrvoModelWorldCoordVisitor positions(OrvoModelWorldCoordVisitor::PositionsOnly);
    instance->accept(positions);
    EXPECT_EQ(*positions.vertices(), *visitor.vertices());
    EXPECT_EQ(*positions.indices(), *visitor.indices());
    EXPECT_TRUE(positions.normals()->isEmpty());
    EXPECT_TRUE(positions.edgeTopology()->empty());
    OrvoModelData copy;
    // The helper must agree with the visitor on triangle order, including any reversal for
    // mirrors. The two differ in how they show missing normals: an empty list from the visitor, a
    // null array in the copy.
    ASSERT_TRUE(OrvoMeshInput::worldCopy(*instance, copy));
    EXPECT_EQ(*copy.indexArray(), *visitor.indices());
    EXPECT_EQ(copy.normalArray(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(MeshConverters, WorldCopy,
                         ::testing::Values(MirrorCase{"no mirror", 0}, MirrorCase{"mirrored in x", 1},
                                           MirrorCase{"mirrored in y", 2}, MirrorCase{"mirrored in x and y", 3},
                                           MirrorCase{"mirrored in z", 4}, MirrorCase{"mirrored in x and z", 5},
                                           MirrorCase{"mirrored in y and z", 6},
                                           MirrorCase{"mirrored in all three", 7}),
                         CaseNames::byName);

// ---- admesh facets -------------------------------------------------------------

struct StlAppendCase
{
    const char* name;
    bool keepWinding;
    bool sourcePicked;  // the source carries its picked flags
};

void PrintTo(const StlAppendCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class StlAppend : public ::testing::TestWithParam<StlAppendCase>
{
};

TEST_P(StlAppend, FacetsAreAppendedMappedWithTheWindingAskedAndOnePickedFlagPerIndex)
{
    const StlAppendCase& c = GetParam();
    OrvoModelData source, target;
    setMesh(source, exact::test::cubeSoup(0, 0, 0, 1));
    // Replaces the flags with an empty list, not a null one. The target must still end up with a
    // flag for each of the 36 indices, so missing flags have to be filled in.
    if (!c.sourcePicked)
        source.setPickedFlags(QSharedPointer<OrvoModelData::PickedList>::create());
    // Zero-initialized, so it holds no facets and the call reduces to copying the source into the
    // target.
    stl_file empty{};
    ASSERT_TRUE(stlToModelData(empty, source, target, QMatrix4x4(), c.keepWinding));
    EXPECT_EQ(*target.vertexArray(), *source.vertexArray());
    EXPECT_EQ(*target.indexArray(), *source.indexArray());
    EXPECT_EQ(target.pickedArray()->size(), 36);

    stl_facet facet{};
    facet.vertex[0] = {0, 0, 0};
    facet.vertex[1] = {1, 0, 0};
    facet.vertex[2] = {0, 1, 0};
    stl_file one{};
    // The file structure is filled by hand with only the facet pointer and the count. The facet is
    // a local that outlives the call, so the structure borrows it and must not be closed as one
    // that owns its memory.
    one.facet_start = &facet;
    one.stats.number_of_facets = 1;
    QMatrix4x4 lift;
    lift.translate(0, 0, 2);
    ASSERT_TRUE(stlToModelData(one, source, target, lift, c.keepWinding));
    // 8 source vertices and 3 of the facet. The target still held the result of the first call, so
    // adding the source to it again would have given 19.
    ASSERT_EQ(target.vertexArray()->size(), 11);
    const QVector3D a = target.vertexArray()->at(8), b = target.vertexArray()->at(9), c2 = target.vertexArray()->at(10);
    EXPECT_EQ(a, QVector3D(0, 0, 2));
    // The facet runs counterclockwise seen from above, which gives +1 here; exchanging two corners
    // gives -1. The lift moves the facet without turning it, so the sign depends on the winding
    // alone.
    const float up = QVector3D::crossProduct(b - a, c2 - a).z();
    EXPECT_EQ(up > 0.0f, c.keepWinding) << (c.keepWinding ? "a facet facing up still faces up"
                                                           : "a facet facing up now faces down");
    // The new indices rise in order in both modes, so a reversal shows in the order in which the
    // facet's vertices are written, not in the index list.
    EXPECT_EQ(target.indexArray()->mid(36), (QList<unsigned int>{8, 9, 10}));
    EXPECT_EQ(target.pickedArray()->size(), 39) << "one flag per index";
    EXPECT_EQ(source.vertexArray()->size(), 8) << "the source is not touched";
}

INSTANTIATE_TEST_SUITE_P(MeshConverters, StlAppend,
                         ::testing::Values(StlAppendCase{"reversed", false, true},
                                           StlAppendCase{"kept", true, true},
                                           StlAppendCase{"reversed onto a source without picked flags", false, false}),
                         CaseNames::byName);

}  // namespace

// Closedness of every generated support mesh, checked twice: by our own
// half-edge topology and, independently, by CGAL on a surface mesh.
#include "scene/OrvoSupportBaseBuilder.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportHeadBuilder.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// The flags start at false, so a surface CGAL refuses to build reports itself as neither closed
// nor outward, with volume 0.
struct Closure
{
    bool ownClosed = false;
    bool cgalBuilt = false;  // every triangle went in as a manifold face
    bool cgalClosed = false;
    bool outward = false;
    double volume = 0.0;
};

// The mesh as a CGAL surface; false when a triangle cannot go in as a
// manifold face.
bool surfaceOf(const OrvoSupportData& mesh, SurfaceMesh& surface)
{
    // Filled in array order, so the mesh's own indices look up CGAL's handles.
    std::vector<SurfaceMesh::Vertex_index> vertex;
    for (const QVector3D& p : *mesh.vertexArray())
        vertex.push_back(surface.add_vertex(Kernel::Point_3(p.x(), p.y(), p.z())));
    bool built = true;
    const QList<uint>& idx = *mesh.indexArray();
    // add_face() refuses a triangle that would give an edge a third face or repeat a directed
    // edge. The loop goes on after that, so the surface is then incomplete.
    for (qsizetype t = 0; t + 2 < idx.size(); t += 3)
        if (surface.add_face(vertex[idx[t]], vertex[idx[t + 1]], vertex[idx[t + 2]]) == SurfaceMesh::null_face())
            built = false;
    return built;
}

Closure closureOf(const OrvoSupportData& mesh)
{
    Closure c;
    TriangleIndexFunctor<OrvoTopologyFunctor> topology;
    std::vector<OrvoEdgeRecord> records;
    topology.setOutput(&records, nullptr);
    mesh.acceptFunctor(topology);
    // An empty mesh has no open edge either, so it needs its own test to not count as closed.
    c.ownClosed = !records.empty() && topology.isClosed();

    SurfaceMesh surface;
    c.cgalBuilt = surfaceOf(mesh, surface);
    if (!c.cgalBuilt)
        return c;
    c.cgalClosed = CGAL::is_closed(surface);
    // Both measurements require a closed surface; on an open one inside and outside have no
    // meaning.
    if (c.cgalClosed) {
        c.outward = PMP::is_outward_oriented(surface);
        c.volume = PMP::volume(surface);
    }
    return c;
}

struct MeshCase
{
    std::string name;
    // Called inside the test, so a mesh is built when its case runs and not while the table is set
    // up.
    std::function<QSharedPointer<OrvoSupportData>()> make;
    float thickness;  // expected z extent of a base; 0 when not checked
};

void PrintTo(const MeshCase& c, std::ostream* os)
{
    *os << c.name;
}

QSharedPointer<OrvoSupportData> resource(const QString& path)
{
    auto mesh = QSharedPointer<OrvoSupportData>::create();
    // The result is not looked at here, because a failed load leaves an empty mesh and the test
    // asserts that the mesh is not empty.
    mesh->loadStl(path);
    return mesh;
}

QSharedPointer<OrvoSupportData> head(float startRadius, float endRadius, float length)
{
    OrvoSupportHeadBuilder builder;
    builder.setStartPoint(QVector3D(3, 4, 5 + length));
    builder.setEndPoint(QVector3D(3, 4, 5));
    builder.setStartRadius(startRadius);
    builder.setEndRadius(endRadius);
    builder.setSupportData(QSharedPointer<OrvoSupportData>::create());
    return builder.build(1);
}

QSharedPointer<OrvoSupportData> base(const QList<QVector3D>& feet, int type, float height = 1.001f,
                                     float radius = 1.0f)
{
    OrvoSupportBaseBuilder builder;
    builder.setPoints(feet);
    builder.setBaseType(type);
    builder.setHeight(height);
    builder.setRadius(radius);
    builder.setSupportData(QSharedPointer<OrvoSupportData>::create());
    return builder.build(1);
}

// Lays feet out row by row, each moved by up to the jitter in x and y. The fixed seed gives the
// same feet in every run, and a jitter of 0 leaves an exact grid, where the four corners of a
// square lie on one circle and no diagonal is preferred.
QList<QVector3D> grid(int columns, int rows, float spacing, float jitter = 0.0f)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> offset(-jitter, jitter);
    QList<QVector3D> feet;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            feet.append(QVector3D(c * spacing + offset(random), r * spacing + offset(random), 0));
    return feet;
}

// Two clusters far apart and a ring of feet around an empty middle.
QList<QVector3D> clusters()
{
    QList<QVector3D> feet = grid(3, 3, 2.0f);
    // Each cluster is 4 wide, so the shift by 40 leaves a gap of 36 between them.
    for (const QVector3D& p : grid(3, 3, 2.0f))
        feet.append(p + QVector3D(40, 0, 0));
    return feet;
}

QList<QVector3D> ring(int count, float radius)
{
    QList<QVector3D> feet;
    for (int i = 0; i < count; ++i) {
        // The last foot stops one step short of the full turn, so none coincides with the first.
        // With 24 feet at radius 20 neighbours are about 5.2 apart.
        const double a = 2 * M_PI * i / count;
        feet.append(QVector3D(float(radius * std::cos(a)), float(radius * std::sin(a)), 0));
    }
    return feet;
}

class SupportMeshClosure : public ::testing::TestWithParam<MeshCase>
{
};

// Two independent answers guard against an error in one of them: the project's own topology has to
// agree with CGAL. Outward orientation with a positive volume also catches a mesh that is closed
// but inside out.
TEST_P(SupportMeshClosure, IsClosedOutwardAndSolid)
{
    const QSharedPointer<OrvoSupportData> mesh = GetParam().make();
    ASSERT_TRUE(mesh);
    ASSERT_FALSE(mesh->isEmpty());
    const Closure c = closureOf(*mesh);
    EXPECT_TRUE(c.ownClosed);
    EXPECT_TRUE(c.cgalBuilt);
    EXPECT_TRUE(c.cgalClosed);
    EXPECT_TRUE(c.outward);
    EXPECT_GT(c.volume, 0.0);
    if (GetParam().thickness > 0.0f) {
        EXPECT_NEAR(mesh->boundBox().zMax() - mesh->boundBox().zMin(), GetParam().thickness, 1e-5);
        // Base meshes are centred on z = 0, so a thickness of 1.001 runs from -0.5005 to 0.5005;
        // the position of the part lifts it over the feet afterwards.
        EXPECT_NEAR(mesh->boundBox().zMin(), -GetParam().thickness / 2, 1e-5);
    }
}

const MeshCase kMeshes[] = {
    {"cross_column", [] { return resource(":/Resources/SUPPORT_Body.STL"); }, 0},
    {"octagonal_column", [] { return resource(":/Resources/SUPPORT_Body_Octagon.STL"); }, 0},
    {"cross_foot", [] { return resource(":/Resources/SUPPORT_Foot.STL"); }, 0},
    {"octagonal_foot", [] { return resource(":/Resources/SUPPORT_Foot_Octagon.STL"); }, 0},
    {"touch_ball", [] { return resource(":/Resources/SUPPORT_Touch.stl"); }, 0},
    {"joint_ball", [] { return resource(":/Resources/SUPPORT_Joint.stl"); }, 0},
    {"head_tapered", [] { return head(0.25f, 1.0f, 1.8f); }, 0},
    {"head_widening_upward", [] { return head(1.2f, 0.3f, 3.0f); }, 0},
    {"head_straight", [] { return head(0.5f, 0.5f, 2.0f); }, 0},
    {"base_full_one_foot", [] { return base({{10, 10, 0}}, OrvoSupportBaseBuilder::Full); }, 1.001f},
    {"base_linear_two_feet", [] { return base({{0, 0, 0}, {10, 0, 0}}, OrvoSupportBaseBuilder::Linear); }, 1.001f},
    {"base_full_square", [] { return base({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}}, OrvoSupportBaseBuilder::Full); }, 1.001f},
    {"base_linear_grid", [] { return base(grid(6, 4, 3.0f, 0.4f), OrvoSupportBaseBuilder::Linear); }, 1.001f},
    {"base_lattice_grid", [] { return base(grid(6, 4, 3.0f, 0.4f), OrvoSupportBaseBuilder::Lattice); }, 1.001f},
    {"base_full_cocircular_grid", [] { return base(grid(30, 20, 2.2f), OrvoSupportBaseBuilder::Full); }, 1.001f},
    {"base_linear_two_clusters", [] { return base(clusters(), OrvoSupportBaseBuilder::Linear); }, 1.001f},
    {"base_lattice_ring", [] { return base(ring(24, 20.0f), OrvoSupportBaseBuilder::Lattice, 2.0f, 0.5f); }, 2.0f},
    {"base_linear_ring", [] { return base(ring(24, 20.0f), OrvoSupportBaseBuilder::Linear, 0.5f, 0.5f); }, 0.5f},
};

INSTANTIATE_TEST_SUITE_P(SupportMeshes, SupportMeshClosure, ::testing::ValuesIn(kMeshes),
                         [](const ::testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

// Feet as a model leaves them on the tray: 2 to 9 along a line of any
// direction, 5 to 40 mm long, a few millimetres to either side of it.
QList<QVector3D> elongatedFeet(std::mt19937& random)
{
    std::uniform_int_distribution<int> count(2, 9);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float angle = float(2 * M_PI) * unit(random), length = 5.0f + 35.0f * unit(random);
    const float spread = 3.0f * unit(random);
    // Two unit vectors at right angles in the tray plane. Feet are scattered over the length along
    // the first and up to 1.5 either way along the second, as the spread stays within 3 and is
    // multiplied by -0.5 to 0.5.
    const QVector3D along(std::cos(angle), std::sin(angle), 0), across(-along.y(), along.x(), 0);
    const QVector3D origin(100.0f * unit(random), 100.0f * unit(random), 0);
    QList<QVector3D> feet;
    for (int i = count(random); i > 0; --i)
        feet.append(origin + along * (length * unit(random)) + across * (spread * (unit(random) - 0.5f)));
    return feet;
}

// The other shape of a foot set: 3 to 14 feet anywhere in a 30 mm square.
QList<QVector3D> scatteredFeet(std::mt19937& random)
{
    std::uniform_int_distribution<int> count(3, 14);
    std::uniform_real_distribution<float> at(0.0f, 30.0f);
    QList<QVector3D> feet;
    for (int i = count(random); i > 0; --i)
        feet.append(QVector3D(at(random), at(random), 0));
    return feet;
}

double smallestTriangleArea(const OrvoSupportData& mesh)
{
    const QList<QVector3D>& v = *mesh.vertexArray();
    const QList<uint>& idx = *mesh.indexArray();
    // An empty mesh would return this huge starting value and pass any lower bound, so the caller
    // asserts that the mesh is not empty.
    double smallest = std::numeric_limits<double>::max();
    for (qsizetype t = 0; t + 2 < idx.size(); t += 3) {
        const QVector3D a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
        // Half the length of the cross product of two edges is the triangle's area.
        smallest = std::min(smallest, 0.5 * double(QVector3D::crossProduct(b - a, c - a).length()));
    }
    return smallest;
}

// Two feet 40 mm apart, 22 degrees off an axis, once gave a skirt crossing
// itself in 148 places: scaling the ring with other factors in x and y bends
// a diagonal outline through its own skirt.
TEST(SupportBaseSoundness, FullBasesAreSolidsThatNeverCrossThemselves)
{
    // The second foot is sqrt(37.087^2 + 14.984^2) = 40 away, and 14.984 / 37.087 is the tangent
    // of 22 degrees.
    std::vector<std::pair<std::string, QList<QVector3D>>> sets = {
        {"two feet 22 degrees off the x axis", {{0, 0, 0}, {37.087f, 14.984f, 0}}}};
    // One seeded generator feeds the 400 sets in turn, so a set number names the same feet on each
    // run. Changing how many values one set draws shifts those after it.
    std::mt19937 random(31);
    for (int i = 0; i < 400; ++i)
        sets.push_back({"random set " + std::to_string(i), i % 2 ? elongatedFeet(random) : scatteredFeet(random)});
    int crossing = 0;
    for (const auto& [name, feet] : sets) {
        const QSharedPointer<OrvoSupportData> mesh = base(feet, OrvoSupportBaseBuilder::Full);
        SurfaceMesh surface;
        // Has to hold before the next check, which would otherwise judge a surface with triangles
        // left out.
        ASSERT_TRUE(surfaceOf(*mesh, surface)) << name;
        const bool crosses = PMP::does_self_intersect(surface);
        EXPECT_FALSE(crosses) << name;
        crossing += crosses ? 1 : 0;
        EXPECT_TRUE(CGAL::is_closed(surface)) << name;
        // Stops at the sixth crossing set, since a general fault would otherwise repeat itself
        // through hundreds of messages.
        if (crossing > 5)
            FAIL() << "more than five foot sets cross themselves";
    }
}

// Points a few hundredths of a millimetre apart on one line made cap
// triangles of no area.
TEST(SupportBaseSoundness, LinearBaseCapsHaveNoTriangleWithoutArea)
{
    // Even numbers give scattered feet and odd ones elongated feet, as above, but another seed
    // gives other sets.
    std::mt19937 random(47);
    int degenerate = 0;
    for (int i = 0; i < 400; ++i) {
        const QList<QVector3D> feet = i % 2 ? elongatedFeet(random) : scatteredFeet(random);
        const QSharedPointer<OrvoSupportData> mesh = base(feet, OrvoSupportBaseBuilder::Linear);
        ASSERT_FALSE(mesh->isEmpty()) << i;
        const double smallest = smallestTriangleArea(*mesh);
        // The limit is tiny but not zero: a triangle with a base of 1 reaches 1e-9 at a height of
        // 2e-9. A plain test against zero would let slivers left by rounding through.
        EXPECT_GE(smallest, 1e-9) << "random set " << i;
        degenerate += smallest < 1e-9 ? 1 : 0;
        if (degenerate > 5)
            FAIL() << "more than five foot sets give triangles without area";
    }
}

}  // namespace

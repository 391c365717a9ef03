// The scan repair's own soup cut against the kernel's plane clip that it
// stands in for: the same kept surface, nothing beyond the plane, and the
// mesh it hands on without a round trip.
#include "CaseNames.h"
#include "MeshFileHelpers.h"

#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoPlaneClip.h"
#include "boolOperation/OrvoScanSoup.h"
#include "scene/OrvoModelData.h"

#include <CGAL/Polygon_mesh_processing/measure.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;

QSharedPointer<OrvoModelData> soupTestDataOf(const MeshFileHelpers::IndexedMesh& mesh)
{
    auto data = QSharedPointer<OrvoModelData>::create();
    data->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(mesh.indices));
    return data;
}

MeshFileHelpers::IndexedMesh soupTestDome()
{
    return MeshFileHelpers::withoutTriangles(MeshFileHelpers::sphereMesh(3000, 20.0f),
                                             [](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
                                                 return a.z() + b.z() + c.z() < 0.0f;
                                             });
}

// The height of the dome's vertex nearest z = 10, so that the plane runs
// through a ring of vertices and along edges.
double soupTestRingHeight()
{
    const MeshFileHelpers::IndexedMesh dome = soupTestDome();
    double best = 0.0;
    for (const QVector3D& v : dome.vertices) {
        if (std::abs(double(v.z()) - 10.0) < std::abs(best - 10.0))
            best = double(v.z());
    }
    return best;
}

struct SoupClipFigures
{
    std::size_t faces = 0;
    std::size_t borderEdges = 0;
    double area = 0.0;
};

SoupClipFigures soupClipFiguresOf(const OrvoCgalMesh& mesh)
{
    SoupClipFigures figures;
    figures.faces = mesh.number_of_faces();
    for (OrvoCgalMesh::Halfedge_index h : mesh.halfedges())
        figures.borderEdges += mesh.is_border(h) ? 1 : 0;
    figures.area = PMP::area(mesh);
    return figures;
}

struct SoupClipCase
{
    const char* name;
    std::function<MeshFileHelpers::IndexedMesh()> scan;
    std::function<OrvoCgalKernel::Plane_3()> plane;
};

void PrintTo(const SoupClipCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class ScanSoupClip : public ::testing::TestWithParam<SoupClipCase>
{
};

TEST_P(ScanSoupClip, KeepsWhatTheKernelsPlaneClipKeeps)
{
    const SoupClipCase& c = GetParam();
    const QSharedPointer<OrvoModelData> data = soupTestDataOf(c.scan());
    const OrvoCgalKernel::Plane_3 plane = c.plane();

    OrvoCgalMesh kernel;
    ASSERT_TRUE(modelDataToPolygonSoupMesh(*data, kernel, QMatrix4x4()));
    orvoClipByPlane(kernel, plane, false, false);
    kernel.collect_garbage();

    OrvoScanSoup soup;
    ASSERT_TRUE(soup.assign(*data));
    soup.clip(plane);
    OrvoModelData cut;
    OrvoCgalMesh mesh;
    ASSERT_TRUE(soup.toModelDataAndMesh(cut, mesh)) << "a clean scan needs no round trip";
    EXPECT_EQ(cut.triangleCount(), int(mesh.number_of_faces()));

    // The kernel's clip also keeps where the edges of its own cutting face
    // cross the scan: extra points on the cut line, and slivers of no area,
    // so the kept surface is compared rather than its triangles.
    const SoupClipFigures want = soupClipFiguresOf(kernel);
    const SoupClipFigures got = soupClipFiguresOf(mesh);
    EXPECT_NEAR(got.area, want.area, 1e-6 * want.area);
    EXPECT_LE(got.faces, want.faces);
    EXPECT_LE(got.borderEdges, want.borderEdges);
    EXPECT_GT(got.borderEdges, 0u);
    const double length = std::sqrt(plane.orthogonal_vector().squared_length());
    for (OrvoCgalMesh::Vertex_index v : mesh.vertices()) {
        const OrvoCgalPoint& p = mesh.point(v);
        const double distance = (plane.a() * p.x() + plane.b() * p.y() + plane.c() * p.z() + plane.d()) / length;
        ASSERT_LT(distance, 1e-5) << "nothing is kept beyond the plane but float rounding";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ScanSoup, ScanSoupClip,
    ::testing::Values(SoupClipCase{"dome cut level", soupTestDome, [] { return OrvoCgalKernel::Plane_3(0, 0, -1, 5); }},
                      SoupClipCase{"dome cut tilted", soupTestDome,
                                   [] { return OrvoCgalKernel::Plane_3(0, 0.2, -1, 3); }},
                      SoupClipCase{"dome cut through a ring of its vertices", soupTestDome,
                                   [] { return OrvoCgalKernel::Plane_3(0, 0, -1, soupTestRingHeight()); }},
                      SoupClipCase{"dental arch cut above its rim", [] { return MeshFileHelpers::openArchScan(20000); },
                                   [] { return OrvoCgalKernel::Plane_3(0, 0, -1, 2); }}),
    CaseNames::byName);

// A scan that repeats a point or a triangle is left to the kernel's soup
// repair, and a cut whose mesh would need reorienting is handed back.
TEST(ScanSoup, SaysWhenTheKernelsRepairWouldChangeSomething)
{
    MeshFileHelpers::IndexedMesh repeatedPoint = soupTestDome();
    repeatedPoint.vertices.append(repeatedPoint.vertices.first());
    OrvoScanSoup soup;
    EXPECT_FALSE(soup.assign(*soupTestDataOf(repeatedPoint)));

    MeshFileHelpers::IndexedMesh repeatedTriangle = soupTestDome();
    repeatedTriangle.indices.append({repeatedTriangle.indices[2], repeatedTriangle.indices[0], repeatedTriangle.indices[1]});
    EXPECT_FALSE(soup.assign(*soupTestDataOf(repeatedTriangle)));

    MeshFileHelpers::IndexedMesh turned = soupTestDome();
    std::swap(turned.indices[301], turned.indices[302]);
    ASSERT_TRUE(soup.assign(*soupTestDataOf(turned)));
    soup.clip(OrvoCgalKernel::Plane_3(0, 0, -1, -1));
    OrvoModelData cut;
    OrvoCgalMesh mesh;
    EXPECT_FALSE(soup.toModelDataAndMesh(cut, mesh));
    EXPECT_EQ(mesh.number_of_faces(), 0u);
}

}  // namespace

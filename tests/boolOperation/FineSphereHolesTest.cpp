// Holes in a row dug into a fine sphere (500k triangles, radius 20 mm) with
// the tools the main window placed on its surface, each turned to the
// surface under it and overlapping the last: three differences, then the
// plug of a fourth (an intersection). Near the earlier holes' walls the cut
// lines of the tilted tools meet at shallow angles, leaving cut points a
// float step or two apart, which storage in float cannot keep apart.
#include "BoolOperationTestHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"

#include "exact/ExactEntry.h"

#include <gtest/gtest.h>

#include <QString>

#include <fstream>
#include <string>
#include <vector>

using namespace booltest;

namespace {

// The tools as the window made them, in world space.
SoupMesh windowTool(int hole)
{
    const QString path = TestEnvironment::dataDir() + QStringLiteral("/boolOperation/fine-sphere-tool-%1.off").arg(hole);
    std::ifstream in(path.toStdString());
    std::string header;
    std::size_t vertices = 0, triangles = 0, edges = 0;
    in >> header >> vertices >> triangles >> edges;
    SoupMesh tool;
    tool.coords.resize(3 * vertices);
    for (double& c : tool.coords)
        in >> c;
    tool.indices.resize(3 * triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        int corners = 0;
        in >> corners >> tool.indices[3 * t] >> tool.indices[3 * t + 1] >> tool.indices[3 * t + 2];
    }
    EXPECT_TRUE(in && header == "OFF") << path.toStdString();
    return tool;
}

// The sphere where the window placed it, in the floats it stores.
SoupMesh placedSphere()
{
    const MeshFileHelpers::IndexedMesh sphere = MeshFileHelpers::sphereMesh(500000, 20.0f);
    const QVector3D offset(-34.0f, 0.0f, 20.0f);
    SoupMesh soup;
    for (const QVector3D& v : sphere.vertices) {
        const QVector3D w = v + offset;
        soup.coords.insert(soup.coords.end(), {double(w.x()), double(w.y()), double(w.z())});
    }
    soup.indices.assign(sphere.indices.begin(), sphere.indices.end());
    return soup;
}

SoupMesh engineResult(exact::ExactOperation op, const SoupMesh& a, const SoupMesh& b)
{
    exact::ExactTriangleSoup out;
    exact::runExactOperation(op, a.soup(), b.soup(), &out);
    SoupMesh result;
    result.indices.assign(out.triangleIndices, out.triangleIndices + 3 * std::size_t(out.triangleCount));
    // As the program stores it.
    for (std::size_t i = 0; i < 3 * std::size_t(out.vertexCount); ++i)
        result.coords.push_back(double(float(out.vertexCoords[i])));
    delete[] out.triangleIndices;
    delete[] out.vertexCoords;
    return result;
}

TEST(FineSphereHoles, ThreeOverlappingHolesAndTheFourthsPlugAreCutSoundlyAsCgalCutsThem)
{
    SoupMesh model = placedSphere();
    for (int hole = 0; hole < 4; ++hole) {
        const SoupMesh tool = windowTool(hole);
        const bool plug = hole == 3;
        const exact::ExactOperation op = plug ? exact::ExactOperation::Intersection : exact::ExactOperation::Difference;
        SoupMesh result;
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW(result = engineResult(op, model, tool)) << "hole " << hole;
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(result.indices.empty()) << "hole " << hole << ": " << log;
        const exact::test::SurfaceReport report = exact::test::inspectSoup(result);
        ASSERT_TRUE(report.everyEdgeTwice && report.closed && !report.selfIntersects)
            << "hole " << hole << ": " << exact::test::describe(report);
        double expected = 0.0;
        ASSERT_TRUE(exact::test::cgalExactBooleanVolume(plug ? exact::test::BoolOp::Intersection
                                                             : exact::test::BoolOp::Difference,
                                                        model, tool, expected))
            << "hole " << hole;
        EXPECT_NEAR(report.volume, expected, 1e-6 * exact::test::signedVolume(model)) << "hole " << hole;
        if (!plug)
            model = result;
    }
}

}  // namespace

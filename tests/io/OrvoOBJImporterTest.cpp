/*
 * Parses small OBJ texts and checks the triangle soup that comes out. parseObj feeds a text to the
 * importer in memory and turns a thrown status into a value, so a test can look at success and
 * failure alike. The table's expected faces are compared through sameUpToFlip, since the importer
 * votes on the orientation of a mesh and may reverse it.
 */
#include "ImporterTestHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"
#include "common/CaseNames.h"

#include "io/OrvoOBJImporter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MeshFileHelpers;

namespace {

SoupResult parseObj(const QByteArray& text)
{
    OrvoOBJImporter importer;
    SoupResult result;
    try {
        // The importer reports failure and cancel by throwing an ImportStatus; catching it here
        // leaves the status unset after a success.
        importer.parseBuffer(text.constData(), std::size_t(text.size()), result.soup);
    } catch (BaseImporter::ImportStatus status) {
        result.status = status;
    }
    return result;
}

std::vector<unsigned> indicesOf(const OrvoTriangleSoup& soup)
{
    return std::vector<unsigned>(soup.indices.begin(), soup.indices.end());
}

// The vote may reverse every triangle of a flat test mesh; both are the file's faces.
bool sameUpToFlip(const std::vector<unsigned>& actual, const std::vector<unsigned>& expected)
{
    if (actual == expected)
        return true;
    std::vector<unsigned> flipped = expected;
    // Swaps the last two corners of each triangle, so {0, 1, 2} becomes {0, 2, 1}. All triangles
    // turn or none does: a mix of both windings matches neither list.
    for (std::size_t t = 0; t + 2 < flipped.size(); t += 3)
        std::swap(flipped[t + 1], flipped[t + 2]);
    return actual == flipped;
}

// Three points well apart so the vote keeps the given winding.
const QByteArray kTriangleVerts = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

struct ObjCase {
    const char* name;
    QByteArray text;
    bool loads;
    std::vector<unsigned> indices;  // expected when it loads and the list is non-empty
    int triangles;
};

void PrintTo(const ObjCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Gives nine vertices so that the indices 1 to 9 in the texture case all exist. Reading the wrong
// number of a corner would then load other vertices and show up in the comparison, instead of
// dropping the face.
QByteArray nineVerts()
{
    QByteArray out;
    for (int i = 0; i < 9; ++i)
        out += "v " + QByteArray::number(i) + " " + QByteArray::number(i * i % 7) + " " + QByteArray::number(i % 3) + "\n";
    return out;
}

QByteArray starPolygon(int points)
{
    QByteArray out;
    // Corners alternate between radius 3 and 1, so each inner one is reflex. For 5 points that is
    // 10 corners, 36 degrees apart, and a full split gives 10 - 2 = 8 triangles.
    for (int i = 0; i < 2 * points; ++i) {
        const double a = M_PI * i / points;
        const double r = i % 2 ? 1.0 : 3.0;
        out += "v " + QByteArray::number(r * std::cos(a)) + " " + QByteArray::number(r * std::sin(a)) + " 0\n";
    }
    out += "f";
    for (int i = 1; i <= 2 * points; ++i)
        out += " " + QByteArray::number(i);
    return out + "\n";
}

// Files count vertices from 1 and the expected lists from 0. A polygon of n corners gives n - 2
// triangles, also for the six points on one line, where no corner is an ear. The arrowhead is
// concave at corner 2, so both of its triangles start there. Where a loading case has an empty
// list, only the count and the index range are checked.
const ObjCase kObjCases[] = {
    {"triangles keep file order", kTriangleVerts + "v 1 1 0\nf 1 2 3\nf 2 4 3\n", true, {0, 1, 2, 1, 3, 2}, 2},
    {"texture and normal indices are ignored", nineVerts() + "f 1/2/3 4/5/6 7/8/9\n", true, {0, 3, 6}, 1},
    {"negative indices count back", kTriangleVerts + "f -3 -2 -1\n", true, {0, 1, 2}, 1},
    {"double slash corners", kTriangleVerts + "f 1//1 2//2 3//3\n", true, {0, 1, 2}, 1},
    {"continued record", kTriangleVerts + "f 1 2 \\\n 3\n", true, {0, 1, 2}, 1},
    {"windows line ends", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", true, {0, 1, 2}, 1},
    {"tab separated records are not recognised", "v\t0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf\t1 2 3\nf 1 2 3\n", true, {0, 1, 2}, 1},
    {"no faces fails the file", kTriangleVerts, false, {}, 0},
    {"empty file fails", "", false, {}, 0},
    {"index past the vertices drops that face", kTriangleVerts + "f 1 2 9\nf 1 2 3\n", true, {0, 1, 2}, 1},
    {"index zero drops that face", kTriangleVerts + "f 0 1 2\nf 1 2 3\n", true, {0, 1, 2}, 1},
    {"negative index before the first vertex drops that face", kTriangleVerts + "f -4 1 2\nf 1 2 3\n", true, {0, 1, 2}, 1},
    {"word that is no index drops that face", kTriangleVerts + "f a 1 2\nf 1 2 3\n", true, {0, 1, 2}, 1},
    {"faces of one or two corners give nothing", kTriangleVerts + "f 1\nf 1 2\nf 1 2 3\n", true, {0, 1, 2}, 1},
    {"only invalid faces fails the file", kTriangleVerts + "f 1 2 7\n", false, {}, 0},
    {"convex quad splits at corner 0", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", true, {0, 1, 2, 0, 2, 3}, 2},
    {"arrowhead quad splits at its reflex corner", "v 0 2 0\nv -1 -1 0\nv 0 0 0\nv 1 -1 0\nf 1 2 3 4\n", true,
     {2, 3, 0, 2, 0, 1}, 2},
    {"star of ten corners", starPolygon(5), true, {}, 8},
    {"polygon without ears is still covered", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 3 0 0\nv 4 0 0\nv 5 0 0\nf 1 2 3 4 5 6\n",
     true, {}, 4},
};

class ObjCases : public ::testing::TestWithParam<ObjCase> {};

TEST_P(ObjCases, ParsesOrRejects)
{
    const ObjCase& c = GetParam();
    const SoupResult r = parseObj(c.text);
    ASSERT_EQ(r.ok(), c.loads) << c.name;
    if (!c.loads) {
        // A bad file must end as failed, not as cancelled.
        EXPECT_EQ(*r.status, BaseImporter::ImportFailed) << c.name;
        return;
    }
    EXPECT_EQ(r.soup.triangleCount(), std::size_t(c.triangles)) << c.name;
    if (!c.indices.empty()) {
        EXPECT_TRUE(sameUpToFlip(indicesOf(r.soup), c.indices)) << c.name;
    }
    for (unsigned i : r.soup.indices)
        EXPECT_LT(i, unsigned(r.soup.vertices.size())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, ObjCases, ::testing::ValuesIn(kObjCases), CaseNames::byName);

TEST(OrvoOBJImporter, ReadsCoordinatesWithDecimalCommas)
{
    const SoupResult r = parseObj("v 1,5 2,5 3,5\nv 1 0 0\nv 0 1 0\nv 2\nf 1 2 3\n");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.soup.vertices.size(), 4);
    EXPECT_EQ(r.soup.vertices[0], QVector3D(1.5f, 2.5f, 3.5f));
    // Missing coordinates read as 0 and never reach past the record.
    EXPECT_EQ(r.soup.vertices[3], QVector3D(2, 0, 0));
}

TEST(OrvoOBJImporter, GluedBackslashIsNoContinuation)
{
    // The glued word "3\" names no vertex, so that face goes; the next line stays its own record.
    const SoupResult r = parseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\\\nf 1 3 2\n");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.soup.triangleCount(), 1u);
    // The remaining face has corners 0, 2 and 1. The last two add up to 3 in either winding, so
    // the vote cannot upset the check.
    EXPECT_EQ(r.soup.indices[1] + r.soup.indices[2], 3u);
}

TEST(OrvoOBJImporter, VoteReversesAnInsideOutCubeOnly)
{
    // The outward cube has to stay as it is and the inward one has to be turned, so both pass the
    // same check.
    for (bool inward : {false, true}) {
        const SoupResult r = parseObj(cubeObj(inward));
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.soup.triangleCount(), 12u);
        // After the vote every face normal points away from the centre.
        for (std::size_t t = 0; t < 12; ++t) {
            const QVector3D a = corner(r.soup, t, 0), b = corner(r.soup, t, 1), c = corner(r.soup, t, 2);
            const QVector3D n = QVector3D::crossProduct(b - a, c - a);
            // Points from the cube's centre at (5, 5, 5) to the middle of the triangle. A normal
            // with a positive dot product faces the same way, so outwards.
            const QVector3D out = (a + b + c) / 3 - QVector3D(5, 5, 5);
            EXPECT_GT(QVector3D::dotProduct(n, out), 0) << "inward=" << inward << " t=" << t;
        }
    }
}

TEST(OrvoOBJImporter, CancelFlagStopsTheParse)
{
    OrvoOBJImporter importer;
    // Set before parseObj makes its importer, so it also shows that a new importer does not clear
    // the flag. It is reset before the first assertion, which could leave the test early.
    BaseImporter::setCanceled(true);
    const SoupResult r = parseObj(cubeObj());
    BaseImporter::setCanceled(false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(*r.status, BaseImporter::ImportCanceled);
}

TEST(OrvoOBJImporter, ReadsFromDisk)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("obj"));
    OrvoOBJImporter importer;
    EXPECT_TRUE(importer.canRead(QStringLiteral("x.OBJ")));
    const SoupResult r = readSoup(importer, writeFile(dir, QStringLiteral("cube.obj"), cubeObj()));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.soup.vertices.size(), 8);
    EXPECT_EQ(r.soup.triangleCount(), 12u);
    EXPECT_FALSE(readSoup(importer, dir + QStringLiteral("/missing.obj")).ok());
}

}  // namespace

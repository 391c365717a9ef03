/*
 * Feeds binary and text STL data to the importer and checks the triangle soup or the status that
 * comes back. Small builders take the bytes of a good cube and damage them in one way each; a
 * table pairs every result with the expected outcome. The table cases go through a file on disk
 * and readSoup, while the position test hands its buffer straight to parseBuffer. Cancelling uses
 * a flag set on BaseImporter itself, not on one importer, so a test that sets it must clear it
 * again.
 */
#include "ImporterTestHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"
#include "common/CaseNames.h"

#include "io/OrvoSTLImporter.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>
#include <functional>
#include <limits>

using namespace MeshFileHelpers;

namespace {

struct StlCase {
    const char* name;
    // A function rather than the data, so the bytes are built when the case runs.
    std::function<QByteArray()> bytes;
    bool loads;
    int triangles;  // when it loads
};

void PrintTo(const StlCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Overwrites the facet count at bytes 80 to 83, so the input must have at least 84 bytes. The
// array is taken by value and the caller's copy stays as it was.
QByteArray withCount(QByteArray bytes, quint32 count)
{
    const quint32 le = qToLittleEndian(count);
    std::memcpy(bytes.data() + 80, &le, 4);
    return bytes;
}

// Cuts at the last "endsolid", so every facet is complete and the closing line alone is lacking.
QByteArray asciiCubeWithoutEnd()
{
    QByteArray text = asciiStl(cubeFacets());
    return text.left(text.lastIndexOf("endsolid"));
}

// Starts the search at character 200 to get past the beginning of the text, then keeps the word
// "vertex" and the four characters after it, so the text stops within a corner.
QByteArray asciiCutInsideFacet()
{
    const QByteArray text = asciiStl(cubeFacets());
    return text.left(text.indexOf("vertex", text.indexOf("facet", 200)) + 10);
}

QByteArray twoSolids()
{
    return asciiStl(cubeFacets(), "a") + asciiStl(openCubeFacets(), "b");
}

// "vertex " has 7 characters, so at is the start of the first x coordinate and end the space
// behind it; that one word is replaced.
QByteArray asciiWithWord(const char* bad)
{
    QByteArray text = asciiStl(cubeFacets());
    const int at = text.indexOf("vertex ") + 7;
    const int end = text.indexOf(' ', at);
    return text.replace(at, end - at, bad);
}

// Two corners lie 1e-7 apart without being equal, giving an area of 5e-8.
std::vector<Facet> withSliver()
{
    std::vector<Facet> facets = cubeFacets();
    facets.push_back({QVector3D(0, 0, 0), QVector3D(1e-7f, 0, 0), QVector3D(0, 1, 0)});
    return facets;
}

std::vector<Facet> withNaN()
{
    std::vector<Facet> facets = cubeFacets();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    facets.push_back({QVector3D(nan, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0)});
    return facets;
}

// A binary cube has 84 + 12 * 50 = 684 bytes, and both 683 and 685 are refused, so the size must
// match the count exactly. Words in the header do not make a file text. The two solids add up to
// 12 + 11 = 23 triangles. The sliver is treated differently by format, dropped from binary and
// kept from text, while a NaN corner is dropped from both.
const StlCase kStlCases[] = {
    {"binary cube", [] { return binaryStl(cubeFacets()); }, true, 12},
    {"header that talks about facets is still binary",
     [] { return binaryStl(cubeFacets(), "solid part facet normal exported by a tool"); }, true, 12},
    {"binary one byte too long", [] { return binaryStl(cubeFacets()) + 'x'; }, false, 0},
    {"binary one byte short", [] { return binaryStl(cubeFacets()).chopped(1); }, false, 0},
    {"binary with a count larger than the file", [] { return withCount(binaryStl(cubeFacets()), 0xFFFFFFFFu); }, false, 0},
    {"84 bytes with count 0", [] { return binaryStl({}); }, true, 0},
    {"short file without facet", [] { return QByteArray("solid nothing here\n"); }, false, 0},
    {"empty file", [] { return QByteArray(); }, false, 0},
    {"ascii cube", [] { return asciiStl(cubeFacets()); }, true, 12},
    {"ascii with two solids", [] { return twoSolids(); }, true, 23},
    {"ascii without endsolid", [] { return asciiCubeWithoutEnd(); }, false, 0},
    {"ascii cut inside a facet", [] { return asciiCutInsideFacet(); }, false, 0},
    {"ascii coordinate that is no number", [] { return asciiWithWord("abc"); }, false, 0},
    {"ascii coordinate with a plus sign", [] { return asciiWithWord("+0"); }, true, 12},
    {"binary sliver facet is dropped", [] { return binaryStl(withSliver()); }, true, 12},
    {"ascii sliver facet is kept", [] { return asciiStl(withSliver()); }, true, 13},
    {"binary facet with NaN is dropped", [] { return binaryStl(withNaN()); }, true, 12},
    {"ascii facet with nan is dropped", [] { return asciiStl(withNaN()); }, true, 12},
};

class StlCases : public ::testing::TestWithParam<StlCase> {};

// A rejected file must report ImportFailed and leave no vertices behind, even if the fault comes
// after facets that could be read.
TEST_P(StlCases, ReadsOrRejects)
{
    const StlCase& c = GetParam();
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("stl"));
    OrvoSTLImporter importer;
    const SoupResult r = readSoup(importer, writeFile(dir, QStringLiteral("m.stl"), c.bytes()));
    ASSERT_EQ(r.ok(), c.loads) << c.name;
    if (!c.loads) {
        EXPECT_EQ(*r.status, BaseImporter::ImportFailed) << c.name;
        EXPECT_TRUE(r.soup.vertices.isEmpty()) << c.name;
        return;
    }
    EXPECT_EQ(r.soup.triangleCount(), std::size_t(c.triangles)) << c.name;
    // Facets never share vertices before welding.
    EXPECT_EQ(r.soup.vertices.size(), 3 * c.triangles) << c.name;
    // With three new vertices per facet, the indices simply count up: 0, 1, 2 for the first, 3, 4,
    // 5 for the second.
    for (qsizetype i = 0; i < r.soup.indices.size(); ++i)
        EXPECT_EQ(r.soup.indices[i], unsigned(i)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, StlCases, ::testing::ValuesIn(kStlCases),
                         CaseNames::byName);

// The box has different extents on each axis, so swapped coordinates would show. Its corners are
// small whole numbers, which floats hold exactly, so the comparison needs no tolerance.
TEST(OrvoSTLImporter, KeepsFileOrderAndPositions)
{
    const std::vector<Facet> facets = cubeFacets(QVector3D(-1, -2, -3), QVector3D(4, 5, 6));
    for (const QByteArray& bytes : {binaryStl(facets), asciiStl(facets)}) {
        OrvoSTLImporter importer;
        OrvoTriangleSoup soup;
        importer.parseBuffer(bytes.constData(), std::size_t(bytes.size()), soup);
        // Must stop the test on a mismatch, because the loop below reads corners for every facet
        // it expects.
        ASSERT_EQ(soup.triangleCount(), facets.size());
        for (std::size_t t = 0; t < facets.size(); ++t) {
            EXPECT_EQ(corner(soup, t, 0), facets[t].a);
            EXPECT_EQ(corner(soup, t, 1), facets[t].b);
            EXPECT_EQ(corner(soup, t, 2), facets[t].c);
        }
    }
}

TEST(OrvoSTLImporter, MissingFileFails)
{
    OrvoSTLImporter importer;
    const SoupResult r = readSoup(importer, TestEnvironment::makeTempDir() + QStringLiteral("/none.stl"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(*r.status, BaseImporter::ImportFailed);
}

TEST(OrvoSTLImporter, CancelFlagStopsBothReaders)
{
    const QString dir = TestEnvironment::makeTempDir();
    for (const QByteArray& bytes : {binaryStl(cubeFacets()), asciiStl(cubeFacets())}) {
        OrvoSTLImporter importer;
        BaseImporter::setCanceled(true);
        const SoupResult r = readSoup(importer, writeFile(dir, QStringLiteral("c.stl"), bytes));
        // Cleared before the checks: a failed ASSERT returns at once, and a flag left set would
        // carry over to later imports.
        BaseImporter::setCanceled(false);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(*r.status, BaseImporter::ImportCanceled);
    }
}

// None of these paths has to exist. The suffix is what follows the last dot of the file name, in
// either case, so a folder called a.stl or a file called just stl does not count.
TEST(BaseImporter, CanReadLooksAtTheSuffixOnly)
{
    OrvoSTLImporter importer;
    EXPECT_TRUE(importer.canRead(QStringLiteral("/a/b/Part.STL")));
    EXPECT_TRUE(importer.canRead(QStringLiteral("part.v2.stl")));
    EXPECT_FALSE(importer.canRead(QStringLiteral("/a/stl")));
    EXPECT_FALSE(importer.canRead(QStringLiteral("/a.stl/part")));
    EXPECT_FALSE(importer.canRead(QStringLiteral("part.obj")));
}

}  // namespace

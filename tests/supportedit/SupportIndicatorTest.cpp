// The support attachment indicator: the built-in half sphere, and the arrow
// that stands in for a mesh file that cannot be used.
#include "MeshFileHelpers.h"
#include "TestEnvironment.h"
#include "supportedit/OrvoHemispheroidIndicator.h"

#include <gtest/gtest.h>

namespace {

// The directory is made on the first call and shared by all later ones, so two cases that use the
// same file name would write to the same path.
QString indicatorFile(const char* name, const QByteArray& bytes)
{
    static const QString dir = TestEnvironment::makeTempDir(QStringLiteral("indicator"));
    return MeshFileHelpers::writeFile(dir, QString::fromLatin1(name), bytes);
}

TEST(SupportIndicator, TheBuiltInMeshIsAHalfSphereOfAQuarterMillimetre)
{
    const OrvoHemispheroidIndicator indicator;
    const QList<QVector3D>& v = indicator.getVertices();
    // Three vertices per triangle, so 122 triangles.
    ASSERT_EQ(v.size(), 366);
    float top = 0.0f;
    for (const QVector3D& p : v) {
        EXPECT_LE(p.length(), 0.25f + 1e-5f);
        EXPECT_GE(p.z(), -1e-6f);
        top = std::max(top, p.z());
    }
    EXPECT_GT(top, 0.24f);
    EXPECT_FALSE(indicator.isVisible()) << "it starts hidden";
}

TEST(SupportIndicator, AFileThatCannotBeUsedGivesTheArrow)
{
    const QByteArray cube = MeshFileHelpers::binaryStl(MeshFileHelpers::cubeFacets());
    QByteArray claimsMore = cube;
    // Bytes 80 to 83 hold the little-endian triangle count; the cube has 12.
    claimsMore[80] = char(13);  // one triangle more than the file holds
    // An 84 byte head and 50 bytes per triangle: five triangles stay while the count still says
    // 12.
    const QByteArray cut = cube.left(84 + 50 * 5);
    QByteArray huge = cube;
    huge[83] = char(0xff);  // a count whose size overflows 32 bits
    // The suffix goes onto the written path, so the first case names a file nobody wrote.
    for (const QString& file : {indicatorFile("present.stl", "x") + QStringLiteral("-absent"),
                                indicatorFile("claims-more.stl", claimsMore), indicatorFile("cut.stl", cut),
                                indicatorFile("huge.stl", huge), indicatorFile("short.stl", QByteArray(40, 'x'))}) {
        const OrvoHemispheroidIndicator indicator(file);
        // 48 differs from the half sphere's 366 and the cube's 36, so the size alone tells which
        // mesh was taken.
        EXPECT_EQ(indicator.getVertices().size(), 48) << file.toStdString();
    }
}

TEST(SupportIndicator, OnlyTheCountedTrianglesAreRead)
{
    QByteArray twelveAndTrailing = MeshFileHelpers::binaryStl(MeshFileHelpers::cubeFacets());
    // Three more records; reading by file size would give 45 vertices instead of 12 * 3 = 36.
    twelveAndTrailing += QByteArray(50 * 3, '\x7f');
    const OrvoHemispheroidIndicator indicator(indicatorFile("trailing.stl", twelveAndTrailing));
    EXPECT_EQ(indicator.getVertices().size(), 36);
}

}  // namespace

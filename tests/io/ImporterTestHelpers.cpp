/*
 * Runs an importer on bytes written to a temporary file and turns the status it throws into a
 * value that a test can compare. readSoup sends the importer call through readSoupWith, which does
 * the catching, and expectImportCase builds on both to check one table entry against the result.
 */
#include "ImporterTestHelpers.h"

#include "MeshFileHelpers.h"
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"

#include "core/OrvoConstants.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cctype>

SoupResult readSoupWith(const std::function<void(OrvoTriangleSoup&)>& read)
{
    SoupResult result;
    result.soup.unitName = OrvoConst::UnitMillimeter;
    try {
        read(result.soup);
    } catch (BaseImporter::ImportStatus status) {
        // Whatever read() stored before it threw stays in the soup, so a caller can check what a
        // failed read left behind.
        result.status = status;
    }
    return result;
}

SoupResult readSoup(BaseImporter& importer, const QString& path)
{
    return readSoupWith([&](OrvoTriangleSoup& soup) { importer.readSoup(path, soup); });
}

void PrintTo(const ImportCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

SoupResult expectImportCase(BaseImporter& importer, const ImportCase& c, const QString& fileName)
{
    const QString dir = TestEnvironment::makeTempDir(QFileInfo(fileName).suffix());
    SoupResult r = readSoup(importer, MeshFileHelpers::writeFile(dir, fileName, c.bytes));
    EXPECT_EQ(r.ok(), c.loads) << c.name;
    // EXPECT_EQ does not leave the function, so without this return a file that loaded
    // unexpectedly would reach *r.status with no status set.
    if (r.ok() != c.loads)
        return r;
    if (!c.loads) {
        EXPECT_EQ(*r.status, BaseImporter::ImportFailed) << c.name;
        EXPECT_TRUE(r.soup.vertices.isEmpty()) << c.name;
        return r;
    }
    EXPECT_EQ(r.soup.vertices.size(), c.vertices) << c.name;
    EXPECT_EQ(r.soup.triangleCount(), std::size_t(c.triangles)) << c.name;
    EXPECT_EQ(r.soup.unitName, c.unit) << c.name;
    return r;
}

QVector3D corner(const OrvoTriangleSoup& soup, std::size_t t, int c)
{
    // Three indices per triangle: corner 2 of triangle 4 is index entry 14.
    return soup.vertices.at(qsizetype(soup.indices.at(qsizetype(3 * t + c))));
}

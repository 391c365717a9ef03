#include "ImporterTestHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"

#include "io/OrvoAMFImporter.h"

#include <gtest/gtest.h>

using namespace MeshFileHelpers;

namespace {

// One object: a mesh of one triangle whose first corner is (x, 0, 0).
QByteArray triangleObject(int id, float x, const QByteArray& extra = QByteArray())
{
    const QByteArray xs = QByteArray::number(double(x));
    return "<object id=\"" + QByteArray::number(id) + "\"><mesh><vertices>"
           "<vertex><coordinates><x>" + xs + "</x><y>0</y><z>0</z></coordinates></vertex>"
           "<vertex><coordinates><x>" + xs + "</x><y>1</y><z>0</z></coordinates></vertex>"
           "<vertex><coordinates><x>" + xs + "</x><y>0</y><z>1</z></coordinates></vertex>"
           "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle>" + extra +
           "</volume></mesh></object>";
}

QByteArray amf(const QByteArray& body, const QByteArray& rootAttributes = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf" + rootAttributes + ">" + body + "</amf>";
}

QByteArray instance(int objectId, const QByteArray& placement)
{
    return "<instance objectid=\"" + QByteArray::number(objectId) + "\">" + placement + "</instance>";
}

QByteArray twoMeshObject()
{
    const QByteArray mesh = "<mesh><vertices>"
                            "<vertex><coordinates><x>0</x><y>0</y><z>0</z></coordinates></vertex>"
                            "<vertex><coordinates><x>1</x><y>0</y><z>0</z></coordinates></vertex>"
                            "<vertex><coordinates><x>0</x><y>1</y><z>0</z></coordinates></vertex>"
                            "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume></mesh>";
    return "<object id=\"1\">" + mesh + mesh + "</object>";
}

const ImportCase kCases[] = {
    {"plain object", amf(triangleObject(1, 0)), true, 3, 1},
    {"zipped object", zipArchive({{QStringLiteral("m.amf"), amf(triangleObject(1, 0))}}), true, 3, 1},
    {"zip whose first entry is no AMF", zipArchive({{QStringLiteral("readme.txt"), "hello"}, {QStringLiteral("m.amf"), amf(triangleObject(1, 0))}}), false, 0, 0},
    {"empty zip", zipArchive({}), false, 0, 0},
    {"unit attribute", amf(triangleObject(1, 0), " unit=\"inch\""), true, 3, 1, QStringLiteral("inch")},
    {"two meshes number their triangles locally", amf(twoMeshObject()), true, 6, 2},
    {"second object with a used id is ignored", amf(triangleObject(1, 0) + triangleObject(1, 5)), true, 3, 1},
    {"constellation reusing an object id is ignored",
     amf(triangleObject(1, 0) + "<constellation id=\"1\">" + instance(1, "<deltax>5</deltax>") + "</constellation>"), true, 3, 1},
    {"objects used by a constellation come in through it only",
     amf(triangleObject(1, 0) + "<constellation id=\"2\">" + instance(1, "") + instance(1, "<deltaz>3</deltaz>") +
         "</constellation>"), true, 6, 2},
    {"constellation containing itself fails",
     amf(triangleObject(1, 0) + "<constellation id=\"2\">" + instance(1, "") + instance(3, "") + "</constellation>" +
         "<constellation id=\"3\">" + instance(2, "") + "</constellation>"), false, 0, 0},
    {"triangle number past its mesh is dropped",
     amf(triangleObject(1, 0, "<triangle><v1>0</v1><v2>1</v2><v3>7</v3></triangle>")), true, 3, 1},
    {"missing corner numbers repeat the previous triangle",
     amf(triangleObject(1, 0, "<triangle><v1>2</v1><v2>0</v2></triangle>")), true, 3, 2},
    {"text that is not XML fails", "solid this is not xml", false, 0, 0},
    {"XML cut short fails", amf(triangleObject(1, 0)).chopped(20), false, 0, 0},
    {"XML of another format fails", "<?xml version=\"1.0\"?><model><object/></model>", false, 0, 0},
    {"empty file fails", "", false, 0, 0},
};

class AmfCases : public ::testing::TestWithParam<ImportCase> {};

TEST_P(AmfCases, ReadsOrRejects)
{
    OrvoAMFImporter importer;
    expectImportCase(importer, GetParam(), QStringLiteral("m.amf"));
}

INSTANTIATE_TEST_SUITE_P(Files, AmfCases, ::testing::ValuesIn(kCases), [](const auto& info) { return testNameOf(info.param.name); });

SoupResult readAmfText(const QByteArray& text)
{
    OrvoAMFImporter importer;
    return readSoup(importer, writeFile(TestEnvironment::makeTempDir(), QStringLiteral("m.amf"), text));
}

TEST(OrvoAMFImporter, AppendsRecordsInIdOrder)
{
    const SoupResult r = readAmfText(amf(triangleObject(2, 20) + triangleObject(1, 10)));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.soup.vertices.size(), 6);
    EXPECT_EQ(r.soup.vertices[0].x(), 10.0f);
    EXPECT_EQ(r.soup.vertices[3].x(), 20.0f);
    EXPECT_EQ(std::vector<unsigned>(r.soup.indices.begin(), r.soup.indices.end()),
              (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
}

TEST(OrvoAMFImporter, InstancePlacementRotatesThenMoves)
{
    // Object 1's first corner is (1, 0, 0); rz 90 turns it to (0, 1, 0), deltax 10 moves it.
    const SoupResult r = readAmfText(amf(triangleObject(1, 1) + "<constellation id=\"5\">" +
                                         instance(1, "<deltax>10</deltax><rz>90</rz>") + "</constellation>"));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.soup.vertices.size(), 3);
    EXPECT_TRUE(qFuzzyCompare(r.soup.vertices[0], QVector3D(10, 1, 0))) << r.soup.vertices[0].x() << r.soup.vertices[0].y();
}

TEST(OrvoAMFImporter, VertexWithoutCoordinatesRepeatsThePreviousOne)
{
    const QByteArray body = "<object id=\"1\"><mesh><vertices>"
                            "<vertex><coordinates><x>4</x><y>5</y><z>6</z></coordinates></vertex>"
                            "<vertex><color/></vertex>"
                            "<vertex><coordinates><x>1</x></coordinates></vertex>"
                            "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume></mesh></object>";
    const SoupResult r = readAmfText(amf(body));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.soup.vertices.size(), 3);
    EXPECT_EQ(r.soup.vertices[1], QVector3D(4, 5, 6));
    EXPECT_EQ(r.soup.vertices[2], QVector3D(1, 0, 0));
}

TEST(OrvoAMFImporter, CancelFlagStopsTheParse)
{
    BaseImporter::setCanceled(true);
    const SoupResult r = readAmfText(amf(triangleObject(1, 0)));
    BaseImporter::setCanceled(false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(*r.status, BaseImporter::ImportCanceled);
}

TEST(OrvoAMFImporter, MissingFileFails)
{
    OrvoAMFImporter importer;
    EXPECT_TRUE(importer.canRead(QStringLiteral("a.Amf")));
    const SoupResult r = readSoup(importer, TestEnvironment::makeTempDir() + QStringLiteral("/none.amf"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(*r.status, BaseImporter::ImportFailed);
}

}  // namespace

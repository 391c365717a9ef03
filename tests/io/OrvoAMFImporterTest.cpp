/*
 * Builds small AMF documents in memory, reads them with OrvoAMFImporter and checks the triangle
 * soup or the status that comes back. Helper functions paste XML fragments into objects, instances
 * and whole documents, and two tables of such documents drive the parameterized tests. The first
 * table states the outcome of each document. The second states none: it compares the importer
 * reading a file, plain or zipped, with readAmf reading the same bytes from a QBuffer. The single
 * tests then pin exact coordinates, indices and statuses, which a comparison of two routes cannot
 * do.
 */
#include "ImporterTestHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"
#include "common/CaseNames.h"

#include "io/OrvoAMFImporter.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cstring>

using namespace MeshFileHelpers;

namespace {

// One object: a mesh of one triangle whose first corner is (x, 0, 0).
QByteArray triangleObject(int id, float x, const QByteArray& extra = QByteArray())
{
    // number() writes six significant digits by default, so values such as 2.5 or 20 reach the
    // importer exactly. All three corners share this x, which lets a test tell from one coordinate
    // which object a vertex came from.
    const QByteArray xs = QByteArray::number(double(x));
    return "<object id=\"" + QByteArray::number(id) + "\"><mesh><vertices>"
           "<vertex><coordinates><x>" + xs + "</x><y>0</y><z>0</z></coordinates></vertex>"
           "<vertex><coordinates><x>" + xs + "</x><y>1</y><z>0</z></coordinates></vertex>"
           "<vertex><coordinates><x>" + xs + "</x><y>0</y><z>1</z></coordinates></vertex>"
           "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle>" + extra +
           "</volume></mesh></object>";
}

// rootAttributes is pasted straight after the tag name, so it has to bring its own leading space:
// " unit=\"inch\"" gives <amf unit="inch">.
QByteArray amf(const QByteArray& body, const QByteArray& rootAttributes = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf" + rootAttributes + ">" + body + "</amf>";
}

// placement is pasted in as child elements, for example "<deltax>5</deltax>". An empty one adds no
// move or turn.
QByteArray instance(int objectId, const QByteArray& placement)
{
    return "<instance objectid=\"" + QByteArray::number(objectId) + "\">" + placement + "</instance>";
}

// Both meshes number their corners 0, 1, 2. In one soup the second mesh's corners have to become
// 3, 4, 5, or its triangle would point at the first mesh's vertices.
QByteArray twoMeshObject()
{
    const QByteArray mesh = "<mesh><vertices>"
                            "<vertex><coordinates><x>0</x><y>0</y><z>0</z></coordinates></vertex>"
                            "<vertex><coordinates><x>1</x><y>0</y><z>0</z></coordinates></vertex>"
                            "<vertex><coordinates><x>0</x><y>1</y><z>0</z></coordinates></vertex>"
                            "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume></mesh>";
    return "<object id=\"1\">" + mesh + mesh + "</object>";
}

// Each row gives a name, the file's bytes, whether the read succeeds, then the expected vertices
// and triangles, and a unit where one is set. The counts tell right from wrong handling: two
// instances of object 1 give 6 and 2, while 9 and 3 would mean the object also came in by itself.
// In the missing corner case the second triangle becomes 2, 0, 2, its last number taken from the
// triangle before, and it still counts. chopped(20) cuts into the closing mesh tag, after both
// lists are complete.
const ImportCase kAmfCases[] = {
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

INSTANTIATE_TEST_SUITE_P(Files, AmfCases, ::testing::ValuesIn(kAmfCases), CaseNames::byName);

// Goes through a real file. The name stays m.amf even when text holds a zip archive, so the
// importer has to tell the two apart by content.
SoupResult readAmfText(const QByteArray& text)
{
    OrvoAMFImporter importer;
    return readSoup(importer, writeFile(TestEnvironment::makeTempDir(), QStringLiteral("m.amf"), text));
}

// The document read the quick way (plain lists scanned from the bytes, from a
// plain file or from memory after inflating) must come out exactly as the XML
// reader alone reads it, whatever the form of the lists.
SoupResult readStreamedAmf(const QByteArray& text)
{
    // QBuffer takes a pointer to a mutable array, so the const text is copied first. The copy is
    // declared before the buffer and so outlives it.
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    OrvoAMFImporter importer;
    return readSoupWith([&](OrvoTriangleSoup& soup) { importer.readAmf(buffer, soup); });
}

// Two failed reads are compared as well: their statuses must match, and so must whatever their
// soups hold. A failed ASSERT here leaves only this function, not the test that called it.
void expectSameRead(const SoupResult& quick, const SoupResult& streamed)
{
    ASSERT_EQ(quick.status, streamed.status);
    EXPECT_EQ(quick.soup.unitName, streamed.soup.unitName);
    ASSERT_EQ(quick.soup.vertices.size(), streamed.soup.vertices.size());
    // An empty list may have no data pointer to hand to memcmp. Comparing bytes is stricter than
    // comparing floats: 0 and -0 are equal as numbers but differ here.
    if (!quick.soup.vertices.isEmpty()) {
        EXPECT_EQ(std::memcmp(quick.soup.vertices.constData(), streamed.soup.vertices.constData(),
                              std::size_t(quick.soup.vertices.size()) * sizeof(QVector3D)), 0);
    }
    EXPECT_EQ(quick.soup.indices, streamed.soup.indices);
}

struct AmfRouteCase {
    const char* name;
    QByteArray text;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as AmfRouteCase.
void PrintTo(const AmfRouteCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Has to stand above kAmfRoutes, whose rows copy it while they are built: objects in one source
// file are initialised in the order they are written.
const QByteArray kPlainObject = triangleObject(1, 2.5f);
// The color element makes this vertex more than a bare coordinate triple. Its 9, 9, 9 matches no
// corner of the other objects, so a wrongly read one would show up in the comparison.
const QByteArray kColouredVertex = "<vertex><coordinates><x>9</x><y>9</y><z>9</z></coordinates><color><r>1</r></color></vertex>";

// Each row puts something in or around the vertex and volume lists that could make a byte scan and
// an XML reader disagree, such as comments, prefixes, entities or a missing end tag. No outcome is
// stated here. left(120) ends inside the closing z tag of the first vertex, so that list never
// closes. replace() edits in place, hence the copy of kPlainObject in each row that uses it.
// RouteCasesLoadWhatTheyShould picks rows 0, 1 and 15 by position, so new rows belong at the end.
const AmfRouteCase kAmfRoutes[] = {
    {"plain objects placed by a constellation",
     amf(kPlainObject + triangleObject(2, 7) + "<constellation id=\"3\">" + instance(1, "<deltax>5</deltax>") +
         instance(2, "<rz>30</rz>") + "</constellation>", " unit=\"meter\"")},
    {"a vertex list with colours beside plain ones",
     amf(QByteArray(kPlainObject).replace("</vertices>", kColouredVertex + "</vertices>") + triangleObject(2, 7))},
    {"vertex without coordinates",
     amf(QByteArray(kPlainObject).replace("</vertices>", "<vertex></vertex></vertices>"))},
    {"missing corner numbers",
     amf(triangleObject(1, 0, "<triangle><v1>2</v1><v2>0</v2></triangle><triangle><v3>1</v3></triangle>"))},
    {"metadata in a volume",
     amf(QByteArray(kPlainObject).replace("<volume>", "<volume><metadata type=\"name\">v</metadata>"))},
    {"two volumes, one with a material", amf(QByteArray(kPlainObject).replace("</volume>", "</volume><volume materialid=\"2\">"
                                                                                       "<triangle><v1>2</v1><v2>1</v2><v3>0</v3></triangle></volume>"))},
    {"lists outside any mesh",
     amf("<object id=\"4\"><vertices>" + kColouredVertex + "</vertices><volume><triangle><v1>0</v1></triangle></volume>"
         "</object>" + kPlainObject)},
    {"empty and self-closing lists",
     amf("<object id=\"1\"><mesh><vertices/><volume></volume></mesh></object>" + triangleObject(2, 1))},
    {"corner past the mesh", amf(triangleObject(1, 0, "<triangle><v1>0</v1><v2>1</v2><v3>3</v3></triangle>"))},
    {"list text in a comment", amf("<!-- <vertices>" + kColouredVertex + "</vertices> -->" + kPlainObject)},
    {"number forms only the reader reads",
     amf(QByteArray(kPlainObject).replace("<y>1</y>", "<y> 1 </y>").replace("<v1>0</v1>", "<v1>+0</v1>"))},
    {"number in CDATA", amf(QByteArray(kPlainObject).replace("<y>1</y>", "<y><![CDATA[1]]></y>"))},
    {"prefixed lists",
     amf("<object id=\"1\"><a:mesh xmlns:a=\"urn:a\"><a:vertices>"
         "<a:vertex><a:coordinates><a:x>1</a:x></a:coordinates></a:vertex>"
         "<a:vertex><a:coordinates><a:y>1</a:y></a:coordinates></a:vertex>"
         "<a:vertex><a:coordinates><a:z>1</a:z></a:coordinates></a:vertex></a:vertices>"
         "<a:volume><a:triangle><a:v1>0</a:v1><a:v2>1</a:v2><a:v3>2</a:v3></a:triangle></a:volume></a:mesh></object>")},
    {"document type with an entity",
     "<?xml version=\"1.0\"?><!DOCTYPE amf [<!ENTITY one \"1\">]><amf>" +
         QByteArray(kPlainObject).replace("<y>1</y>", "<y>&one;</y>") + "</amf>"},
    {"non-ASCII in an ignored attribute", amf(QByteArray(kPlainObject).replace("<volume>", "<volume name=\"\xC3\xA9\">"))},
    {"unclosed mesh fails", amf(QByteArray(kPlainObject).replace("</mesh>", ""))},
    {"document cut inside a list fails", amf(kPlainObject).left(120)},
    {"markup in a number fails", amf(QByteArray(kPlainObject).replace("<y>1</y>", "<y><1</y>"))},
    {"list after the root", amf(kPlainObject) + "<vertices>" + kColouredVertex + "</vertices>"},
    {"plain list inside a list only the reader reads",
     amf(QByteArray(kPlainObject).replace("</vertices>", kColouredVertex + "<extra><vertices><vertex><coordinates><x>5</x>"
                                                                           "<y>0</y><z>0</z></coordinates></vertex>"
                                                                           "</vertices></extra></vertices>"))},
};

class AmfRoutes : public ::testing::TestWithParam<AmfRouteCase> {};

TEST_P(AmfRoutes, QuickRoutesReadLikeTheReader)
{
    const AmfRouteCase& c = GetParam();
    // One reference read serves both comparisons below; the traces name the route that differed.
    const SoupResult streamed = readStreamedAmf(c.text);
    {
        SCOPED_TRACE("plain file");
        expectSameRead(readAmfText(c.text), streamed);
    }
    {
        SCOPED_TRACE("zipped");
        expectSameRead(readAmfText(zipArchive({{QStringLiteral("m.amf"), c.text}})), streamed);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, AmfRoutes, ::testing::ValuesIn(kAmfRoutes), CaseNames::byName);

TEST(OrvoAMFImporter, RouteCasesLoadWhatTheyShould)
{
    // The comparison above means little if the cases fail on both routes.
    const SoupResult placed = readAmfText(kAmfRoutes[0].text);
    // The constellation places objects 1 and 2 once each, so there are 6 vertices; 12 would mean
    // the objects were added on their own too. The first corner is x 2.5 moved by deltax 5, which
    // makes 7.5.
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(placed.soup.vertices.size(), 6);
    EXPECT_EQ(placed.soup.unitName, QStringLiteral("meter"));
    EXPECT_EQ(placed.soup.vertices[0], QVector3D(7.5f, 0, 0));
    const SoupResult mixed = readAmfText(kAmfRoutes[1].text);
    ASSERT_TRUE(mixed.ok());
    // Three plain corners and the coloured one from object 1, then three from object 2.
    EXPECT_EQ(mixed.soup.vertices.size(), 7);
    EXPECT_FALSE(readAmfText(kAmfRoutes[15].text).ok());
}

// Object 2 is written first but has to come second in the soup. Its own corner numbers 0 to 2 then
// become 3 to 5, behind the three vertices of object 1.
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

// deltax is written before rz, so the order of the elements must not decide the order of the
// steps. Moving first would turn (11, 0, 0) into (0, 11, 0) instead of the expected (10, 1, 0).
TEST(OrvoAMFImporter, InstancePlacementRotatesThenMoves)
{
    // Object 1's first corner is (1, 0, 0); rz 90 turns it to (0, 1, 0), deltax 10 moves it.
    const SoupResult r = readAmfText(amf(triangleObject(1, 1) + "<constellation id=\"5\">" +
                                         instance(1, "<deltax>10</deltax><rz>90</rz>") + "</constellation>"));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.soup.vertices.size(), 3);
    EXPECT_TRUE(qFuzzyCompare(r.soup.vertices[0], QVector3D(10, 1, 0))) << r.soup.vertices[0].x() << r.soup.vertices[0].y();
}

// Only a vertex with no coordinates element takes over the previous position. The third vertex has
// one that gives x alone, so its y and z are 0 and not the 5 and 6 of the vertex before.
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
    // The flag is static and shared by the importers, so it is cleared before the first ASSERT: a
    // failed ASSERT returns at once and would leave it set for later tests.
    BaseImporter::setCanceled(false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(*r.status, BaseImporter::ImportCanceled);
}

TEST(OrvoAMFImporter, MissingFileFails)
{
    OrvoAMFImporter importer;
    // canRead goes by the name alone and ignores case: no a.Amf exists here. Only the read itself
    // can find that a file is missing.
    EXPECT_TRUE(importer.canRead(QStringLiteral("a.Amf")));
    const SoupResult r = readSoup(importer, TestEnvironment::makeTempDir() + QStringLiteral("/none.amf"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(*r.status, BaseImporter::ImportFailed);
}

}  // namespace

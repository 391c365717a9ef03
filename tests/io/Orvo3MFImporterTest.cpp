/*
 * Builds 3MF models from small XML pieces and checks the soup that the importer makes of them. One
 * table fixes which packages load and with what counts. Another sends the same model XML through
 * the packaged file and through readModelPart, and requires both results to agree to the bit. The
 * remaining tests cover transforms, cancelling, oversized entries and number parsing, the last
 * using Qt's own conversion as the reference. The tables are built from constants above them,
 * which therefore have to stay defined first.
 */
#include "ImporterTestHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"
#include "common/CaseNames.h"

#include "io/Orvo3MFImporter.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <cstring>

using namespace MeshFileHelpers;

namespace {

// One triangle in the plane of the given x, with corners (x,0,0), (x,1,0) and (x,0,1). Different x
// values let a test tell which mesh a vertex came from.
QByteArray triangleMesh(float x = 0)
{
    const QByteArray xs = QByteArray::number(double(x));
    return "<mesh><vertices><vertex x=\"" + xs + "\" y=\"0\" z=\"0\"/><vertex x=\"" + xs +
           "\" y=\"1\" z=\"0\"/><vertex x=\"" + xs + "\" y=\"0\" z=\"1\"/></vertices>"
           "<triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh>";
}

// Content is inserted as raw XML, so it can hold meshes, components or both. An empty type leaves
// the attribute out altogether.
QByteArray object(int id, const QByteArray& content, const QByteArray& type = QByteArray())
{
    return "<object id=\"" + QByteArray::number(id) + "\"" + (type.isEmpty() ? QByteArray() : " type=\"" + type + "\"") +
           ">" + content + "</object>";
}

// An item without a transform has no such attribute, which is a different input from an empty one.
QByteArray item(int id, const QByteArray& transform = QByteArray())
{
    return "<item objectid=\"" + QByteArray::number(id) + "\"" +
           (transform.isEmpty() ? QByteArray() : " transform=\"" + transform + "\"") + "/>";
}

// The unit argument is a whole attribute with its leading blank, so passing "" gives a model that
// names no unit.
QByteArray model(const QByteArray& resources, const QByteArray& build, const QByteArray& unit = " unit=\"millimeter\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model" + unit +
           " xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources>" + resources +
           "</resources><build>" + build + "</build></model>";
}

QByteArray component(int id, const QByteArray& transform)
{
    return "<components><component objectid=\"" + QByteArray::number(id) + "\" transform=\"" + transform +
           "\"/></components>";
}

// Leaves out [Content_Types].xml, so the cases built with it also show that the importer reads a
// package without that part.
QByteArray packageWithRels(const QByteArray& rels, const QByteArray& modelXml)
{
    return zipArchive({{QStringLiteral("_rels/.rels"), rels}, {QStringLiteral("3D/3dmodel.model"), modelXml}});
}

// Nine numbers of an identity matrix, then the offset: a point moves by (10, 20, 30). The tables
// below copy it during static initialisation, which follows the order of definition in this file.
const QByteArray kMove = "1 0 0 0 1 0 0 0 1 10 20 30";

// After the bytes come whether the file loads, the vertex count, the triangle count and, where it
// is not millimetres, the unit. Counts are per placed copy: one mesh named by two items gives 6
// vertices and 2 triangles. For a rejected file the counts are not compared. In the broken XML
// row, chopped(30) takes off the 16 characters of "</build></model>" and 14 of the item, so the
// text ends inside the item tag.
const ImportCase k3mfCases[] = {
    {"one item", threeMfPackage(model(object(1, triangleMesh()), item(1))), true, 3, 1},
    {"model without unit is in millimetres", threeMfPackage(model(object(1, triangleMesh()), item(1), "")), true, 3, 1},
    {"unit inch", threeMfPackage(model(object(1, triangleMesh()), item(1), " unit=\"inch\"")), true, 3, 1, QStringLiteral("inch")},
    {"two items give two copies", threeMfPackage(model(object(1, triangleMesh()), item(1) + item(1, kMove))), true, 6, 2},
    {"object named by no item is not loaded", threeMfPackage(model(object(1, triangleMesh()) + object(2, triangleMesh()), item(2))), true, 3, 1},
    {"surface object is never loaded", threeMfPackage(model(object(1, triangleMesh(), "surface"), item(1))), true, 0, 0},
    {"support object is loaded", threeMfPackage(model(object(1, triangleMesh(), "support"), item(1))), true, 3, 1},
    {"two meshes number their triangles locally", threeMfPackage(model(object(1, triangleMesh() + triangleMesh(5)), item(1))), true, 6, 2},
    {"triangle number past its mesh is dropped",
     threeMfPackage(model(object(1, "<mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"1\" y=\"0\" z=\"0\"/>"
                                    "<vertex x=\"0\" y=\"1\" z=\"0\"/></vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/>"
                                    "<triangle v1=\"0\" v2=\"1\" v3=\"3\"/></triangles></mesh>"), item(1))), true, 3, 1},
    {"component cycle fails",
     threeMfPackage(model(object(1, component(2, kMove)) + object(2, component(1, kMove)), item(1))), false, 0, 0},
    {"component naming itself fails", threeMfPackage(model(object(1, triangleMesh() + component(1, kMove)), item(1))), false, 0, 0},
    {"two builds add up", threeMfPackage(model(object(1, triangleMesh()), item(1)) .replace("</model>", "<build>" + item(1, kMove) + "</build></model>")), true, 6, 2},
    {"transform without twelve numbers fails", threeMfPackage(model(object(1, triangleMesh()), item(1, "1 0 0 0 1 0 0 0 1 10 20"))), false, 0, 0},
    {"broken XML fails", threeMfPackage(model(object(1, triangleMesh()), item(1)).chopped(30)), false, 0, 0},
    {"model part that is not XML fails", threeMfPackage("PK garbage"), false, 0, 0},
    {"package without relationships fails", zipArchive({{QStringLiteral("3D/3dmodel.model"), model(object(1, triangleMesh()), item(1))}}), false, 0, 0},
    {"relationships without a model fails",
     packageWithRels("<Relationships><Relationship Target=\"/3D/3dmodel.model\" Type=\"http://example.com/thumbnail\"/></Relationships>",
                     model(object(1, triangleMesh()), item(1))), false, 0, 0},
    {"relative target", packageWithRels("<Relationships><Relationship Target=\"3D/3dmodel.model\" "
                                        "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>",
                                        model(object(1, triangleMesh()), item(1))), true, 3, 1},
    {"not a zip at all fails", "<model/>", false, 0, 0},
};

class ThreeMfCases : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ThreeMfCases, ReadsOrRejects)
{
    const ImportCase& c = GetParam();
    Orvo3MFImporter importer;
    const SoupResult r = expectImportCase(importer, c, QStringLiteral("m.3mf"));
    // Corner numbers are local to each mesh, so the importer has to shift them as it appends: in
    // the row with two meshes the second triangle's 0, 1, 2 must become 3, 4, 5. A rejected file
    // has no vertices, so here it may have no indices either.
    for (unsigned i : r.soup.indices)
        EXPECT_LT(i, unsigned(r.soup.vertices.size())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, ThreeMfCases, ::testing::ValuesIn(k3mfCases), CaseNames::byName);

SoupResult read3mf(const QByteArray& bytes)
{
    Orvo3MFImporter importer;
    // Goes through a real file, so the zip layer and the relationships are read as well as the
    // model part.
    return readSoup(importer, writeFile(TestEnvironment::makeTempDir(), QStringLiteral("m.3mf"), bytes));
}

// The model part read the quick way (inflated, bulk lists scanned from the
// bytes) must come out exactly as the XML reader alone reads it, whatever the
// form of the lists.
SoupResult readStreamed(const QByteArray& modelXml)
{
    // QBuffer takes a pointer to a non-const array and does not own it, so this copy has to
    // outlive the read.
    QByteArray bytes = modelXml;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Orvo3MFImporter importer;
    // Calls the model parser directly on the plain XML, with no package around it.
    return readSoupWith([&](OrvoTriangleSoup& soup) { importer.readModelPart(buffer, soup); });
}

// Coordinates are text rather than numbers, so a case can pass forms such as "&#49;" through
// unchanged.
QByteArray vertex(const QByteArray& x, const QByteArray& y = "0", const QByteArray& z = "0")
{
    return "<vertex x=\"" + x + "\" y=\"" + y + "\" z=\"" + z + "\"/>";
}

const QByteArray kPlainMesh = triangleMesh(2.5f);
// "&#49;" is the character 1, so the first vertex is (1, 0, 0). The reference is a form the
// scanner leaves alone, which sends this vertex list to the XML reader.
const QByteArray kReferenceMesh = "<mesh><vertices>" + vertex("&#49;") + vertex("0", "1") + vertex("0", "0", "1") +
                                  "</vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh>";

// There is no expected result here: a case passes when both routes agree, even if they agree on
// failing.
struct RouteCase {
    const char* name;
    QByteArray xml;
};

// gtest finds this by argument type and uses it in place of its own dump of the case.
void PrintTo(const RouteCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// RouteCasesLoadWhatTheyShould picks rows 0, 1 and 11 by position, so new rows belong at the end.
// In the row with a document type, mid(39) removes the XML declaration (38 characters and a line
// break), which may not appear again after the DOCTYPE. In the cut row, left(230) ends right after
// the second vertex, inside the list. The rows that call replace() first copy the shared mesh,
// because replace() changes its array in place.
const RouteCase kRouteCases[] = {
    {"plain meshes placed by items and components",
     model(object(1, kPlainMesh + triangleMesh(7)) + object(2, component(1, kMove)), item(1) + item(2, kMove))},
    {"a mesh with references beside a plain one", model(object(1, kReferenceMesh) + object(2, kPlainMesh), item(1) + item(2))},
    {"lists of an object that is not loaded",
     model(object(1, kPlainMesh, "surface") + object(2, triangleMesh(4)), item(1) + item(2))},
    {"lists outside any mesh",
     model("<vertices>" + vertex("9") + "</vertices>" + object(1, kPlainMesh), item(1))},
    {"triangles before vertices",
     model(object(1, "<mesh><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles><vertices>" + vertex("1") +
                         vertex("0", "1") + vertex("0", "0", "1") + "</vertices></mesh>"), item(1))},
    {"empty and self-closing lists", model(object(1, "<mesh><vertices/><triangles></triangles></mesh>"), item(1))},
    {"corner past the mesh",
     model(object(1, "<mesh><vertices>" + vertex("1") + vertex("0", "1") + vertex("0", "0", "1") +
                         "</vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"3\"/><triangle v1=\"0\" v2=\"1\" "
                         "v3=\"2\"/></triangles></mesh>"), item(1))},
    {"list text in a comment",
     model(object(1, "<!-- <vertices>" + vertex("5") + "</vertices> -->" + kPlainMesh), item(1))},
    {"prefixed lists",
     model(object(1, "<m:mesh xmlns:m=\"urn:m\"><m:vertices>" + vertex("1") + vertex("0", "1") + vertex("0", "0", "1") +
                         "</m:vertices><m:triangles><m:triangle v1=\"0\" v2=\"1\" v3=\"2\"/></m:triangles></m:mesh>"), item(1))},
    {"document type with an entity",
     "<?xml version=\"1.0\"?><!DOCTYPE model [<!ENTITY one \"1\">]>" +
         model(object(1, QByteArray(kReferenceMesh).replace("&#49;", "&one;")), item(1)).mid(39)},
    {"non-ASCII in an ignored attribute",
     model(object(1, QByteArray(kPlainMesh).replace("<vertex ", "<vertex name=\"\xC3\xA9\" ")), item(1))},
    {"duplicate attribute fails", model(object(1, QByteArray(kPlainMesh).replace("y=\"1\"", "x=\"1\"")), item(1))},
    {"markup in a value fails", model(object(1, QByteArray(kPlainMesh).replace("y=\"1\"", "y=\"<1\"")), item(1))},
    {"unclosed mesh fails", model(object(1, QByteArray(kPlainMesh).replace("</mesh>", "")), item(1))},
    {"document cut inside a list fails", model(object(1, kPlainMesh), item(1)).left(230)},
    {"list after the root", model(object(1, kPlainMesh), item(1)) + "<vertices>" + vertex("3") + "</vertices>"},
    {"plain list inside a list only the reader reads",
     model(object(1, QByteArray(kReferenceMesh).replace("</vertices>", "<extra><vertices>" + vertex("5") +
                                                                           "</vertices></extra></vertices>")), item(1))},
    {"document never closed around a nested model",
     "<model><resources><object id=\"1\"><mesh><vertices><model><resources><object><mesh><vertices><vertex/>"
     "</vertices></mesh></object></resources><build><item objectid=\"1\"/></build></model>"},
};

class ThreeMfRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(ThreeMfRoutes, QuickRouteReadsLikeTheReader)
{
    const RouteCase& c = GetParam();
    const SoupResult quick = read3mf(threeMfPackage(c.xml));
    const SoupResult streamed = readStreamed(c.xml);
    // Compares the optionals whole, so two successes match, and two failures match only if they
    // threw the same status.
    ASSERT_EQ(quick.status, streamed.status);
    EXPECT_EQ(quick.soup.unitName, streamed.soup.unitName);
    // The memcmp below reads the same number of bytes from both soups, so a difference in size has
    // to end the test here.
    ASSERT_EQ(quick.soup.vertices.size(), streamed.soup.vertices.size());
    if (!quick.soup.vertices.isEmpty()) {
        // Comparing bytes is stricter than ==, which treats 0 and -0 as equal and would report two
        // identical NaNs as different.
        EXPECT_EQ(std::memcmp(quick.soup.vertices.constData(), streamed.soup.vertices.constData(),
                              std::size_t(quick.soup.vertices.size()) * sizeof(QVector3D)), 0);
    }
    EXPECT_EQ(quick.soup.indices, streamed.soup.indices);
}

INSTANTIATE_TEST_SUITE_P(Forms, ThreeMfRoutes, ::testing::ValuesIn(kRouteCases),
                         CaseNames::byName);

TEST(Orvo3MFImporter, RouteCasesLoadWhatTheyShould)
{
    // The comparison above means little if every case fails on both routes.
    EXPECT_TRUE(read3mf(threeMfPackage(kRouteCases[0].xml)).ok());
    // This row mixes both ways of reading: the first mesh has its vertices read by the XML reader
    // and the second by the scanner. Vertices 0 to 2 belong to the first and 3 to 5 to the second,
    // so entries 0 and 3 show that each list ended up in its own mesh.
    const SoupResult mixed = read3mf(threeMfPackage(kRouteCases[1].xml));
    ASSERT_TRUE(mixed.ok());
    EXPECT_EQ(mixed.soup.vertices.size(), 6);
    EXPECT_EQ(mixed.soup.vertices[0], QVector3D(1, 0, 0));
    EXPECT_EQ(mixed.soup.vertices[3], QVector3D(2.5f, 0, 0));
    // Row 11 gives one vertex the attribute x twice, which is not well-formed XML, so the whole
    // file has to fail.
    EXPECT_FALSE(read3mf(threeMfPackage(kRouteCases[11].xml)).ok());
}

TEST(Orvo3MFImporter, ItemTransformMovesEveryVertex)
{
    const SoupResult r = read3mf(threeMfPackage(model(object(1, triangleMesh()), item(1, kMove))));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.soup.vertices.size(), 3);
    // The first corner is the origin, so it shows the offset alone; the second, (0, 1, 0), shows
    // that the offset is added to the coordinates.
    EXPECT_EQ(r.soup.vertices[0], QVector3D(10, 20, 30));
    EXPECT_EQ(r.soup.vertices[1], QVector3D(10, 21, 30));
}

TEST(Orvo3MFImporter, ComponentTransformAppliesBeforeTheItems)
{
    // The component turns a quarter about z and lifts by 5, and the item moves by 10 along x. The
    // order shows in the result: with the item's move first, (0, 1, 0) would end at (-1, 10, 5)
    // instead of (9, 0, 5).
    const QByteArray resources = object(1, triangleMesh()) + object(2, component(1, "0 1 0 -1 0 0 0 0 1 0 0 5"));
    const SoupResult r = read3mf(threeMfPackage(model(resources, item(2, "1 0 0 0 1 0 0 0 1 10 0 0"))));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.soup.vertices.size(), 3);
    EXPECT_EQ(r.soup.vertices[0], QVector3D(10, 0, 5));
    // (0, 1, 0) turns to (-1, 0, 0) by the component, then moves.
    EXPECT_EQ(r.soup.vertices[1], QVector3D(9, 0, 5));
}

TEST(Orvo3MFImporter, ParsesTransforms)
{
    QMatrix4x4 m;
    // An empty transform counts as the identity and not as an error.
    EXPECT_TRUE(Orvo3MFImporter::parseTransform(u"", m));
    EXPECT_TRUE(m.isIdentity());
    // Runs of blanks and blanks at either end are accepted. The last three numbers are the offset,
    // which is where the origin lands.
    EXPECT_TRUE(Orvo3MFImporter::parseTransform(u" 1 0 0  0 1 0 0 0 1 1 2 3 ", m));
    EXPECT_EQ(m.map(QVector3D(0, 0, 0)), QVector3D(1, 2, 3));
    // Thirteen numbers fail just as eleven do in the table above, and so does a twelfth entry that
    // is not a number.
    EXPECT_FALSE(Orvo3MFImporter::parseTransform(u"1 0 0 0 1 0 0 0 1 1 2 3 4", m));
    EXPECT_FALSE(Orvo3MFImporter::parseTransform(u"1 0 0 0 1 0 0 0 1 1 2 x", m));
}

TEST(Orvo3MFImporter, CancelFlagStopsTheParse)
{
    BaseImporter::setCanceled(true);
    const SoupResult r = read3mf(threeMfPackage(model(object(1, triangleMesh()), item(1))));
    // The flag is static and shared by the importers, so it is cleared before any assertion: a
    // failing ASSERT leaves the test at once and would make later imports in this process stop as
    // cancelled.
    BaseImporter::setCanceled(false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(*r.status, BaseImporter::ImportCanceled);
}

TEST(Orvo3MFImporter, EntryThatInflatesWithoutEndFails)
{
    // 80 MiB of blanks packs to a few hundred kilobytes: far past any plausible ratio.
    QByteArray xml = "<?xml version=\"1.0\"?><model>";
    // Blanks between tags are legal XML, so the syntax gives no reason to reject this entry; what
    // sets it apart is the inflated size of 80 << 20, or 83886080, bytes.
    xml += QByteArray(80 << 20, ' ');
    xml += "</model>";
    const SoupResult r = read3mf(threeMfPackage(xml));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(*r.status, BaseImporter::ImportFailed);
}

}  // namespace

// Coordinates and corner numbers read exactly as Qt's C-locale parse reads them,
// whichever route a given form takes (unreadable ones count as zero).
TEST(Orvo3MFImporter, NumberFormsReadLikeQt)
{
    // The list mixes forms that a quick parser may take itself with forms that need care: signs,
    // blanks, missing digits, exponents, values beyond the range of float, and text that is no
    // number at all.
    const char* const floats[] = {"1.5", "-2.25", "+3", " 4.5 ", "1.", ".5", "-.5", "1e3", "2.5E-2", "-0",
                                  "1e-40", "1e-50", "1e39", "-1e39", "3.4028235e38", "0.1", "123456.789012",
                                  "nan", "inf", "1e", "--1", "1.2.3", "e5", "-", "", "1,5", "0x10", "1e+5",
                                  "0.000000000000000000000000000000000000000000001"};
    for (const char* text : floats) {
        SCOPED_TRACE(text);
        const QByteArray mesh = "<mesh><vertices><vertex x=\"" + QByteArray(text) +
                                "\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/><vertex x=\"0\" y=\"0\" z=\"1\"/>"
                                "</vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh>";
        const SoupResult r = read3mf(threeMfPackage(model(object(1, mesh), item(1))));
        // A number that cannot be read does not fail the import; the vertex is kept with 0 in its
        // place.
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.soup.vertices.size(), 3);
        bool ok = false;
        float expected = QString::fromLatin1(text).trimmed().toFloat(&ok);
        // Needed for overflow as well as for bad text: for "1e39" toFloat returns infinity and
        // clears ok, while the importer is expected to give 0.
        if (!ok)
            expected = 0;
        const float got = r.soup.vertices[0].x();
        // NaN has many bit patterns, so only its being NaN is checked. Other values are compared
        // by their bits, which tells "-0" from 0.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " vs " << expected;
    }
    // "000000001" and "0000000001" lie on either side of the scanner's nine-digit limit, and both
    // must give 1. "4294967297" is 2^32 + 1, which would wrap to 1 in 32 bits; toUInt refuses it,
    // so 0 is expected.
    const char* const corners[] = {"1", "+1", " 1 ", "01", "000000001", "0000000001", "4294967297", "-1", "1.0", "x", ""};
    for (const char* text : corners) {
        SCOPED_TRACE(text);
        // The tested text is the middle corner, between a fixed 2 and 0, so a value stored in the
        // wrong place would show.
        const QByteArray mesh = "<mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/>"
                                "<vertex x=\"0\" y=\"0\" z=\"1\"/></vertices><triangles><triangle v1=\"2\" v2=\"" +
                                QByteArray(text) + "\" v3=\"0\"/></triangles></mesh>";
        const SoupResult r = read3mf(threeMfPackage(model(object(1, mesh), item(1))));
        ASSERT_TRUE(r.ok());
        bool ok = false;
        uint expected = QString::fromLatin1(text).trimmed().toUInt(&ok);
        if (!ok)
            expected = 0;
        if (expected > 2) {
            EXPECT_TRUE(r.soup.indices.empty());
            continue;
        }
        // Unreadable text gives the triangle 2, 0, 0. Two of its corners are the same, yet it has
        // to stay in the soup with all three indices.
        ASSERT_EQ(r.soup.indices.size(), 3u);
        EXPECT_EQ(r.soup.indices[1], expected);
    }
}

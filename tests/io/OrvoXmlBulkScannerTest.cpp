/*
 * Checks the scanner that takes long vertex and triangle lists out of a 3MF or AMF document ahead
 * of the general XML reader. A scan yields two things that must agree: the bulks, one for each
 * list found, and the skeleton, the document with the text of the lists it read cut out. A list in
 * an unusual form is left in the skeleton and its bulk is marked as not read, so the scanner may
 * give up on a list but must not read it differently from the reader. The tests go through the
 * accepted forms, the values, text that only looks like a list, the size limit, and progress with
 * its stop.
 */
#include "ImporterTestHelpers.h"
#include "common/CaseNames.h"

#include "io/OrvoXmlBulkScanner.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

using Kind = OrvoXmlBulkScanner::Kind;
using Dialect = OrvoXmlBulkScanner::Dialect;
constexpr Dialect k3mf = Dialect::ThreeMf;
constexpr Dialect kAmf = Dialect::Amf;

// Puts the lists where the dialect expects them. The value tests call it again with emptied lists
// to build the skeleton they expect, so text outside the lists is compared byte for byte.
QByteArray document(const QByteArray& lists, Dialect dialect = k3mf)
{
    if (dialect == kAmf)
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf><object id=\"1\"><mesh>" + lists +
               "</mesh></object></amf>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model><resources><object id=\"1\"><mesh>" + lists +
           "</mesh></object></resources><build/></model>";
}

// AMF holds each coordinate as the text of a child element, where 3MF uses attributes.
QByteArray amfVertex(const char* coordinates)
{
    return QByteArray("<vertex><coordinates>") + coordinates + "</coordinates></vertex>";
}

// The callback always lets the scan go on. A false result would mean a stopped scan, not a list
// that was left alone.
bool scan(OrvoXmlBulkScanner& scanner, const QByteArray& bytes)
{
    return scanner.scan(bytes, [](double) { return true; });
}

struct ListCase {
    const char* name;
    QByteArray lists;
    bool read;  // whether the scanner reads the first list itself
    // Has a default so that the 3MF rows can leave it out.
    Dialect dialect = k3mf;
};

void PrintTo(const ListCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

const ListCase kListCases[] = {
    {"plain vertices", "<vertices><vertex x=\"1\" y=\"2\" z=\"3\"/></vertices>", true},
    {"attributes in any order, single quotes, blanks",
     "<vertices>\n\t<vertex  z='3'\ny = \"2\"   x='1' />\r\n</vertices >", true},
    {"vertex with a close tag", "<vertices><vertex x=\"1\" y=\"2\" z=\"3\"></vertex ></vertices>", true},
    {"missing coordinate", "<vertices><vertex x=\"1\" y=\"2\"/></vertices>", true},
    {"triangle with property attributes",
     "<triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\" pid=\"4\" p1=\"0\"/></triangles>", true},
    {"empty list", "<vertices></vertices>", true},
    {"character reference", "<vertices><vertex x=\"&#49;\" y=\"2\" z=\"3\"/></vertices>", false},
    {"number form left to Qt", "<vertices><vertex x=\"+1\" y=\"2\" z=\"3\"/></vertices>", false},
    {"duplicate attribute", "<vertices><vertex x=\"1\" x=\"2\" z=\"3\"/></vertices>", false},
    {"prefixed attribute", "<vertices><vertex p:x=\"1\" y=\"2\" z=\"3\"/></vertices>", false},
    {"attributes without a blank between", "<vertices><vertex x=\"1\"y=\"2\" z=\"3\"/></vertices>", false},
    {"text inside a vertex", "<vertices><vertex x=\"1\" y=\"2\" z=\"3\">4</vertex></vertices>", false},
    {"comment inside the list", "<vertices><!-- one --><vertex x=\"1\" y=\"2\" z=\"3\"/></vertices>", false},
    {"other element in the list", "<vertices><vertex x=\"1\" y=\"2\" z=\"3\"/><extra/></vertices>", false},
    {"prefixed vertex", "<vertices><m:vertex x=\"1\" y=\"2\" z=\"3\"/></vertices>", false},
    {"tab inside a value", "<triangles><triangle v1=\"0\t\" v2=\"1\" v3=\"2\"/></triangles>", false},
    {"ten-digit corner", "<triangles><triangle v1=\"0000000001\" v2=\"1\" v3=\"2\"/></triangles>", false},
    {"list cut off", "<vertices><vertex x=\"1\" y=\"2\" z=\"3\"/>", false},
    {"wrong close tag", "<vertices><vertex x=\"1\" y=\"2\" z=\"3\"/></vertice></vertices>", false},
    {"AMF plain vertices", "<vertices>" + amfVertex("<x>1</x><y>2</y><z>3</z>") + "</vertices>", true, kAmf},
    {"AMF axes in any order with blanks",
     "<vertices>\n <vertex >\n  <coordinates>\n   <z>3</z> <x>1</x>\t<y >2</y>\n  </coordinates>\n </vertex>\n</vertices>",
     true, kAmf},
    {"AMF missing axis", "<vertices>" + amfVertex("<x>1</x><y>2</y>") + "</vertices>", true, kAmf},
    {"AMF volume with attributes",
     "<volume materialid=\"2\"><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume>", true, kAmf},
    {"AMF triangle missing a corner", "<volume><triangle><v1>0</v1><v2>1</v2></triangle></volume>", true, kAmf},
    {"AMF vertex without coordinates", "<vertices><vertex></vertex></vertices>", false, kAmf},
    {"AMF vertex with a colour", "<vertices><vertex><coordinates><x>1</x><y>2</y><z>3</z></coordinates>"
                                 "<color><r>1</r></color></vertex></vertices>", false, kAmf},
    {"AMF duplicate axis", "<vertices>" + amfVertex("<x>1</x><x>2</x><z>3</z>") + "</vertices>", false, kAmf},
    {"AMF number with blanks", "<vertices>" + amfVertex("<x> 1 </x><y>2</y><z>3</z>") + "</vertices>", false, kAmf},
    {"AMF number form left to Qt", "<vertices>" + amfVertex("<x>+1</x><y>2</y><z>3</z>") + "</vertices>", false, kAmf},
    {"AMF entity in a number", "<vertices>" + amfVertex("<x>&#49;</x><y>2</y><z>3</z>") + "</vertices>", false, kAmf},
    {"AMF comment in a number", "<vertices>" + amfVertex("<x>1<!--c--></x><y>2</y><z>3</z>") + "</vertices>", false,
     kAmf},
    {"AMF attribute on an axis", "<vertices>" + amfVertex("<x a=\"1\">1</x><y>2</y><z>3</z>") + "</vertices>", false,
     kAmf},
    {"AMF metadata in a volume",
     "<volume><metadata type=\"name\">a</metadata><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume>",
     false, kAmf},
    {"AMF self-closing triangle", "<volume><triangle/></volume>", false, kAmf},
};

class BulkListCases : public ::testing::TestWithParam<ListCase> {};

TEST_P(BulkListCases, ReadsOnlyThePlainForm)
{
    const ListCase& c = GetParam();
    const QByteArray bytes = document(c.lists, c.dialect);
    // The limit of 1000 is far above the one element in a row, so it plays no part here.
    OrvoXmlBulkScanner scanner(c.dialect, 1000);
    ASSERT_TRUE(scan(scanner, bytes));
    // A list that is left alone must still have its bulk; otherwise later bulks would be matched
    // to the wrong lists.
    ASSERT_FALSE(scanner.bulks().empty());
    const OrvoXmlBulkScanner::Bulk& bulk = scanner.bulks().front();
    EXPECT_EQ(bulk.read, c.read);
    if (!c.read) {
        // A list left to the reader stays in the skeleton byte for byte.
        EXPECT_TRUE(scanner.skeleton().contains(c.lists));
        // The scanner may meet a bad element after good ones, so whatever it had gathered has to
        // be dropped.
        EXPECT_TRUE(bulk.vertices.empty() && bulk.indices.empty());
    } else {
        // 3MF elements carry attributes and AMF ones mostly don't, so both endings of the name are
        // searched. They also keep the enclosing vertices and triangles tags from matching.
        for (const char* element : {"<vertex ", "<vertex>", "<triangle ", "<triangle>"})
            EXPECT_FALSE(scanner.skeleton().contains(element)) << scanner.skeleton().constData();
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, BulkListCases, ::testing::ValuesIn(kListCases),
                         CaseNames::byName);

TEST(OrvoXmlBulkScanner, ReadsValuesAndCutsTheirText)
{
    const QByteArray bytes = document("<vertices><vertex z='3' y=\"2\" x=\"-1.5\"/><vertex x=\"4\"/></vertices>"
                                      "<triangles count=\"1\"><triangle v3=\"1\" v1=\"0\" v2=\"123456789\"/></triangles>");
    OrvoXmlBulkScanner scanner(k3mf, 1000);
    ASSERT_TRUE(scan(scanner, bytes));
    auto& bulks = scanner.bulks();
    ASSERT_EQ(bulks.size(), 2u);
    EXPECT_EQ(bulks[0].kind, Kind::Vertices);
    ASSERT_EQ(bulks[0].vertices.size(), 2u);
    // Values go by attribute name, not by position: z comes first in the text and still ends up
    // third.
    EXPECT_EQ(bulks[0].vertices[0], QVector3D(-1.5f, 2, 3));
    // The second vertex gives only x, so y and z are 0.
    EXPECT_EQ(bulks[0].vertices[1], QVector3D(4, 0, 0));
    EXPECT_EQ(bulks[1].kind, Kind::Triangles);
    // The corners come as v3, v1, v2 and are stored as v1, v2, v3. 123456789 is kept although the
    // list has two vertices, so the scanner doesn't check corners against the vertex count.
    EXPECT_EQ(bulks[1].indices, (std::vector<std::uint32_t>{0, 123456789, 1}));
    // The list tags stay, with their attributes, such as count here; only what lies between them
    // is cut.
    EXPECT_EQ(scanner.skeleton(), document("<vertices></vertices><triangles count=\"1\"></triangles>"));
}

TEST(OrvoXmlBulkScanner, ReadsAmfValuesAsTheReaderWould)
{
    const QByteArray bytes = document("<vertices>" + amfVertex("<z>3</z><y>2</y><x>-1.5</x>") + amfVertex("<x>4</x>") +
                                          "</vertices><volume materialid=\"1\"><triangle><v3>1</v3><v1>0</v1>"
                                          "<v2>123456789</v2></triangle><triangle><v2>5</v2></triangle></volume>",
                                      kAmf);
    OrvoXmlBulkScanner scanner(kAmf, 1000);
    ASSERT_TRUE(scan(scanner, bytes));
    auto& bulks = scanner.bulks();
    ASSERT_EQ(bulks.size(), 2u);
    EXPECT_EQ(bulks[0].kind, Kind::Vertices);
    // The axes of the first vertex are given in reverse, and the second leaves out y and z, which
    // become 0 as in 3MF.
    EXPECT_EQ(bulks[0].vertices, (std::vector<QVector3D>{QVector3D(-1.5f, 2, 3), QVector3D(4, 0, 0)}));
    EXPECT_EQ(bulks[1].kind, Kind::Triangles);
    // A corner left out keeps the number of the triangle before.
    EXPECT_EQ(bulks[1].indices, (std::vector<std::uint32_t>{0, 123456789, 1, 0, 5, 1}));
    EXPECT_EQ(scanner.skeleton(), document("<vertices></vertices><volume materialid=\"1\"></volume>", kAmf));
}

// Lists the reader would never see as elements give no bulk, so the reader
// and the scanner count the same lists.
TEST(OrvoXmlBulkScanner, ListTextOutsideElementsIsNoList)
{
    const QByteArray list = "<vertices><vertex x=\"1\" y=\"2\" z=\"3\"/></vertices>";
    // Four places where the list text is not markup: a comment, a CDATA section, a processing
    // instruction and an attribute value. The last swaps the quotes, as double ones would end the
    // attribute early.
    const QByteArray hidden[] = {
        "<!-- " + list + " -->",
        "<![CDATA[" + list + "]]>",
        "<?note " + list + " ?>",
        "<note text=\"" + QByteArray(list).replace('"', '\'') + "\"/>",
    };
    for (const QByteArray& h : hidden) {
        SCOPED_TRACE(h.constData());
        OrvoXmlBulkScanner scanner(k3mf, 1000);
        const QByteArray bytes = document(h);
        ASSERT_TRUE(scan(scanner, bytes));
        EXPECT_TRUE(scanner.bulks().empty());
        // With no list found, nothing may be cut, so the skeleton is the input itself.
        EXPECT_EQ(scanner.skeleton(), bytes);
    }
}

TEST(OrvoXmlBulkScanner, LeavesDocumentsItDoesNotFollowToTheReader)
{
    const QByteArray list = "<vertices><vertex x=\"1\" y=\"2\" z=\"3\"/></vertices>";
    // A document type can define entities that change what later text means, so the whole document
    // is left alone although its list is in the plain form.
    const QByteArray withType = "<?xml version=\"1.0\"?><!DOCTYPE model [<!ENTITY one \"1\">]><model>" + list + "</model>";
    // FF FE is the byte order mark of little-endian UTF-16. The loop then puts a zero byte after
    // each ASCII character, which makes a valid document in that encoding.
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    for (const char ch : document(list)) {
        utf16.append(ch);
        utf16.append('\0');
    }
    for (const QByteArray& bytes : {withType, utf16}) {
        OrvoXmlBulkScanner scanner(k3mf, 1000);
        ASSERT_TRUE(scan(scanner, bytes));
        // No bulks at all, unlike a single odd list, which still gives one that is marked as not
        // read.
        EXPECT_TRUE(scanner.bulks().empty());
        EXPECT_EQ(scanner.skeleton(), bytes);
    }
}

TEST(OrvoXmlBulkScanner, ListOverTheLimitIsLeftToTheReader)
{
    QByteArray lists = "<vertices>";
    for (int i = 0; i < 4; ++i)
        lists += "<vertex x=\"1\" y=\"2\" z=\"3\"/>";
    lists += "</vertices>";
    // Four vertices against a limit of 3, so the list is one over.
    OrvoXmlBulkScanner scanner(k3mf, 3);
    ASSERT_TRUE(scan(scanner, document(lists)));
    // The bulk is kept even though its values are not, so the order of the lists still holds.
    ASSERT_EQ(scanner.bulks().size(), 1u);
    EXPECT_FALSE(scanner.bulks().front().read);
}

TEST(OrvoXmlBulkScanner, ProgressRisesAndCanStopTheScan)
{
    QByteArray lists = "<vertices>";
    // Each vertex is 27 bytes long, so the list is about 5.4 MB, long enough for more than one
    // report.
    for (int i = 0; i < 200000; ++i)
        lists += "<vertex x=\"1\" y=\"2\" z=\"3\"/>";
    lists += "</vertices>";
    const QByteArray bytes = document(lists);

    std::vector<double> seen;
    // 1 << 20 is 1048576, well above the 200000 vertices, so the limit doesn't end the reading
    // early.
    OrvoXmlBulkScanner scanner(k3mf, 1 << 20);
    ASSERT_TRUE(scanner.scan(bytes, [&](double f) {
        seen.push_back(f);
        return true;
    }));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 0.0);
    // The scan doesn't report 1 itself, so a caller must not wait for it as a sign of the end.
    EXPECT_LT(seen.back(), 1.0);

    int calls = 0;
    // The first call returns true and the second false. A count of exactly 2 shows that the scan
    // stops at once and doesn't ask again. The scanner is the one used above, so a second scan on
    // it has to work too.
    EXPECT_FALSE(scanner.scan(bytes, [&](double) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

}  // namespace

/*
 * Checks a scanner that takes vertex and triangle lists straight from the bytes of a 3MF model and
 * leaves a skeleton, the same document without the text of the lists it read. The tests hand it
 * whole documents and then compare its bulks and skeleton with what went in. A list in a form it
 * does not handle must remain in the skeleton unchanged for the XML reader, with its bulk marked
 * as not read. Progress reporting and stopping through the callback are covered at the end.
 */
#include "ImporterTestHelpers.h"

#include "io/Orvo3MFBulkScanner.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

using Kind = Orvo3MFBulkScanner::Kind;

// The wrapper is fixed, so an expected skeleton can be built by calling this again with the
// shortened lists.
QByteArray document(const QByteArray& lists)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model><resources><object id=\"1\"><mesh>" + lists +
           "</mesh></object></resources><build/></model>";
}

bool scan(Orvo3MFBulkScanner& scanner, const QByteArray& bytes)
{
    // The callback's return value decides whether scanning goes on; returning true lets it run to
    // the end.
    return scanner.scan(bytes, [](double) { return true; });
}

struct ListCase {
    const char* name;
    QByteArray lists;
    bool read;  // whether the scanner reads the first list itself
};

// The rows marked true differ only in spacing, quotes, attribute order, ignored or absent
// attributes and the form of the close tag. The rows marked false need a real XML parser or Qt's
// number parsing, or are malformed, and the scanner has to hand those over instead of guessing a
// value.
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
};

class BulkListCases : public ::testing::TestWithParam<ListCase> {};

TEST_P(BulkListCases, ReadsOnlyThePlainForm)
{
    const ListCase& c = GetParam();
    const QByteArray bytes = document(c.lists);
    Orvo3MFBulkScanner scanner(1000);
    // The scan succeeds even for malformed lists: false from scan() is not how an unread list is
    // reported, bulk.read is.
    ASSERT_TRUE(scan(scanner, bytes));
    // front() on an empty container is undefined, so this has to stop the test.
    ASSERT_FALSE(scanner.bulks().empty());
    const Orvo3MFBulkScanner::Bulk& bulk = scanner.bulks().front();
    EXPECT_EQ(bulk.read, c.read);
    if (!c.read) {
        // A list left to the reader stays in the skeleton byte for byte.
        EXPECT_TRUE(scanner.skeleton().contains(c.lists));
        // A half-read list must not leave values behind, or its elements could be taken once from
        // the bulk and again from the skeleton.
        EXPECT_TRUE(bulk.vertices.empty() && bulk.indices.empty());
    } else {
        // The trailing blank in the pattern keeps it from matching the <vertices> tag, which does
        // stay in the skeleton.
        EXPECT_FALSE(scanner.skeleton().contains("<vertex ")) << scanner.skeleton().constData();
        EXPECT_FALSE(scanner.skeleton().contains("<triangle ")) << scanner.skeleton().constData();
    }
}

// gtest needs a distinct name for each case of the suite, so two rows may not give the same test
// name.
INSTANTIATE_TEST_SUITE_P(Lists, BulkListCases, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return testNameOf(info.param.name); });

TEST(Orvo3MFBulkScanner, ReadsValuesAndCutsTheirText)
{
    // Attributes are out of order on purpose, and the second vertex has only x, so its y and z
    // must come out as 0. The corner 123456789 has nine digits, one fewer than the form the table
    // above leaves to the reader, and is stored as it stands: the scanner does not compare corners
    // with the vertex count.
    const QByteArray bytes = document("<vertices><vertex z='3' y=\"2\" x=\"-1.5\"/><vertex x=\"4\"/></vertices>"
                                      "<triangles count=\"1\"><triangle v3=\"1\" v1=\"0\" v2=\"123456789\"/></triangles>");
    Orvo3MFBulkScanner scanner(1000);
    ASSERT_TRUE(scan(scanner, bytes));
    auto& bulks = scanner.bulks();
    ASSERT_EQ(bulks.size(), 2u);
    EXPECT_EQ(bulks[0].kind, Kind::Vertices);
    ASSERT_EQ(bulks[0].vertices.size(), 2u);
    EXPECT_EQ(bulks[0].vertices[0], QVector3D(-1.5f, 2, 3));
    EXPECT_EQ(bulks[0].vertices[1], QVector3D(4, 0, 0));
    EXPECT_EQ(bulks[1].kind, Kind::Triangles);
    EXPECT_EQ(bulks[1].indices, (std::vector<std::uint32_t>{0, 123456789, 1}));
    // Only the text between the list tags is cut. The tags and their attributes, such as count,
    // remain, so the reader still meets each list in its place.
    EXPECT_EQ(scanner.skeleton(), document("<vertices></vertices><triangles count=\"1\"></triangles>"));
}

// Lists the reader would never see as elements give no bulk, so the reader
// and the scanner count the same lists.
TEST(Orvo3MFBulkScanner, ListTextOutsideElementsIsNoList)
{
    const QByteArray list = "<vertices><vertex x=\"1\" y=\"2\" z=\"3\"/></vertices>";
    // The last entry turns the list's double quotes into single ones so that it fits inside one
    // double-quoted attribute value.
    const QByteArray hidden[] = {
        "<!-- " + list + " -->",
        "<![CDATA[" + list + "]]>",
        "<?note " + list + " ?>",
        "<note text=\"" + QByteArray(list).replace('"', '\'') + "\"/>",
    };
    for (const QByteArray& h : hidden) {
        SCOPED_TRACE(h.constData());
        Orvo3MFBulkScanner scanner(1000);
        const QByteArray bytes = document(h);
        ASSERT_TRUE(scan(scanner, bytes));
        EXPECT_TRUE(scanner.bulks().empty());
        EXPECT_EQ(scanner.skeleton(), bytes);
    }
}

TEST(Orvo3MFBulkScanner, LeavesDocumentsItDoesNotFollowToTheReader)
{
    const QByteArray list = "<vertices><vertex x=\"1\" y=\"2\" z=\"3\"/></vertices>";
    // An internal DTD can declare entities, which the scanner does not resolve, so the document
    // goes through whole.
    const QByteArray withType = "<?xml version=\"1.0\"?><!DOCTYPE model [<!ENTITY one \"1\">]><model>" + list + "</model>";
    // The byte order mark FF FE announces little-endian UTF-16. The document is plain ASCII, so
    // following each byte with a zero byte encodes it correctly.
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    for (const char ch : document(list)) {
        utf16.append(ch);
        utf16.append('\0');
    }
    for (const QByteArray& bytes : {withType, utf16}) {
        Orvo3MFBulkScanner scanner(1000);
        ASSERT_TRUE(scan(scanner, bytes));
        EXPECT_TRUE(scanner.bulks().empty());
        EXPECT_EQ(scanner.skeleton(), bytes);
    }
}

TEST(Orvo3MFBulkScanner, ListOverTheLimitIsLeftToTheReader)
{
    QByteArray lists = "<vertices>";
    for (int i = 0; i < 4; ++i)
        lists += "<vertex x=\"1\" y=\"2\" z=\"3\"/>";
    lists += "</vertices>";
    // Four vertices against a limit of three. The list still gets a bulk, marked as not read, so
    // the count of lists stays in step with the reader's.
    Orvo3MFBulkScanner scanner(3);
    ASSERT_TRUE(scan(scanner, document(lists)));
    ASSERT_EQ(scanner.bulks().size(), 1u);
    EXPECT_FALSE(scanner.bulks().front().read);
}

TEST(Orvo3MFBulkScanner, ProgressRisesAndCanStopTheScan)
{
    QByteArray lists = "<vertices>";
    // Each vertex takes 27 bytes, so the list is about 5.4 MB, long enough for the callback to run
    // more than once. The limit of 1 << 20 below is well above the 200000 vertices.
    for (int i = 0; i < 200000; ++i)
        lists += "<vertex x=\"1\" y=\"2\" z=\"3\"/>";
    lists += "</vertices>";
    const QByteArray bytes = document(lists);

    std::vector<double> seen;
    Orvo3MFBulkScanner scanner(1 << 20);
    ASSERT_TRUE(scanner.scan(bytes, [&](double f) {
        seen.push_back(f);
        return true;
    }));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 0.0);
    EXPECT_LT(seen.back(), 1.0);

    int calls = 0;
    // The first call returns true and the second false. The count of 2 afterwards shows that the
    // scan did not call again once told to stop. This also reuses a scanner that has already
    // finished one scan.
    EXPECT_FALSE(scanner.scan(bytes, [&](double) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

}  // namespace

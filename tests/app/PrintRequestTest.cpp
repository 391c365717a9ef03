// Print-request files from dental CAD software, read by the main window: one
// fixture per kind of fault, each with the box it shows, the start mode it
// leaves and the paths it hands on; and the reader's bounds on outside input.
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"

#include "app/OrvoMainWindow.h"
#include "app/OrvoPrintRequestReader.h"
#include "core/OrvoMessageBox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>

#include <memory>
#include <ostream>

namespace {

// Every box shown: its kind (by icon), title and text; answered at once.
struct PrintRequestBoxes
{
    // The provider captures this object, so the object must outlive each box that may be shown and
    // must not be copied or moved. The destructor puts an empty provider in its place before the
    // pointer would dangle.
    PrintRequestBoxes()
    {
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            const auto* title = box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelTitle"));
            const auto* text = box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"));
            shown.append(kindOf(box.iconPath()) + QLatin1Char('|') + (title ? title->text() : QString()) +
                         QLatin1Char('|') + (text ? text->text() : QString()));
            return 1;
        });
    }
    ~PrintRequestBoxes() { OrvoMessageBox::setAnswerProvider({}); }
    // An icon path with neither word counts as "info", a kind that no case in the table expects.
    static QString kindOf(const QString& icon)
    {
        if (icon.contains(QLatin1String("error")))
            return QStringLiteral("error");
        if (icon.contains(QLatin1String("warn")))
            return QStringLiteral("warning");
        return QStringLiteral("info");
    }
    QStringList shown;
};

QString printRequestDir()
{
    return TestEnvironment::dataDir() + QStringLiteral("/printRequest");
}

struct PrintRequestCase
{
    const char* name;
    QString file;       // in tests/data/printRequest; "missing" and "unreadable" are made by the test
    QString box;        // "kind|title|text", or empty for none
    int startMode;      // after reading, from 2
    QStringList paths;  // "@" stands for the fixture folder
    QStringList materials;
};

void PrintTo(const PrintRequestCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

// These are compared as whole strings, so a change in the program's wording fails the cases. They
// stand above the table because statics in one file are initialised from top to bottom and the
// table copies them.
const QString kRequestMissingPath = QStringLiteral("error|Error|Element path does not exist in printRequest file.");
const QString kRequestEmptyPath = QStringLiteral("error|Error|Element path value is empty in printRequest file.");
const QString kRequestEmptyMaterial = QStringLiteral("warning|Warning|Element Material value is empty in printRequest file.");
const QString kRequestNoMaterial = QStringLiteral("warning|Warning|Element Material does not exist in printRequest file.");
const QString kRequestNotFile = QStringLiteral("warning|Warning|Element File does not exist in printRequest file.");

// The start mode does not follow the box's kind: a missing Files element is a warning and gives 1,
// while the Material warnings leave 2. What was read before a fault is kept: a second File without
// Path still returns /cases/a.stl. A material is its name, a space and its colour, so "Grey " ends
// in a space where no colour is given. Materials go by File, not by Path, hence two paths but one
// material for several Paths in one File. The relative case calls printRequestDir() before main()
// runs, so that function must work during static initialisation.
const PrintRequestCase kPrintRequestCases[] = {
    {"both models and their material", QStringLiteral("valid"), QString(), 2,
     {QStringLiteral("/cases/1042/upper.stl"), QStringLiteral("@/lower.stl")},
     {QStringLiteral("oDental Model Grey"), QStringLiteral("oDental Model Grey")}},
    {"a missing file", QStringLiteral("missing"), QStringLiteral("error|Error|File:@/gone.printRequest is not exist."), 1,
     {}, {}},
    {"an unreadable file", QStringLiteral("unreadable"), QString(), 1, {}, {}},
    {"no XML", QStringLiteral("not-xml"), QStringLiteral("error|Error|There was a problem parsing printRequest file."), 1,
     {}, {}},
    {"no Files element", QStringLiteral("no-files"),
     QStringLiteral("warning|Warning|Element Files does not exist in printRequest file."), 1, {}, {}},
    {"first child not File", QStringLiteral("first-not-file"), kRequestNotFile, 1, {}, {}},
    {"a comment as the first child", QStringLiteral("comment-first"), kRequestNotFile, 1, {}, {}},
    {"a second File without Path", QStringLiteral("missing-path"), kRequestMissingPath, 1, {QStringLiteral("/cases/a.stl")},
     {QStringLiteral("Grey "), QStringLiteral("Grey ")}},
    {"an empty Path", QStringLiteral("empty-path"), kRequestEmptyPath, 1, {QString()}, {QStringLiteral("Grey ")}},
    {"every Material empty", QStringLiteral("empty-materials"), kRequestEmptyMaterial, 2,
     {QStringLiteral("/cases/a.stl"), QStringLiteral("/cases/b.stl")}, {}},
    {"no Material", QStringLiteral("no-material"), kRequestNoMaterial, 2, {QStringLiteral("/cases/a.stl")}, {}},
    {"Files without children", QStringLiteral("no-children"), kRequestEmptyMaterial, 2, {}, {}},
    {"several Paths in one File, colour first", QStringLiteral("several-paths"), QString(), 2,
     {QStringLiteral("/cases/crown.stl"), QStringLiteral("/cases/bridge.stl")}, {QStringLiteral("oDental C&B A2")}},
    {"a material without colour keeps its space", QStringLiteral("no-colour"), QString(), 2,
     {QStringLiteral("/cases/a.stl")}, {QStringLiteral("Grey ")}},
    {"relative paths beside the request", QStringLiteral("relative"), QString(), 2,
     {QStringLiteral("@/models/a.stl"), QDir::cleanPath(printRequestDir() + QStringLiteral("/../b.stl"))},
     {QStringLiteral("Grey ")}},
};

QString withPrintRequestDir(QString text)
{
    return text.replace(QLatin1Char('@'), printRequestDir());
}

class PrintRequestFile : public ::testing::TestWithParam<PrintRequestCase>
{
protected:
    // Two names are special: "missing" relies on gone.printRequest being absent from the fixture
    // folder, and "unreadable" makes its own path. The others are fixture names without their
    // suffix.
    QString pathOf(const QString& name)
    {
        if (name == QLatin1String("missing"))
            return printRequestDir() + QStringLiteral("/gone.printRequest");
        if (name == QLatin1String("unreadable")) {
            // A folder of that name exists but cannot be read as a file (also as root).
            const QString dir = TestEnvironment::makeTempDir(QStringLiteral("request")) + QStringLiteral("/x.printRequest");
            QDir().mkpath(dir);
            return dir;
        }
        return printRequestDir() + QLatin1Char('/') + name + QStringLiteral(".printRequest");
    }
};

TEST_P(PrintRequestFile, ShowsItsOneBoxSetsTheStartModeAndReturnsThePathsRead)
{
    const PrintRequestCase c = GetParam();
    // Declared before the window, so that the provider is in place for the window's whole life and
    // is removed only after the window is destroyed.
    PrintRequestBoxes boxes;
    OrvoMainWindow window;
    // Starting from 2 tells a request that sets the mode to 1 from one that leaves it alone.
    window.setStartMode(2);
    const QStringList paths = window.readPrintRequest(pathOf(c.file));
    if (c.box.isEmpty())
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    else
        EXPECT_EQ(boxes.shown, QStringList{withPrintRequestDir(c.box)});
    EXPECT_EQ(window.startMode(), c.startMode);
    // An empty Path still counts as an entry: for that case the list holds one empty string, not
    // nothing.
    QStringList expected;
    for (const QString& p : c.paths)
        expected << withPrintRequestDir(p);
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(window.requestedMaterials(), c.materials);
}

// ValuesIn copies the table during static initialisation, which is why this has to come after it.
INSTANTIATE_TEST_SUITE_P(Fixtures, PrintRequestFile, ::testing::ValuesIn(kPrintRequestCases), CaseNames::byName);

// A second request starts from no materials.
TEST(PrintRequestWindow, EachRequestStartsWithoutTheMaterialsOfTheLast)
{
    PrintRequestBoxes boxes;
    OrvoMainWindow window;
    window.readPrintRequest(printRequestDir() + QStringLiteral("/valid.printRequest"));
    // Shows that there was something to clear; otherwise the last check would also pass if no
    // materials were ever read.
    ASSERT_EQ(window.requestedMaterials().size(), 2);
    window.readPrintRequest(printRequestDir() + QStringLiteral("/no-material.printRequest"));
    EXPECT_TRUE(window.requestedMaterials().isEmpty());
}

// The padding goes between the end of Files and the end of the root, so it adds length without
// adding a path.
QByteArray printRequestWithPaths(int count, const QByteArray& padding = QByteArray())
{
    QByteArray xml = "<PrintRequest><Files>";
    for (int i = 0; i < count; ++i)
        xml += "<File><Path>/cases/m" + QByteArray::number(i) + ".stl</Path><Material>Grey</Material></File>";
    return xml + "</Files>" + padding + "</PrintRequest>";
}

// The file comes from outside: its length and its number of paths are bounded.
TEST(PrintRequestReader, ALongerRequestThanAllowedIsAParseError)
{
    using Reader = OrvoPrintRequestReader;
    const Reader::Result most = Reader::parse(printRequestWithPaths(Reader::kMaxPaths), QStringLiteral("/cases"));
    EXPECT_EQ(most.error, Reader::Error::None);
    EXPECT_EQ(most.paths.size(), Reader::kMaxPaths);

    // One path over the limit refuses the whole request: no path or material is handed on, unlike
    // the faults in the table above that keep what was read earlier.
    const Reader::Result tooMany = Reader::parse(printRequestWithPaths(Reader::kMaxPaths + 1), QStringLiteral("/cases"));
    EXPECT_EQ(tooMany.error, Reader::Error::NotXml);
    EXPECT_TRUE(tooMany.paths.isEmpty());
    EXPECT_TRUE(tooMany.materials.isEmpty());

    // A comment beside "Files" pads the document past the limit.
    const QByteArray head = printRequestWithPaths(1);
    const QByteArray pad = "<!--" + QByteArray(int(Reader::kMaxBytes), 'x') + "-->";
    EXPECT_EQ(Reader::parse(printRequestWithPaths(1, pad), QString()).error, Reader::Error::NotXml);
    // 7 is the length of the comment's two markers, 4 + 3. If the limit were 1000 bytes and head
    // 100, 893 x's would give 100 + 7 + 893 = 1000, the greatest length accepted.
    const QByteArray fits = "<!--" + QByteArray(int(Reader::kMaxBytes - head.size() - 7), 'x') + "-->";
    ASSERT_EQ(printRequestWithPaths(1, fits).size(), Reader::kMaxBytes);
    EXPECT_EQ(Reader::parse(printRequestWithPaths(1, fits), QString()).error, Reader::Error::None);

    // A file on disk is read no further than the limit.
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("long"));
    QFile file(dir + QStringLiteral("/long.printRequest"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(printRequestWithPaths(1, pad));
    // Closing writes out the buffered bytes, so read() meets the same over-long document that
    // parse() refused above.
    file.close();
    EXPECT_EQ(Reader::read(file.fileName()).error, Reader::Error::NotXml);
}

// Entities are not a way around the bounds, nor a way to read other files.
TEST(PrintRequestReader, EntitiesNeitherExpandWithoutBoundNorReadFiles)
{
    using Reader = OrvoPrintRequestReader;
    QByteArray lol = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
    QByteArray previous = "a";
    // Each entity is ten references to the one before it: a is 10 characters, b is 100, and j,
    // nine levels up, would be 10,000,000,000, all from a document of less than a thousand bytes.
    for (char c = 'b'; c <= 'j'; ++c) {
        const QByteArray name(1, c);
        lol += "<!ENTITY " + name + " \"";
        for (int i = 0; i < 10; ++i)
            lol += "&" + previous + ";";
        lol += "\">";
        previous = name;
    }
    lol += "]><r><Files><File><Path>&j;</Path><Material>Grey</Material></File></Files></r>";
    const Reader::Result bomb = Reader::parse(lol, QString());
    // Neither an error nor a number of paths is demanded: a result without paths passes, and so
    // does an expansion that was cut short.
    for (const QString& path : bomb.paths)
        EXPECT_LT(path.size(), 1000000);

    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                "<r><Files><File><Path>&x;</Path><Material>Grey</Material></File></Files></r>";
    const Reader::Result outside = Reader::parse(external, QString());
    // In that file "root:" begins the entry of the root account, so finding it in a path would
    // show that the file was read. A result without paths passes here too.
    for (const QString& path : outside.paths)
        EXPECT_FALSE(path.contains(QLatin1String("root:"))) << path.toStdString();
}

}  // namespace

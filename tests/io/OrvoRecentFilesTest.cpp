// The recent-files list and its history file: the list's rules, what the file
// holds after each change, and files that are missing, foreign or too large.
#include "common/CaseNames.h"
#include "common/MeshFileHelpers.h"
#include "common/TestEnvironment.h"

#include "io/OrvoRecentFiles.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

// The second argument is a count, not an end: pathsFrom(3, 10) gives part3 to part12.
QStringList pathsFrom(int first, int count)
{
    QStringList paths;
    for (int i = first; i < first + count; ++i)
        paths << QStringLiteral("/models/part%1.stl").arg(i);
    return paths;
}

// Goes through the class's own parse, so the tests compare what lies on disk with what the list
// holds in memory. A failed open or parse is recorded as a test failure, but the function still
// returns the entries it has.
QStringList fileEntries(const QString& path)
{
    QFile file(path);
    QStringList entries;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(OrvoRecentFiles::parse(file.readAll(), entries));
    return entries;
}

// Each case adds its paths to a fresh list, in order.
struct AddCase
{
    const char* name;
    QStringList added;
    QStringList expected;
};

// googletest finds this overload by argument-dependent lookup when it prints the parameter, so it
// has to stay in the struct's namespace.
void PrintTo(const AddCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// The limit is ten. Eleven adds, part0 to part10, leave part1 to part10. In a full list, adding
// part0 again takes out its old place first, so part1 to part9 stay and part0 follows them: still
// ten entries.
const AddCase kAddCases[] = {
    {"the eleventh add drops the oldest", pathsFrom(0, 11), pathsFrom(1, 10)},
    {"a re-add moves the entry to the end",
     {QStringLiteral("/a.stl"), QStringLiteral("/b.stl"), QStringLiteral("/a.stl")},
     {QStringLiteral("/b.stl"), QStringLiteral("/a.stl")}},
    {"a re-add in a full list drops nothing", pathsFrom(0, 10) + QStringList{QStringLiteral("/models/part0.stl")},
     pathsFrom(1, 9) + QStringList{QStringLiteral("/models/part0.stl")}},
    {"paths differing in case are two entries", {QStringLiteral("/Cube.stl"), QStringLiteral("/cube.stl")},
     {QStringLiteral("/Cube.stl"), QStringLiteral("/cube.stl")}},
    {"an empty path clears the list", {QStringLiteral("/a.stl"), QStringLiteral("/b.stl"), QString()}, {}},
    {"characters XML must escape stay as they were", {QStringLiteral("/R&D/\"<1>\" 'x'.obj")},
     {QStringLiteral("/R&D/\"<1>\" 'x'.obj")}},
};

class RecentFileAdds : public ::testing::TestWithParam<AddCase> {};

// The same expectation is held against the list in memory, the file on disk, and a second object
// that knows nothing but the file.
TEST_P(RecentFileAdds, KeepTheListAndTheFileAlike)
{
    // The history folder does not exist yet: the first write makes it.
    const QString path = TestEnvironment::makeTempDir() + QStringLiteral("/history/Recent.xml");
    OrvoRecentFiles list(path);
    for (const QString& added : GetParam().added)
        EXPECT_TRUE(list.addRecentFile(added));
    EXPECT_EQ(list.entries(), GetParam().expected);
    EXPECT_EQ(fileEntries(path), GetParam().expected);

    // A new object on the same path has seen none of the adds, so its entries can come from the
    // file alone.
    OrvoRecentFiles reread(path);
    EXPECT_TRUE(reread.readRecentFiles());
    EXPECT_EQ(reread.entries(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Adds, RecentFileAdds, ::testing::ValuesIn(kAddCases), CaseNames::byName);

TEST(OrvoRecentFiles, AClearedFileKeepsItsRootWithoutEntries)
{
    const QString path = TestEnvironment::makeTempDir() + QStringLiteral("/Recent.xml");
    OrvoRecentFiles list(path);
    // Puts an entry in the file first, so that the clear has something to remove.
    list.addRecentFile(QStringLiteral("/a.stl"));
    list.addRecentFile(QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(file.readAll()));
    EXPECT_FALSE(doc.documentElement().isNull());
    // firstChildElement looks at direct children of the root, which is where the entries belong.
    EXPECT_TRUE(doc.documentElement().firstChildElement(QStringLiteral("File")).isNull());
}

struct ReadCase
{
    const char* name;
    QByteArray bytes;
    // The value readRecentFiles() must return; when it is false, expected names the list as it was
    // before the read.
    bool read;
    QStringList expected;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// A File counts when it is a direct child of the root, whatever the root is called, so the one
// inside Group is left out. Thirteen entries, part0 to part12, come down to part3 to part12. In
// the oversized case the padding alone has kMaxFileBytes bytes and the XML before it goes past the
// limit; spaces after the root are legal XML, so size is the sole reason to refuse it.
const ReadCase kReadCases[] = {
    {"a File without path gives an empty entry", MeshFileHelpers::recentFilesXml({QStringLiteral("/a.stl"), QString()}),
     true, {QStringLiteral("/a.stl"), QString()}},
    {"other elements are passed over",
     "<History><Note path=\"/x\"/><File path=\"/a.stl\"/><Group><File path=\"/deep\"/></Group></History>", true,
     {QStringLiteral("/a.stl")}},
    {"more than ten entries keep the last ten", MeshFileHelpers::recentFilesXml(pathsFrom(0, 13)), true,
     pathsFrom(3, 10)},
    {"broken XML is not read", "<RecentFiles><File path=\"/a.stl\">", false, {QStringLiteral("/kept.stl")}},
    {"an empty file is not read", QByteArray(), false, {QStringLiteral("/kept.stl")}},
    {"a file over 1 MiB is not read",
     MeshFileHelpers::recentFilesXml({QStringLiteral("/a.stl")}) + QByteArray(OrvoRecentFiles::kMaxFileBytes, ' '),
     false, {QStringLiteral("/kept.stl")}},
};

class RecentFileReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RecentFileReads, ReplaceTheListOnlyWithAReadableFile)
{
    const QString dir = TestEnvironment::makeTempDir();
    OrvoRecentFiles list(dir + QStringLiteral("/Recent.xml"));
    // The add writes a valid file, which the next step replaces behind the list's back. A refused
    // read must then leave /kept.stl in memory.
    ASSERT_TRUE(list.addRecentFile(QStringLiteral("/kept.stl")));
    MeshFileHelpers::writeFile(dir, QStringLiteral("Recent.xml"), GetParam().bytes);
    EXPECT_EQ(list.readRecentFiles(), GetParam().read);
    EXPECT_EQ(list.entries(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Reads, RecentFileReads, ::testing::ValuesIn(kReadCases), CaseNames::byName);

TEST(OrvoRecentFiles, AnUnwritableFolderKeepsTheListInMemory)
{
    // A plain file stands where a folder is needed, so nothing can be created below it, whatever
    // rights the user running the test has.
    const QString blocker = MeshFileHelpers::writeFile(TestEnvironment::makeTempDir(), QStringLiteral("plain"), "x");
    OrvoRecentFiles list(blocker + QStringLiteral("/history/Recent.xml"));
    EXPECT_FALSE(list.addRecentFile(QStringLiteral("/a.stl")));
    // The second add shows that a failed write does not undo the entry before it or stop later
    // ones.
    EXPECT_FALSE(list.addRecentFile(QStringLiteral("/b.stl")));
    EXPECT_EQ(list.entries(), (QStringList{QStringLiteral("/a.stl"), QStringLiteral("/b.stl")}));
}

TEST(OrvoRecentFiles, TheProgramsFileLivesInTheUsersDataFolder)
{
    const QString path = OrvoRecentFiles::defaultPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/history/Recent.xml")));
    // Also guards the user's real history: a path outside the sandbox root would let tests touch
    // it.
    EXPECT_TRUE(path.startsWith(TestEnvironment::sandboxRoot())) << path.toStdString();
}

}  // namespace

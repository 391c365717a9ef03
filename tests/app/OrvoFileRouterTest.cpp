// Routing of open requests by suffix and the drag acceptance rule.
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"

#include "app/OrvoFileRouter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeData>


namespace {

using Action = OrvoFileRouter::Action;

// Checks which action and which files a list of paths leads to, and which drags are accepted. The
// routing rows use bare path names, so only suffixes and their mix decide. The link tests create
// real files, because a link has to be followed on disk before its suffix counts. The drop rows go
// through mime data with URLs and follow a stricter rule than routing: projects and slice files
// can be routed but not dropped.
struct RouteCase
{
    const char* name;
    QStringList files;
    Action action;
    // Filled for refusals too: two slc files come back as both names, and a project refused beside
    // a mesh comes back as the project alone.
    QStringList opened;
};

void PrintTo(const RouteCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class Routing : public ::testing::TestWithParam<RouteCase>
{
};

TEST_P(Routing, OpensOnlyWhatTheFirstRuleAllows)
{
    const RouteCase& c = GetParam();
    const OrvoFileRouter::Route route = OrvoFileRouter::route(c.files);
    EXPECT_EQ(route.action, c.action);
    // List equality also compares the order, so files for the loader must keep the order they were
    // given in.
    EXPECT_EQ(route.files, c.opened);
}

// Nothing creates these paths, so the rows that use them also show that a missing file is still
// routed.
const QString kStl = QStringLiteral("/m/part.stl");
const QString kObj = QStringLiteral("/m/part.obj");
const QString kProject = QStringLiteral("/m/scene.oprj");
const QString kSlice = QStringLiteral("/m/job.oslr");
const QString kSlc = QStringLiteral("/m/contours.slc");

// The rows fix the precedence: an slc file wins over a mesh and a project, and a slice file wins
// over a project. A project has to stand alone, so one project plus one mesh already gives
// TooManyProjects. Print requests are taken out first, which makes a list of nothing else behave
// like an empty one.
INSTANTIATE_TEST_SUITE_P(
    Suffixes, Routing,
    ::testing::Values(
        RouteCase{"nothing", {}, Action::Nothing, {}},
        RouteCase{"slc with a mesh and a project opens only the slc", {kStl, kSlc, kProject}, Action::OpenSlcFile,
                  {kSlc}},
        RouteCase{"slice file with a project opens only the slice file", {kProject, kSlice}, Action::OpenSliceFile,
                  {kSlice}},
        RouteCase{"project with a mesh is refused", {kProject, kStl}, Action::TooManyProjects, {kProject}},
        RouteCase{"two projects are refused", {kProject, QStringLiteral("/m/b.oprj")}, Action::TooManyProjects,
                  {kProject, QStringLiteral("/m/b.oprj")}},
        RouteCase{"one project alone opens", {kProject}, Action::OpenProject, {kProject}},
        RouteCase{"two slc files are refused", {kSlc, QStringLiteral("/m/b.slc")}, Action::TooManySlcFiles,
                  {kSlc, QStringLiteral("/m/b.slc")}},
        RouteCase{"two slice files are refused", {kSlice, QStringLiteral("/m/b.oslr")}, Action::TooManySliceFiles,
                  {kSlice, QStringLiteral("/m/b.oslr")}},
        RouteCase{"upper case suffixes route alike",
                  {QStringLiteral("/m/PART.STL"), QStringLiteral("/m/Scene.OPRJ")}, Action::TooManyProjects,
                  {QStringLiteral("/m/Scene.OPRJ")}},
        RouteCase{"upper case slc opens", {QStringLiteral("/m/x.SLC"), kStl}, Action::OpenSlcFile,
                  {QStringLiteral("/m/x.SLC")}},
        RouteCase{"print requests are dropped in any case",
                  {QStringLiteral("/m/order.printRequest"), QStringLiteral("/m/ORDER.PRINTREQUEST"), kStl},
                  Action::OpenModels, {kStl}},
        RouteCase{"only print requests open nothing", {QStringLiteral("/m/order.printRequest")}, Action::Nothing, {}},
        RouteCase{"no suffix goes to the loader in order", {QStringLiteral("/m/noext"), kObj}, Action::OpenModels,
                  {QStringLiteral("/m/noext"), kObj}},
        RouteCase{"unknown suffixes go to the loader", {QStringLiteral("/m/pic.png")}, Action::OpenModels,
                  {QStringLiteral("/m/pic.png")}}),
    CaseNames::byName);

TEST(RoutingLinks, ALinkOpensItsTargetAndTheWorkingDirIsTheTargetsFolder)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("links"));
    QDir(dir).mkpath(QStringLiteral("real"));
    const QString target = dir + QStringLiteral("/real/part.stl");
    // Opening for writing creates the empty file, and the temporary closes it at the end of the
    // statement; the link then has a target to resolve to.
    QFile(target).open(QIODevice::WriteOnly);
    const QString link = dir + QStringLiteral("/shortcut.stl");
    ASSERT_TRUE(QFile::link(target, link));

    const OrvoFileRouter::Route route = OrvoFileRouter::route({link});
    ASSERT_EQ(route.action, Action::OpenModels);
    // The route carries the target's path, not the link's. The working folder is taken from that
    // path, so it is the folder real and not the one holding the shortcut.
    ASSERT_EQ(route.files, QStringList{target});
    EXPECT_EQ(OrvoFileRouter::workingDirOf(route.files.first()), dir + QStringLiteral("/real"));
}

TEST(RoutingLinks, ALinkToAProjectRoutesAsAProject)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("projlink"));
    const QString target = dir + QStringLiteral("/scene.oprj");
    QFile(target).open(QIODevice::WriteOnly);
    // The link has no suffix on purpose. By its own name it would go to the loader as a model, so
    // OpenProject proves that the link is resolved before the suffix is read.
    const QString link = dir + QStringLiteral("/latest");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(OrvoFileRouter::route({link}).action, Action::OpenProject);
}

// Names below the test's drop folder; a name with a scheme is taken as a URL.
struct DropCase
{
    const char* name;
    QStringList files;
    bool accepted;
};

void PrintTo(const DropCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class Dropping : public ::testing::TestWithParam<DropCase>
{
};

TEST_P(Dropping, TakesOnlyLocalModelFiles)
{
    const DropCase& c = GetParam();
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("drops"));
    // Makes a directory that looks like a model by name. The test does not create the other names,
    // so acceptance does not depend on the file being there.
    QDir().mkpath(dir + QStringLiteral("/folder.stl"));
    QList<QUrl> urls;
    for (const QString& file : c.files)
        urls << (file.contains(QStringLiteral("://")) ? QUrl(file) : QUrl::fromLocalFile(dir + QLatin1Char('/') + file));
    QMimeData data;
    data.setUrls(urls);
    EXPECT_EQ(OrvoFileRouter::acceptsDrop(&data), c.accepted);
}

// One unfit entry refuses the whole drop, as with a.stl beside b.png, and so does an empty list.
// The http row ends in .stl too, so there it is the scheme that decides.
INSTANTIATE_TEST_SUITE_P(
    Urls, Dropping,
    ::testing::Values(
        DropCase{"one stl", {QStringLiteral("a.stl")}, true},
        DropCase{"all five suffixes in any case",
                 {QStringLiteral("a.STL"), QStringLiteral("b.orvo"), QStringLiteral("c.Obj"),
                  QStringLiteral("d.amf"), QStringLiteral("e.3MF")},
                 true},
        DropCase{"spaced and non ascii names", {QStringLiteral("mein Teil \u00e4\u00f6.stl")}, true},
        DropCase{"an stl and a png are refused whole", {QStringLiteral("a.stl"), QStringLiteral("b.png")},
                 false},
        DropCase{"a project is refused", {QStringLiteral("scene.oprj")}, false},
        DropCase{"a slice file is refused", {QStringLiteral("job.oslr")}, false},
        DropCase{"an slc file is refused", {QStringLiteral("c.slc")}, false},
        DropCase{"an http url is refused", {QStringLiteral("http://127.0.0.1/a.stl")}, false},
        DropCase{"a folder named like a model is refused", {QStringLiteral("folder.stl")}, false},
        DropCase{"no url at all", {}, false}),
    CaseNames::byName);

TEST(DroppingText, DataWithoutAUriListIsRefused)
{
    QMimeData data;
    // setText stores plain text and no URL list, so a string that reads like a model path does not
    // count as a dropped file.
    data.setText(QStringLiteral("/m/a.stl"));
    EXPECT_FALSE(OrvoFileRouter::acceptsDrop(&data));
    EXPECT_FALSE(OrvoFileRouter::acceptsDrop(nullptr));
}

TEST(DroppingText, EncodedUrlsGiveTheDecodedLocalNames)
{
    // %20 is a space and %C3%A4 the two UTF-8 bytes of one letter, so both must be decoded, and
    // the two names must keep their order.
    const QList<QUrl> urls{QUrl(QStringLiteral("file:///tmp/a%20b%C3%A4.stl")), QUrl(QStringLiteral("file:///tmp/c.obj"))};
    EXPECT_EQ(OrvoFileRouter::localFiles(urls),
              (QStringList{QStringLiteral("/tmp/a b\u00e4.stl"), QStringLiteral("/tmp/c.obj")}));
}

}  // namespace

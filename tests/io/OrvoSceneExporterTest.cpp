/*
 * Drives the scene writer against temporary folders and checks what a write leaves behind: the
 * bytes, the zip entry, the signals sent and any stray files. The tests on replacing a file share
 * one pattern. A small project is written and its bytes kept, a second write to the same path is
 * cancelled, fails or is killed, and the bytes are compared again. RecordingHandler gives a test a
 * hook inside a running write, which is how the cancel and the kill hit the middle of a mesh. The
 * kill needs a second process, so one disabled test is the body of the child that another test
 * starts.
 */
#include "ProjectFixtures.h"
#include "common/TestEnvironment.h"
#include "common/TestProcess.h"

#include "core/OrvoProgressHandler.h"
#include "io/OrvoModelLoader.h"
#include "io/OrvoSceneExporter.h"
#include "io/OrvoSceneImporter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

#include <csignal>
#include <cstdio>
#include <functional>

using namespace MeshFileHelpers;
using namespace ProjectFixtures;

namespace {

// Reports of the stage progress, and an action run at a chosen report.
class RecordingHandler : public OrvoProgressHandler
{
public:
    void setProgress(float) override {}
    void setStageProgress(float fraction) override
    {
        // The report is stored before the action runs, so the action gets a count that starts at 1
        // and may read reports.last().
        reports.append(fraction);
        if (onReport)
            onReport(int(reports.size()));
    }
    void showCloseButton(bool) override {}

    QList<float> reports;
    // Gets the number of reports so far, the current one included. Left empty, reports are only
    // recorded. It runs inside the write, so what it does takes effect mid-file.
    std::function<void(int)> onReport;
};

// The second cube is made with copyOf, so both instances hold one mesh and the scene is written as
// one model with two objects.
OrvoDB::OrvoSceneWriteInfo twoCubeScene(const QString& path)
{
    const auto cube = instanceOf(cubeMesh());
    const auto copy = copyOf(cube, QVector3D(20, 0, 0));
    OrvoDB::OrvoSceneWriteInfo info;
    info.path = path;
    info.instances = {objectOf(cube, QStringLiteral("cube.stl")), objectOf(copy, QStringLiteral("cube.stl"))};
    return info;
}

// A file that can't be opened gives an empty array, so comparing with the bytes of an earlier
// write also fails when the file is gone.
QByteArray projectFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files in the folder besides the project itself.
QStringList projectLeftovers(const QString& dir, const QString& project)
{
    // Hidden files are listed too, so a temporary file whose name starts with a dot still counts
    // as a leftover.
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QFileInfo(project).fileName());
    return names;
}

OrvoProjectData readProjectFile(const QString& path)
{
    OrvoSceneImporter importer;
    return importer.load(path);
}

struct WriteOutcome
{
    int finished = 0;
    int failed = 0;
    int canceled = 0;
    // Text of the first failure signal; stays empty when none was sent.
    QString reason;
};

// The spies must exist before the slot is called, and the counts are taken as soon as it returns,
// so a signal sent later would be missed. One call should raise exactly one of the three counts.
WriteOutcome writeWithSpies(OrvoSceneExporter& writer, const OrvoDB::OrvoSceneWriteInfo& info)
{
    QSignalSpy finished(&writer, &OrvoSceneExporter::writeFileFinished);
    QSignalSpy failed(&writer, &OrvoSceneExporter::writeFileFailed);
    QSignalSpy canceled(&writer, &OrvoSceneExporter::writeFileCanceled);
    writer.onWriteSceneFile(info);
    WriteOutcome outcome{int(finished.count()), int(failed.count()), int(canceled.count()), QString()};
    if (!failed.isEmpty())
        outcome.reason = failed.first().at(0).toString();
    return outcome;
}

TEST(OrvoSceneExporter, WritesOneDeflatedEntryAndReplacesTheOldFile)
{
    const QString dir = TestEnvironment::makeTempDir();
    const QString path = dir + QStringLiteral("/scene.oprj");
    ASSERT_TRUE(writeProject(twoCubeScene(path)));
    const QByteArray first = projectFileBytes(path);

    // The second write goes to the same path with a sphere added, so the bytes must change and the
    // folder must still hold one file.
    OrvoDB::OrvoSceneWriteInfo bigger = twoCubeScene(path);
    bigger.instances.append(objectOf(instanceOf(sphereMesh(64)), QStringLiteral("ball.stl")));
    ASSERT_TRUE(writeProject(bigger));
    EXPECT_NE(projectFileBytes(path), first);
    EXPECT_TRUE(projectLeftovers(dir, path).isEmpty()) << projectLeftovers(dir, path).join(u' ').toStdString();

    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    ASSERT_EQ(zip.getEntriesCount(), 1);
    ASSERT_TRUE(zip.goToFirstFile());
    QuaZipFileInfo64 entry;
    ASSERT_TRUE(zip.getCurrentFileInfo(&entry));
    EXPECT_EQ(entry.name, QStringLiteral("scene.info"));
    // Method 8 is deflate in the zip format; 0 would be an entry stored without compression.
    EXPECT_EQ(entry.method, 8);
    zip.close();

    const OrvoProjectData read = readProjectFile(path);
    // Three instances give two models, because the two cubes share the first one.
    ASSERT_EQ(read.models.size(), 2);
    EXPECT_EQ(read.models[0].objects.size(), 2);
}

TEST(OrvoSceneExporter, DocumentHoldsOneModelPerMeshAndSupportsOnlyWhereAListIs)
{
    OrvoDB::OrvoSceneWriteInfo info = twoCubeScene(QString());
    // Only the second of the two objects gets a list, so a single supports element is expected
    // below.
    info.instances[1].supportInstances = spSupportInstanceList::create();
    const QByteArray document = projectDocument(info);
    // The blank after the name keeps the models element out of the count; the closing bracket in
    // the next search does the same for objects.
    EXPECT_EQ(document.count("<model "), 1);
    EXPECT_EQ(document.count("<object>"), 2);
    // An empty list still gives an (empty) supports element; no list gives none.
    EXPECT_EQ(document.count("<supports"), 1);
    EXPECT_FALSE(document.contains("<foundation"));
    EXPECT_TRUE(document.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"1.2.0.5\">\n"
                                    "    <metadata/>\n    <resource>\n        <models>\n"));
    // Names are stored as they are, markup escaped.
    EXPECT_TRUE(document.contains("alias=\"Bench &quot;left&quot; &amp; &lt;front&gt;\""));
}

// With no instances the models element must still be written, and the file must read back with its
// profile, so an empty list is not an error on either side.
TEST(OrvoSceneExporter, EmptySceneIsAValidProject)
{
    OrvoDB::OrvoSceneWriteInfo info;
    const QByteArray document = projectDocument(info);
    EXPECT_TRUE(document.contains("<models/>"));
    OrvoSceneImporter importer;
    const OrvoProjectData read = importer.readDocument(document);
    EXPECT_TRUE(read.models.isEmpty());
    EXPECT_EQ(read.profile.name, sampleProfile().name);
}

TEST(OrvoSceneExporter, ReportsVertexProgressEveryThirtiethOfTheList)
{
    // 29 reports for 29 vertices is one per vertex, so a short list must not round down to a step
    // of zero. 20 reports for 60 vertices is one every 3 vertices.
    for (const auto& [vertices, reports] : {std::pair{29, 29}, {60, 20}}) {
        IndexedMesh mesh;
        for (int i = 0; i < vertices; ++i)
            mesh.vertices.append(QVector3D(float(i), float(i % 2), 0));
        mesh.indices = {0, 1, 2};
        OrvoDB::OrvoSceneWriteInfo info;
        info.instances = {objectOf(instanceOf(mesh), QStringLiteral("strip.stl"))};
        OrvoSceneExporter writer;
        RecordingHandler handler;
        writer.setProgressHandler(&handler);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        writer.writeDocument(info, buffer);
        // The vertices fill the first half of the stage, so counting fractions below 0.5 leaves
        // out the reports made for the triangles.
        const auto inVertices = std::count_if(handler.reports.begin(), handler.reports.end(),
                                              [](float f) { return f < 0.5f; });
        EXPECT_EQ(inVertices, reports) << vertices;
    }
}

TEST(OrvoSceneExporter, CancelLeavesTheOldFileAndNoTemporaryFile)
{
    const QString dir = TestEnvironment::makeTempDir();
    const QString path = dir + QStringLiteral("/scene.oprj");
    ASSERT_TRUE(writeProject(twoCubeScene(path)));
    const QByteArray old = projectFileBytes(path);

    OrvoDB::OrvoSceneWriteInfo info = twoCubeScene(path);
    info.instances.append(objectOf(instanceOf(sphereMesh(4000)), QStringLiteral("ball.stl")));
    OrvoSceneExporter writer;
    RecordingHandler handler;
    // Cancelled during the vertices of the second model.
    handler.onReport = [&](int) {
        // The cancel comes from inside the writer's own report, so the write is surely under way
        // when it arrives.
        if (handler.stage == 2)
            writer.cancel();
    };
    writer.setProgressHandler(&handler);
    const WriteOutcome outcome = writeWithSpies(writer, info);
    EXPECT_EQ(outcome.canceled, 1);
    EXPECT_EQ(outcome.finished + outcome.failed, 0);
    EXPECT_EQ(projectFileBytes(path), old);
    EXPECT_TRUE(projectLeftovers(dir, path).isEmpty());
}

// A cancel given while nothing is being written must not carry over into the next write.
TEST(OrvoSceneExporter, CancelBeforeTheWriteStartsHasNoEffect)
{
    const QString path = TestEnvironment::makeTempDir() + QStringLiteral("/scene.oprj");
    OrvoSceneExporter writer;
    writer.cancel();
    EXPECT_EQ(writeWithSpies(writer, twoCubeScene(path)).finished, 1);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(OrvoSceneExporter, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    const QString dir = TestEnvironment::makeTempDir();
    const QString path = dir + QStringLiteral("/scene.oprj");
    ASSERT_TRUE(writeProject(twoCubeScene(path)));
    const QByteArray old = projectFileBytes(path);

    OrvoDB::OrvoSceneWriteInfo info = twoCubeScene(path);
    // The sphere has to be large enough for its compressed form to pass the 8192 bytes allowed
    // below; a small mesh would fit and the write would succeed.
    info.instances.append(objectOf(instanceOf(sphereMesh(20000)), QStringLiteral("ball.stl")));
    // Declared outside the block so that it outlives the limit, which covers the write alone.
    WriteOutcome outcome;
    {
        // The disk is full after a few kilobytes.
        const TestProcess::FileSizeLimit limit(8192);
        OrvoSceneExporter writer;
        outcome = writeWithSpies(writer, info);
    }
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.finished, 0);
    EXPECT_FALSE(outcome.reason.isEmpty());
    EXPECT_EQ(projectFileBytes(path), old);
    EXPECT_TRUE(projectLeftovers(dir, path).isEmpty());

    // A folder in the way: nothing can be created.
    OrvoSceneExporter writer;
    // The folder "missing" is not created by this test, so the write fails at the start, before a
    // single byte is out.
    const WriteOutcome blocked = writeWithSpies(writer, twoCubeScene(dir + QStringLiteral("/missing/scene.oprj")));
    EXPECT_EQ(blocked.failed, 1);
    EXPECT_FALSE(blocked.reason.isEmpty());
}

// Run in a child process by the test below, which kills it mid-writeWithSpies: it
// says "half" on its output once half of the mesh is written.
TEST(OrvoSceneExporter, DISABLED_WriteLargeProjectForKill)
{
    // The parent test passes the target path through the environment; without it there is nothing
    // to write and the test stops.
    const QString path = qEnvironmentVariable("KESTOVA_KILL_TARGET");
    ASSERT_FALSE(path.isEmpty());
    OrvoDB::OrvoSceneWriteInfo info;
    info.path = path;
    info.instances = {objectOf(instanceOf(sphereMesh(2000000)), QStringLiteral("ball.stl"))};
    OrvoSceneExporter writer;
    RecordingHandler handler;
    bool said = false;
    handler.onReport = [&](int) {
        // Only the first report at or past one half prints, since the parent waits for a single
        // line.
        if (!said && handler.reports.last() >= 0.5f) {
            said = true;
            std::fputs("half\n", stdout);
            // Output to a pipe is held in a buffer, so without the flush the parent could wait
            // until the child ends.
            std::fflush(stdout);
        }
    };
    writer.setProgressHandler(&handler);
    writer.onWriteSceneFile(info);
}

TEST(OrvoSceneExporter, KilledWriteLeavesTheOldFileWhole)
{
    const QString dir = TestEnvironment::makeTempDir();
    const QString path = dir + QStringLiteral("/scene.oprj");
    ASSERT_TRUE(writeProject(twoCubeScene(path)));
    const QByteArray old = projectFileBytes(path);

    QProcess child;
    TestProcess::startChildTest(child, QStringLiteral("OrvoSceneExporter.DISABLED_WriteLargeProjectForKill"),
                                {QStringLiteral("KESTOVA_KILL_TARGET=") + path});
    QByteArray output;
    const bool half = TestEnvironment::waitFor(
        [&] {
            // Output is gathered over the calls, as the line may arrive in pieces. A child that
            // has ended also stops the wait, so a crash doesn't cost the full two minutes.
            output += child.readAllStandardOutput();
            return output.contains("half\n") || child.state() == QProcess::NotRunning;
        },
        120000);
    ASSERT_TRUE(half);
    // The wait succeeds in both cases, so this check tells a child still writing from one that has
    // ended. SIGKILL can't be caught, so no clean-up code of the writer runs.
    ASSERT_EQ(child.state(), QProcess::Running) << "the child ended before it was killed";
    ::kill(pid_t(child.processId()), SIGKILL);
    // The process must be gone before the bytes are compared, or it might still be writing.
    child.waitForFinished(10000);

    EXPECT_EQ(projectFileBytes(path), old);
    EXPECT_EQ(readProjectFile(path).models.size(), 1);
}

}  // namespace

// The binary STL export on its own thread: the file layout, world-space
// corners, the facet limit, and that the old file survives a cancel, a full
// disk, a file that cannot be opened and a killed process.
#include "common/MeshFileHelpers.h"
#include "common/TestEnvironment.h"
#include "common/TestProcess.h"

#include "io/OrvoSTLExport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QtEndian>

#include <cstring>

namespace {

using MeshFileHelpers::IndexedMesh;

// The parent test passes the target path to its child process in this environment variable.
const char* const kStlChildTarget = "KESTOVA_STL_CHILD_TARGET";

// Copies the mesh lists into shared pointers. The raw indices pointer refers to the list owned by
// sharedIndices, so the two must be set together; copies of a part share that ownership and keep
// the pointer valid.
OrvoSTLExport::Part partOf(const IndexedMesh& mesh, const QMatrix4x4& matrix = QMatrix4x4(), bool reversed = false)
{
    OrvoSTLExport::Part part;
    part.vertices = QSharedPointer<const OrvoSTLExport::VertexList>::create(mesh.vertices);
    part.sharedIndices = QSharedPointer<const OrvoSTLExport::IndexList>::create(mesh.indices);
    part.indices = part.sharedIndices.data();
    part.localToWorld = matrix;
    part.reversed = reversed;
    return part;
}

OrvoSTLExport::Model modelOf(const IndexedMesh& mesh)
{
    OrvoSTLExport::Model model;
    model.mesh = partOf(mesh);
    return model;
}

// With both flags false and no failures, the run sent no countable outcome, which the tests treat
// as an error.
struct ExportRun
{
    bool finished = false;
    bool canceled = false;
    QStringList failures;
};

// Runs one export from prepare() to the end of its thread and turns its signals into plain values.
// The same exporter may be passed in again, as the cancel test does.
ExportRun runExport(OrvoSTLExport& exporter, const QList<OrvoSTLExport::Model>& models, const QString& path,
                    bool cancelAtOnce = false)
{
    // The spies must exist before start(), or a short run could send its signal unheard.
    QSignalSpy finished(&exporter, &OrvoSTLExport::writeFileFinished);
    QSignalSpy canceled(&exporter, &OrvoSTLExport::writeFileCanceled);
    QSignalSpy failed(&exporter, &OrvoSTLExport::writeFileFailed);
    exporter.prepare(models, path);
    exporter.start();
    if (cancelAtOnce)
        exporter.cancel();
    EXPECT_TRUE(exporter.wait(60000));
    // Events posted to this thread during the run are handled before the signals are counted.
    QCoreApplication::processEvents();
    ExportRun run;
    // Exactly one counts: a signal sent twice reads as not finished here and also breaks the limit
    // checked below.
    run.finished = finished.count() == 1;
    run.canceled = canceled.count() == 1;
    for (const QList<QVariant>& args : failed)
        run.failures << args.at(0).toString();
    EXPECT_LE(finished.count() + canceled.count() + failed.count(), 1) << "one run ends with one signal";
    return run;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// sizes or contents.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The members follow the order of the vectors in a facet record: the normal, then three corners.
struct StlFacet
{
    QVector3D normal, a, b, c;
};

// Walks the records by file size and ignores the stored count, so the count can be checked on its
// own. A partial record at the end is left out. The first facet starts at byte 84, with its normal
// there and its corners at 96, 108 and 120.
QList<StlFacet> facetsOf(const QByteArray& bytes)
{
    QList<StlFacet> facets;
    if (bytes.size() < OrvoSTLExport::kHeaderBytes)
        return facets;
    // Reading from a byte pointer needs no alignment, which matters because records are 50 bytes
    // long: the second starts at 134, not a multiple of 4.
    const auto floatAt = [&bytes](qsizetype at) { return qFromLittleEndian<float>(bytes.constData() + at); };
    const auto vectorAt = [&](qsizetype at) { return QVector3D(floatAt(at), floatAt(at + 4), floatAt(at + 8)); };
    for (qsizetype at = OrvoSTLExport::kHeaderBytes; at + OrvoSTLExport::kFacetBytes <= bytes.size();
         at += OrvoSTLExport::kFacetBytes)
        facets.append({vectorAt(at), vectorAt(at + 12), vectorAt(at + 24), vectorAt(at + 36)});
    return facets;
}

// The count fills bytes 80 to 83, the last four of the header. Shorter data gives 0, the same as a
// stored count of 0.
quint32 countOf(const QByteArray& bytes)
{
    return bytes.size() >= OrvoSTLExport::kHeaderBytes ? qFromLittleEndian<quint32>(bytes.constData() + 80) : 0;
}

// Signed volume of the closed surface: positive when it faces outward.
double volumeOf(const QList<StlFacet>& facets)
{
    // Each facet forms a tetrahedron with the origin, of signed volume a · (b × c) / 6. On a
    // closed surface the shares outside the body cancel, so the result does not depend on where
    // the body lies. Swapping two corners of every facet flips the sign.
    double volume = 0.0;
    for (const StlFacet& f : facets)
        volume += QVector3D::dotProduct(f.a, QVector3D::crossProduct(f.b, f.c)) / 6.0;
    return volume;
}

// The bytes run 3, 10, 17 and so on, repeating after 256, so lost, shifted or zeroed content shows
// up in a comparison.
QString writeOldFile(const QString& dir, qsizetype size = 4096)
{
    QByteArray old(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        old[i] = char(i * 7 + 3);
    return MeshFileHelpers::writeFile(dir, QStringLiteral("old.stl"), old);
}

TEST(OrvoSTLExport, WritesTheCubeAsTwelveOutwardFacetsBehindAZeroHeader)
{
    const QString dir = TestEnvironment::makeTempDir();
    const QString path = dir + QStringLiteral("/cube.stl");
    OrvoSTLExport exporter;
    const ExportRun run = runExport(exporter, {modelOf(MeshFileHelpers::cubeMesh())}, path);
    ASSERT_TRUE(run.finished) << run.failures.join(QLatin1Char('\n')).toStdString();

    const QByteArray bytes = readAll(path);
    // 84 header bytes and 12 facets of 50 bytes make 684.
    ASSERT_EQ(bytes.size(), 684);
    EXPECT_EQ(bytes.left(80), QByteArray(80, '\0'));
    EXPECT_EQ(countOf(bytes), 12u);
    const QList<StlFacet> facets = facetsOf(bytes);
    EXPECT_NEAR(volumeOf(facets), 1000.0, 1e-3);
    for (const StlFacet& f : facets) {
        // The stored normal must match the one that follows from the written corner order by the
        // right-hand rule, since readers may use either.
        const QVector3D expected = QVector3D::crossProduct(f.b - f.a, f.c - f.a).normalized();
        EXPECT_NEAR((f.normal - expected).length(), 0.0f, 1e-6f);
        // Outward: the normal points away from the cube's centre.
        EXPECT_GT(QVector3D::dotProduct(f.normal, (f.a + f.b + f.c) / 3.0f - QVector3D(5, 5, 5)), 0.0f);
    }
    // The twelve floats of a facet take 48 bytes; the two left over complete its 50.
    const QByteArray tail = bytes.mid(OrvoSTLExport::kHeaderBytes + 48, 2);
    EXPECT_EQ(tail, QByteArray(2, '\0')) << "attribute word";
}

TEST(OrvoSTLExport, MapsCornersToWorldSpaceAndSwapsThemForAReversedPart)
{
    // Each call multiplies on the right, so a point is scaled first, then rotated, then moved.
    QMatrix4x4 matrix;
    matrix.translate(20, -5, 3);
    matrix.rotate(30, 0, 0, 1);
    matrix.scale(2, 1, 0.5f);
    const IndexedMesh cube = MeshFileHelpers::cubeMesh();
    // The extra scale applies before the others and mirrors the cube in its own coordinates.
    // Mirroring alone would turn the facets inward; the reversed flag given to this part makes the
    // exporter swap corners and turn them back.
    QMatrix4x4 mirrored = matrix;
    mirrored.scale(-1, 1, 1);

    const QString dir = TestEnvironment::makeTempDir();
    OrvoSTLExport exporter;
    OrvoSTLExport::Model plain;
    plain.mesh = partOf(cube, matrix);
    OrvoSTLExport::Model flipped;
    flipped.mesh = partOf(cube, mirrored, true);
    ASSERT_TRUE(runExport(exporter, {plain, flipped}, dir + QStringLiteral("/two.stl")).finished);

    const QList<StlFacet> facets = facetsOf(readAll(dir + QStringLiteral("/two.stl")));
    ASSERT_EQ(facets.size(), 24);
    // The plain cube fills facets 0 to 11 and the mirrored one 12 to 23, each in index order, so
    // triangle t is found at t and at 12 + t.
    for (int t = 0; t < 12; ++t) {
        const QVector3D a = matrix.map(cube.vertices[cube.indices[3 * t]]);
        const QVector3D b = matrix.map(cube.vertices[cube.indices[3 * t + 1]]);
        const QVector3D c = matrix.map(cube.vertices[cube.indices[3 * t + 2]]);
        EXPECT_NEAR((facets[t].a - a).length(), 0.0f, 1e-4f);
        EXPECT_NEAR((facets[t].b - b).length(), 0.0f, 1e-4f);
        EXPECT_NEAR((facets[t].c - c).length(), 0.0f, 1e-4f);
        const QVector3D mb = mirrored.map(cube.vertices[cube.indices[3 * t + 1]]);
        EXPECT_NEAR((facets[12 + t].c - mb).length(), 0.0f, 1e-4f) << "second corner written third";
    }
    // The scale factors multiply to 1, so the volume stays 1000. A missing swap would give about
    // -1000 for the second cube.
    const double volume = 1000.0 * 2 * 1 * 0.5;
    EXPECT_NEAR(volumeOf(facets.mid(0, 12)), volume, 1e-2);
    EXPECT_NEAR(volumeOf(facets.mid(12)), volume, 1e-2) << "the mirrored copy still faces outward";
}

TEST(OrvoSTLExport, WritesSupportPartsAfterTheirModelAndCountsThem)
{
    OrvoSTLExport::Model model = modelOf(MeshFileHelpers::cubeMesh());
    QMatrix4x4 lifted;
    lifted.translate(0, 0, -12);
    const IndexedMesh column = MeshFileHelpers::cubeMesh(QVector3D(4, 4, 0), QVector3D(6, 6, 2));
    // The shifted support comes first, so the height of the first facet after the model tells the
    // two apart.
    model.supports = {partOf(column, lifted), partOf(column)};
    const QString path = TestEnvironment::makeTempDir() + QStringLiteral("/supported.stl");
    OrvoSTLExport exporter;
    ASSERT_TRUE(runExport(exporter, {model}, path).finished);

    const QByteArray bytes = readAll(path);
    // 12 facets from the model and 12 from each of two supports.
    EXPECT_EQ(countOf(bytes), 36u);
    EXPECT_EQ(bytes.size(), 84 + 36 * 50);
    const QList<StlFacet> facets = facetsOf(bytes);
    // Index 12 is the first facet behind the model's own. Its z lies at -12 or -10, below both the
    // model and the second support.
    EXPECT_NEAR(facets[12].a.z(), lifted.map(column.vertices[column.indices[0]]).z(), 1e-5f);
}

TEST(OrvoSTLExport, AnEmptyRunWritesTheHeaderAlone)
{
    const QString path = TestEnvironment::makeTempDir() + QStringLiteral("/empty.stl");
    OrvoSTLExport exporter;
    ASSERT_TRUE(runExport(exporter, {}, path).finished);
    const QByteArray bytes = readAll(path);
    // The count is 0 too, so all 84 bytes are zero.
    EXPECT_EQ(bytes, QByteArray(84, '\0'));
}

// A run that ends early, however it ends, leaves the file it would replace.
TEST(OrvoSTLExport, ACancelLeavesTheOldFileAndSendsOnlyItsSignal)
{
    const QString dir = TestEnvironment::makeTempDir();
    const QString path = writeOldFile(dir);
    const QByteArray old = readAll(path);
    OrvoSTLExport exporter;
    // The cancel follows start() directly, so it may arrive before the thread has done any work
    // and must still count.
    const ExportRun run = runExport(exporter, {modelOf(MeshFileHelpers::sphereMesh(20000))}, path, true);
    EXPECT_TRUE(run.canceled);
    EXPECT_FALSE(run.finished);
    EXPECT_TRUE(run.failures.isEmpty());
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("old.stl")}) << "no temporary file stays";

    // The next run is not cancelled by the last one's flag.
    EXPECT_TRUE(runExport(exporter, {modelOf(MeshFileHelpers::cubeMesh())}, path).finished);
    // The size changes from 4096 to 684, which shows that the second run did replace the old file.
    EXPECT_EQ(readAll(path).size(), 684);
}

TEST(OrvoSTLExport, AFullDiskIsReportedAndLeavesTheOldFile)
{
    const QString dir = TestEnvironment::makeTempDir();
    const QString path = writeOldFile(dir);
    const QByteArray old = readAll(path);
    OrvoSTLExport exporter;
    // Declared outside the block because the limit lives for the export alone, while the result is
    // checked after it.
    ExportRun run;
    {
        // About 2.5 MiB of facets against a 1.5 MiB limit: the second block fails.
        const TestProcess::FileSizeLimit limit(3 << 19);
        run = runExport(exporter, {modelOf(MeshFileHelpers::sphereMesh(50000))}, path);
    }
    EXPECT_FALSE(run.finished);
    // Stops the test here if there is no message, because first() must not be called on an empty
    // list.
    ASSERT_EQ(run.failures.size(), 1);
    EXPECT_TRUE(run.failures.first().contains(path)) << run.failures.first().toStdString();
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("old.stl")});
}

// The exporter does not create missing folders; it has to report the failure through its signal.
TEST(OrvoSTLExport, AFileThatCannotBeOpenedIsReported)
{
    const QString path = TestEnvironment::makeTempDir() + QStringLiteral("/missing/folder/cube.stl");
    OrvoSTLExport exporter;
    const ExportRun run = runExport(exporter, {modelOf(MeshFileHelpers::cubeMesh())}, path);
    ASSERT_EQ(run.failures.size(), 1) << "the workspace waits for a signal";
    EXPECT_TRUE(run.failures.first().contains(path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(OrvoSTLExport, RefusesMoreFacetsThanTheCountCanHold)
{
    // One list of 2^20 triangles shared by enough parts to pass 2^32 - 1.
    const auto indices = QSharedPointer<const OrvoSTLExport::IndexList>::create(3 << 20, 0u);
    const auto vertices = QSharedPointer<const OrvoSTLExport::VertexList>::create(1, QVector3D());
    // Copying a part copies its shared pointers, not the list, so 4097 parts need the memory of
    // one index list.
    OrvoSTLExport::Model model;
    model.mesh.vertices = vertices;
    model.mesh.sharedIndices = indices;
    model.mesh.indices = indices.data();
    for (int i = 0; i < 4096; ++i)
        model.supports.append(model.mesh);
    // The mesh and 4096 supports give 4097 * 2^20 = 4296015872, above the 4294967295 that 32 bits
    // hold. A 32-bit sum would wrap to 1048576 and look harmless, so the count must be wider.
    EXPECT_EQ(OrvoSTLExport::facetCount({model}), 4097ull << 20);

    const QString dir = TestEnvironment::makeTempDir();
    const QString path = writeOldFile(dir);
    const QByteArray old = readAll(path);
    OrvoSTLExport exporter;
    const ExportRun run = runExport(exporter, {model}, path);
    ASSERT_EQ(run.failures.size(), 1);
    EXPECT_EQ(readAll(path), old);
}

// The child of the kill test: writes a 2M-triangle model over the target.
TEST(OrvoSTLExport, DISABLED_ChildExportsALargeModel)
{
    // googletest skips names starting with DISABLED_ unless told to run them, so an ordinary run
    // passes this test over and the kill test asks for it by name.
    const QString path = qEnvironmentVariable(kStlChildTarget);
    ASSERT_FALSE(path.isEmpty());
    OrvoSTLExport exporter;
    // The outcome is ignored, since the parent means to kill this process before the export ends.
    runExport(exporter, {modelOf(MeshFileHelpers::sphereMesh(2000000))}, path);
}

// Starts the child, waits until its new file has grown, kills it and compares the old file. The
// kill must fall inside the write, or the comparison proves nothing.
TEST(OrvoSTLExport, AProcessKilledMidWriteLeavesTheOldFileByteForByte)
{
    const QString dir = TestEnvironment::makeTempDir();
    const QString path = writeOldFile(dir, 1 << 16);
    const QByteArray old = readAll(path);
    QProcess child;
    TestProcess::startChildTest(child, QStringLiteral("OrvoSTLExport.DISABLED_ChildExportsALargeModel"),
                                {QString::fromLatin1(kStlChildTarget) + QLatin1Char('=') + path});
    ASSERT_TRUE(child.waitForStarted());
    // Killed once the new file has its first blocks, well before its last.
    // The file may have no name yet (an unnamed temporary file): it is found
    // among the child's open files.
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(child.processId());
    const auto writing = [&] {
        // QDir::System is needed because a link to a file without a name counts as broken, and
        // QDir would otherwise leave it out.
        for (const QFileInfo& fd : QDir(fdDir).entryInfoList(QDir::System | QDir::Files)) {
            // The target path itself is excluded: the old file must not be taken for the new one.
            // The size comes from following the link, so it grows as the child writes.
            if (fd.symLinkTarget().startsWith(dir) && fd.symLinkTarget() != path
                && fd.size() >= 4 * OrvoSTLExport::kBlockBytes)
                return true;
        }
        return false;
    };
    // A child that has ended also stops the wait, so an early exit fails at once instead of after
    // 60 seconds.
    const bool caught = TestEnvironment::waitFor([&] { return writing() || child.state() == QProcess::NotRunning; },
                                                 60000);
    ASSERT_TRUE(caught);
    // The wait succeeds for either reason, so this tells them apart.
    ASSERT_EQ(child.state(), QProcess::Running) << "the child ended before it was killed";
    // On Unix this sends SIGKILL, which the child cannot catch, so none of its cleanup code runs.
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(readAll(path), old);
}

}  // namespace

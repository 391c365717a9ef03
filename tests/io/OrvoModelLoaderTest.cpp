/*
 * Loads small generated mesh files through OrvoModelLoader and checks both the models it builds
 * and the signals it sends. Some tests call the loader on the test thread, where runLoad catches
 * the finished signal before loadModels returns. The LoaderOnThread fixture instead queues calls
 * to a worker thread and collects the results in an object of the test thread, so those tests have
 * to pump events. Cancel tests hook the progress bar to act in the middle of a load. The bar and
 * the importers' cancel flag are shared state that has to be reset afterwards.
 */
#include "ImporterTestHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"
#include "common/CaseNames.h"

#include "core/OrvoProgressBar.h"
#include "io/OrvoModelLoader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace MeshFileHelpers;

namespace {

OrvoModelData* meshOf(const spOrvoModelInstance& instance)
{
    return instance ? dynamic_cast<OrvoModelData*>(instance->getChild(0).data()) : nullptr;
}

// Works only because loadModels runs to its end in the calling thread: the spy must hold the
// signal when the call returns, with no event loop in between.
OrvoModelLoader::ModelInfo runLoad(OrvoModelLoader& loader, const QStringList& files, bool keep = false)
{
    QSignalSpy finished(&loader, &OrvoModelLoader::loadModelFinished);
    loader.loadModels(files, keep);
    EXPECT_EQ(finished.count(), 1);
    // Without a signal an empty ModelInfo goes back, so callers fail on the item count and first()
    // is never called on an empty spy.
    if (finished.isEmpty())
        return {};
    return finished.first().at(0).value<OrvoModelLoader::ModelInfo>();
}

QByteArray cubeAmf()
{
    return amfDocument(cubeMesh(), "inch");
}

QByteArray cube3mf()
{
    return threeMfPackage(threeMfModel(cubeMesh()));
}

struct CubeCase {
    const char* file;
    std::function<QByteArray()> bytes;
    // Also fixes the expected mesh size: 12 triangles when true, 11 when false.
    bool closed;
    const char* unit;
};

void PrintTo(const CubeCase& c, std::ostream* out)
{
    CaseNames::printName(c.file, out);
}

const CubeCase kCubes[] = {
    {"cube.stl", [] { return binaryStl(cubeFacets()); }, true, "millimeter"},
    {"ascii.stl", [] { return asciiStl(cubeFacets()); }, true, "millimeter"},
    {"open.stl", [] { return binaryStl(openCubeFacets()); }, false, "millimeter"},
    {"cube.obj", [] { return cubeObj(); }, true, "millimeter"},
    {"inward.obj", [] { return cubeObj(true); }, true, "millimeter"},
    {"cube.amf", [] { return cubeAmf(); }, true, "inch"},
    {"zipped.amf", [] { return zipArchive({{QStringLiteral("c.amf"), cubeAmf()}}); }, true, "inch"},
    {"cube.3mf", [] { return cube3mf(); }, true, "millimeter"},
};

class LoadedCube : public ::testing::TestWithParam<CubeCase> {};

TEST_P(LoadedCube, IsWeldedPreparedAndPlaced)
{
    const CubeCase& c = GetParam();
    const QString path = writeFile(TestEnvironment::makeTempDir(QStringLiteral("loader")), c.file, c.bytes());
    OrvoModelLoader loader;
    const OrvoModelLoader::ModelInfo info = runLoad(loader, {path});
    ASSERT_EQ(info._items.size(), 1);
    const OrvoModelLoader::LoadItem& item = info._items.first();
    EXPECT_EQ(item._name, path);
    ASSERT_TRUE(item._loaded) << c.file;
    EXPECT_EQ(item._closed, c.closed) << c.file;
    ASSERT_TRUE(item._instance);
    EXPECT_EQ(item._instance->getUnit(), QString::fromLatin1(c.unit));

    OrvoModelData* mesh = meshOf(item._instance);
    ASSERT_TRUE(mesh);
    // STL stores three corners per facet, so 12 triangles arrive as 36 points and have to be
    // welded to the cube's 8. The open cube brings 33 points, and its missing triangle takes no
    // vertex away.
    EXPECT_EQ(mesh->vertexArray()->size(), 8) << c.file;
    const int triangles = c.closed ? 12 : 11;
    EXPECT_EQ(mesh->triangleCount(), triangles);
    // These arrays hold an entry per triangle corner and not per welded vertex: 36 for the closed
    // cube, 33 for the open one.
    EXPECT_EQ(mesh->normalArray()->size(), 3 * triangles);
    EXPECT_EQ(mesh->colorArray()->size(), 3 * triangles);
    EXPECT_EQ(mesh->pickedArray()->size(), 3 * triangles);
    EXPECT_EQ(mesh->getFaceArray()->size(), std::size_t(triangles));
    EXPECT_EQ(mesh->getEdgeTopology()->size(), std::size_t(3 * triangles));

    // Centred in x and y, resting on the tray.
    const OrvoBoundingBox bound = item._instance->getBound();
    // The sum of both limits is zero only when the box lies evenly about the origin, as with -5
    // and 5.
    EXPECT_NEAR(bound.xMin() + bound.xMax(), 0.0f, 1e-4f);
    EXPECT_NEAR(bound.yMin() + bound.yMax(), 0.0f, 1e-4f);
    EXPECT_NEAR(bound.zMin(), 0.0f, 1e-4f);
    EXPECT_NEAR(bound.zMax(), 10.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadedCube, ::testing::ValuesIn(kCubes), [](const auto& info) { return CaseNames::testNameOf(info.param.file); });

// The broken files stand between two good ones, so a loader that stops at the first failure, or
// lets one leak into the next, loses the last cube.
TEST(OrvoModelLoader, BrokenFilesFailAloneAndByName)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("loader"));
    const QStringList files = {
        writeFile(dir, QStringLiteral("a.stl"), binaryStl(cubeFacets())),
        writeFile(dir, QStringLiteral("b.ply"), "ply\n"),
        writeFile(dir, QStringLiteral("c.stl"), binaryStl(cubeFacets()).chopped(7)),
        writeFile(dir, QStringLiteral("d.obj"), "v 0 0 0\nv 1 0 0\n"),
        writeFile(dir, QStringLiteral("e.amf"), "not xml"),
        writeFile(dir, QStringLiteral("f.stl"), binaryStl({})),
        dir + QStringLiteral("/missing.3mf"),
        writeFile(dir, QStringLiteral("g.obj"), cubeObj()),
    };
    OrvoModelLoader loader;
    const OrvoModelLoader::ModelInfo info = runLoad(loader, files);
    ASSERT_EQ(info._items.size(), files.size());
    // Matches files by index, so both lists have to be changed together. Only the first and last
    // entries load; the failures between them include cut-off data, a mesh without faces, an STL
    // of zero facets and a missing path.
    const bool loaded[] = {true, false, false, false, false, false, false, true};
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(info._items[i]._name, files[i]);
        EXPECT_EQ(info._items[i]._loaded, loaded[i]) << files[i].toStdString();
        EXPECT_EQ(bool(info._items[i]._instance), loaded[i]) << files[i].toStdString();
    }
}

TEST(OrvoModelLoader, EmptyListFinishesAtOnce)
{
    OrvoModelLoader loader;
    // runLoad still expects exactly one finished signal here, so a caller waiting for an answer
    // gets one even with nothing to load.
    EXPECT_TRUE(runLoad(loader, {})._items.isEmpty());
}

// The cubes start at z 5 and z 2, so the lowest is 2 and both go down by 2, to 3 and 0. Their
// distance in height is kept and x is left alone. The unreadable file between them must not affect
// the shared minimum.
TEST(OrvoModelLoader, KeepOriginalCoordinatesLowersAllTogether)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("loader"));
    const QStringList files = {
        writeFile(dir, QStringLiteral("a.stl"), binaryStl(cubeFacets(QVector3D(0, 0, 5), QVector3D(10, 10, 15)))),
        writeFile(dir, QStringLiteral("bad.stl"), "junk"),
        writeFile(dir, QStringLiteral("b.stl"), binaryStl(cubeFacets(QVector3D(30, 0, 2), QVector3D(40, 10, 12)))),
    };
    OrvoModelLoader loader;
    QSignalSpy finished(&loader, &OrvoModelLoader::loadModelFinished);
    loader.loadModels(files, true);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.first().at(1).toBool());
    const auto info = finished.first().at(0).value<OrvoModelLoader::ModelInfo>();
    ASSERT_EQ(info._items.size(), 3);
    EXPECT_FALSE(info._items[1]._loaded);
    const OrvoBoundingBox a = info._items[0]._instance->getBound();
    const OrvoBoundingBox b = info._items[2]._instance->getBound();
    EXPECT_FLOAT_EQ(a.xMin(), 0.0f);
    EXPECT_FLOAT_EQ(b.xMin(), 30.0f);
    EXPECT_FLOAT_EQ(a.zMin(), 3.0f);
    EXPECT_FLOAT_EQ(b.zMin(), 0.0f);
    // The stored box follows the moved vertices.
    EXPECT_FLOAT_EQ(meshOf(info._items[2]._instance)->getBoundingBox().zMin(), 0.0f);
    EXPECT_FLOAT_EQ(meshOf(info._items[0]._instance)->getBoundingBox().zMax(), 13.0f);
}

// Runs the loader on a real worker thread as the workspace does.
class LoaderOnThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Queued signals copy their arguments through the meta-type system, so the type has to be
        // registered before results can cross threads.
        qRegisterMetaType<OrvoModelLoader::ModelInfo>("OrvoModelLoader::ModelInfo");
        loader = new OrvoModelLoader;
        loader->moveToThread(&thread);
        // The worker thread deletes the loader as it ends, so nothing here may delete it or use
        // the pointer after TearDown.
        QObject::connect(&thread, &QThread::finished, loader, &QObject::deleteLater);
        // Queued into an object of this thread: the results are written here,
        // never by the worker while the test reads them.
        QObject::connect(loader, &OrvoModelLoader::loadModelFinished, &receiver,
                         [this](const OrvoModelLoader::ModelInfo& info) { finished.append(info); });
        QObject::connect(loader, &OrvoModelLoader::taskCanceled, &receiver, [this] { ++canceled; });
        thread.start();
    }
    void TearDown() override
    {
        // quit only asks the event loop to end after the running call; wait then holds the test
        // until the thread is done, before the members it reports to are destroyed.
        thread.quit();
        thread.wait();
    }
    // Only posts the call and returns, so tests have to wait for finished or canceled to change.
    // The method is looked up by name at run time, so the name and both argument types have to
    // match loadModels exactly.
    void request(const QStringList& files)
    {
        QMetaObject::invokeMethod(loader, "loadModels", Qt::QueuedConnection, Q_ARG(QStringList, files),
                                  Q_ARG(bool, false));
    }

    QThread thread;
    OrvoModelLoader* loader = nullptr;
    QObject receiver;
    QList<OrvoModelLoader::ModelInfo> finished;
    int canceled = 0;
};

TEST_F(LoaderOnThread, DeliversResultsThroughQueuedSignals)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("thread"));
    request({writeFile(dir, QStringLiteral("a.stl"), binaryStl(cubeFacets())), dir + QStringLiteral("/nope.stl")});
    // qWaitFor runs the event loop while it waits; the queued results could not arrive during a
    // plain sleep.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    const OrvoModelLoader::ModelInfo info = finished.first();
    ASSERT_EQ(info._items.size(), 2);
    EXPECT_TRUE(info._items[0]._loaded);
    EXPECT_FALSE(info._items[1]._loaded);
}

// The GUI thread's first draw of a large model only copies: its corner layout
// was made on the loader's thread, before the hand-over. A small one is left
// to the draw, which fills it in less time than the layout would hold memory.
TEST_F(LoaderOnThread, ALargeModelArrivesWithItsDrawLayoutMadeOnTheWorker)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("layout"));
    request({writeFile(dir, QStringLiteral("large.stl"), binaryStl(sphereFacets(150000))),
             writeFile(dir, QStringLiteral("small.stl"), binaryStl(cubeFacets()))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000));
    const OrvoModelLoader::ModelInfo info = finished.first();
    ASSERT_EQ(info._items.size(), 2);
    OrvoModelData* large = meshOf(info._items[0]._instance);
    OrvoModelData* small = meshOf(info._items[1]._instance);
    ASSERT_TRUE(large && small);
    EXPECT_TRUE(large->hasPreparedDrawData());
    EXPECT_FALSE(small->hasPreparedDrawData());
}

TEST_F(LoaderOnThread, CancelDuringTheWeldOfTheSecondFileStopsTheCall)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("cancel"));
    const QByteArray sphere = binaryStl(sphereFacets(600000));
    const QStringList files = {writeFile(dir, QStringLiteral("1.stl"), sphere), writeFile(dir, QStringLiteral("2.stl"), sphere),
                               writeFile(dir, QStringLiteral("3.stl"), sphere)};

    // The real progress bar shows where the job is; the weld of file 2 of 3 is stage 5 of 9.
    OrvoProgressBar bar;
    OrvoProgressBar::setInstance(&bar);
    int seenAtCancel = -1;
    QObject::connect(&bar, &QProgressBar::valueChanged, &bar, [&](int percent) {
        // Nine stages for three files make three per file, so file 2 covers stages 4 to 6 and its
        // weld is the fifth. In whole percents that is above 44 and up to 55. The check on
        // seenAtCancel keeps this to a single cancel.
        if (seenAtCancel < 0 && percent > 100 * 4 / 9 && percent <= 100 * 5 / 9) {
            seenAtCancel = percent;
            // Called directly and not queued: the worker is busy inside loadModels and would take
            // a queued call only after the load had ended.
            loader->cancel();
        }
    });
    request(files);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canceled > 0; }, 60000));
    EXPECT_GT(seenAtCancel, 0);
    // Delivers anything still queued, so a finished signal sent along with the cancel would be
    // counted below.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 0);

    // The next call starts with clear flags and runs normally.
    request({files[0]});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000));
    EXPECT_TRUE(finished.first()._items[0]._loaded);
    OrvoProgressBar::setInstance(nullptr);
}

// How the user's cancel reaches a running load.
struct CancelRoute {
    const char* name;
    std::function<void(OrvoModelLoader&)> cancel;
};

void PrintTo(const CancelRoute& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

const CancelRoute kCancelRoutes[] = {
    {"the loader's cancel", [](OrvoModelLoader& loader) { loader.cancel(); }},
    {"the importers' entry point", [](OrvoModelLoader&) { BaseImporter::setCanceled(true); }},
};

class CancelOfOneJob : public ::testing::TestWithParam<CancelRoute> {
protected:
    void TearDown() override
    {
        // This flag belongs to no single loader and would carry over into the next test. TearDown
        // also runs when an assertion has ended the test early.
        BaseImporter::setCanceled(false);
        OrvoProgressBar::setInstance(nullptr);
    }
};

// A mesh operation builds on its own thread with a loader of its own while the
// user's load is cancelled: the load still ends as cancelled, and the build is
// not stopped by the load's cancel.
TEST_P(CancelOfOneJob, SurvivesASynchronousBuildOnAnotherThread)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("jobs"));
    const QString big = writeFile(dir, QStringLiteral("big.stl"), binaryStl(sphereFacets(200000)));
    const QString cube = writeFile(dir, QStringLiteral("cube.stl"), binaryStl(cubeFacets()));

    // The load runs on this thread, so the bar sees its first report while the
    // load is under way, and the build runs to its end before the load goes on.
    OrvoProgressBar bar;
    OrvoProgressBar::setInstance(&bar);
    OrvoModelLoader loader;
    bool built = false;
    bool canceledOnce = false;
    QObject::connect(&bar, &QProgressBar::valueChanged, &bar, [&] {
        if (canceledOnce)
            return;
        // Set before the build, because progress reported meanwhile may enter this handler again
        // and must not start a second build.
        canceledOnce = true;
        GetParam().cancel(loader);
        std::thread operation([&] {
            OrvoModelLoader own;
            const spOrvoModelData mesh = own.loadModelFile(cube);
            int finished = 0;
            // Without a context object the lambda runs directly in the emitting thread, so the
            // count is up to date when the build call returns.
            QObject::connect(&own, &OrvoModelLoader::BoolOperateModelFinished, [&] { ++finished; });
            if (mesh)
                own.buildInstancesFromList({mesh}, {}, true);
            built = mesh && finished == 1;
        });
        operation.join();
    });
    QSignalSpy canceled(&loader, &OrvoModelLoader::taskCanceled);
    QSignalSpy finished(&loader, &OrvoModelLoader::loadModelFinished);
    loader.loadModels({big}, false);
    ASSERT_TRUE(canceledOnce);
    EXPECT_TRUE(built);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(finished.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Routes, CancelOfOneJob, ::testing::ValuesIn(kCancelRoutes),
                         CaseNames::byName);

TEST(OrvoModelLoader, LoadSceneAnswersEveryCall)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("scene"));
    OrvoModelLoader loader;
    QSignalSpy failed(&loader, &OrvoModelLoader::loadedFailed);
    loader.loadScene(writeFile(dir, QStringLiteral("s.oprj"), "scene text"));
    loader.loadScene(dir + QStringLiteral("/missing.oprj"));
    EXPECT_EQ(failed.count(), 2);
}

// Runs the call on its own thread; a read that blocks on a FIFO is released by
// a writer after the bound, so a regression fails instead of hanging.
bool finishesWithoutBlocking(const QString& fifo, const std::function<void()>& call)
{
    // The async policy is needed: with the default one the call may be deferred, and wait_for
    // would then never report it as ready.
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return true;
    // A non-blocking open for writing fails at once when nobody reads the FIFO. When a reader is
    // stuck there, the open lets it go on and the close gives it end of file.
    const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    // The call holds references to the caller's variables, so it has to be over before this
    // returns.
    done.wait();
    return false;
}

TEST(OrvoModelLoader, NonRegularFilesFailAloneWithoutBeingOpened)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("kinds"));
    // The names end in .stl so that the extension alone gives no reason to reject them.
    const QString fifo = dir + QStringLiteral("/pipe.stl");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString dangling = dir + QStringLiteral("/gone.stl");
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/nowhere.stl"), dangling));
    const QString folder = dir + QStringLiteral("/folder.stl");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString good = writeFile(dir, QStringLiteral("good.stl"), binaryStl(cubeFacets()));

    OrvoModelLoader loader;
    OrvoModelLoader::ModelInfo info;
    ASSERT_TRUE(finishesWithoutBlocking(fifo, [&] { info = runLoad(loader, {fifo, dangling, folder, good}); }));
    ASSERT_EQ(info._items.size(), 4);
    EXPECT_FALSE(info._items[0]._loaded);
    EXPECT_FALSE(info._items[1]._loaded);
    EXPECT_FALSE(info._items[2]._loaded);
    EXPECT_TRUE(info._items[3]._loaded);

    QSignalSpy failed(&loader, &OrvoModelLoader::loadedFailed);
    const QString fifoProject = dir + QStringLiteral("/pipe.oprj");
    ASSERT_EQ(::mkfifo(fifoProject.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(finishesWithoutBlocking(fifoProject, [&] { loader.loadScene(fifoProject); }));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(finishesWithoutBlocking(fifo, [&] { EXPECT_TRUE(loader.loadModelFile(fifo).isNull()); }));
}

}  // namespace

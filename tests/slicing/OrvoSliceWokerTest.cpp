/*
 * Slices small scenes whose layer counts, areas and volumes can be worked out independently, with
 * the worker on its own thread. A test puts models and support nodes into the scene, sliceSceneOf
 * queues a run, and the worker answers with sliceWorkFinished or sliceWorkFailed, which the test's
 * event loop delivers. Layers are cut at mid-height, so with 0.05 mm layers the first plane lies
 * at 0.025 mm. The later tests write meshes to STL files and load them, to check shells that are
 * wound the wrong way or overlap.
 */
#include "MeshFileHelpers.h"
#include "SlicingMeshHelpers.h"
#include "common/TestEnvironment.h"

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoModelLoader.h"
#include "core/OrvoAppFolders.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"
#include "slicing/OrvoCollectSliceInfoVisitor.h"
#include "slicing/OrvoLayerFilter.h"
#include "slicing/OrvoSliceWoker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTest>

#include "common/ThreadHold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace SlicingMeshes;

namespace {

// Stretch factors of 1 leave the model at its size, and no shrink value is set here, so contours
// come out as large as the mesh. Tests change single fields from this base.
Profile plainProfile(double thickness = 0.05)
{
    Profile p;
    p.thickness = thickness;
    p.offsetX = 1.0f;
    p.offsetY = 1.0f;
    p.offsetZ = 1.0f;
    p.bottomLayers = 3;
    p.exposure = 2000;
    p.exposureBottom = 30000;
    p.cooldown = 1000;
    p.cooldownBottom = 1000;
    p.speed = 300;
    p.speedBottom = 300;
    p.height = 6;
    p.heightBottom = 6;
    return p;
}

// What one run sent back.
struct Outcome
{
    // Counters rather than flags, so that a run that answers twice shows up as 2.
    int finished = 0;
    int failed = 0;
    int code = 0;
    SliceInfo info;
};

// Lets a test add cut entries of its own, the way the support nodes will.
class WorkerWithExtras : public OrvoSliceWoker
{
public:
    using OrvoSliceWoker::OrvoSliceWoker;
    QList<OrvoSliceCutEntry> extraSupports;
    bool cancelAfterCollecting = false;

protected:
    // Runs on the worker thread. The base class collects first, so the extra columns follow the
    // scene's own supports. The cancel falls at a fixed point, after the run has begun and before
    // the layers are cut, which makes the cancel test independent of timing.
    void collectEntries(const OrvoSliceScene& scene, OrvoCollectSliceInfoVisitor& visitor) override
    {
        OrvoSliceWoker::collectEntries(scene, visitor);
        visitor.supports.append(extraSupports);
        if (cancelAfterCollecting)
            cancel();
    }
};

// Owns the thread and the worker that runs on it. The worker is deleted by stopWorker and not by a
// parent, and makeWorker may be called again within a test to use another printer lookup; the
// scene in manager stays as it is.
class SliceWorker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry.setPrinterType(QStringLiteral("TOLK"));
        manager.setRootGroup(root);
        makeWorker();
    }

    void TearDown() override { stopWorker(); }

    // moveToThread has to be called from the thread the object lives in, which is this one as long
    // as the worker is new; from then on its queued calls run on the member thread.
    void makeWorker(OrvoSliceWoker::PrinterLookup printers = {})
    {
        stopWorker();
        worker = new WorkerWithExtras(&registry, std::move(printers));
        worker->moveToThread(&thread);
        thread.start();
    }

    // Once wait returns, nothing runs on the thread and the worker can be deleted from here. The
    // first call comes before any start, with a null worker, and does nothing.
    void stopWorker()
    {
        thread.quit();
        thread.wait();
        delete worker;
        worker = nullptr;
    }

    QSharedPointer<OrvoModelInstance> add(const IndexedMesh& mesh, int mirrorFlags = 0)
    {
        auto model = instance(mesh, mirrorFlags);
        auto record = spOrvoInstanceRecord::create();
        record->instance = model;
        record->sourcePath = QStringLiteral("/models/part.stl");
        manager.addInstances({record});
        return model;
    }

    // One run, its results received queued on this thread.
    Outcome slice(const Profile& profile)
    {
        Outcome outcome;
        // As the context of both connections, receiver makes them queued to this thread and ends
        // them when it is destroyed, so a later run cannot write to this outcome.
        QObject receiver;
        QObject::connect(worker, &OrvoSliceWoker::sliceWorkFinished, &receiver, [&](const SliceInfo& info) {
            ++outcome.finished;
            outcome.info = info;
        });
        QObject::connect(worker, &OrvoSliceWoker::sliceWorkFailed, &receiver, [&](int code) {
            ++outcome.failed;
            outcome.code = code;
        });
        worker->sliceSceneOf(manager, profile);
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.finished + outcome.failed > 0; }, 120000));
        // A second signal would be queued behind the first by now.
        QMetaObject::invokeMethod(worker, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
        return outcome;
    }

    // Listeners stay registered for the registry's life, so each test has its own.
    OrvoCurrentPrinterType registry;
    QThread thread;
    OrvoModelInstanceManager manager;
    QSharedPointer<OrvoGroup> root = QSharedPointer<OrvoGroup>::create();
    WorkerWithExtras* worker = nullptr;
};

// Outlines count positive and holes negative, so the sum is the area filled.
double layerArea(const LayerContours& layer)
{
    double sum = 0.0;
    for (const QPolygonF& polygon : layer)
        sum += OrvoLayerFilter::signedArea(polygon);
    return sum;
}

// An empty scene is a failure, unlike a model too flat to reach the first plane, which finishes
// with no layers.
TEST_F(SliceWorker, EmptySceneFailsWithNoModel)
{
    const Outcome out = slice(plainProfile());
    EXPECT_EQ(out.finished, 0);
    EXPECT_EQ(out.failed, 1);
    EXPECT_EQ(out.code, OrvoSliceWoker::NoModel);
}

// 10 mm at 0.05 mm are 200 layers, and 10 × 10 × 10 mm are 1000 mm³, which is 1 mL.
TEST_F(SliceWorker, TenMillimetreCubeGivesTwoHundredLayersAndOneMillilitre)
{
    add(box({-5, -5, 0}, {5, 5, 10}));
    const Outcome out = slice(plainProfile());
    ASSERT_EQ(out.finished, 1);
    EXPECT_EQ(out.failed, 0);
    EXPECT_EQ(out.info.layerCount, 200);
    EXPECT_EQ(out.info.layers.size(), 200);
    EXPECT_NEAR(out.info.volume, 1.0f, 5e-4f);
    EXPECT_FLOAT_EQ(out.info.maxZ, 10.0f);
    EXPECT_FALSE(out.info.emptyLayerFound);
    EXPECT_EQ(out.info.emptyLayerZ, 0.0);
    EXPECT_GT(out.info.printTime, 0);
    for (const LayerContours& layer : out.info.layers)
        ASSERT_EQ(layer.size(), 1);
    EXPECT_EQ(QMetaType::fromName("SliceInfo"), QMetaType::fromType<SliceInfo>());
}

struct HeightCase
{
    const char* name;
    QVector3D lo, hi;
    float offsetZ;
    int layers;
    float maxZ;
    bool emptyLayer;
};

void PrintTo(const HeightCase& c, std::ostream* os)
{
    *os << c.name;
}

class SliceHeights : public SliceWorker, public ::testing::WithParamInterface<HeightCase>
{
};

TEST_P(SliceHeights, LayerCountFollowsTheSlicingHeight)
{
    const HeightCase& c = GetParam();
    add(box(c.lo, c.hi));
    Profile p = plainProfile();
    p.offsetZ = c.offsetZ;
    const Outcome out = slice(p);
    ASSERT_EQ(out.finished, 1);
    EXPECT_EQ(out.info.layerCount, c.layers);
    EXPECT_EQ(out.info.layers.size(), c.layers);
    EXPECT_NEAR(out.info.maxZ, c.maxZ, 1e-4f);
    EXPECT_EQ(out.info.emptyLayerFound, c.emptyLayer);
    if (c.emptyLayer) {
        // The first empty layer is reported by its cutting plane, half a thickness above the tray.
        EXPECT_DOUBLE_EQ(out.info.emptyLayerZ, 0.025);
    }
    if (c.layers == 0) {
        EXPECT_EQ(out.info.volume, 0.0f);
    }
}

// The counts follow from planes at 0.025, 0.075 and so on. A top at 0.02 lies below the first
// plane and gives none; 200 mm is cut off at the printer's 180 mm, 180 / 0.05 = 3600; 10 mm
// stretched by 1.1 is 11 mm, or 220 layers. The lifted model still counts its layers from the
// tray, 10 / 0.05 = 200.
const HeightCase kHeights[] = {
    {"TopBelowHalfThicknessGivesNoLayers", {0, 0, 0}, {5, 5, 0.02f}, 1.0f, 0, 0.02f, false},
    {"TallerThanThePrinterStopsAtItsHeight", {-5, -5, 0}, {5, 5, 200}, 1.0f, 3600, 180.0f, false},
    {"StretchedBy1Point1", {-5, -5, 0}, {5, 5, 10}, 1.1f, 220, 11.0f, false},
    {"NonPositiveStretchCountsAsOne", {-5, -5, 0}, {5, 5, 10}, 0.0f, 200, 10.0f, false},
    {"LiftedModelLeavesTheFirstLayerEmpty", {-5, -5, 5}, {5, 5, 10}, 1.0f, 200, 10.0f, true},
};

INSTANTIATE_TEST_SUITE_P(Table, SliceHeights, ::testing::ValuesIn(kHeights),
                         [](const ::testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

// 10 × 10 × 11 mm give 1.1 mL. With the layer count stretched but the mesh cut unstretched, the
// top 20 layers would be empty and the volume 1.0.
TEST_F(SliceWorker, StretchedModelIsCutInTheStretchedFrame)
{
    add(box({-5, -5, 0}, {5, 5, 10}));
    Profile p = plainProfile();
    p.offsetZ = 1.1f;
    const Outcome out = slice(p);
    ASSERT_EQ(out.finished, 1);
    EXPECT_NEAR(out.info.volume, 1.1f, 5e-4f);
}

struct RefusalCase
{
    const char* name;
    double thickness;
    OrvoPrinterProperty printer;
    float offsetX = 1.0f;
    float offsetY = 1.0f;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Width and height are in pixels, z in mm and pixel in µm.
OrvoPrinterProperty printer(int width, int height, int z, float pixel)
{
    OrvoPrinterProperty p;
    p.type = QStringLiteral("TOLK");
    p.width = width;
    p.height = height;
    p.z = z;
    p.pixelSize = pixel;
    return p;
}

class SliceRefusal : public SliceWorker, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(SliceRefusal, RefusesBeforeSlicing)
{
    const RefusalCase& c = GetParam();
    const OrvoPrinterProperty record = c.printer;
    // The lookup ignores the type it is asked for and returns this record. The record is captured
    // by value because the call may come on the worker thread.
    makeWorker([record](const QString&) { return record; });
    add(box({-5, -5, 0}, {5, 5, 10}));
    Profile profile = plainProfile(c.thickness);
    profile.offsetX = c.offsetX;
    profile.offsetY = c.offsetY;
    const Outcome out = slice(profile);
    EXPECT_EQ(out.finished, 0);
    ASSERT_EQ(out.failed, 1);
    EXPECT_EQ(out.code, OrvoSliceWoker::InvalidSettings);
    // The worker is still good for a sound request.
    makeWorker();
    // The unchanged scene slices with a plain profile and no lookup of its own, so the refusal
    // came from the settings and not from the model.
    const Outcome next = slice(plainProfile());
    EXPECT_EQ(next.finished, 1);
}

const OrvoPrinterProperty kTolk = printer(3840, 2400, 180, 50);

// NaN fails every ordered comparison, so a test for values of zero or less would let it through.
// 1e-300 is positive, yet adding it to a height of ordinary size leaves that height unchanged, so
// the cutting plane would not move up.
const RefusalCase kRefusals[] = {
    {"ZeroThickness", 0.0, kTolk},
    {"NegativeThickness", -0.05, kTolk},
    {"NaNThickness", std::numeric_limits<double>::quiet_NaN(), kTolk},
    {"ThicknessTooSmallToMove", 1e-300, kTolk},
    {"UnknownPrinterEmptyRecord", 0.05, OrvoPrinterProperty()},
    {"ZeroWidth", 0.05, printer(0, 2400, 180, 50)},
    {"ZeroHeight", 0.05, printer(3840, 0, 180, 50)},
    {"ZeroBuildHeight", 0.05, printer(3840, 2400, 0, 50)},
    {"ZeroPixelSize", 0.05, printer(3840, 2400, 180, 0)},
    // What a profile without the two attributes reads as.
    {"ZeroOffsetX", 0.05, kTolk, 0.0f, 1.0f},
    {"ZeroOffsetY", 0.05, kTolk, 1.0f, 0.0f},
    {"NaNOffsetX", 0.05, kTolk, std::numeric_limits<float>::quiet_NaN(), 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Table, SliceRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// An empty name means that none of the three values stands in the way. Thickness is looked at
// first, so with all three at zero it is the one named. A factor of -1 passes: it is zero that is
// turned down here, not a negative factor.
TEST(SliceWorkerSettings, TheProfileValueThatCannotSliceIsNamed)
{
    const struct
    {
        double thickness;
        float offsetX, offsetY;
        const char* value;
    } cases[] = {{0.05, 1.0f, 1.0f, ""},         {0.0, 1.0f, 1.0f, "thickness"}, {0.05, 0.0f, 1.0f, "offset_x"},
                 {0.05, 1.0f, 0.0f, "offset_y"}, {0.0, 0.0f, 0.0f, "thickness"}, {0.05, -1.0f, 1.0f, ""}};
    for (const auto& c : cases) {
        Profile p = plainProfile(c.thickness);
        p.offsetX = c.offsetX;
        p.offsetY = c.offsetY;
        EXPECT_EQ(OrvoSliceWoker::unusableProfileValue(p), QString::fromLatin1(c.value))
            << c.thickness << " " << c.offsetX << " " << c.offsetY;
    }
}

// Goes through the real catalogue, to check that whatever record it returns for an unknown name is
// refused and not sliced with.
TEST_F(SliceWorker, CatalogueRecordOfAnUnknownTypeIsRefused)
{
    makeWorker([](const QString&) {
        return OrvoPrinterConfigManager::instance()->getPrinterProperty(QStringLiteral("NO SUCH PRINTER"));
    });
    add(box({-5, -5, 0}, {5, 5, 10}));
    const Outcome out = slice(plainProfile());
    ASSERT_EQ(out.failed, 1);
    EXPECT_EQ(out.code, OrvoSliceWoker::InvalidSettings);
}

TEST_F(SliceWorker, FileNameIsTheLastNameAnnounced)
{
    manager.addNameChangedListener(worker);
    add(box({-5, -5, 0}, {5, 5, 1}));
    manager.setSceneFileName(QStringLiteral("/jobs/first.oprj"));
    manager.setSceneFileName(QStringLiteral("/jobs/second.oprj"));
    const Outcome out = slice(plainProfile());
    ASSERT_EQ(out.finished, 1);
    EXPECT_TRUE(out.info.fileName.contains(QStringLiteral("second")));
    // Kept for the next run.
    EXPECT_EQ(slice(plainProfile()).info.fileName, out.info.fileName);
}

TEST_F(SliceWorker, CancelEndsTheRunWithFiveAndTheNextRunWorks)
{
    const auto model = add(box({-5, -5, 0}, {5, 5, 10}));
    worker->cancelAfterCollecting = true;
    const Outcome cancelled = slice(plainProfile());
    EXPECT_EQ(cancelled.finished, 0);
    ASSERT_EQ(cancelled.failed, 1);
    EXPECT_EQ(cancelled.code, OrvoSliceWoker::Canceled);
    worker->cancelAfterCollecting = false;
    const Outcome next = slice(plainProfile());
    EXPECT_EQ(next.finished, 1);
    EXPECT_EQ(next.info.layerCount, 200);
    // The mesh's own scratch marks are never left set.
    auto* data = static_cast<OrvoModelData*>(model->getChild(0u).data());
    for (const OrvoEdgeRecord& record : *data->getEdgeTopology())
        ASSERT_EQ(record.visited, 0);
}

// The user edits while the run waits behind another job on the worker's
// thread: the run slices the scene as it was when it was asked for.
TEST_F(SliceWorker, ARunSlicesTheSceneAsItWasWhenAskedFor)
{
    const auto model = add(box({-5, -5, 0}, {5, 5, 10}));
    // Holds the worker's thread, so the edits below come after the request and before the run
    // starts.
    ThreadHold busy(worker);
    Outcome outcome;
    QObject receiver;
    QObject::connect(worker, &OrvoSliceWoker::sliceWorkFinished, &receiver, [&](const SliceInfo& info) {
        ++outcome.finished;
        outcome.info = info;
    });
    QObject::connect(worker, &OrvoSliceWoker::sliceWorkFailed, &receiver, [&](int) { ++outcome.failed; });
    worker->sliceSceneOf(manager, plainProfile());
    // With this edit the model would be 30 mm high and give 600 layers, and with the next box 800;
    // 200 layers show that neither reached the run.
    model->setScale(QVector3D(1, 1, 3));
    add(box({20, 20, 0}, {30, 30, 40}));
    busy.release();
    // Edits go on while it slices.
    for (int i = 0; i < 50 && outcome.finished + outcome.failed == 0; ++i) {
        model->setPosition(QVector3D(float(i), 0, 0));
        QTest::qWait(2);
    }
    // May come while the run is still cutting, so the run must not depend on the instances staying
    // in the manager.
    manager.removeInstances(manager.instanceRecordList());
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.finished + outcome.failed > 0; }, 60000));
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_EQ(outcome.info.layerCount, 200) << "10 mm at 0.05 mm, as the scene was";
}

TEST_F(SliceWorker, CancelFromThisThreadStopsARunningSlice)
{
    add(bumpySphere(200, 400));
    Outcome outcome;
    QObject receiver;
    QObject::connect(worker, &OrvoSliceWoker::sliceWorkFinished, &receiver, [&](const SliceInfo&) {
        ++outcome.finished;
    });
    QObject::connect(worker, &OrvoSliceWoker::sliceWorkFailed, &receiver, [&](int code) {
        ++outcome.failed;
        outcome.code = code;
    });
    worker->sliceSceneOf(manager, plainProfile());
    // A run clears the flag when it starts, so keep raising it until the answer comes.
    QElapsedTimer clock;
    clock.start();
    while (outcome.finished + outcome.failed == 0 && clock.elapsed() < 60000) {
        worker->cancel();
        QTest::qWait(1);
    }
    QMetaObject::invokeMethod(worker, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.finished, 0);
    ASSERT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.code, OrvoSliceWoker::Canceled);
    // 0.5 mm layers give this run a tenth of the layers of the one before. It also shows that the
    // flag, raised until the end, does not reach the next run.
    const Outcome next = slice(plainProfile(0.5));
    EXPECT_EQ(next.finished, 1);
    EXPECT_EQ(next.failed, 0);
}

TEST_F(SliceWorker, CancelBeforeARunIsCleared)
{
    add(box({-5, -5, 0}, {5, 5, 10}));
    worker->cancel();
    EXPECT_EQ(slice(plainProfile()).finished, 1);
}

// A cancel that comes while the request still waits in the worker's queue
// ends that request; the request after the cancel runs.
TEST_F(SliceWorker, CancelOfAQueuedRequestEndsItWithFiveAndTheNextRuns)
{
    add(box({-5, -5, 0}, {5, 5, 10}));
    Outcome outcome;
    QList<int> order;
    QObject receiver;
    QObject::connect(worker, &OrvoSliceWoker::sliceWorkFinished, &receiver, [&](const SliceInfo&) {
        ++outcome.finished;
        order.append(0);
    });
    QObject::connect(worker, &OrvoSliceWoker::sliceWorkFailed, &receiver, [&](int code) {
        ++outcome.failed;
        order.append(code);
    });
    // The worker thread is held, so the request is still queued when the cancel comes.
    QSemaphore held;
    QSemaphore release;
    // The first semaphore tells this thread that the job is running, the second keeps it there
    // until the requests and the cancel have been made.
    QMetaObject::invokeMethod(worker, [&] {
        held.release();
        release.acquire();
    });
    held.acquire();
    worker->sliceSceneOf(manager, plainProfile());
    worker->cancel();
    // Asked for after the cancel, so it has to run, although it waits in the same queue as the
    // cancelled one.
    worker->sliceSceneOf(manager, plainProfile());
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 60000));
    EXPECT_EQ(order, (QList<int>{OrvoSliceWoker::Canceled, 0}));
}

TEST_F(SliceWorker, FreeSpaceIsAskedAtTheTemporaryFolder)
{
    QString asked;
    worker->setFreeSpaceQuery([&asked](const QString& path) {
        asked = path;
        return quint64(39);
    });
    // 2^20 half-edges need 40 MiB.
    add(bumpySphere(300, 600));
    const Outcome out = slice(plainProfile(0.5));
    ASSERT_EQ(out.failed, 1);
    EXPECT_EQ(out.code, OrvoSliceWoker::NotEnoughDiskSpace);
    EXPECT_EQ(asked, getDir(QStringLiteral("CREATE_DIR")));
    // The need steps from 0 to 40 MiB at exactly 2^20 half-edges, which is 40 bytes for each. The
    // 39 returned by the query above is one short of it.
    EXPECT_EQ(OrvoSliceWoker::requiredFreeSpaceMB(1048575), 0u);
    EXPECT_EQ(OrvoSliceWoker::requiredFreeSpaceMB(1048576), 40u);
}

// Signed area of the section at z straight from the triangles.
double bruteForceArea(const IndexedMesh& mesh, double z)
{
    double area = 0.0;
    for (const auto& t : mesh.triangles()) {
        QList<QPointF> points;
        for (int k = 0; k < 3; ++k) {
            const QVector3D& a = t[std::size_t(k)];
            const QVector3D& b = t[std::size_t((k + 1) % 3)];
            const double lo = std::min(a.z(), b.z());
            const double hi = std::max(a.z(), b.z());
            // The range is half open: where the outline passes through a corner on the plane, one
            // of the two edges counts it and not both, and an edge lying in the plane has lo == hi
            // and is skipped. So a triangle gives no points or two, and the division below is not
            // by zero.
            if (!(lo <= z && z < hi))
                continue;
            const double s = (z - a.z()) / (double(b.z()) - a.z());
            points.append(QPointF(a.x() + (b.x() - a.x()) * s, a.y() + (b.y() - a.y()) * s));
        }
        if (points.size() != 2)
            continue;
        const QVector3D n = QVector3D::crossProduct(t[1] - t[0], t[2] - t[0]);
        QPointF p = points[0];
        QPointF q = points[1];
        // Along the section the solid lies on the left.
        if ((q.x() - p.x()) * -n.y() + (q.y() - p.y()) * n.x() < 0)
            std::swap(p, q);
        // Each segment adds its part of the shoelace sum. The segments need not be joined into
        // loops first, since the sum does not depend on their order; holes run the other way round
        // and subtract.
        area += 0.5 * (p.x() * q.y() - q.x() * p.y());
    }
    return area;
}

struct AreaCase
{
    const char* name;
    // A function rather than a mesh, so the mesh is built when its test runs and not when the
    // program starts.
    std::function<IndexedMesh()> mesh;
};

void PrintTo(const AreaCase& c, std::ostream* os)
{
    *os << c.name;
}

class SliceAreas : public SliceWorker, public ::testing::WithParamInterface<AreaCase>
{
};

TEST_P(SliceAreas, NetAreaPerLayerMatchesATriangleCut)
{
    IndexedMesh mesh = GetParam().mesh();
    mesh.dropToTray();
    add(mesh);
    const double thickness = 0.1;
    const Outcome out = slice(plainProfile(thickness));
    ASSERT_EQ(out.finished, 1);
    double volume = 0.0;
    for (int i = 0; i < out.info.layerCount; ++i) {
        const double z = thickness / 2 + i * thickness;
        const double expected = bruteForceArea(mesh, z);
        volume += expected * thickness;
        // Cut points within 0.03 mm of each other merge, so grazing layers lose a sliver.
        EXPECT_NEAR(layerArea(out.info.layers[i]), expected, 0.05 + 1e-3 * expected) << "layer " << i;
    }
    EXPECT_NEAR(out.info.volume, volume / 1000.0, 1e-3 * volume / 1000.0);
}

// The torus gives rings, so its layers hold an outline and a hole and the net area depends on the
// hole's sign.
const AreaCase kAreas[] = {
    {"BumpySphere", [] { return bumpySphere(90, 120); }},
    {"Torus", [] { return torus(20, 5, 90, 40); }},
};

INSTANTIATE_TEST_SUITE_P(Table, SliceAreas, ::testing::ValuesIn(kAreas),
                         [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

// A column under the model, handed in the way the support nodes will be.
OrvoSliceCutEntry column(float half, float top)
{
    return entry(box({-half, -half, 0}, {half, half, top}));
}

// The model spans 2 to 4 mm, so there are 80 layers although the thin column reaches 100 mm:
// supports do not raise the layer count. MirrorX turns the winding of the mesh over, and the
// erosion still has to go inwards.
TEST_F(SliceWorker, SupportContoursFollowTheModelsAndAreNeverEroded)
{
    add(box({-5, -5, 2}, {5, 5, 4}), OrvoModelInstance::MirrorX);
    worker->extraSupports = {column(1, 2.2f), column(0.5f, 100.0f)};
    Profile p = plainProfile();
    p.shrinkOut = 0.1;
    p.shrinkOutBottom = 0.1;
    const Outcome out = slice(p);
    ASSERT_EQ(out.finished, 1);
    ASSERT_EQ(out.info.layerCount, 80);
    // Under the model: the columns only, at their full size; the thin one
    // stands inside the thick one, so their union is the thick one.
    const LayerContours& low = out.info.layers[10];
    ASSERT_EQ(low.size(), 1);
    EXPECT_NEAR(low[0].boundingRect().width(), 2.0, 1e-5);
    // Where both meet: the eroded model first, then the columns.
    const LayerContours& both = out.info.layers[42];
    ASSERT_EQ(both.size(), 2);
    // 10 mm less 0.1 mm on either side; the columns keep their 2 mm.
    EXPECT_NEAR(both[0].boundingRect().width(), 9.8, 1e-5);
    EXPECT_NEAR(both[1].boundingRect().width(), 2.0, 1e-5);
    for (const QPolygonF& polygon : both)
        EXPECT_GT(OrvoLayerFilter::signedArea(polygon), 0.0f);
    EXPECT_FALSE(out.info.emptyLayerFound);
    // Volume: what the layers fill. The thin column stands inside the thick
    // one and both inside the model where they meet it, so each place counts once.
    const double expected = (2.0 * 4.0 + 2.0 * 9.8 * 9.8) / 1000.0;
    EXPECT_NEAR(out.info.volume, expected, 1e-4);
}

// Layers are counted from the models, up to 4 mm here, so a support from 30 to 40 mm meets no
// cutting plane.
TEST_F(SliceWorker, SupportAboveTheLastLayerAddsNothing)
{
    add(box({-5, -5, 0}, {5, 5, 4}));
    OrvoSliceCutEntry high = entry(box({-1, -1, 30}, {1, 1, 40}));
    worker->extraSupports = {high};
    const Outcome out = slice(plainProfile());
    ASSERT_EQ(out.finished, 1);
    ASSERT_EQ(out.info.layerCount, 80);
    for (const LayerContours& layer : out.info.layers)
        ASSERT_EQ(layer.size(), 1);
}

TEST_F(SliceWorker, HiddenModelsAreNotSliced)
{
    auto low = add(box({-5, -5, 0}, {5, 5, 4}));
    auto record = manager.recordOf(low.data());
    add(box({10, -5, 0}, {20, 5, 4}));
    manager.hideInstances({record});
    const Outcome out = slice(plainProfile());
    ASSERT_EQ(out.finished, 1);
    EXPECT_NEAR(out.info.volume, 0.4f, 1e-3f);
}

// Support part nodes in a group under the scene root, as generation leaves them.
spOrvoGroup supportGroupOf(const QList<spOrvoSupportInstance>& parts)
{
    auto group = spOrvoGroup::create();
    for (const spOrvoSupportInstance& part : parts)
        group->addChild(part);
    return group;
}

TEST_F(SliceWorker, SupportNodesAreSlicedInTheStretchedFrameAndReachTheModel)
{
    add(box({-5, -5, 5}, {5, 5, 7}));
    OrvoGeneralSupportFactory1 factory;
    // A column from just inside the model's underside down to the tray.
    root->addChild(supportGroupOf({factory.createBody(0, {0, 0, 5.2f}, {0, 0, 0}, 1.0f)}));
    Profile p = plainProfile();
    p.offsetZ = 1.1f;
    const Outcome out = slice(p);
    ASSERT_EQ(out.finished, 1);
    // Stretched like the model, the column meets it at 5.5: no layer between
    // the tray and the model's top is empty.
    EXPECT_FALSE(out.info.emptyLayerFound) << out.info.emptyLayerZ;
    ASSERT_GT(out.info.layerCount, 112);
    const LayerContours& justBelowTheModel = out.info.layers[108];  // z about 5.4
    ASSERT_EQ(justBelowTheModel.size(), 1);
    EXPECT_NEAR(justBelowTheModel[0].boundingRect().width(), 2.0, 0.1);
}

TEST_F(SliceWorker, OverlappingSupportPartsAreOneContourCountedOnce)
{
    add(box({-5, -5, 5}, {5, 5, 7}));
    OrvoGeneralSupportFactory1 factory;
    const spOrvoSupportInstance a = factory.createBody(0, {0, 0, 5.2f}, {0, 0, 0}, 1.0f);
    const spOrvoSupportInstance b = factory.createBody(0, {0.5f, 0, 5.2f}, {0.5f, 0, 0}, 1.0f);
    root->addChild(supportGroupOf({a, b}));
    const Outcome both = slice(plainProfile());
    ASSERT_EQ(both.finished, 1);
    // Layer 40 is cut at 2.025 mm, below the model, so it holds support contours alone.
    const LayerContours& layer = both.info.layers[40];
    ASSERT_EQ(layer.size(), 1) << "the two sections are one filled region";
    const double united = OrvoLayerFilter::signedArea(layer[0]);
    root->removeChildren(1, 1);
    root->addChild(supportGroupOf({a}));
    const Outcome one = slice(plainProfile());
    ASSERT_EQ(one.finished, 1);
    const double single = OrvoLayerFilter::signedArea(one.info.layers[40][0]);
    // Two circles of radius 1 mm set 0.5 mm apart cover about 4.13 mm², 1.3 times a single one.
    // Counting the overlap twice would give a factor of 2.
    EXPECT_GT(united, single * 1.2);
    EXPECT_LT(united, single * 1.8) << "the overlap counts once";
    // The volume counts the union too.
    EXPECT_NEAR(both.info.volume - one.info.volume, (united - single) * 5.0 / 1000.0, 2e-4);
}

// A part that cannot be cut ends the run, though the model and the other part are sound; leaving
// it out silently would print a model without part of its support.
TEST_F(SliceWorker, SupportPartWithoutAMeshStopsTheSlice)
{
    add(box({-5, -5, 5}, {5, 5, 7}));
    OrvoGeneralSupportFactory1 factory;
    auto broken = spOrvoSupportInstance::create();
    broken->addChild(QSharedPointer<OrvoSupportData>::create());
    root->addChild(supportGroupOf({factory.createBody(0, {0, 0, 5.2f}, {0, 0, 0}, 1.0f), broken}));
    const Outcome out = slice(plainProfile());
    EXPECT_EQ(out.finished, 0);
    ASSERT_EQ(out.failed, 1);
    EXPECT_EQ(out.code, OrvoSliceWoker::SupportPartFailed);
}

// ---------------------------------------------------------------- shells read from mesh files

using Facets = std::vector<MeshFileHelpers::Facet>;

Facets facetsOf(const IndexedMesh& mesh)
{
    Facets facets;
    for (const auto& t : mesh.triangles())
        facets.push_back({t[0], t[1], t[2]});
    return facets;
}

Facets cubeAt(const QVector3D& lo, float size)
{
    return facetsOf(box(lo, lo + QVector3D(size, size, size)));
}

// Every facet wound the other way.
Facets turned(Facets facets)
{
    // Swapping two corners turns the facet's normal round and leaves its points where they were.
    for (MeshFileHelpers::Facet& f : facets)
        std::swap(f.b, f.c);
    return facets;
}

Facets joined(Facets a, const Facets& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Exactly the same points in the same order, not merely close.
bool sameLayers(const QList<LayerContours>& a, const QList<LayerContours>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (qsizetype j = 0; j < a[i].size(); ++j) {
            const QPolygonF& p = a[i][j];
            const QPolygonF& q = b[i][j];
            if (p.size() != q.size())
                return false;
            // Compares the coordinates one by one, since operator== of QPointF allows a small
            // difference.
            for (qsizetype k = 0; k < p.size(); ++k)
                if (p[k].x() != q[k].x() || p[k].y() != q[k].y())
                    return false;
        }
    }
    return true;
}

// Models loaded from STL files the way the program reads them.
class SliceMeshFiles : public SliceWorker
{
protected:
    void SetUp() override
    {
        SliceWorker::SetUp();
        dir = TestEnvironment::makeTempDir(QStringLiteral("shells"));
    }

    // The file's mesh, welded with its topology; the loader centres it, the
    // instance puts it back where the file has it, dropped onto the tray.
    QSharedPointer<OrvoModelInstance> addFile(const Facets& facets, const QString& name)
    {
        const QString path = MeshFileHelpers::writeFile(dir, name, MeshFileHelpers::binaryStl(facets));
        OrvoModelLoader loader;
        const spOrvoModelData data = loader.loadModelFile(path);
        EXPECT_TRUE(data) << name.toStdString();
        if (!data)
            return {};
        QVector3D lo = facets.front().a;
        QVector3D hi = lo;
        for (const MeshFileHelpers::Facet& f : facets)
            for (const QVector3D& v : {f.a, f.b, f.c}) {
                lo = QVector3D(std::min(lo.x(), v.x()), std::min(lo.y(), v.y()), std::min(lo.z(), v.z()));
                hi = QVector3D(std::max(hi.x(), v.x()), std::max(hi.y(), v.y()), std::max(hi.z(), v.z()));
            }
        auto model = QSharedPointer<OrvoModelInstance>::create();
        model->addChild(data);
        // A cube from 5 to 15 mm on all axes has its centre at 10; the instance goes to x = y = 10
        // and z = 10 - 5 = 5, which puts its underside at 0.
        model->setPosition((lo + hi) / 2.0f - QVector3D(0.0f, 0.0f, lo.z()));
        auto record = spOrvoInstanceRecord::create();
        record->instance = model;
        record->sourcePath = path;
        manager.addInstances({record});
        return model;
    }

    void clearScene()
    {
        // A copy: the manager's own list changes while it removes.
        const OrvoInstanceRecordList all = manager.instanceRecordList();
        manager.removeInstances(all);
    }

    QString dir;
};

// Compensation that tells an outline from a hole: the bottom layers of the
// dental profiles shrink by 0.3 mm, then 0.1 mm after a transition.
Profile compensatingProfile()
{
    Profile p = plainProfile(0.1);
    p.shrinkIn = 0.1;
    p.shrinkOut = 0.1;
    p.shrinkInBottom = 0.3;
    p.shrinkOutBottom = 0.3;
    p.bottomLayers = 3;
    p.transitionLayers = 2;
    return p;
}

struct InsideOutCase
{
    const char* name;
    std::function<Facets()> right;
    // The same solid with some or all of its shells wound the other way.
    std::function<Facets()> wrong;
    double volume;  // mL, before compensation
};

void PrintTo(const InsideOutCase& c, std::ostream* os)
{
    *os << c.name;
}

class InsideOutShells : public SliceMeshFiles, public ::testing::WithParamInterface<InsideOutCase>
{
};

// The two files hold the same points in facets of the same order and differ in winding alone, so
// equal results can be asked for to the last bit, volume included.
TEST_P(InsideOutShells, SliceExactlyLikeTheSameShellsTurnedRight)
{
    const InsideOutCase& c = GetParam();
    addFile(c.right(), QStringLiteral("right.stl"));
    const Outcome right = slice(compensatingProfile());
    clearScene();
    addFile(c.wrong(), QStringLiteral("wrong.stl"));
    const Outcome wrong = slice(compensatingProfile());
    ASSERT_EQ(right.finished, 1);
    ASSERT_EQ(wrong.finished, 1);
    // The lower bound catches shells lost in both runs, which comparing the runs with each other
    // would not.
    EXPECT_GT(right.info.volume, 0.8 * c.volume);
    EXPECT_LT(right.info.volume, c.volume);  // outlines shrink, holes widen
    EXPECT_EQ(wrong.info.volume, right.info.volume);
    EXPECT_FALSE(wrong.info.emptyLayerFound);
    EXPECT_EQ(wrong.info.layerCount, right.info.layerCount);
    EXPECT_TRUE(sameLayers(wrong.info.layers, right.info.layers));
    // Outlines counter-clockwise after compensation, in every layer.
    for (const LayerContours& layer : wrong.info.layers)
        ASSERT_GT(layerArea(layer), 0.0);
}

// The inner cube is wound inwards and so marks a cavity: 8000 - 1000 = 7000 mm³, or 7 mL.
// turned(hollowBox()) flips both shells, so the inner one still runs against the outer one.
Facets hollowBox()
{
    return joined(cubeAt({0, 0, 0}, 20), turned(cubeAt({5, 5, 5}, 10)));
}

Facets torusFacets()
{
    return facetsOf(torus(20, 5, 90, 40));
}

// The torus volume is 2π²Rr² with R = 20 and r = 5, about 9.87 mL. OneOfTwoShells has two cubes 10
// mm apart with one turned, so the direction has to be settled for each shell and not once per
// file.
const InsideOutCase kInsideOut[] = {
    {"Cube", [] { return cubeAt({0, 0, 0}, 10); }, [] { return turned(cubeAt({0, 0, 0}, 10)); }, 1.0},
    {"TorusWithItsHole", torusFacets, [] { return turned(torusFacets()); }, 2 * M_PI * M_PI * 20 * 25 / 1000.0},
    {"HollowBoxKeepsItsCavity", hollowBox, [] { return turned(hollowBox()); }, 7.0},
    {"OneOfTwoShells", [] { return joined(cubeAt({0, 0, 0}, 10), cubeAt({20, 0, 0}, 10)); },
     [] { return joined(cubeAt({0, 0, 0}, 10), turned(cubeAt({20, 0, 0}, 10))); }, 2.0},
};

INSTANTIATE_TEST_SUITE_P(Table, InsideOutShells, ::testing::ValuesIn(kInsideOut),
                         [](const ::testing::TestParamInfo<InsideOutCase>& info) { return std::string(info.param.name); });

struct OverlapCase
{
    const char* name;
    Facets first;
    Facets second;
    double volume;  // mL the print fills
};

void PrintTo(const OverlapCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverlappingShells : public SliceMeshFiles, public ::testing::WithParamInterface<OverlapCase>
{
};

// Whether the two shells are two models or one file, the resin volume is
// what the layer images fill.
TEST_P(OverlappingShells, CountOnceInTheVolume)
{
    const OverlapCase& c = GetParam();
    // Both facet lists start at z = 0, so dropping each file onto the tray on its own does not
    // move them against each other.
    addFile(c.first, QStringLiteral("first.stl"));
    addFile(c.second, QStringLiteral("second.stl"));
    const Outcome models = slice(plainProfile());
    clearScene();
    addFile(joined(c.first, c.second), QStringLiteral("both.stl"));
    const Outcome oneFile = slice(plainProfile());
    ASSERT_EQ(models.finished, 1);
    ASSERT_EQ(oneFile.finished, 1);
    EXPECT_NEAR(models.info.volume, c.volume, 1e-4);
    EXPECT_NEAR(oneFile.info.volume, c.volume, 1e-4);
}

// The first pair shares 5 × 5 × 10 = 250 mm³, which leaves 2000 - 250 = 1750 mm³, or 1.75 mL. The
// nested cube is wound outwards like its host and adds nothing to the 8 mL, where the same cube
// wound inwards would be a cavity. Faces that touch share no volume, so both cubes count in full.
const OverlapCase kOverlaps[] = {
    {"OverlapByAQuarter", cubeAt({0, 0, 0}, 10), cubeAt({5, 5, 0}, 10), 1.75},
    {"NestedSolid", cubeAt({0, 0, 0}, 20), cubeAt({5, 5, 0}, 10), 8.0},
    {"TouchingFaces", cubeAt({0, 0, 0}, 10), cubeAt({10, 0, 0}, 10), 2.0},
};

INSTANTIATE_TEST_SUITE_P(Table, OverlappingShells, ::testing::ValuesIn(kOverlaps),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

}  // namespace

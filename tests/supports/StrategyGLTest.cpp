// Candidate points and placement of the generation strategy on the mesh
// table, checked against an exact oracle; and the same run on a worker thread
// in a context shared with a window's.
#include "SupportOracle.h"
#include "SupportShapes.h"
#include "SupportTestHelpers.h"
#include "SupportWorkerRun.h"

#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoCreateSupports.h"
#include "supports/OrvoProbeScope.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

using namespace supporttest;
using SupportShapes::IndexedMesh;

namespace {

using TableCase = SupportMeshCase;

// Holds the strategy together with the instance it works on, because setModelInstance() is handed
// only a raw pointer. Members are destroyed in reverse order of declaration, so the strategy goes
// before the instance; keep instance declared above strategy.
struct Generated
{
    spOrvoModelInstance instance;
    IndexedMesh mesh;
    std::unique_ptr<OrvoCreateSupportStrategy> strategy;
    OrvoSupportParam::Snapshot param;
};

// Runs the whole generation in its required order: world points, hang line points, their
// clustering, face points, placement. The context current on the calling thread is handed to the
// strategy, so one must be current before the call. A WorkStatus thrown by a step is not caught
// here and ends the calling test as a failure.
Generated generate(const IndexedMesh& mesh, const QString& name, float lift, int mirrorFlags, bool internal)
{
    Generated run;
    run.mesh = mesh;
    // A negative lift is loaded at height 0, so a lift of -1 becomes 0.0f; other lifts pass
    // unchanged.
    run.instance = loadInstance(mesh, name, lift < 0 ? 0.0f : lift, mirrorFlags);
    run.param = defaultParameters();
    run.param.internalSupport = internal;
    run.strategy = std::make_unique<OrvoCreateSupportStrategy>(run.param);
    OrvoCreateSupportStrategy& s = *run.strategy;
    s.setModelInstance(run.instance.data());
    s.setContext(QOpenGLContext::currentContext());
    s.collectWorldPoints();
    s.collectHangLinePoints();
    s.clusterHangLinePoints();
    s.generateFacePoints();
    s.placeSupports();
    return run;
}

class MeshTable : public ProbeGLFixture, public ::testing::WithParamInterface<TableCase>
{
};

// Checks both directions: each candidate must lie on a downward face, and together they must cover
// the overhang. The oracle is built from the loaded instance's mesh and world matrix instead of
// c.mesh(), so it judges the geometry as placed, with lift and mirroring applied.
TEST_P(MeshTable, CandidatesCoverTheOverhangAndLieOnIt)
{
    const TableCase& c = GetParam();
    const Generated run = generate(c.mesh(), QString::fromLatin1(c.name), c.lift, c.mirrorFlags, c.internal);
    const SupportOracle oracle(loadedMesh(*run.instance), worldOf(*run.instance));
    std::vector<QVector3D> candidates;
    for (const spOrvoFacePoint& p : run.strategy->candidatePoints()) {
        candidates.push_back(p->position);
        EXPECT_LT(oracle.distanceToDownwardFaces(p->position), 0.05)
            << p->position.x() << " " << p->position.y() << " " << p->position.z();
    }
    // The oracle gets the same overhang cosine, touch radius and spacing as the run, so the
    // expected coverage follows the defaults if they change.
    const SupportOracle::Coverage coverage =
        oracle.coverage(candidates, run.param.overhangCosine, run.param.touchRadius, run.param.spacing, c.internal);
    RecordProperty("coverage", std::to_string(coverage.share()));
    // One sample in a hundred may stay uncovered: with 2000 samples, 1980 covered still pass.
    EXPECT_GE(coverage.share(), 0.99) << coverage.covered << " of " << coverage.samples << " samples, "
                                      << candidates.size() << " candidates";
}

TEST_P(MeshTable, ChainsStartOnTheSurfaceAndHeadsRunFree)
{
    const TableCase& c = GetParam();
    const Generated run = generate(c.mesh(), QString::fromLatin1(c.name) + "place", c.lift, c.mirrorFlags, c.internal);
    const SupportOracle oracle(loadedMesh(*run.instance), worldOf(*run.instance));
    const float t = run.param.touchRadius;
    const float length = run.param.headLength;
    int heads = 0;
    for (const spOrvoSupportPoint& r : run.strategy->supportPoints()) {
        // Touch records are held to the surface itself, in any direction, while the candidates
        // above are measured against downward faces only.
        if (r->type == OrvoSupportPoint::TopTouch) {
            EXPECT_LE(oracle.distanceToSurface(r->startPoint), 0.01);
        }
        if (r->type != OrvoSupportPoint::TopHead)
            continue;
        ++heads;
        const QVector3D cPoint = r->startPoint;
        const QVector3D e = r->endPoint;
        // A head with no successor is the last record of its chain, so it must end exactly on the
        // tray at z = 0 and point straight up. It skips the length check below, since the tray may
        // end it before the full head length.
        if (r->successor.isNull()) {
            // Straight down onto the tray.
            EXPECT_EQ(e.z(), 0.0f);
            EXPECT_EQ(r->direction, QVector3D(0, 0, 1));
            continue;
        }
        EXPECT_NEAR((e - cPoint).length(), length, 1e-4f);
        // The direction runs from the end back to the start, towards the model: a head from (0, 0,
        // 10) to (0, 0, 8) has direction (0, 0, 1).
        EXPECT_NEAR(QVector3D::dotProduct((cPoint - e).normalized(), r->direction), 1.0f, 1e-4f);
        const QVector3D away = (e - cPoint).normalized();
        // The tested segment leaves out the first touch radius after the start, where the head is
        // allowed to meet the model. From there to the end it must be clear.
        EXPECT_FALSE(oracle.segmentMeetsModel(cPoint + t * away, e))
            << cPoint.x() << " " << cPoint.y() << " " << cPoint.z();
    }
    // Without this, a run that placed no heads would pass, as the loop would check nothing.
    EXPECT_GT(heads, 0);
}

// The case names become part of the test names, so GoogleTest needs them unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, MeshTable, ::testing::ValuesIn(supportMeshTable()),
                         [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

class PlacementGL : public ProbeGLFixture
{
};

// With the underside 1.5 above the tray, the heads reach the tray themselves: each is 1.5 long,
// and no body, joint or foot record may appear.
TEST_F(PlacementGL, LowPlateStandsItsHeadsOnTheTray)
{
    const Generated run = generate(SupportShapes::plate(10, 10, 1), "lowplate", 1.5f, 0, false);
    ASSERT_FALSE(run.strategy->supportPoints().isEmpty());
    for (const spOrvoSupportPoint& r : run.strategy->supportPoints()) {
        EXPECT_TRUE(r->type == OrvoSupportPoint::TopTouch || r->type == OrvoSupportPoint::TopHead);
        if (r->type == OrvoSupportPoint::TopHead) {
            EXPECT_NEAR(r->length, 1.5f, 1e-4f);
        }
    }
}

// Candidates are still found at a height of 0.3, so it is the placement step that drops them, not
// the collection.
TEST_F(PlacementGL, PointBelowTheTouchRadiusGetsNothing)
{
    const Generated run = generate(SupportShapes::plate(10, 10, 1), "flatplate", 0.3f, 0, false);
    EXPECT_FALSE(run.strategy->candidatePoints().isEmpty());
    EXPECT_TRUE(run.strategy->supportPoints().isEmpty());
}

// Two plates one above the other, 1 mm apart: the upper one's heads would run
// into the lower one, so only the lower one is supported.
TEST_F(PlacementGL, BlockedHeadsAreLeftOut)
{
    IndexedMesh mesh = SupportShapes::plate(10, 10, 1);
    IndexedMesh upper = MeshFileHelpers::cubeMesh(QVector3D(-5, -5, 1.5f), QVector3D(5, 5, 2.5f));
    // Taken before the second mesh is appended: its indices count from 0 and must be shifted past
    // the vertices already there. After 8 vertices, index 2 becomes 10.
    const unsigned base = unsigned(mesh.vertices.size());
    mesh.vertices.append(upper.vertices);
    for (unsigned i : upper.indices)
        mesh.indices.append(base + i);
    const Generated run = generate(mesh, "stacked", 5.0f, 0, true);
    int lower = 0;
    for (const spOrvoSupportPoint& r : run.strategy->supportPoints()) {
        if (r->type != OrvoSupportPoint::TopTouch)
            continue;
        // The lift puts the lowest underside at z = 5, so a touch on the upper plate would lie
        // higher and fail here.
        EXPECT_NEAR(r->startPoint.z(), 5.0f, 1e-3f);
        ++lower;
    }
    EXPECT_GT(lower, 0);
}

// Two boxes overlapping without a union: the hidden bottom of the upper box
// lies inside the lower box 1 mm above its bottom, so its probes see that
// bottom from inside and are skipped.
TEST_F(PlacementGL, ProbesStartingInsideAreSkipped)
{
    IndexedMesh mesh = MeshFileHelpers::cubeMesh(QVector3D(-10, -10, 0), QVector3D(10, 10, 10));
    IndexedMesh upper = MeshFileHelpers::cubeMesh(QVector3D(-5, -5, 1), QVector3D(5, 5, 11));
    const unsigned base = unsigned(mesh.vertices.size());
    mesh.vertices.append(upper.vertices);
    for (unsigned i : upper.indices)
        mesh.indices.append(base + i);
    const Generated run = generate(mesh, "overlap", 5.0f, 0, true);
    bool hiddenCandidate = false;
    // The lift of 5 moves the hidden bottom from z = 1 to z = 6. Finding a candidate there proves
    // that the point reached placement, so its absence among the touches below is a result of the
    // skipping.
    for (const spOrvoFacePoint& p : run.strategy->candidatePoints())
        hiddenCandidate = hiddenCandidate || std::fabs(p->position.z() - 6.0f) < 1e-3f;
    EXPECT_TRUE(hiddenCandidate);
    int touches = 0;
    for (const spOrvoSupportPoint& r : run.strategy->supportPoints()) {
        if (r->type != OrvoSupportPoint::TopTouch)
            continue;
        EXPECT_NEAR(r->startPoint.z(), 5.0f, 1e-3f);
        ++touches;
    }
    EXPECT_GT(touches, 0);
}

// The first three steps run before the cancel, so the later ones have points to work on and cannot
// end early for lack of input. The flag stays set, and each step called after it must throw
// Cancelled on its own.
TEST_F(PlacementGL, CancelEndsGeneration)
{
    const spOrvoModelInstance instance = loadInstance(MeshFileHelpers::sphereMesh(4000, 10), "cancelled", 5);
    OrvoCreateSupportStrategy strategy(defaultParameters());
    strategy.setModelInstance(instance.data());
    strategy.collectWorldPoints();
    strategy.collectHangLinePoints();
    strategy.clusterHangLinePoints();
    ASSERT_FALSE(strategy.candidatePoints().isEmpty());
    strategy.setCancel(1);
    // Each lambda has its own type, so they are wrapped in std::function to give the list a single
    // element type.
    for (const auto& step : {std::function<void()>([&] { strategy.collectWorldPoints(); }),
                             std::function<void()>([&] { strategy.collectHangLinePoints(); }),
                             std::function<void()>([&] { strategy.generateFacePoints(); }),
                             std::function<void()>([&] { strategy.placeSupports(); })}) {
        try {
            step();
            ADD_FAILURE() << "a step ran on";
        } catch (OrvoCreateSupports::WorkStatus status) {
            EXPECT_EQ(status, OrvoCreateSupports::Cancelled);
        }
    }
}

TEST_F(PlacementGL, MissingShaderStopsGeneration)
{
    const spOrvoModelInstance instance = loadInstance(MeshFileHelpers::sphereMesh(4000, 10), "noshader", 5);
    OrvoProbeScope::setShaderSources(QStringLiteral(":/missing.glsl"), QStringLiteral(":/missing.glsl"));
    OrvoCreateSupportStrategy strategy(defaultParameters());
    strategy.setModelInstance(instance.data());
    strategy.collectWorldPoints();
    // Stays false both when the step returns normally and when it throws a different status, so
    // either case fails the test.
    bool stopped = false;
    try {
        strategy.generateFacePoints();
    } catch (OrvoCreateSupports::WorkStatus status) {
        stopped = status == OrvoCreateSupports::ProbesUnavailable;
    }
    // The sources are set through a static call and outlast this test, so they are set again
    // before the results are checked.
    OrvoProbeScope::setShaderSources(QString(), QString());
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(strategy.supportPoints().isEmpty());
}

// The steps on a worker thread, in a context shared with a window's and
// current on an off-screen surface there, as the generation job runs them.
TEST(StrategyOnWorker, SharedContextGivesTheSameRecords)
{
    ASSERT_TRUE(QOpenGLContext::supportsThreadedOpenGL());
    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.resize(200, 200);
    window.show();
    QOpenGLContext view;
    view.setFormat(QSurfaceFormat::defaultFormat());
    ASSERT_TRUE(view.create());
    ASSERT_TRUE(view.makeCurrent(&window));
    const spOrvoModelInstance instance = loadInstance(MeshFileHelpers::sphereMesh(8000, 10), "workersphere", 5);
    const QByteArray onGui = SupportWorkerRun::placeHere(*instance, defaultParameters());
    view.doneCurrent();
    // Two empty results would compare equal below, so the reference run must have produced
    // records.
    ASSERT_FALSE(onGui.isEmpty());

    // The window keeps painting while the worker probes.
    int frames = 0;
    // The callback takes the view's context for one frame and releases it again. A frame whose
    // makeCurrent() fails is skipped and not counted.
    const SupportWorkerRun::WorkerResult worker =
        SupportWorkerRun::placeOnWorker(view, *instance, defaultParameters(), [&] {
            if (!view.makeCurrent(&window))
                return;
            view.functions()->glClearColor(0.2f, 0.3f, 0.4f, 1);
            view.functions()->glClear(GL_COLOR_BUFFER_BIT);
            view.swapBuffers(&window);
            view.doneCurrent();
            ++frames;
        });
    EXPECT_TRUE(worker.current);
    // The records are compared byte for byte, with no tolerance between the two threads' results.
    EXPECT_EQ(worker.records, onGui);
    // The frame count depends on timing, so it is recorded and not checked.
    RecordProperty("frames", frames);
}

}  // namespace

// The hollowing job on real instances: what it builds, what it refuses, and
// that a refused or cancelled run changes nothing.
#include "HollowOracleHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/orvoHollow.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoCollectModelVisitor.h"
#include "scene/OrvoFloorInstanceVistor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <thread>

namespace {

// About 0.253 mm. The tolerances below are built from it: the volume check allows the inner
// surface to sit a fraction of a voxel off, the wall check allows one whole voxel.
constexpr double kJobVoxel = 1.0 / 3.95;

// A mesh placed as the loader places loaded models.
spOrvoModelInstance placedModel(const MeshFileHelpers::IndexedMesh& mesh, const QVector3D& where,
                                const QQuaternion& attitude = QQuaternion(), int mirror = 0)
{
    // The printer type is reached through currentPrinterType() and outlives this call, so it is
    // set each time and no test has to rely on another having run before it.
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    auto data = spOrvoModelData::create();
    data->setVertexArray(QSharedPointer<QList<QVector3D>>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<QList<unsigned>>::create(mesh.indices));
    OrvoModelLoader loader;
    QVector3D position = where;
    const auto built = loader.buildInstancesFromMeshes({data}, true, position, {QStringLiteral("part.stl")}, false,
                                                       attitude, QVector3D(1, 1, 1));
    // A failed EXPECT does not leave the function, and value(0) gives a null pointer for an empty
    // list, which is why the mirror step checks the instance first.
    EXPECT_EQ(built.size(), 1);
    spOrvoModelInstance instance = built.value(0);
    if (instance && mirror) {
        // The flags are set after the loader has placed the model, so the floor visitor has to
        // follow them to work on the mirrored shape.
        instance->setMirrorFlags(mirror);
        OrvoFloorInstanceVistor floor;
        instance->accept(floor);
    }
    return instance;
}

// Reads position, attitude and scale as they are at this call, so a model has to be fully placed
// before. The request also carries the `cancel` that the cancellation test raises.
OrvoHollowRequest requestOf(const QList<spOrvoModelInstance>& instances)
{
    OrvoHollowRequest request;
    for (const spOrvoModelInstance& i : instances)
        request.sources.append(
            OrvoHollowRequest::sourceOf(i, i->getPosition(), i->getAttitude(), i->getScale()));
    return request;
}

// The instance's triangles in world coordinates, outward in world space.
hollowing::IndexedMesh worldMesh(OrvoModelInstance& instance)
{
    // The instance must hold model data: the visitor's result is dereferenced as it comes.
    OrvoCollectModelVisitor find;
    instance.accept(find);
    QMatrix4x4 toWorld;
    instance.computeLocalToWorldMatrix(toWorld);
    hollowing::IndexedMesh mesh;
    for (const QVector3D& v : *find.getModelData()->vertexArray()) {
        const QVector3D w = toWorld.map(v);
        mesh.vertices.push_back({w.x(), w.y(), w.z()});
    }
    const auto& idx = *find.getModelData()->indexArray();
    // A reflection turns triangles inside out. Where the flags do that, the last two corners
    // change places, (0, 1, 2) becoming (0, 2, 1), so that signed volumes keep their sign:
    // positive for a body, negative for a cavity.
    const bool flip = OrvoModelInstance::reversesWinding(instance.getMirrorFlags());
    for (qsizetype t = 0; t + 2 < idx.size(); t += 3) {
        if (flip)
            mesh.faces.push_back({std::int32_t(idx[t]), std::int32_t(idx[t + 2]), std::int32_t(idx[t + 1])});
        else
            mesh.faces.push_back({std::int32_t(idx[t]), std::int32_t(idx[t + 1]), std::int32_t(idx[t + 2])});
    }
    return mesh;
}

// Every signal of one run, in order, from whichever thread runs it.
struct JobRun
{
    // One word per signal. Comparing the whole list checks the order and also that no further
    // signal of those connected came.
    QStringList order;
    QList<OrvoModelLoader::ModelInfo> built;
    // One entry per delete signal, even when that signal carries an empty list.
    QList<QList<OrvoModelInstance*>> deleted;
    QStringList warnings;

    // Direct connections run the lambdas inside the emit, on the emitting thread, so no event loop
    // is needed and the lists are complete once start_hollow returns. The lambdas hold `this`: the
    // JobRun must stay at its address for as long as the job can emit.
    explicit JobRun(orvoHollow& job)
    {
        QObject::connect(&job, &orvoHollow::sig_hollowFailed, &job, [this] { order << "failed"; }, Qt::DirectConnection);
        QObject::connect(&job, &orvoHollow::sig_hollowFinished, &job, [this] { order << "finished"; }, Qt::DirectConnection);
        QObject::connect(&job, &orvoHollow::taskCanceled, &job, [this] { order << "canceled"; }, Qt::DirectConnection);
        QObject::connect(&job, &orvoHollow::sig_hollowWarning, &job, [this](const QString& text) {
            order << "warning";
            warnings << text;
        }, Qt::DirectConnection);
        QObject::connect(&job, &orvoHollow::BoolOperateModelFinished, &job,
                         [this](const OrvoModelLoader::ModelInfo& info, bool) {
                             order << "built";
                             built << info;
                         }, Qt::DirectConnection);
        QObject::connect(&job, &orvoHollow::sig_DeleteSelectInstances, &job,
                         [this](const QList<OrvoModelInstance*>& instances) {
                             order << (instances.isEmpty() ? "delete none" : "delete");
                             deleted << instances;
                         }, Qt::DirectConnection);
    }
};

// The exact list also proves that neither "built" nor "delete" was emitted. The cubes are 10 mm
// wide and 30 mm apart, so they do not touch.
TEST(orvoHollowJob, TwoModelsAreRefusedAndNothingChanges)
{
    orvoHollow job;
    JobRun run(job);
    const auto a = placedModel(MeshFileHelpers::cubeMesh({0, 0, 0}, {10, 10, 10}), {0, 0, 0});
    const auto b = placedModel(MeshFileHelpers::cubeMesh({0, 0, 0}, {10, 10, 10}), {30, 0, 0});
    job.start_hollow(2.0, requestOf({a, b}));
    EXPECT_EQ(run.order, (QStringList{"failed", "finished"}));
}

TEST(orvoHollowJob, OneModelIsReplacedByItsSurfaceAndAnInnerSurface)
{
    orvoHollow job;
    JobRun run(job);
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(0, 0, 1, 30);
    const auto source = placedModel(MeshFileHelpers::cubeMesh({0, 0, 0}, {20, 20, 20}), {12, -7, 0}, turn);
    const double sourceVolume = HollowOracle::signedVolume(worldMesh(*source));
    job.start_hollow(2.0, requestOf({source}));
    // ASSERT rather than EXPECT, because the lines below take first() of lists that would be empty
    // after a refusal. The new model must be announced before the old one is given up.
    ASSERT_EQ(run.order, (QStringList{"built", "delete", "finished"}));
    EXPECT_EQ(run.deleted.first(), QList<OrvoModelInstance*>{source.data()});
    ASSERT_EQ(run.built.first()._items.size(), 1);
    const spOrvoModelInstance hollow = run.built.first()._items.first()._instance;
    EXPECT_EQ(hollow->getName(), source->getName());
    EXPECT_EQ(hollow->getPosition(), source->getPosition());
    EXPECT_EQ(hollow->getAttitude(), source->getAttitude());
    EXPECT_EQ(hollow->getScale(), source->getScale());
    const hollowing::IndexedMesh world = worldMesh(*hollow);
    const HollowOracle::Shells shells = HollowOracle::shellsOf(world);
    EXPECT_TRUE(shells.closedAndOriented);
    EXPECT_EQ(shells.count, 2);
    // A wall of 2 mm on both sides leaves 20 - 2 * 2 = 16 mm per edge.
    const double inner = 16.0 * 16.0 * 16.0;
    // The cavity counts negative, so about 8000 - 4096 = 3904 is expected. The tolerance is the
    // cavity's area, 6 * 16 * 16 = 1536, times three quarters of a voxel, about 292.
    EXPECT_NEAR(HollowOracle::signedVolume(world), sourceVolume - inner, 3 * 6 * 16 * 16 * kJobVoxel / 4);
}

// A mirrored model must come back mirrored, its interior inside it.
struct HollowMirrorCase
{
    // CaseNames::byName reads a member called `name`, so renaming this one breaks the suite's name
    // generator.
    const char* name;
    int flags;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of HollowMirrorCase.
void PrintTo(const HollowMirrorCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class orvoHollowMirror : public ::testing::TestWithParam<HollowMirrorCase>
{
};

TEST_P(orvoHollowMirror, OuterSurfaceStaysAndTheInteriorIsInside)
{
    orvoHollow job;
    JobRun run(job);
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(1, 2, 3, 40);
    const auto source = placedModel(MeshFileHelpers::wedgeMesh({0, 0, 0}, {24, 16, 16}), {5, 5, 0}, turn,
                                    GetParam().flags);
    const hollowing::IndexedMesh sourceWorld = worldMesh(*source);
    job.start_hollow(1.5, requestOf({source}));
    ASSERT_EQ(run.built.size(), 1);
    const spOrvoModelInstance hollow = run.built.first()._items.first()._instance;
    EXPECT_EQ(hollow->getMirrorFlags(), GetParam().flags);
    const auto parts = hollowing::splitIntoParts(worldMesh(*hollow));
    ASSERT_EQ(parts.size(), 2u);
    // Part 0 is taken as the outer surface and part 1 as the interior. The checks below would
    // expose a swap: the first must match the source's bounds, the second must have negative
    // volume.
    const hollowing::IndexedMesh& outer = parts[0];
    const hollowing::IndexedMesh& inner = parts[1];
    const HollowOracle::Box a = HollowOracle::boundsOf(outer);
    const HollowOracle::Box b = HollowOracle::boundsOf(sourceWorld);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(a.lo[k], b.lo[k], 1e-3) << k;
        EXPECT_NEAR(a.hi[k], b.hi[k], 1e-3) << k;
    }
    // The wedge holds 24 * 16 * 16 / 2 = 3072, so this allows about three millionths of it, room
    // for rounding but not for a rebuilt outer surface.
    EXPECT_NEAR(HollowOracle::signedVolume(outer), HollowOracle::signedVolume(sourceWorld), 1e-2);
    EXPECT_LT(HollowOracle::signedVolume(inner), 0.0);
    const auto spread =
        HollowOracle::spreadOf(HollowOracle::distancesTo(sourceWorld, HollowOracle::samplePoints(inner, 4000)));
    // At 4000 sampled points the wall may be thinner than asked by one voxel at most: 1.5 - 0.253
    // = 1.247 mm.
    EXPECT_GE(spread.min, 1.5 - kJobVoxel);
}

// One or three mirrored axes reverse the winding, two amount to a rotation and keep it, so both
// kinds are covered. The last name becomes "mirrored_in_x__y_and_z", comma and space giving one
// '_' each.
INSTANTIATE_TEST_SUITE_P(Flags, orvoHollowMirror,
                         ::testing::Values(HollowMirrorCase{"mirrored in x", OrvoModelInstance::MirrorX},
                                           HollowMirrorCase{"mirrored in x and y",
                                                      OrvoModelInstance::MirrorX | OrvoModelInstance::MirrorY},
                                           HollowMirrorCase{"mirrored in x, y and z", OrvoModelInstance::MirrorX |
                                                                                     OrvoModelInstance::MirrorY |
                                                                                     OrvoModelInstance::MirrorZ}),
                         CaseNames::byName);

// Refusals name their reason and leave the model: no interior at that
// thickness, or a band that would not fit the memory.
TEST(orvoHollowJob, ModelWithoutInteriorOrTooLargeIsLeftAsItWas)
{
    struct Refusal
    {
        float side;
        double thickness;
        const char* says;
    };
    // Two walls of 3 mm need 6 mm, more than the 4 mm cube has. The second cube spans 20000 * 3.95
    // = 79000 voxels along one edge.
    for (const Refusal& r : {Refusal{4.0f, 3.0, "wall thickness of 3 mm"}, Refusal{20000.0f, 2.0, "too large"}}) {
        orvoHollow job;
        JobRun run(job);
        const auto source = placedModel(MeshFileHelpers::cubeMesh({0, 0, 0}, {r.side, r.side, r.side}), {0, 0, 0});
        job.start_hollow(r.thickness, requestOf({source}));
        // These refusals come as a warning and an empty delete list, unlike the "failed" that two
        // models give.
        EXPECT_EQ(run.order, (QStringList{"warning", "delete none", "finished"})) << r.says;
        EXPECT_TRUE(run.warnings.value(0).contains(QLatin1String(r.says))) << run.warnings.value(0).toStdString();
    }
}

TEST(orvoHollowJob, CancelledRunChangesNothing)
{
    const auto small = placedModel(MeshFileHelpers::cubeMesh({0, 0, 0}, {20, 20, 20}), {0, 0, 0});
    {
        orvoHollow job;
        JobRun run(job);
        OrvoHollowRequest request = requestOf({small});
        // Raised before the start, so the job has to notice it without any work done.
        request.cancel->cancel();
        job.start_hollow(2.0, request);
        EXPECT_EQ(run.order, (QStringList{"canceled", "delete none", "finished"}));
    }
    // Raised while the level sets are being built, from another thread.
    const auto sphere = placedModel(MeshFileHelpers::sphereMesh(200000, 40.0f), {0, 0, 0});
    orvoHollow job;
    JobRun run(job);
    const OrvoHollowRequest request = requestOf({sphere});
    // The worker gets its own copy of the request; the test relies on both copies sharing one
    // `cancel`.
    std::thread worker([&job, request] { job.start_hollow(2.0, request); });
    // The sphere's roughly 200000 triangles are there to keep the job busy past this pause. A run
    // already over by then would have reported "built" and fail the comparison.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    request.cancel->cancel();
    // The signal lambdas append on the worker's thread, so `order` may be read only after the
    // join.
    worker.join();
    EXPECT_EQ(run.order, (QStringList{"canceled", "delete none", "finished"}));
}

}  // namespace

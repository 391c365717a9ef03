// The geometry-kernel repair of models: the cleaned re-mesh, the hole filter
// by world size, refused input, and the worker's run that repairs copies and
// lets the GUI thread swap them in as one undo step with the support removal.
#include "BoolOperationTestHelpers.h"
#include "CaseNames.h"
#include "MeshFileHelpers.h"
#include "RepairRunFixture.h"

#include "boolOperation/FacetMesh.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoMeshRepair.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoGroup.h"

#include <QCoreApplication>
#include <QThread>
#include <QUndoStack>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using RepairMesh = MeshFileHelpers::IndexedMesh;
using booltest::isSoundSolid;
using booltest::soupOf;

QSharedPointer<OrvoModelData> repairDataOf(const RepairMesh& mesh)
{
    return repairRunDataOf(mesh);
}

double repairCgalVolumeOf(const OrvoModelData& data)
{
    return exact::test::inspectSoup(soupOf(data)).volume;
}

// admesh's volume of a closed mesh, a second opinion beside CGAL's.
double repairAdmeshVolumeOf(const OrvoModelData& data)
{
    hollowing::FacetMesh facets(data, QMatrix4x4());
    facets.repair(false);
    return double(facets.stats().volume);
}

RepairMesh repairCrossingCubes()
{
    return MeshFileHelpers::joinedMeshes(MeshFileHelpers::cubeMesh({0, 0, 0}, {10, 10, 10}),
                                         MeshFileHelpers::cubeMesh({5, 5, 5}, {15, 15, 15}));
}

RepairMesh repairTwoHoleSphere()
{
    return MeshFileHelpers::sphereWithSmallAndLargeHole(800, 20.0f, 12.0f);
}

// The cube and a sliver whose first two corners are two vertices at one point.
RepairMesh repairCubeWithCollapsedSliver()
{
    RepairMesh mesh = MeshFileHelpers::cubeMesh();
    mesh.vertices.append(mesh.vertices[0]);
    mesh.indices.append({0, 8, 1});
    return mesh;
}

RepairMesh repairFlippedAndDuplicatedCube()
{
    return MeshFileHelpers::withDuplicatedTriangles(
        MeshFileHelpers::withFlippedTriangles(MeshFileHelpers::cubeMesh(), {0, 5}), {3, 7});
}

struct RepairFilterCase
{
    const char* name;
    std::function<RepairMesh()> mesh;
    int checkState;
    double limit;
    bool closed;
    int filled;
};

void PrintTo(const RepairFilterCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class RepairHoleFilter : public ::testing::TestWithParam<RepairFilterCase>
{
};

// Only a checked "Only small holes" keeps holes wider than the limit open;
// a hole exactly as wide as the limit is filled. What comes out closed is a
// sound solid.
TEST_P(RepairHoleFilter, FillsTheHolesTheCheckStateAndLimitAllow)
{
    const RepairFilterCase& c = GetParam();
    const QSharedPointer<OrvoModelData> source = repairDataOf(c.mesh());
    OrvoMeshRepairRequest request;
    request.onlySmallHoles = c.checkState == Qt::Checked;
    request.holeLimit = c.limit;
    OrvoModelData out;
    const OrvoMeshRepairOutcome outcome = repairMeshInto(*source, request, out);
    ASSERT_TRUE(outcome.usable);
    EXPECT_EQ(outcome.closed, c.closed);
    EXPECT_EQ(outcome.holesFilled, c.filled);
    const exact::test::SurfaceReport report = exact::test::inspectSoup(soupOf(out));
    EXPECT_EQ(report.closed, c.closed) << "CGAL agrees with the edge topology";
    if (c.closed && !report.selfIntersects) {
        EXPECT_TRUE(isSoundSolid(soupOf(out))) << "closed and outward";
    }
}

const auto kRepairOpenCube = [] { return MeshFileHelpers::cubeWithoutTop(); };
const auto kRepairDuplicatedVertexCube = [] { return MeshFileHelpers::unsharedCorners(MeshFileHelpers::cubeMesh()); };

INSTANTIATE_TEST_SUITE_P(
    ModelRepair, RepairHoleFilter,
    ::testing::Values(
        RepairFilterCase{"open cube unchecked limit below the hole", kRepairOpenCube, Qt::Unchecked, 5.0, true, 1},
        RepairFilterCase{"open cube partially checked limit below the hole", kRepairOpenCube, Qt::PartiallyChecked, 5.0, true, 1},
        RepairFilterCase{"open cube unchecked negative limit", kRepairOpenCube, Qt::Unchecked, -1.0, true, 1},
        RepairFilterCase{"open cube checked limit below the hole", kRepairOpenCube, Qt::Checked, 9.99, false, 0},
        RepairFilterCase{"open cube checked limit equal to the hole", kRepairOpenCube, Qt::Checked, 10.0, true, 1},
        RepairFilterCase{"open cube checked limit above the hole", kRepairOpenCube, Qt::Checked, 10.5, true, 1},
        RepairFilterCase{"open cube checked negative limit", kRepairOpenCube, Qt::Checked, -1.0, false, 0},
        RepairFilterCase{"two holes checked limit between them", repairTwoHoleSphere, Qt::Checked, 15.0, false, 1},
        RepairFilterCase{"two holes checked limit above both", repairTwoHoleSphere, Qt::Checked, 40.0, true, 2},
        RepairFilterCase{"two holes unchecked limit between them", repairTwoHoleSphere, Qt::Unchecked, 15.0, true, 2},
        RepairFilterCase{"two holes checked negative limit", repairTwoHoleSphere, Qt::Checked, -1.0, false, 0},
        RepairFilterCase{"duplicated vertex cube checked negative limit", kRepairDuplicatedVertexCube, Qt::Checked, -1.0, true, 0},
        RepairFilterCase{"flipped and duplicated faces unchecked", repairFlippedAndDuplicatedCube, Qt::Unchecked, 0.0, true, 0},
        RepairFilterCase{"crossing cubes unchecked", repairCrossingCubes, Qt::Unchecked, 0.0, true, 0},
        RepairFilterCase{"a sliver on two corners at one point", repairCubeWithCollapsedSliver, Qt::Unchecked, 0.0,
                         true, 0}),
    CaseNames::byName);

// The limit is the user's millimetres: a 10-unit hole of a model shown 25.4
// times larger is 254 mm wide.
TEST(ModelRepair, HoleSizesAreMeasuredInTheWorld)
{
    const QSharedPointer<OrvoModelData> source = repairDataOf(MeshFileHelpers::cubeWithoutTop());
    OrvoMeshRepairRequest request;
    request.onlySmallHoles = true;
    request.toWorld.scale(25.4f);
    for (const auto& [limit, closed] : {std::pair{20.0, false}, std::pair{254.5, true}}) {
        request.holeLimit = limit;
        OrvoModelData out;
        EXPECT_EQ(repairMeshInto(*source, request, out).closed, closed) << "limit " << limit;
    }
}

// A closed model is rebuilt too: duplicate corners merge, flipped and
// doubled faces go, and a 20 mm cube keeps its 8000 mm³ by both judges.
TEST(ModelRepair, AClosedModelIsRebuiltCentredAndSound)
{
    const RepairMesh cube = MeshFileHelpers::withDuplicatedTriangles(
        MeshFileHelpers::withFlippedTriangles(
            MeshFileHelpers::unsharedCorners(MeshFileHelpers::cubeMesh({0, 0, 0}, {20, 20, 20})), {2}),
        {4});
    OrvoModelData out;
    const OrvoMeshRepairOutcome outcome = repairMeshInto(*repairDataOf(cube), OrvoMeshRepairRequest(), out);
    ASSERT_TRUE(outcome.closed);
    EXPECT_EQ(out.vertexArray()->size(), 8);
    EXPECT_EQ(out.triangleCount(), 12);
    EXPECT_EQ(outcome.centreShift, QVector3D(10, 10, 10)) << "the source's box centre";
    EXPECT_EQ(out.getBoundingBox().center(), QVector3D(0, 0, 0));
    EXPECT_TRUE(isSoundSolid(soupOf(out)));
    EXPECT_NEAR(repairCgalVolumeOf(out), 8000.0, 8000.0 * 1e-6);
    EXPECT_NEAR(repairAdmeshVolumeOf(out), 8000.0, 8000.0 * 1e-6);
    ASSERT_TRUE(out.normalArray() && out.getEdgeTopology() && out.getFaceArray());
    EXPECT_EQ(out.normalArray()->size(), 36) << "one normal per corner";
    EXPECT_EQ(out.getFaceArray()->size(), 12u);
}

class RepairRefusesInput : public ::testing::TestWithParam<RepairSpoilCase>
{
};

// Input the kernel must not see is refused before it: nothing is written,
// and the in-place repair leaves the model data as it was.
TEST_P(RepairRefusesInput, BeforeTheKernelAndChangesNothing)
{
    RepairMesh mesh = MeshFileHelpers::cubeWithoutTop();
    GetParam().spoil(mesh);
    const QSharedPointer<OrvoModelData> source = repairDataOf(mesh);
    OrvoModelData out;
    EXPECT_FALSE(repairMeshInto(*source, OrvoMeshRepairRequest(), out).usable);
    EXPECT_EQ(out.vertexArray(), nullptr);
    const auto indicesBefore = source->indexArrayShared();
    const auto verticesBefore = source->vertexArrayShared();
    EXPECT_FALSE(OrvoModelDataToOffFormat::repairModelData(*source));
    EXPECT_EQ(source->indexArrayShared(), indicesBefore);
    EXPECT_EQ(source->vertexArrayShared(), verticesBefore);
}

INSTANTIATE_TEST_SUITE_P(ModelRepair, RepairRefusesInput, ::testing::ValuesIn(repairSpoilCases()),
                         CaseNames::byName);

// The hollowing's entry: the model data itself becomes the repaired mesh.
TEST(ModelRepair, RepairModelDataClosesTheModelDataInPlace)
{
    const QSharedPointer<OrvoModelData> data = repairDataOf(MeshFileHelpers::cubeWithoutTop());
    EXPECT_TRUE(OrvoModelDataToOffFormat::repairModelData(*data));
    EXPECT_EQ(data->triangleCount(), 12);
    EXPECT_TRUE(isSoundSolid(soupOf(*data)));
    EXPECT_EQ(data->getBoundingBox().center(), QVector3D(0, 0, 0));
}

// The hollowing hands the repaired data to the loader, which derives every
// list anyway: the repair then writes the same mesh and derives nothing, and
// no list of the old mesh is left behind.
TEST(ModelRepair, RepairModelDataCanLeaveTheDerivedListsToTheLoader)
{
    const QSharedPointer<OrvoModelData> refreshed = repairDataOf(MeshFileHelpers::cubeWithoutTop());
    ASSERT_TRUE(OrvoModelDataToOffFormat::repairModelData(*refreshed));
    ASSERT_NE(refreshed->normalArray(), nullptr);
    const QSharedPointer<OrvoModelData> left = repairDataOf(MeshFileHelpers::cubeWithoutTop());
    left->setNormalArray(QSharedPointer<OrvoModelData::NormalList>::create(3, QVector3D(0, 0, 1)));
    EXPECT_TRUE(OrvoModelDataToOffFormat::repairModelData(*left, {},
                                                          OrvoModelDataToOffFormat::DerivedLists::LeaveToLoader));
    EXPECT_EQ(*left->vertexArray(), *refreshed->vertexArray());
    EXPECT_EQ(*left->indexArray(), *refreshed->indexArray());
    EXPECT_EQ(left->normalArray(), nullptr);
    EXPECT_EQ(left->colorArray(), nullptr);
    EXPECT_EQ(left->getEdgeTopology(), nullptr);
    EXPECT_EQ(left->getFaceArray(), nullptr);
}

// ---- the worker's run --------------------------------------------------------

class ModelRepairRun : public RepairRunFixture
{
protected:
    void SetUp() override
    {
        RepairRunFixture::SetUp();
        worker.setInstanceManager(&manager);
    }

    OrvoModelDataToOffFormat worker;
};

// Both models come out closed and unmarked in one undo step that also took
// their supports; the models keep their places in the world (the uncentred
// cube moves by the centring); Undo gives back meshes, marks and supports.
TEST_F(ModelRepairRun, RepairsTheSelectionAsOneUndoStepThatUndoRestores)
{
    const auto cube = place(MeshFileHelpers::cubeWithoutTop({0, 0, 0}, {20, 20, 20}), {50, 40, 0}, true);
    const auto sphere = place(MeshFileHelpers::sphereWithSmallAndLargeHole(400, 10.0f, 8.0f), {-30, 0, 10}, true);
    manager.selectRecordsWithUndo({cube.data(), sphere.data()});
    supports.withSupports = {cube.data()};
    const OrvoBoundingBox cubeWorld = cube->getBound();
    const int cubeTriangles = meshOf(*cube).triangleCount();
    const auto cubeIndices = meshOf(*cube).indexArrayShared();
    const int steps = stack.count();

    worker.repairModel(10.0, Qt::Unchecked);

    EXPECT_EQ(stack.count(), steps + 1);
    EXPECT_TRUE(supports.withSupports.isEmpty());
    for (const auto& model : {cube, sphere}) {
        EXPECT_FALSE(model->isDefective());
        EXPECT_TRUE(isSoundSolid(soupOf(meshOf(*model))));
    }
    EXPECT_NEAR(repairCgalVolumeOf(meshOf(*cube)), 8000.0, 8000.0 * 1e-6);
    const OrvoBoundingBox repairedWorld = cube->getBound();
    EXPECT_EQ(repairedWorld.minimum(), cubeWorld.minimum());
    EXPECT_EQ(repairedWorld.maximum(), cubeWorld.maximum());
    EXPECT_NEAR(sphere->getBound().zMin(), 0.0f, 1e-4f) << "laid on the tray";

    stack.undo();
    EXPECT_TRUE(cube->isDefective());
    EXPECT_TRUE(sphere->isDefective());
    EXPECT_EQ(meshOf(*cube).triangleCount(), cubeTriangles);
    EXPECT_EQ(*meshOf(*cube).indexArrayShared(), *cubeIndices);
    EXPECT_EQ(cube->getBound().minimum(), cubeWorld.minimum());
    EXPECT_EQ(cube->getPosition(), QVector3D(50, 40, 0));
    EXPECT_EQ(supports.withSupports, QList<OrvoModelInstance*>{cube.data()});

    stack.redo();
    EXPECT_FALSE(cube->isDefective());
    EXPECT_TRUE(supports.withSupports.isEmpty());
    EXPECT_TRUE(isSoundSolid(soupOf(meshOf(*cube))));
}

// Refused input keeps its mesh and is marked; an empty selection changes nothing.
TEST_F(ModelRepairRun, RefusedModelsStayAsTheyWereAndMarked)
{
    RepairMesh broken = MeshFileHelpers::cubeWithoutTop();
    broken.vertices[3].setY(std::numeric_limits<float>::infinity());
    const auto model = place(broken, {0, 0, 0}, false);
    manager.clearSelectionWithUndo();
    const auto indices = meshOf(*model).indexArrayShared();
    const int steps = stack.count();
    worker.repairModel(10.0, Qt::Unchecked);
    EXPECT_EQ(stack.count(), steps) << "nothing selected, nothing done";

    manager.selectRecordsWithUndo({model.data()});
    worker.repairModel(10.0, Qt::Unchecked);
    EXPECT_TRUE(model->isDefective());
    EXPECT_EQ(meshOf(*model).indexArrayShared(), indices);
    EXPECT_EQ(meshOf(*model).vertexArray()->at(3), broken.vertices.at(3));
}

// Counts the worker's signals on the test thread.
class RepairSignalCounter : public QObject
{
public:
    int finished = 0;
    QList<OrvoModelInstance*> listed;
    bool flagsClearedWhenListed = false;
};

// On its own thread the worker reads a copy and never touches the drawn
// mesh: when it announces the end, the scene still shows the old mesh; the
// swap arrives on the GUI thread before the completion signals do.
TEST_F(ModelRepairRun, TheWorkerRepairsACopyAndTheGuiThreadSwapsItIn)
{
    const auto cube = place(MeshFileHelpers::cubeWithoutTop(), {0, 0, 0}, true);
    manager.selectRecordsWithUndo({cube.data()});
    const int steps = stack.count();
    QThread thread;
    OrvoModelDataToOffFormat threaded;
    threaded.setInstanceManager(&manager);
    threaded.moveToThread(&thread);
    thread.start();
    std::atomic<int> trianglesSeenAtEnd{-1};
    std::atomic<bool> workerDone{false};
    QObject::connect(
        &threaded, &OrvoModelDataToOffFormat::repairFinish, &threaded,
        [&] {
            trianglesSeenAtEnd.store(meshOf(*cube).triangleCount());
            workerDone.store(true);
        },
        Qt::DirectConnection);
    RepairSignalCounter counter;
    QObject::connect(&threaded, &OrvoModelDataToOffFormat::repairFinish1, &counter,
                     [&counter, &cube](QList<OrvoModelInstance*> instances) {
                         counter.listed = instances;
                         counter.flagsClearedWhenListed = !cube->isDefective();
                     });
    QObject::connect(&threaded, &OrvoModelDataToOffFormat::repairFinish, &counter, [&counter] { ++counter.finished; });
    threaded.prepareRepairFromSelection();
    QMetaObject::invokeMethod(&threaded, "repairModel", Qt::QueuedConnection, Q_ARG(double, 10.0),
                              Q_ARG(int, int(Qt::Unchecked)));
    // The GUI thread takes no events until the worker is through, so the
    // posted swap cannot run before the worker reads the drawn mesh.
    for (int i = 0; i < 20000 && !workerDone.load(); ++i)
        QThread::msleep(1);
    for (int i = 0; i < 2000 && counter.finished == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    thread.quit();
    thread.wait();
    ASSERT_EQ(counter.finished, 1);
    EXPECT_EQ(trianglesSeenAtEnd.load(), 10) << "the drawn mesh was not edited on the worker";
    EXPECT_EQ(counter.listed, QList<OrvoModelInstance*>{cube.data()});
    EXPECT_TRUE(counter.flagsClearedWhenListed) << "the swap ran before the model list read the flags";
    EXPECT_EQ(meshOf(*cube).triangleCount(), 12);
    EXPECT_EQ(stack.count(), steps + 1);
}

}  // namespace

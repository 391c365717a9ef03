// The program's own repair: each pass on a small mesh that shows its rule,
// the filling of short and long hole loops, refused input and a stopped run;
// then the own-repair worker, which repairs copies that the GUI thread swaps
// in as one undo step with the support removal, and its kernel repair of
// received items.
#include "BoolOperationTestHelpers.h"
#include "CaseNames.h"
#include "MeshFileHelpers.h"
#include "RepairRunFixture.h"

#include "boolOperation/OrvoModelRepair.h"
#include "boolOperation/OrvoRepairPasses.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace {

using OwnMesh = MeshFileHelpers::IndexedMesh;
using OwnTriangles = std::vector<OrvoRepairPasses::Triangle>;
using booltest::isSoundSolid;
using booltest::soupOf;

double ownVolumeOf(const OrvoModelData& data)
{
    return exact::test::inspectSoup(soupOf(data)).volume;
}

std::set<unsigned> ownCornersOf(const OrvoModelData& data)
{
    const QList<unsigned>& indices = *data.indexArray();
    return std::set<unsigned>(indices.begin(), indices.end());
}

// The cube with a second copy of its triangle 3, its corners rotated.
OwnMesh ownCubeWithCopy(int rotation)
{
    OwnMesh mesh = MeshFileHelpers::cubeMesh();
    const unsigned t[3] = {mesh.indices[9], mesh.indices[10], mesh.indices[11]};
    mesh.indices.append({t[rotation % 3], t[(rotation + 1) % 3], t[(rotation + 2) % 3]});
    return mesh;
}

OwnMesh ownCubeWithFlippedCopy()
{
    OwnMesh mesh = MeshFileHelpers::cubeMesh();
    mesh.indices.append({mesh.indices[9], mesh.indices[11], mesh.indices[10]});
    return mesh;
}

// A triangular bipyramid and, last, its equator triangle, whose three edges
// each run the same way as one of the upper faces' edges.
OwnMesh ownBipyramidWithEquator()
{
    OwnMesh mesh;
    mesh.vertices = {{10, 0, 0}, {-5, 8.660254f, 0}, {-5, -8.660254f, 0}, {0, 0, 10}, {0, 0, -10}};
    mesh.indices = {0, 1, 3, 1, 2, 3, 2, 0, 3, 1, 0, 4, 2, 1, 4, 0, 2, 4, 0, 1, 2};
    return mesh;
}

// The cube with its face at y = 0 on corners of its own along the top edge,
// `gap` outside the others: a seam of three open-edge pairs.
OwnMesh ownCubeWithSeam(float gap)
{
    OwnMesh mesh = MeshFileHelpers::cubeMesh();
    mesh.vertices.append(mesh.vertices[4] + QVector3D(0, -gap, 0));  // 8
    mesh.vertices.append(mesh.vertices[5] + QVector3D(0, -gap, 0));  // 9
    const QList<unsigned> face = {0, 1, 9, 0, 9, 8};
    for (int i = 0; i < 6; ++i)
        mesh.indices[12 + i] = face[i];
    return mesh;
}

// The cube without its top, its face at y = 0 bent at a corner `notch`
// away from the top corner (0, 0, 10): a five-edge hole with one short edge.
OwnMesh ownOpenCubeWithNotch(float notch)
{
    const OwnMesh cube = MeshFileHelpers::cubeMesh();
    OwnMesh mesh;
    mesh.vertices = cube.vertices;
    mesh.vertices.append(cube.vertices[4] + QVector3D(1, -1, 0) * (notch / std::sqrt(2.0f)));  // 8
    for (int t = 0; t < 12; ++t) {
        if (t == 2 || t == 3)
            continue;
        if (t == 5) {
            mesh.indices.append({0, 5, 8, 0, 8, 4});
            continue;
        }
        mesh.indices.append({cube.indices[3 * t], cube.indices[3 * t + 1], cube.indices[3 * t + 2]});
    }
    return mesh;
}

// A triangle with a repeated corner ahead of the cube, and a copy of a
// triangle after it.
OwnMesh ownCubeAfterADegenerateTriangle()
{
    const OwnMesh cube = ownCubeWithCopy(0);
    OwnMesh mesh = cube;
    mesh.indices = {0, 0, 1};
    mesh.indices += cube.indices;
    return mesh;
}

// ---- the passes ---------------------------------------------------------------

struct OwnRuleCase
{
    const char* name;
    std::function<OwnMesh()> mesh;
    int leading;  // triangles ahead of the kept ones that go
    int badFaces;
    int trianglesAdded;
    int triangles;
    double volume;  // 0: not measured
};

void PrintTo(const OwnRuleCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class OwnRepairRules : public ::testing::TestWithParam<OwnRuleCase>
{
};

// Each broken mesh comes out as a sound solid: the bad triangles are gone,
// the triangles kept are the first ones in their order, and holes are closed.
TEST_P(OwnRepairRules, LeaveASoundSolidOfTheFirstTriangles)
{
    const OwnRuleCase& c = GetParam();
    const OwnMesh mesh = c.mesh();
    OrvoRepairPasses passes;
    ASSERT_EQ(passes.run(*repairRunDataOf(mesh)), OrvoRepairPasses::Result::Repaired);
    EXPECT_EQ(passes.figures().badFaces, c.badFaces);
    EXPECT_EQ(passes.figures().trianglesAdded, c.trianglesAdded);
    const OrvoModelData& out = *passes.mesh();
    EXPECT_EQ(out.triangleCount(), c.triangles);
    EXPECT_TRUE(passes.closed());
    EXPECT_TRUE(isSoundSolid(soupOf(out)));
    if (c.volume > 0)
        EXPECT_NEAR(ownVolumeOf(out), c.volume, c.volume * 1e-6);
    const qsizetype kept = 3 * qsizetype(c.triangles - c.trianglesAdded);
    EXPECT_EQ(out.indexArray()->mid(0, kept), mesh.indices.mid(3 * c.leading, kept));
}

INSTANTIATE_TEST_SUITE_P(
    OwnRepair, OwnRepairRules,
    ::testing::Values(
        OwnRuleCase{"a closed cube", [] { return MeshFileHelpers::cubeMesh(); }, 0, 0, 0, 12, 1000.0},
        OwnRuleCase{"a copy of a triangle", [] { return ownCubeWithCopy(0); }, 0, 1, 0, 12, 1000.0},
        OwnRuleCase{"a copy rotated by one corner", [] { return ownCubeWithCopy(1); }, 0, 1, 0, 12, 1000.0},
        OwnRuleCase{"a copy rotated by two corners", [] { return ownCubeWithCopy(2); }, 0, 1, 0, 12, 1000.0},
        OwnRuleCase{"a flipped copy of a triangle", ownCubeWithFlippedCopy, 0, 1, 0, 12, 1000.0},
        OwnRuleCase{"a triangle on three other triangles' edges", ownBipyramidWithEquator, 0, 1, 0, 6, 0.0},
        OwnRuleCase{"a triangle with a repeated corner and a copy", ownCubeAfterADegenerateTriangle, 1, 1, 0, 12,
                    1000.0},
        OwnRuleCase{"the cube without its top", [] { return MeshFileHelpers::cubeWithoutTop(); }, 0, 0, 2, 12,
                    1000.0}),
    CaseNames::byName);

// Only the repair's re-centring moves a closed mesh: same triangles, not
// marked, every vertex moved by the old box centre.
TEST(OwnRepair, AClosedMeshIsOnlyRecentred)
{
    const OwnMesh cube = MeshFileHelpers::cubeMesh({0, 0, 0}, {10, 20, 30});
    OrvoRepairPasses passes;
    ASSERT_EQ(passes.run(*repairRunDataOf(cube)), OrvoRepairPasses::Result::Repaired);
    EXPECT_TRUE(passes.closed());
    EXPECT_EQ(passes.centreShift(), QVector3D(5, 10, 15));
    EXPECT_EQ(*passes.mesh()->indexArray(), cube.indices);
    ASSERT_EQ(passes.mesh()->vertexArray()->size(), cube.vertices.size());
    for (qsizetype i = 0; i < cube.vertices.size(); ++i)
        EXPECT_EQ(passes.mesh()->vertexArray()->at(i), cube.vertices[i] - QVector3D(5, 10, 15));
    EXPECT_EQ(passes.figures().loops, 0);
}

// A sphere of `rings` by `segments` quads around (3.73, -1.21, 0.57), its
// meridian at segment 0 drawn twice, the second copy `gap` away along x:
// one shell with a seam of `rings` edges whose ends fall anywhere in the
// lookup grid. Small coordinates keep the float gap close to `gap`.
OwnMesh ownSphereWithMeridianSeam(int rings, int segments, float gap)
{
    const QVector3D centre(3.73f, -1.21f, 0.57f);
    const float radius = 2.0f;
    OwnMesh mesh;
    mesh.vertices.append(centre + QVector3D(0, 0, radius));
    for (int r = 1; r < rings; ++r) {
        const float polar = float(M_PI) * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float around = 2.0f * float(M_PI) * float(s % segments) / float(segments);
            const QVector3D p = centre + radius * QVector3D(std::sin(polar) * std::cos(around),
                                                            std::sin(polar) * std::sin(around), std::cos(polar));
            mesh.vertices.append(s == segments ? p + QVector3D(gap, 0, 0) : p);
        }
    }
    const auto south = unsigned(mesh.vertices.size());
    mesh.vertices.append(centre + QVector3D(0, 0, -radius));
    const auto at = [segments](int r, int s) { return unsigned(1 + (r - 1) * (segments + 1) + s); };
    for (int s = 0; s < segments; ++s) {
        mesh.indices.append({0, at(1, s), at(1, s + 1)});
        mesh.indices.append({south, at(rings - 1, s + 1), at(rings - 1, s)});
        for (int r = 1; r + 1 < rings; ++r)
            mesh.indices.append({at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r, s + 1)});
    }
    return mesh;
}

struct OwnSeamCase
{
    const char* name;
    float gap;
    int sweep;  // -1: never stitched
};

void PrintTo(const OwnSeamCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class OwnRepairSeams : public ::testing::TestWithParam<OwnSeamCase>
{
};

// The tolerance grows by 1e-5 a sweep up to 6e-5: a seam is stitched in the
// first sweep whose tolerance exceeds its gap, and never beyond; an
// unstitched seam is a thin hole, closed as one loop on its own corners.
TEST_P(OwnRepairSeams, AreStitchedInTheFirstSweepWiderThanTheirGap)
{
    const OwnSeamCase& c = GetParam();
    OrvoRepairPasses passes;
    ASSERT_EQ(passes.run(*repairRunDataOf(ownCubeWithSeam(c.gap))), OrvoRepairPasses::Result::Repaired);
    const auto& stitched = passes.figures().stitchedInSweep;
    for (int sweep = 0; sweep < 6; ++sweep)
        EXPECT_EQ(stitched[std::size_t(sweep)], sweep == c.sweep ? 3 : 0) << "sweep " << sweep;
    EXPECT_TRUE(passes.closed());
    const std::set<unsigned> corners = ownCornersOf(*passes.mesh());
    if (c.sweep >= 0) {
        EXPECT_EQ(passes.mesh()->triangleCount(), 12);
        EXPECT_EQ(corners.size(), 8u) << "each seam corner merged with its partner";
        EXPECT_EQ(passes.figures().loops, 0);
    } else {
        EXPECT_EQ(corners.size(), 10u);
        EXPECT_EQ(passes.figures().loops, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(OwnRepair, OwnRepairSeams,
                         ::testing::Values(OwnSeamCase{"gap 0.5e-5 first sweep", 0.5e-5f, 0},
                                           OwnSeamCase{"gap 1.5e-5 second sweep", 1.5e-5f, 1},
                                           OwnSeamCase{"gap 2.5e-5 third sweep", 2.5e-5f, 2},
                                           OwnSeamCase{"gap 5.5e-5 last sweep", 5.5e-5f, 5},
                                           OwnSeamCase{"gap 7e-5 never", 7e-5f, -1}),
                         CaseNames::byName);

// A seam hundreds of edges long, its ends spread over the lookup grid's
// cubes, is stitched edge for edge in the sweep its gap calls for.
TEST(OwnRepair, ALongMeridianSeamIsStitchedEdgeForEdge)
{
    const int rings = 400, segments = 48;
    const OwnMesh mesh = ownSphereWithMeridianSeam(rings, segments, 2.5e-5f);
    OrvoRepairPasses passes;
    ASSERT_EQ(passes.run(*repairRunDataOf(mesh)), OrvoRepairPasses::Result::Repaired);
    const auto& stitched = passes.figures().stitchedInSweep;
    for (int sweep = 0; sweep < 6; ++sweep)
        EXPECT_EQ(stitched[std::size_t(sweep)], sweep == 2 ? rings : 0) << "sweep " << sweep;
    EXPECT_TRUE(passes.closed());
    EXPECT_EQ(passes.figures().loops, 0);
    EXPECT_EQ(passes.mesh()->triangleCount(), int(mesh.indices.size() / 3));
    EXPECT_EQ(ownCornersOf(*passes.mesh()).size(), std::size_t(2 + (rings - 1) * segments));
}

struct OwnQuadCase
{
    const char* name;
    std::vector<QVector3D> loop;
    OwnTriangles triangles;
};

void PrintTo(const OwnQuadCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class OwnRepairQuads : public ::testing::TestWithParam<OwnQuadCase>
{
};

// Four corners take the diagonal of the smaller total area; on equal sums
// the split at the lower loop position (corner 1, so the diagonal 1-3) wins.
TEST_P(OwnRepairQuads, TakeTheDiagonalOfTheSmallerArea)
{
    EXPECT_EQ(OrvoRepairPasses::minimumAreaFill(GetParam().loop), GetParam().triangles);
}

const OwnTriangles kOwnDiagonal13{{0, 1, 3}, {1, 2, 3}};
const OwnTriangles kOwnDiagonal02{{0, 2, 3}, {0, 1, 2}};

INSTANTIATE_TEST_SUITE_P(
    OwnRepair, OwnRepairQuads,
    ::testing::Values(OwnQuadCase{"a flat square ties", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, kOwnDiagonal13},
                      OwnQuadCase{"corner 1 raised", {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 0}}, kOwnDiagonal02},
                      OwnQuadCase{"corner 3 raised", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}, kOwnDiagonal02},
                      OwnQuadCase{"corner 0 raised", {{0, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, kOwnDiagonal13},
                      OwnQuadCase{"corner 2 raised", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}, kOwnDiagonal13}),
    CaseNames::byName);

// A hole triangle with a side under 1e-5 is left out, and the model stays
// open; a side just above it is kept.
TEST(OwnRepair, HoleTrianglesWithASideUnderTheLimitAreLeftOut)
{
    for (const auto& [notch, added, closed] : {std::tuple{3e-6f, 2, false}, std::tuple{1e-4f, 3, true}}) {
        OrvoRepairPasses passes;
        ASSERT_EQ(passes.run(*repairRunDataOf(ownOpenCubeWithNotch(notch))), OrvoRepairPasses::Result::Repaired);
        EXPECT_EQ(passes.figures().loops, 1) << "notch " << notch;
        EXPECT_EQ(passes.figures().trianglesAdded, added) << "notch " << notch;
        EXPECT_EQ(passes.closed(), closed) << "notch " << notch;
    }
}

struct OwnLoopCase
{
    const char* name;
    std::function<OwnMesh()> mesh;
    int byTable;
    int byKernel;
};

void PrintTo(const OwnLoopCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class OwnRepairLongLoops : public ::testing::TestWithParam<OwnLoopCase>
{
};

// Loops up to 200 edges are closed by the table, longer ones by the
// kernel's bounded search, flat or not; either way a sound solid.
TEST_P(OwnRepairLongLoops, AreClosedByTheTableOrTheKernel)
{
    const OwnLoopCase& c = GetParam();
    const OwnMesh mesh = c.mesh();
    OrvoRepairPasses passes;
    ASSERT_EQ(passes.run(*repairRunDataOf(mesh)), OrvoRepairPasses::Result::Repaired);
    EXPECT_EQ(passes.figures().loops, 1);
    EXPECT_EQ(passes.figures().loopsByTable, c.byTable);
    EXPECT_EQ(passes.figures().loopsByKernel, c.byKernel);
    EXPECT_TRUE(passes.closed());
    EXPECT_TRUE(isSoundSolid(soupOf(*passes.mesh())));
}

INSTANTIATE_TEST_SUITE_P(
    OwnRepair, OwnRepairLongLoops,
    ::testing::Values(OwnLoopCase{"a flat 200-edge rim", [] { return MeshFileHelpers::openDome(200, 6, 20.0f); }, 1, 0},
                      OwnLoopCase{"a flat 300-edge rim", [] { return MeshFileHelpers::openDome(300, 6, 20.0f); }, 0, 1},
                      OwnLoopCase{"a saddle-shaped 300-edge rim",
                                  [] { return MeshFileHelpers::openTube(300, 10.0f, 30.0f, 10.0f); }, 0, 1}),
    CaseNames::byName);

class OwnRepairRefuses : public ::testing::TestWithParam<RepairSpoilCase>
{
};

TEST_P(OwnRepairRefuses, InputThatIsNoUsableMesh)
{
    OwnMesh mesh = MeshFileHelpers::cubeWithoutTop();
    GetParam().spoil(mesh);
    OrvoRepairPasses passes;
    EXPECT_EQ(passes.run(*repairRunDataOf(mesh)), OrvoRepairPasses::Result::Refused);
    EXPECT_EQ(passes.mesh(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(OwnRepair, OwnRepairRefuses, ::testing::ValuesIn(repairSpoilCases()),
                         CaseNames::byName);

// The stop flag is read between the hole loops: raised while the first
// loop is reached, the run stops and hands nothing back.
TEST(OwnRepair, AStopBetweenLoopsEndsTheRunWithoutAResult)
{
    std::atomic<bool> stop{false};
    OrvoRepairPasses passes([&stop](float fraction) { stop.store(stop.load() || fraction >= 0.7f); }, &stop);
    EXPECT_EQ(passes.run(*repairRunDataOf(MeshFileHelpers::sphereWithSmallAndLargeHole(400, 10.0f, 8.0f))),
              OrvoRepairPasses::Result::Stopped);
    EXPECT_EQ(passes.mesh(), nullptr);
}

// ---- the worker's runs --------------------------------------------------------------

class OwnRepairRun : public RepairRunFixture
{
protected:
    OwnRepairRun() : worker(&manager) {}
    void SetUp() override
    {
        RepairRunFixture::SetUp();
        qRegisterMetaType<OrvoModelRepair::ModelInfo>("OrvoModelRepair::ModelInfo");
    }

    // Runs the event loop until the condition holds (or two seconds pass).
    static bool waitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && !done(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return done();
    }

    OrvoModelRepair worker;
};

// Both models come out closed and unmarked in one undo step that also took
// their supports, each where it stood in the world and on the tray; Undo
// gives back meshes, marks, places and supports, Redo repairs again.
TEST_F(OwnRepairRun, RepairsTheSelectionInPlaceAsOneUndoStep)
{
    const auto open = place(MeshFileHelpers::cubeWithoutTop({0, 0, 0}, {20, 20, 20}), {50, 40, 0}, true);
    const auto holed = place(MeshFileHelpers::sphereWithSmallAndLargeHole(400, 10.0f, 8.0f), {-30, 0, 10}, true);
    manager.selectRecordsWithUndo({open.data(), holed.data()});
    supports.withSupports = {open.data()};
    const OrvoBoundingBox openWorld = open->getBound();
    const auto openIndices = meshOf(*open).indexArrayShared();
    const int steps = stack.count();

    worker.repair();

    EXPECT_EQ(stack.count(), steps + 1);
    EXPECT_TRUE(supports.withSupports.isEmpty());
    for (const auto& model : {open, holed}) {
        EXPECT_FALSE(model->isDefective());
        EXPECT_TRUE(isSoundSolid(soupOf(meshOf(*model))));
    }
    EXPECT_NEAR(ownVolumeOf(meshOf(*open)), 8000.0, 8000.0 * 1e-6);
    EXPECT_EQ(open->getBound().minimum(), openWorld.minimum()) << "no jump by the re-centring";
    EXPECT_EQ(open->getBound().maximum(), openWorld.maximum());
    EXPECT_NEAR(holed->getBound().zMin(), 0.0f, 1e-4f) << "laid on the tray";

    stack.undo();
    EXPECT_TRUE(open->isDefective());
    EXPECT_TRUE(holed->isDefective());
    EXPECT_EQ(*meshOf(*open).indexArrayShared(), *openIndices);
    EXPECT_EQ(open->getPosition(), QVector3D(50, 40, 0));
    EXPECT_EQ(holed->getPosition(), QVector3D(-30, 0, 10));
    EXPECT_EQ(supports.withSupports, QList<OrvoModelInstance*>{open.data()});

    stack.redo();
    EXPECT_FALSE(open->isDefective());
    EXPECT_TRUE(supports.withSupports.isEmpty());
    EXPECT_TRUE(isSoundSolid(soupOf(meshOf(*open))));
}

// What cannot be closed is marked: refused input keeps its mesh; a hole
// left with a too-short side keeps the triangles that could be added.
TEST_F(OwnRepairRun, ModelsThatStayOpenAreMarked)
{
    OwnMesh broken = MeshFileHelpers::cubeWithoutTop();
    broken.vertices[3].setY(std::numeric_limits<float>::infinity());
    const auto refused = place(broken, {0, 0, 0}, false);
    const auto notched = place(ownOpenCubeWithNotch(3e-6f), {30, 0, 0}, false);
    const auto sound = place(MeshFileHelpers::cubeMesh(), {-30, 0, 0}, true);
    manager.selectRecordsWithUndo({refused.data(), notched.data(), sound.data()});
    const auto refusedIndices = meshOf(*refused).indexArrayShared();

    worker.repair();

    EXPECT_TRUE(refused->isDefective());
    EXPECT_EQ(meshOf(*refused).indexArrayShared(), refusedIndices);
    EXPECT_TRUE(notched->isDefective());
    EXPECT_EQ(meshOf(*notched).triangleCount(), 11 + 2);
    EXPECT_FALSE(sound->isDefective());
}

// With nothing selected the run sends its three signals and changes nothing;
// the selected models were repaired in place, so nothing is handed back to
// place, even with items received for the kernel repair.
TEST_F(OwnRepairRun, AnEmptySelectionOnlySignalsTheEnd)
{
    const auto model = place(MeshFileHelpers::cubeWithoutTop(), {0, 0, 0}, true);
    manager.clearSelectionWithUndo();
    OrvoModelLoader::LoadItem item;
    item._instance = model;
    item._name = QStringLiteral("received");
    worker.setModelInstance(OrvoModelRepair::ModelInfo{{item}, true});
    QStringList order;
    int handedBack = -1;
    QObject::connect(&worker, &OrvoModelRepair::repairFinish, [&order] { order << QStringLiteral("finish"); });
    QObject::connect(&worker, &OrvoModelRepair::repairFinish1, [&order](QList<OrvoModelInstance*> listed) {
        order << QStringLiteral("listed %1").arg(listed.size());
    });
    QObject::connect(&worker, &OrvoModelRepair::repairFinished, [&order, &handedBack](OrvoModelRepair::ModelInfo info) {
        order << QStringLiteral("finished");
        handedBack = int(info._items.size());
    });
    const int steps = stack.count();

    worker.repair();

    EXPECT_EQ(order, (QStringList{QStringLiteral("finish"), QStringLiteral("listed 0"), QStringLiteral("finished")}));
    EXPECT_EQ(handedBack, 0);
    EXPECT_EQ(stack.count(), steps);
    EXPECT_TRUE(model->isDefective());
    EXPECT_EQ(meshOf(*model).triangleCount(), 10);
}

class OwnRepairThreadedRun : public OwnRepairRun
{
protected:
    void SetUp() override
    {
        OwnRepairRun::SetUp();
        threaded = std::make_unique<OrvoModelRepair>(&manager);
        threaded->moveToThread(&thread);
        thread.start();
    }
    void TearDown() override
    {
        thread.quit();
        thread.wait();
        threaded.reset();
        OwnRepairRun::TearDown();
    }

    QThread thread;
    std::unique_ptr<OrvoModelRepair> threaded;
};

// On its own thread the worker reads copies and never touches the drawn
// mesh: when it announces the end the scene still shows the old mesh, and
// the swap arrives on the GUI thread before the list of repaired models.
// Queued by name without copies, the worker asks the GUI thread for them.
TEST_F(OwnRepairThreadedRun, RepairsCopiesThatTheGuiThreadSwapsIn)
{
    for (const bool prepared : {true, false}) {
        const auto open = place(MeshFileHelpers::cubeWithoutTop(), {0, 0, 0}, true);
        manager.selectRecordsWithUndo({open.data()});
        std::atomic<int> trianglesSeenAtEnd{-1};
        const auto atEnd = QObject::connect(
            threaded.get(), &OrvoModelRepair::repairFinish, threaded.get(),
            [&] { trianglesSeenAtEnd.store(meshOf(*open).triangleCount()); }, Qt::DirectConnection);
        bool listed = false, unmarkedWhenListed = false;
        QObject tester;
        QObject::connect(threaded.get(), &OrvoModelRepair::repairFinish1, &tester,
                         [&](QList<OrvoModelInstance*> instances) {
                             listed = instances == QList<OrvoModelInstance*>{open.data()};
                             unmarkedWhenListed = !open->isDefective();
                         });
        if (prepared)
            threaded->prepareRepairFromSelection();
        QMetaObject::invokeMethod(threaded.get(), "repair", Qt::QueuedConnection);
        ASSERT_TRUE(waitFor([&] { return listed; })) << "prepared " << prepared;
        EXPECT_EQ(trianglesSeenAtEnd.load(), 10) << "prepared " << prepared;
        EXPECT_TRUE(unmarkedWhenListed) << "prepared " << prepared;
        EXPECT_EQ(meshOf(*open).triangleCount(), 12) << "prepared " << prepared;
        QObject::disconnect(atEnd);
    }
}

// The kernel repair takes each name once; the items come back with their
// repaired flags and the received flag, their meshes swapped in on the GUI
// thread; a second run has nothing left to hand back.
TEST_F(OwnRepairThreadedRun, TheKernelRepairTakesEachNameOnceAndHandsTheItemsBackOnce)
{
    const auto itemOf = [](const OwnMesh& mesh, const char* name) {
        OrvoModelLoader::LoadItem item;
        item._instance = QSharedPointer<OrvoModelInstance>::create();
        item._instance->addChild(repairRunDataOf(mesh));
        item._name = QString::fromLatin1(name);
        return item;
    };
    const LoadItemArray items{itemOf(MeshFileHelpers::cubeWithoutTop(), "a.stl"),
                              itemOf(MeshFileHelpers::cubeWithoutTop(), "a.stl"),
                              itemOf(MeshFileHelpers::sphereWithSmallAndLargeHole(400, 10.0f, 8.0f), "b.stl")};
    QList<OrvoModelRepair::ModelInfo> handedBack;
    QObject tester;
    QObject::connect(threaded.get(), &OrvoModelRepair::repairFinished, &tester,
                     [&handedBack](OrvoModelRepair::ModelInfo info) { handedBack << info; });
    QMetaObject::invokeMethod(threaded.get(), "setModelInstance", Qt::QueuedConnection,
                              Q_ARG(OrvoModelRepair::ModelInfo, (OrvoModelRepair::ModelInfo{items, true})));
    QMetaObject::invokeMethod(threaded.get(), "CGALrepair", Qt::QueuedConnection);
    QMetaObject::invokeMethod(threaded.get(), "CGALrepair", Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&handedBack] { return handedBack.size() == 2; }));

    const OrvoModelRepair::ModelInfo& first = handedBack[0];
    EXPECT_TRUE(first._inPlace);
    ASSERT_EQ(first._items.size(), 3);
    EXPECT_TRUE(first._items[0]._closed);
    EXPECT_FALSE(first._items[1]._closed) << "the same name again is skipped";
    EXPECT_TRUE(first._items[2]._closed);
    EXPECT_TRUE(isSoundSolid(soupOf(meshOf(*items[0]._instance))));
    EXPECT_EQ(meshOf(*items[1]._instance).triangleCount(), 10);
    EXPECT_TRUE(isSoundSolid(soupOf(meshOf(*items[2]._instance))));
    EXPECT_TRUE(handedBack[1]._items.isEmpty());
}

}  // namespace

// The scan-model repair: an open scan cut at a plane and closed onto a flat
// base as a new model, the failures that build and delete nothing, and the
// list slot.
#include "BoolOperationTestHelpers.h"
#include "CaseNames.h"
#include "MeshFileHelpers.h"

#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"

#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace {

using ScanMesh = MeshFileHelpers::IndexedMesh;
using booltest::soupOf;

// Wraps the mesh as the single child of a named instance. The mesh keeps its own coordinates and
// the position is set on the instance, so a scan at (30, 20, 0) has its world points shifted by
// that much.
QSharedPointer<OrvoModelInstance> scanInstanceOf(const ScanMesh& mesh, const QVector3D& position = QVector3D())
{
    auto data = QSharedPointer<OrvoModelData>::create();
    data->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(mesh.indices));
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(data);
    instance->setPosition(position);
    instance->setName(QStringLiteral("scan.stl"));
    return instance;
}

// The upper half of a 20 mm sphere: a dome open at z = 0, its top at z = 20.
ScanMesh scanDome()
{
    // A triangle goes when the sum of its corner heights is negative, that is when its centre lies
    // below z = 0. Triangles are dropped whole and never cut, so the open rim follows their edges
    // and need not lie exactly at 0.
    return MeshFileHelpers::withoutTriangles(MeshFileHelpers::sphereMesh(3000, 20.0f),
                                             [](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
                                                 return a.z() + b.z() + c.z() < 0.0f;
                                             });
}

// The lower half: a scanBowl open at z = 0, its bottom at z = -20.
ScanMesh scanBowl()
{
    // The same test with the sign turned round; a triangle whose heights add up to exactly 0 stays
    // in both halves.
    return MeshFileHelpers::withoutTriangles(MeshFileHelpers::sphereMesh(3000, 20.0f),
                                             [](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
                                                 return a.z() + b.z() + c.z() > 0.0f;
                                             });
}

// The dome as an unwelded soup, each triangle with corners of its own, as
// a scan read from a file without merging its points.
ScanMesh scanDomeUnwelded()
{
    const ScanMesh welded = scanDome();
    ScanMesh soup;
    for (unsigned index : welded.indices) {
        // The size before the append is the index of the point added next, so no two triangles
        // share a vertex and every edge is open until equal points are merged.
        soup.indices.append(unsigned(soup.vertices.size()));
        soup.vertices.append(welded.vertices[qsizetype(index)]);
    }
    return soup;
}

// The dome with a few of its triangles turned over, below and above the cut,
// which the soup repair turns back.
ScanMesh scanDomeWithTrianglesTurned()
{
    ScanMesh mesh = scanDome();
    // Takes the triangles 50, 147, 244 and so on. Swapping two corners turns a triangle over
    // without moving it, so it disagrees with its neighbours.
    for (qsizetype t = 50; t < mesh.indices.size() / 3; t += 97)
        std::swap(mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]);
    return mesh;
}

// What one run of the worker emitted. The built items are joined into one list, while deleted
// keeps one entry per signal, so a deletion of nothing still shows as an empty entry.
struct ScanRunLog
{
    QList<QString> order;
    QList<OrvoModelLoader::LoadItem> built;
    QList<QList<OrvoModelInstance*>> deleted;
};

// Records the worker's signals in the order they come.
void recordScanRunLog(OrvoModelDataToOffFormat& worker, ScanRunLog& run)
{
    // The worker is also the context of the connections, which lets a test drop them all with one
    // disconnect from the worker to itself. The functions hold a reference to run, so the log must
    // outlive the connections or the last signal sent.
    QObject::connect(&worker, &OrvoModelDataToOffFormat::BoolOperateModelFinished, &worker,
                     [&run](OrvoModelLoader::ModelInfo info, bool keep) {
                         run.order << (keep ? QStringLiteral("built in place") : QStringLiteral("built"));
                         run.built += info._items;
                     });
    QObject::connect(&worker, &OrvoModelDataToOffFormat::sig_DeleteSelectInstances, &worker,
                     [&run](QList<OrvoModelInstance*> instances) {
                         run.order << QStringLiteral("delete");
                         run.deleted << instances;
                     });
    QObject::connect(&worker, &OrvoModelDataToOffFormat::reapairScanDentalModelFinsh, &worker,
                     [&run](bool ok) { run.order << (ok ? QStringLiteral("finished") : QStringLiteral("finished false")); });
    QObject::connect(&worker, &OrvoModelDataToOffFormat::cannotReapairScanDentalModel, &worker,
                     [&run] { run.order << QStringLiteral("cannot"); });
}

// Measures of a result in world coordinates, filled by scanWorldShapeOf.
struct ScanWorldShape
{
    OrvoBoundingBox box;
    int verticesAtBottom = 0;
    float bottomSpread = 0.0f;  // highest minus lowest z of the bottom's vertices
};

ScanWorldShape scanWorldShapeOf(OrvoModelInstance& instance)
{
    OrvoModelData world;
    OrvoMeshInput::worldCopy(instance, world);
    ScanWorldShape shape;
    // The box has to be complete before the second pass, which picks the bottom's vertices by
    // their distance from its lowest point.
    for (const QVector3D& v : *world.vertexArrayShared())
        shape.box.expandBy(v);
    float highestLow = -std::numeric_limits<float>::max();
    for (const QVector3D& v : *world.vertexArrayShared()) {
        // Vertices within 0.05 of the lowest point count as the bottom. With heights 0, 0 and 0.02
        // there are three of them and the spread is 0.02. A bottom tilted further shows in the
        // count instead, as its higher vertices fall outside the band.
        if (v.z() < shape.box.zMin() + 0.05f) {
            ++shape.verticesAtBottom;
            highestLow = std::max(highestLow, v.z());
        }
    }
    shape.bottomSpread = highestLow - shape.box.zMin();
    return shape;
}

::testing::AssertionResult scanIsClosedOutward(OrvoModelInstance& instance)
{
    OrvoModelData world;
    OrvoMeshInput::worldCopy(instance, world);
    const exact::test::SurfaceReport r = exact::test::inspectSoup(soupOf(world));
    // The volume is signed, so a closed surface that faces inward fails here too. On failure the
    // report is described in the message.
    if (r.builds && r.closed && r.volume > 0.0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << exact::test::describe(r);
}

// The cutting plane is given by z, norm and point together. The cases cover a sideways normal,
// where the cut lies at height z, and a vertical normal with a point, where the point's height
// decides and z = 99 has no effect.
struct ScanBaseCase
{
    const char* name;
    std::function<ScanMesh()> scan;
    float z;
    float base;
    QVector3D norm;
    QVector3D point;
    float height;  // expected height of the result; not checked when negative
};

void PrintTo(const ScanBaseCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class ScanBase : public ::testing::TestWithParam<ScanBaseCase>
{
};

// One closed, outward solid replaces the scan: flat at the bottom, as high
// as the kept part plus 1 mm plus the base, resting on the tray.
TEST_P(ScanBase, ReplacesTheScanByAClosedSolidOnAFlatBase)
{
    const ScanBaseCase& c = GetParam();
    // The scan stands away from the origin, so points of the cutting plane are given in world
    // coordinates, such as (30, 20, 8).
    const auto scan = scanInstanceOf(c.scan(), QVector3D(30, 20, 0));
    OrvoModelDataToOffFormat worker;
    ScanRunLog run;
    recordScanRunLog(worker, run);
    worker.repairScanModelAndFairHole(scan.data(), c.z, c.base, c.norm, c.point);
    // The whole sequence is compared: the new model is announced before the scan is handed over
    // for deletion, and the end comes last. A signal too many fails as well as a missing one.
    ASSERT_EQ(run.order, (QList<QString>{"built in place", "delete", "finished"}));
    ASSERT_EQ(run.built.size(), 1);
    EXPECT_EQ(run.deleted.first(), QList<OrvoModelInstance*>{scan.data()});
    OrvoModelInstance& result = *run.built.first()._instance;
    EXPECT_TRUE(scanIsClosedOutward(result));
    EXPECT_FALSE(result.isDefective());
    EXPECT_FALSE(result.isBooleanResult());
    const ScanWorldShape shape = scanWorldShapeOf(result);
    EXPECT_NEAR(shape.box.zMin(), 0.0f, 1e-4f) << "on the tray";
    // A dome cut at z = 5 keeps 15, and with 1 and a base of 6 the result is 22 high. The tilted
    // case passes -1 and skips this, as its height is not worked out.
    if (c.height > 0.0f) {
        EXPECT_NEAR(shape.box.zMax() - shape.box.zMin(), c.height, 0.1f);
    }
    // Fewer than three vertices could not span a face, so a solid resting on a point or an edge
    // fails here even though its spread would be 0.
    EXPECT_GE(shape.verticesAtBottom, 3);
    EXPECT_LT(shape.bottomSpread, 1e-4f) << "the bottom is one horizontal plane";
    EXPECT_EQ(scan->getPosition(), QVector3D(30, 20, 0)) << "the scan itself is left alone";
}

// The dome's top lies 20 mm above its centre, so a cut at world z leaves 20 - z.
INSTANTIATE_TEST_SUITE_P(
    ScanModelRepair, ScanBase,
    ::testing::Values(
        ScanBaseCase{"horizontal plane whatever the normal", scanDome, 5.0f, 6.0f, QVector3D(1, 0, 0), QVector3D(), 15 + 1 + 6},
        ScanBaseCase{"base of one millimetre takes one wall", scanDome, 5.0f, 1.0f, QVector3D(0, 0, -1), QVector3D(), 15 + 2},
        ScanBaseCase{"base of three takes two walls", scanDome, 5.0f, 3.0f, QVector3D(0, 0, -1), QVector3D(), 15 + 1 + 3},
        ScanBaseCase{"point with downward normal is the plane at its height", scanDome, 99.0f, 6.0f, QVector3D(0, 0, -1),
                 QVector3D(30, 20, 8), 12 + 1 + 6},
        ScanBaseCase{"upward normal keeps the part below, turned over", scanBowl, 0.0f, 2.0f, QVector3D(0, 0, 1),
                 QVector3D(30, 20, -5), 15 + 1 + 2},
        ScanBaseCase{"tilted plane comes out level", scanDome, 0.0f, 4.0f, QVector3D(0, 0.2f, -1), QVector3D(30, 20, 5),
                 -1.0f},
        ScanBaseCase{"dental arch cut below its ridge", [] { return MeshFileHelpers::openArchScan(20000); }, 5.0f, 6.0f,
                 QVector3D(0, 0, -1), QVector3D(), 5 + 1 + 6},
        ScanBaseCase{"unwelded scan is welded first", scanDomeUnwelded, 5.0f, 6.0f, QVector3D(0, 0, -1), QVector3D(),
                 15 + 1 + 6},
        ScanBaseCase{"triangles turned over are turned back", scanDomeWithTrianglesTurned, 5.0f, 6.0f,
                 QVector3D(0, 0, -1), QVector3D(), 15 + 1 + 6}),
    CaseNames::byName);

// A mirrored scan still gives a base whose faces point outward.
TEST(ScanModelRepair, AMirroredScanGivesAnOutwardSolid)
{
    const auto scan = scanInstanceOf(scanDome());
    // Mirroring along one axis reverses the winding as seen in world space, so triangles that face
    // outward in the mesh face inward once placed. The result must be right after that reversal.
    scan->setMirrorFlags(OrvoModelInstance::MirrorX);
    OrvoModelDataToOffFormat worker;
    ScanRunLog run;
    recordScanRunLog(worker, run);
    worker.repairScanModelAndFairHole(scan.data(), 5.0f, 6.0f);
    ASSERT_EQ(run.built.size(), 1);
    EXPECT_TRUE(scanIsClosedOutward(*run.built.first()._instance));
}

// An input that gives no result. The base thickness is no part of it, as the test passes 6 for
// every case.
struct ScanRefusedCase
{
    const char* name;
    std::function<ScanMesh()> scan;
    float z;
    QVector3D norm;
    QVector3D point;
};

void PrintTo(const ScanRefusedCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class ScanRefused : public ::testing::TestWithParam<ScanRefusedCase>
{
};

// The finished signal carries true even here, so it only marks the end of the run; the signal
// after it tells that nothing was made. Comparing the whole order also shows that no build and no
// deletion was announced.
TEST_P(ScanRefused, EndsWithFinishedThenCannotAndBuildsNothing)
{
    const ScanRefusedCase& c = GetParam();
    const auto scan = scanInstanceOf(c.scan());
    OrvoModelDataToOffFormat worker;
    ScanRunLog run;
    recordScanRunLog(worker, run);
    worker.repairScanModelAndFairHole(scan.data(), c.z, 6.0f, c.norm, c.point);
    EXPECT_EQ(run.order, (QList<QString>{"finished", "cannot"}));
    EXPECT_EQ(scan->getPosition(), QVector3D());
}

// The cases fail for different reasons: the plane lies below a closed cube and cuts nothing, it
// lies at 50 above a dome that ends at 20, it has no direction, or there is no surface to cut.
INSTANTIATE_TEST_SUITE_P(
    ScanModelRepair, ScanRefused,
    ::testing::Values(
        ScanRefusedCase{"a closed model the plane misses", [] { return MeshFileHelpers::cubeMesh(); }, -5.0f,
                        QVector3D(0, 0, -1), QVector3D()},
        ScanRefusedCase{"a plane above everything", scanDome, 50.0f, QVector3D(0, 0, -1), QVector3D()},
        ScanRefusedCase{"a zero normal", scanDome, 0.0f, QVector3D(), QVector3D(0, 0, 5)},
        ScanRefusedCase{"a scan without triangles", [] { return ScanMesh(); }, 5.0f, QVector3D(0, 0, -1),
                        QVector3D()}),
    CaseNames::byName);

// The list slot: nothing for an empty list, one result judged like the
// single slot's, several through the list builder.
TEST(ScanModelRepair, TheListSlotBuildsOneResultPerScan)
{
    // One worker serves all four runs, so the test also shows that a run, even a failed one,
    // leaves nothing behind that disturbs the next.
    OrvoModelDataToOffFormat worker;
    ScanRunLog none;
    recordScanRunLog(worker, none);
    worker.repairScanModelListAndFairHole({}, 5.0f, 6.0f);
    // An empty list still ends in the usual way, with a deletion of no instances and then the end,
    // so a listener that waits for the end is not left waiting.
    EXPECT_EQ(none.order, (QList<QString>{"delete", "finished"}));
    EXPECT_TRUE(none.deleted.first().isEmpty());
    // Each run has a log of its own. Without the disconnect the earlier logs would go on recording
    // and the signals of later runs would land in them too.
    QObject::disconnect(&worker, nullptr, &worker, nullptr);

    const auto first = scanInstanceOf(scanDome());
    ScanRunLog one;
    recordScanRunLog(worker, one);
    worker.repairScanModelListAndFairHole({first.data()}, 5.0f, 6.0f);
    ASSERT_EQ(one.built.size(), 1);
    EXPECT_FALSE(one.built.first()._instance->isDefective()) << "a sound result is not marked";
    EXPECT_FALSE(one.built.first()._instance->isBooleanResult());
    // The deletion names the scan but the worker only asks for it through the signal. The instance
    // is held by this test, which is why it can be used again below.
    EXPECT_EQ(one.deleted.first(), QList<OrvoModelInstance*>{first.data()});
    QObject::disconnect(&worker, nullptr, &worker, nullptr);

    const auto second = scanInstanceOf(scanBowl());
    ScanRunLog two;
    recordScanRunLog(worker, two);
    // The first scan alone has just succeeded with the same height and base, so the failure here
    // comes from the second one.
    worker.repairScanModelListAndFairHole({first.data(), second.data()}, 5.0f, 6.0f, QVector3D(0, 0, -1),
                                          QVector3D());
    // Only the presence of the signal is checked, not its place among the others.
    EXPECT_TRUE(two.order.contains(QStringLiteral("cannot"))) << "the scanBowl has nothing above z = 5";
    EXPECT_TRUE(two.built.isEmpty()) << "one failure cancels the whole list";
    QObject::disconnect(&worker, nullptr, &worker, nullptr);

    // The second dome stands 50 further along x. With a radius of 20 each, the two do not overlap.
    const auto third = scanInstanceOf(scanDome(), QVector3D(50, 0, 0));
    ScanRunLog both;
    recordScanRunLog(worker, both);
    worker.repairScanModelListAndFairHole({first.data(), third.data()}, 5.0f, 6.0f);
    EXPECT_EQ(both.built.size(), 2);
    // Both scans are handed over in one deletion, in the order they were given.
    EXPECT_EQ(both.deleted.first(), (QList<OrvoModelInstance*>{first.data(), third.data()}));
}

}  // namespace

// Supports follow their model: a move, a turn and a mirror reach every
// record and every node, and undoing them by the opposite step gives the
// same supports back.
#include "SupportManagerFixture.h"

#include "CaseNames.h"
#include "scene/OrvoSupportBase.h"
#include "scene/OrvoSupportData.h"

#include <vector>

namespace {

using namespace SupportChains;

// Used by near as a relative bound: it is multiplied by the length of the vector being compared,
// so far-off positions get more room than unit directions.
constexpr float kTolerance = 1e-5f;

// Everything of a part that following may change.
struct PartState
{
    QVector3D start, end, direction, position;
    QList<QVector3D> outline;
};

// Takes a copy of each part's geometry, so a snapshot made before a step stays as it was while the
// parts change. Every part must have a record, since it is read without a check. Order follows the
// list, and later comparisons go by index.
std::vector<PartState> stateOf(const SupportInstanceList& parts)
{
    std::vector<PartState> states;
    for (const spOrvoSupportInstance& part : parts) {
        const OrvoSupportPoint& r = *part->supportPoint();
        // The cast succeeds only for a base, whose outline is taken from the node itself; other
        // parts give the points kept in their record.
        const auto* base = dynamic_cast<const OrvoSupportBase*>(part.data());
        states.push_back({r.startPoint, r.endPoint, r.direction, part->getPosition(),
                          base ? base->points() : r.basePoints});
    }
    return states;
}

// The allowance grows with the length of the first vector but never falls below the tolerance
// itself: a point 20 long may be off by 2e-4, a unit direction by 1e-5.
bool near(const QVector3D& a, const QVector3D& b)
{
    return (a - b).length() <= kTolerance * std::max(1.0f, a.length());
}

void expectSameStates(const std::vector<PartState>& a, const std::vector<PartState>& b, const char* step)
{
    // The sizes must match before anything is indexed. A failed ASSERT leaves only this helper, so
    // the calling test still runs on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(near(a[i].start, b[i].start)) << step << ": start of part " << i;
        EXPECT_TRUE(near(a[i].end, b[i].end)) << step << ": end of part " << i;
        EXPECT_TRUE(near(a[i].direction, b[i].direction)) << step << ": direction of part " << i;
        EXPECT_TRUE(near(a[i].position, b[i].position)) << step << ": position of part " << i;
        ASSERT_EQ(a[i].outline.size(), b[i].outline.size());
        for (int k = 0; k < a[i].outline.size(); ++k)
            EXPECT_TRUE(near(a[i].outline[k], b[i].outline[k])) << step << ": outline point " << k;
    }
}

// The base mesh's vertices where they are drawn.
QList<QVector3D> drawnVertices(const OrvoSupportBase& base)
{
    QMatrix4x4 m;
    base.computeLocalToWorldMatrix(m);
    QList<QVector3D> out;
    // A base without a mesh gives an empty list.
    if (const auto mesh = base.supportData())
        for (const QVector3D& v : *mesh->vertexArray())
            out.append(m.map(v));
    return out;
}

class SupportFollow : public SupportManagerTest
{
protected:
    void SetUp() override
    {
        // Off the origin on purpose of the checks below: a turn or mirror about the origin would
        // give other results than one about the model.
        model.setPosition({10, 5, 0});
        // The order of these calls matters, as the tests address the columns by index: chains[0]
        // has its touch point at (6, 5, 12), chains[1] at (14, 7, 12).
        const TrayChain a = trayChain(supports, {6, 5, 12});
        const TrayChain b = trayChain(supports, {14, 7, 12});
        trayChain(supports, {10, 1, 8});
        brace(supports, a, b);
        baseNode = base(supports, 2);
        generate(supports);
    }
    // Declared before the supports that keep its address, so it is built first and destroyed last.
    OrvoModelInstance model;
    ModelSupports supports{&model};
    spOrvoSupportInstance baseNode;
};

// A move changes no part's shape: each record and node is shifted, the base
// mesh too (no rebuild), and it lies where a rebuild would put it.
TEST_F(SupportFollow, MoveShiftsEverythingAndMovingBackRestoresIt)
{
    const auto before = stateOf(*supports.list);
    const auto* base = dynamic_cast<const OrvoSupportBase*>(baseNode.data());
    const auto mesh = base->supportData();
    const QVector3D delta(10, -4, 0);
    manager.onSelectedModelMoved(&model, delta);
    const auto moved = stateOf(*supports.list);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_TRUE(near(moved[i].position, before[i].position + delta)) << "part " << i;
        EXPECT_TRUE(near(moved[i].direction, before[i].direction)) << "part " << i;
    }
    EXPECT_EQ(base->supportData(), mesh) << "the base mesh is moved, not rebuilt";
    // Built from the outline as it is after the move, so its vertices show where a fresh mesh
    // would lie.
    OrvoSupportBase rebuilt(base->points(), {}, base->baseType(), base->height(), base->radius());
    const QList<QVector3D> drawn = drawnVertices(*base), fresh = drawnVertices(rebuilt);
    // Vertices are paired by index, which needs both meshes to list them in the same order.
    ASSERT_EQ(drawn.size(), fresh.size());
    for (int k = 0; k < drawn.size(); ++k)
        ASSERT_LE((drawn[k] - fresh[k]).length(), 0.01f) << "vertex " << k;
    manager.onSelectedModelMoved(&model, -delta);
    expectSameStates(before, stateOf(*supports.list), "moved back");
    expectInvariants("moved back");
}

TEST_F(SupportFollow, TurnAndItsInverseRestoreTheSupportsAndRebuildTheBase)
{
    const auto before = stateOf(*supports.list);
    const auto* base = dynamic_cast<const OrvoSupportBase*>(baseNode.data());
    const auto mesh = base->supportData();
    const QQuaternion q = QQuaternion::fromAxisAndAngle(0, 0, 1, 35);
    manager.onSelectedModelRotated(&model, q);
    EXPECT_NE(base->supportData(), mesh) << "a turned outline needs a new mesh";
    // The turn is about the model's position: the offset (-4, 0, 12) turned by 35 degrees becomes
    // about (-3.28, -2.29, 12), which puts the touch point near (6.72, 2.71, 12).
    const QVector3D top = supports.chains[0].touch->getPosition();
    EXPECT_TRUE(near(top, model.getPosition() + q.rotatedVector(QVector3D(6, 5, 12) - model.getPosition())));
    manager.onSelectedModelRotated(&model, q.inverted());
    expectSameStates(before, stateOf(*supports.list), "turned back");
    expectInvariants("turned back");
}

TEST_F(SupportFollow, TwoMirrorsRestoreTheSupports)
{
    const auto before = stateOf(*supports.list);
    for (int axis : {1, 2}) {
        // Each round mirrors every part once. With the plane at x = 10, x = 6 goes to 14 and back
        // to 6, so the y pass starts from the original state too.
        for (int round = 0; round < 2; ++round)
            for (const spOrvoSupportInstance& part : *supports.list) {
                if (axis == 1)
                    manager.mirrorSupportPartX(part->supportPoint(), model.getPosition().x());
                else
                    manager.mirrorSupportPartY(part->supportPoint(), model.getPosition().y());
            }
        expectSameStates(before, stateOf(*supports.list), axis == 1 ? "mirrored twice in x" : "mirrored twice in y");
    }
    // One more single mirror, because a mirror that did nothing would also pass the double one.
    // Here 6 must become 2 * 10 - 6 = 14.
    for (const spOrvoSupportInstance& part : *supports.list)
        manager.mirrorSupportPartX(part->supportPoint(), model.getPosition().x());
    const OrvoSupportPoint& head = *supports.chains[0].head->supportPoint();
    EXPECT_TRUE(near(head.startPoint, QVector3D(14, 5, 12))) << "x mirrored about the model, y and z kept";
    EXPECT_TRUE(near(supports.chains[0].touch->getPosition(), QVector3D(14, 5, 12)));
    expectInvariants("mirrored");
}

struct MirrorTurnCase
{
    const char* name;
    // One bit per mirrored axis: 1 for x, 2 for y, 4 for z.
    int flags;
    // True when an odd number of axes is mirrored, as that reverses the sense of a turn; two
    // mirrors cancel out.
    bool inverse;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const MirrorTurnCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// The fixture already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class SupportTurnOfMirroredModel : public SupportFollow, public ::testing::WithParamInterface<MirrorTurnCase>
{
};

TEST_P(SupportTurnOfMirroredModel, TurnsByTheTurnOrItsInverse)
{
    // Set after SetUp has placed the supports, so the expected point still starts from (14, 7,
    // 12). Its offset (4, 2, 12) leads to about (12.46, 8.73, 12) for the plain turn and (14.46,
    // 4.73, 12) for the inverse.
    model.setMirrorFlags(GetParam().flags);
    const QQuaternion q = QQuaternion::fromAxisAndAngle(0, 0, 1, 30);
    const QQuaternion expected = GetParam().inverse ? q.inverted() : q;
    const QVector3D c = model.getPosition();
    manager.onSelectedModelRotated(&model, q);
    EXPECT_TRUE(near(supports.chains[1].touch->getPosition(), c + expected.rotatedVector(QVector3D(14, 7, 12) - c)));
}

INSTANTIATE_TEST_SUITE_P(Supports, SupportTurnOfMirroredModel,
                         ::testing::Values(MirrorTurnCase{"unmirrored", 0, false}, MirrorTurnCase{"x", 1, true},
                                           MirrorTurnCase{"y", 2, true}, MirrorTurnCase{"z", 4, true},
                                           MirrorTurnCase{"xyz", 7, true}, MirrorTurnCase{"xy", 3, false},
                                           MirrorTurnCase{"xz", 5, false}, MirrorTurnCase{"yz", 6, false}),
                         CaseNames::byName);

TEST_F(SupportFollow, ModelWithoutSupportsOrWithoutAListIsNotFollowed)
{
    OrvoModelInstance bare;
    // Counted first, so that steps already on the stack do not matter; removing supports from a
    // model that has none must push nothing.
    const int steps = stack.count();
    manager.onSelectedModelMoved(&bare, {3, 0, 0});
    manager.onSelectedModelRotated(&bare, QQuaternion::fromAxisAndAngle(0, 0, 1, 10));
    manager.removeSupportsOfInstances({&bare});
    EXPECT_EQ(stack.count(), steps);
    EXPECT_TRUE(manager.selectedSupports().isEmpty());

    OrvoModelInstance other;
    ModelSupports groupOnly(&other);
    trayChain(groupOnly, {30, 0, 10});
    // A null list: the manager gets the group alone, while the parts can still be read through the
    // fixture's own list.
    spSupportInstanceList none;
    manager.addSupportsOfInstance(&other, groupOnly.group, none);
    const auto before = stateOf(*groupOnly.list);
    manager.onSelectedModelMoved(&other, {3, 0, 0});
    manager.onSelectedModelRotated(&other, QQuaternion::fromAxisAndAngle(0, 0, 1, 10));
    expectSameStates(before, stateOf(*groupOnly.list), "group without list");
}

// A part of a kind following does not know keeps its geometry.
TEST_F(SupportFollow, PartOfAnUnknownKindKeepsItsGeometry)
{
    const spOrvoSupportInstance odd = supports.chains[2].joint;
    odd->supportPoint()->type = 12;
    const QVector3D at = odd->getPosition();
    manager.onSelectedModelMoved(&model, {5, 0, 0});
    manager.onSelectedModelRotated(&model, QQuaternion::fromAxisAndAngle(0, 0, 1, 40));
    manager.mirrorSupportPartY(odd->supportPoint(), 0.0f);
    // Compared exactly rather than with near, since a position left alone has no rounding to allow
    // for.
    EXPECT_EQ(odd->getPosition(), at);
}

}  // namespace

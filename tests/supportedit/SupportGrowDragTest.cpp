// Scripted grow drags through the manager's real handlers: each start
// (model, support, tray) with each release (over the model, on the tray, off
// it, on another support) and either little-support setting. Every drag is
// at most one undo step, leaves no part provisional, and its undo gives back
// the records exactly as they were before the press.
#include "SupportGrowFixture.h"

#include <string>

namespace {

using namespace SupportChains;

// growDragTable casts its loop counters to these enums and indexes its names and step counts with
// the same counters, so the order of the values here has to match the tables there.
enum class GrowStart { Model, Support, Tray };
enum class GrowRelease { OverModel, OnTray, OffTray, OnSupport };

struct GrowDragCase
{
    GrowStart start;
    GrowRelease release;
    bool little;
    int pushed;  // undo steps the release leaves
    std::string name;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GrowDragCase; without it a failing case is shown as raw bytes.
void PrintTo(const GrowDragCase& c, std::ostream* out)
{
    CaseNames::printName(c.name.c_str(), out);
}

class SupportGrowDrag : public SupportGrowTest, public ::testing::WithParamInterface<GrowDragCase>
{
protected:
    void SetUp() override
    {
        source = trayChain(supportsA, {0, 0, 12});
        target = trayChain(supportsA, {20, 0, 12});
        generate(supportsA);
        // Emptied after the set-up, so that the counts the tests compare are the drag's own steps.
        stack.clear();
    }

    // The normal is a named variable because the model handler writes the turned aim back into it.
    // Straight down is already steeper than the 30 degree limit, so this press keeps its
    // direction.
    void press(GrowStart start)
    {
        QVector3D normal(0, 0, -1);
        switch (start) {
        case GrowStart::Model:
            manager.onDragingStart_GenSup_fromModel(&modelA, {8, 0, 10}, normal);
            break;
        case GrowStart::Support:
            manager.onDragingStart_GenSup_fromSupport(source.body.data(), {0, 0, 6});
            break;
        case GrowStart::Tray:
            manager.onDragingStart_GenSup_fromTray({5, 5, 0});
            break;
        }
        expectInvariants("pressed", true);
    }

    // Over the model, onto the tray, and over the model again: the lower end
    // changes kind at each step.
    void moveAround()
    {
        QVector3D up(0, 0.2f, 1);
        manager.onDraging_GenSup_OnModel(&modelA, {8, 2, 3}, up, nullptr, {});
        expectInvariants("over the model", true);
        manager.onDraging_GenSup_OnTray({9, 3, 0}, true, nullptr, {});
        expectInvariants("on the tray", true);
        up = QVector3D(0.1f, 0, 1);
        manager.onDraging_GenSup_OnModel(&modelA, {8, 3, 2}, up, nullptr, {});
        expectInvariants("over the model again", true);
        up = QVector3D(0.1f, 0, 1);
        // The pointer stays over the model and just y goes from 3 to 4, so this covers a move that
        // follows the pointer without changing the kind of the lower end.
        manager.onDraging_GenSup_OnModel(&modelA, {8, 4, 2}, up, nullptr, {});
        expectInvariants("re-aimed", true);
    }

    // Moves to the release point before releasing there. OverModel needs no such move, because
    // moveAround stops over the model.
    void release(GrowRelease release)
    {
        switch (release) {
        case GrowRelease::OverModel:
            manager.onDragingEnd_GenSup_OnModel(&modelA);
            break;
        case GrowRelease::OnTray:
            manager.onDraging_GenSup_OnTray({10, 4, 0}, true, nullptr, {});
            manager.onDragingEnd_GenSup_OnTray({10, 4, 0}, true);
            break;
        case GrowRelease::OffTray:
            // The flag is true for a point on the tray and false here, far out and 3 below it. A
            // model or support drag released like this leaves no step, while a column is kept.
            manager.onDraging_GenSup_OnTray({200, 4, -3}, false, nullptr, {});
            manager.onDragingEnd_GenSup_OnTray({200, 4, -3}, false);
            break;
        case GrowRelease::OnSupport:
            manager.onDraging_GenSup_OnTray({20, 0, 5}, false, target.body.data(), {20, 0, 5});
            // A column records no target; the view then releases it as
            // elsewhere, which commits it the same way.
            if (!manager.dragStartPoint()) {
                manager.onDragingEnd_GenSup_OnTray({20, 0, 5}, false);
                break;
            }
            // With the drag over another support, dragStartPoint gives the body it would be joined
            // to, and the release names that same body.
            EXPECT_EQ(manager.dragStartPoint(), target.body.data());
            manager.onDragingEnd_GenSup_onSupport(target.body.data(), {20, 0, 5});
            break;
        }
    }

    TrayChain source;
    TrayChain target;
};

TEST_P(SupportGrowDrag, IsOneStepThatUndoesToTheRecordsBeforeThePress)
{
    const GrowDragCase& c = GetParam();
    useLittleSupport(c.little);
    const QByteArray before = recordBytes();
    QSignalSpy notices(&manager, &OrvoSupportManager::sig_supportChanged);
    press(c.start);
    moveAround();
    EXPECT_EQ(stack.count(), 0) << "nothing is pushed before the release";
    EXPECT_EQ(notices.count(), 0) << "the moves' changes are told at the release";
    // Copies the strong handles now, because the release takes the parts out of the provisional
    // store. The copy keeps them alive, so even a dropped part can be asked for its place.
    const SupportInstanceList grown = provisional();
    release(c.release);
    expectInvariants("released");
    EXPECT_EQ(stack.count(), c.pushed);
    EXPECT_LE(notices.count(), 1) << "one drag is one change";
    if (c.pushed) {
        EXPECT_EQ(notices.count(), 1);
    }
    EXPECT_FALSE(manager.growDrag().isOpen());
    EXPECT_EQ(manager.dragStartPoint(), nullptr);
    // Without little support the first part of a support-grown drag is its body; joining it to the
    // target turns it into a brace that the bodies at both ends list. With little support a strut
    // is grown instead and comes second, so that case is left out.
    if (c.start == GrowStart::Support && c.release == GrowRelease::OnSupport && !c.little) {
        ASSERT_FALSE(grown.isEmpty());
        const spOrvoSupportPoint brace = grown.first()->supportPoint();
        EXPECT_EQ(brace->type, OrvoSupportPoint::Brace);
        EXPECT_TRUE(target.body->supportPoint()->braces.contains(brace));
        EXPECT_TRUE(source.body->supportPoint()->braces.contains(brace));
    }
    // Free and gone parts have no place in a model's group and are skipped. Run again after a
    // redo, which has to restore the order too.
    const auto expectTouchesLead = [&](const char* step) {
        for (const spOrvoSupportInstance& part : grown) {
            if (part->isTouchType() && placeOf(part, part->modelInstance()) == "model") {
                EXPECT_TRUE(leadsItsGroup(part)) << step << ": a grown touch point comes first in its group";
            }
        }
    };
    // Grown parts may be gone although a step was pushed: a release on the tray first moves there,
    // and a foot replaces the attachment parts of the last model move. What may not remain is a
    // part drawn under the scene root but not registered.
    for (const spOrvoSupportInstance& part : grown) {
        const QString place = placeOf(part, part->modelInstance());
        if (c.pushed)
            EXPECT_TRUE(place == "model" || place == "free" || place == "gone") << place.toStdString();
        else
            EXPECT_EQ(place, "gone");
    }
    expectTouchesLead("released");
    EXPECT_EQ(manager.allSupportsBound(), measuredSupportsBound()) << "released";
    if (!c.pushed) {
        EXPECT_EQ(recordBytes(), before);
        return;
    }
    const QByteArray after = recordBytes();
    EXPECT_NE(after, before);
    // The second round undoes a step that was itself redone. The bytes hold addresses, so equality
    // asks for the same objects in the same order, not for equal copies.
    for (int round = 0; round < 2; ++round) {
        notices.clear();
        stack.undo();
        EXPECT_EQ(notices.count(), 1) << "the step's undo is one change";
        expectInvariants("undone");
        EXPECT_EQ(manager.allSupportsBound(), measuredSupportsBound()) << "undone";
        EXPECT_EQ(recordBytes(), before) << "round " << round;
        notices.clear();
        stack.redo();
        EXPECT_EQ(notices.count(), 1) << "the step's redo is one change";
        expectInvariants("redone");
        expectTouchesLead("redone");
        EXPECT_EQ(manager.allSupportsBound(), measuredSupportsBound()) << "redone";
        EXPECT_EQ(recordBytes(), after) << "round " << round;
    }
}

// Gives 3 starts x 4 releases x 2 settings = 24 cases. For s = 1, r = 1 with little support on,
// the count is pushedOn[1][1] = 0 and the name is "from support released on the tray little".
std::vector<GrowDragCase> growDragTable()
{
    const char* starts[] = {"model", "support", "tray"};
    const char* releases[] = {"over the model", "on the tray", "off the tray", "on a support"};
    // Undo steps left by start x release, little support off and on.
    const int pushedOff[3][4] = {{1, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}};
    // Differs from the table above in two places: a model or support drag released on the tray
    // leaves no step with little support on, but one with it off.
    const int pushedOn[3][4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}};
    std::vector<GrowDragCase> cases;
    for (int s = 0; s < 3; ++s)
        for (int r = 0; r < 4; ++r)
            for (bool little : {false, true})
                cases.push_back({GrowStart(s), GrowRelease(r), little, little ? pushedOn[s][r] : pushedOff[s][r],
                                 std::string("from ") + starts[s] + " released " + releases[r]
                                     + (little ? " little" : "")});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Drags, SupportGrowDrag, ::testing::ValuesIn(growDragTable()),
                         [](const ::testing::TestParamInfo<GrowDragCase>& info) {
                             return CaseNames::testNameOf(info.param.name.c_str());
                         });

// Takes over the set-up, press and moveAround but is a suite of its own, so the cases listed for
// SupportGrowDrag do not run here.
class SupportGrowCancel : public SupportGrowDrag
{
};

// Escape after the lower end has changed kind several times: the commands
// the moves ran are taken back, nothing is pushed, and the records are as
// they were before the press.
TEST_P(SupportGrowCancel, LeavesTheSceneAndTheStackAsBeforeThePress)
{
    const GrowDragCase& c = GetParam();
    useLittleSupport(c.little);
    // Gives the stack something to lose: an undo by mistake would take the index from 1 to 0, and
    // a push would raise the count to 2. An empty stack could not show the first.
    stack.push(new QUndoCommand());
    const int index = stack.index();
    const QByteArray before = recordBytes();
    QSignalSpy notices(&manager, &OrvoSupportManager::sig_supportChanged);
    press(c.start);
    moveAround();
    // Makes sure the cancel has commands to take back here; otherwise the comparison of the
    // records could pass without testing that.
    if (c.start != GrowStart::Tray && !c.little) {
        EXPECT_GT(manager.growDrag().committedSteps(), 0);
    }
    manager.cancelGrowDrag();
    EXPECT_EQ(notices.count(), 0) << "the scene is as it was: nothing to tell";
    expectInvariants("cancelled");
    EXPECT_EQ(manager.dragState(), 0);
    EXPECT_EQ(stack.index(), index);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(recordBytes(), before);
}

// The test reads just the start and the little setting and releases nothing, so the release and
// the 0 are fillers.
INSTANTIATE_TEST_SUITE_P(Drags, SupportGrowCancel,
                         ::testing::Values(GrowDragCase{GrowStart::Model, GrowRelease::OverModel, false, 0, "from model"},
                                           GrowDragCase{GrowStart::Support, GrowRelease::OverModel, false, 0, "from support"},
                                           GrowDragCase{GrowStart::Tray, GrowRelease::OverModel, false, 0, "from tray"},
                                           GrowDragCase{GrowStart::Model, GrowRelease::OverModel, true, 0, "little from model"},
                                           GrowDragCase{GrowStart::Support, GrowRelease::OverModel, true, 0,
                                                    "little from support"}),
                         [](const ::testing::TestParamInfo<GrowDragCase>& info) {
                             return CaseNames::testNameOf(info.param.name.c_str());
                         });

// Moves and releases without a drag change nothing.
TEST_F(SupportGrowTest, MovesAndReleasesWithoutADragChangeNothing)
{
    trayChain(supportsA, {0, 0, 12});
    generate(supportsA);
    const QByteArray before = recordBytes();
    // This test does not clear the stack, so the count is compared with what the set-up left, not
    // with 0.
    const int steps = stack.count();
    QVector3D n(0, 0, 1);
    manager.onDraging_GenSup_OnModel(&modelA, {1, 1, 1}, n, nullptr, {});
    manager.onDraging_GenSup_OnTray({1, 1, 0}, true, nullptr, {});
    manager.onDragingEnd_GenSup_OnModel(&modelA);
    manager.onDragingEnd_GenSup_OnTray({1, 1, 0}, true);
    manager.onDragingEnd_GenSup_onSupport(nullptr, {});
    manager.cancelGrowDrag();
    EXPECT_EQ(recordBytes(), before);
    EXPECT_EQ(stack.count(), steps);
    expectInvariants("idle");
}

// A support grown from one model does not follow the pointer over another,
// and moves over the tray still move it.
TEST_F(SupportGrowTest, MovesOverASecondModelLeaveTheSupportAsItIs)
{
    QVector3D normal(0, 0, -1);
    manager.onDragingStart_GenSup_fromModel(&modelA, {0, 0, 10}, normal);
    // Without little support a model press builds touch, head, joint and body in that order, so
    // index 3 is the body.
    const spOrvoSupportPoint body = provisional()[3]->supportPoint();
    // A copy by value: body is a shared handle, and comparing it with itself after the move would
    // show nothing.
    const OrvoSupportPoint was = *body;
    QVector3D up(0, 0, 1);
    manager.onDraging_GenSup_OnModel(&modelB, {4, 0, 2}, up, nullptr, {});
    EXPECT_EQ(body->endPoint, was.endPoint);
    EXPECT_EQ(provisional().size(), 4);
    manager.onDraging_GenSup_OnTray({3, 0, 0}, true, nullptr, {});
    EXPECT_EQ(provisional().size(), 5);
    expectInvariants("moved", true);
}

// The lower ends a model-grown support passes through, and the foot's
// geometry: its top 0.001 above the base, the body ending on the base.
TEST_F(SupportGrowTest, ModelGrownSupportTakesAFootAndAnAttachmentInTurn)
{
    QVector3D normal(0, 0, -1);
    manager.onDragingStart_GenSup_fromModel(&modelA, {0, 0, 10}, normal);
    const spOrvoSupportPoint body = provisional()[3]->supportPoint();
    manager.onDraging_GenSup_OnTray({3, 4, 0}, true, nullptr, {});
    // The successor is a weak link, so it is resolved anew after each move; a body without a lower
    // end gives null.
    spOrvoSupportPoint lower = body->successor.toStrongRef();
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->type, OrvoSupportPoint::Foot);
    EXPECT_FLOAT_EQ(lower->startPoint.z(), 1.001f);
    EXPECT_EQ(body->endPoint, QVector3D(3, 4, 1));
    // A change of the lower end's kind counts as one step: foot 1, attachment 2, foot again 3.
    // They stay inside the drag, so the undo stack is still empty at the end.
    EXPECT_EQ(manager.growDrag().committedSteps(), 1);
    // This direction rises about 5.7 degrees (atan 0.1), short of the 30 degree limit, so the aim
    // is turned and the lower head's direction gets z = -0.5.
    QVector3D up(1, 0, 0.1f);
    manager.onDraging_GenSup_OnModel(&modelA, {3, 4, 2}, up, nullptr, {});
    lower = body->successor.toStrongRef();
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->type, OrvoSupportPoint::BottomJoint);
    const spOrvoSupportPoint lowerHead = lower->successor.toStrongRef();
    ASSERT_TRUE(lowerHead);
    EXPECT_NEAR(float(std::asin(-lowerHead->direction.z()) * 180.0 / M_PI), 30.0f, 1e-3f) << "aim turned to 30 degrees";
    EXPECT_EQ(lowerHead->startPoint, QVector3D(3, 4, 2));
    EXPECT_EQ(manager.growDrag().committedSteps(), 2);
    // The 4 parts of the press plus 3 of the attachment, the foot having gone. Back on the tray
    // the 3 give way to one foot, which makes 5.
    EXPECT_EQ(provisional().size(), 7);
    manager.onDraging_GenSup_OnTray({5, 4, 0}, true, nullptr, {});
    EXPECT_EQ(body->successor.toStrongRef()->type, OrvoSupportPoint::Foot);
    EXPECT_EQ(provisional().size(), 5);
    EXPECT_EQ(manager.growDrag().committedSteps(), 3);
    manager.onDraging_GenSup_OnTray({50, 4, -2}, false, nullptr, {});
    EXPECT_FALSE(body->successor.toStrongRef());
    EXPECT_NEAR((body->endPoint - QVector3D(50, 4, -2)).length(), 1.0f, 1e-3f) << "hangs one radius short";
    expectInvariants("hanging", true);
    EXPECT_EQ(stack.count(), 0);
}

struct GrowColumnCase
{
    const char* name;
    float pointerHeight;
    float expectedTop;
};

void PrintTo(const GrowColumnCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportGrowColumn : public ::testing::TestWithParam<GrowColumnCase>
{
};

// With a base 1 thick: at or below the base the top stays half a unit above
// it, just above the base it is the pointer's height.
TEST_P(SupportGrowColumn, TopFollowsThePointersHeightAboveTheBase)
{
    const GrowColumnCase& c = GetParam();
    // The result is not simply the larger of the pointer's height and 1.5: 1.0 gives 1.5 but 1.01
    // gives 1.01, so the top jumps down as the pointer rises past the base.
    EXPECT_FLOAT_EQ(OrvoSupportGrowDrag::columnHeight(c.pointerHeight, 1.0), c.expectedTop);
}

INSTANTIATE_TEST_SUITE_P(Heights, SupportGrowColumn,
                         ::testing::Values(GrowColumnCase{"below the base", -2.0f, 1.5f},
                                           GrowColumnCase{"at the base", 1.0f, 1.5f},
                                           GrowColumnCase{"just above the base", 1.01f, 1.01f},
                                           GrowColumnCase{"well above", 7.0f, 7.0f}),
                         CaseNames::byName);

// Before the view has drawn a frame it has no viewing axis: the column
// keeps its height and its foot.
TEST_F(SupportGrowTest, ColumnKeepsItsHeightBeforeTheFirstFrame)
{
    manager.onDragingStart_GenSup_fromTray({2, 0, 0});
    const spOrvoSupportPoint body = provisional()[0]->supportPoint();
    // Without a viewing axis a window position cannot be turned into a height, so the move below
    // has to leave the top at 3.
    manager.setMousePosition(QPoint(2, 7));
    manager.onDraging_GenSup_OnTray({2, 0, 0}, true, nullptr, {});
    EXPECT_FLOAT_EQ(body->startPoint.z(), 3.0f);
    manager.onDragingEnd_GenSup_OnTray({2, 0, 0}, true);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_TRUE(provisional().isEmpty());
    // A column belongs to no model, so its body and foot end up as the two free supports.
    for (const spOrvoSupportInstance& part : *manager.freeSupports())
        EXPECT_EQ(part->modelInstance(), nullptr);
    EXPECT_EQ(manager.freeSupports()->size(), 2);
    expectInvariants("released");
}

}  // namespace

// Support chains: walking a chain from its root, what a press on each kind
// of part takes along, and refitting the rest of a chain to a dragged end.
#include "SupportManagerFixture.h"

#include "CaseNames.h"
#include "scene/OrvoSupportHead.h"
#include "supports/OrvoSupportParam.h"

#include <QtMath>

#include <cmath>

namespace {

using namespace SupportChains;

// Degrees of the head's aim (−direction) below the horizontal.
float degreesBelowHorizontal(const QVector3D& headDirection)
{
    // A head's direction points from its lower end up to the touch point, so the aim is its
    // opposite. An aim with z = -0.5 gives asin(0.5) = 30 degrees; an upward aim gives a negative
    // angle.
    const QVector3D aim = -headDirection.normalized();
    return qRadiansToDegrees(std::asin(-aim.z()));
}

QVector3D aimBelowHorizontal(float radians)
{
    // A unit vector in the x-z plane, leaning towards +x. Positive angles point down, negative
    // ones up, and y stays 0 so that tests can check the compass direction.
    return QVector3D(std::cos(radians), 0.0f, -std::sin(radians));
}

// Puts one model's supports in the scene as a single run: two tray columns at x 0 and x 6, a chain
// that ends on the model at x 20 and a strut at x 30. One brace joins the two tray columns and
// another joins the model chain to the second of them.
class SupportChainTest : public SupportManagerTest
{
protected:
    void SetUp() override
    {
        // The foot expectations rest on this value: a foot's top lies at z 1, and a newly built
        // foot is 1.001 long.
        OrvoSupportParam::instance()->setBaseThickness(1.0f, false);
        tray = trayChain(supports, {0, 0, 10});
        other = trayChain(supports, {6, 0, 10});
        onModel = modelChain(supports, {20, 0, 12}, {20, 0, 4});
        strutChain = strut(supports, {30, 0, 10}, {30, 0, 5});
        trayBrace = brace(supports, tray, other);
        // brace() takes tray chains, so the body of the chain on the model is handed over in one
        // whose other parts stay null.
        TrayChain modelBody;
        modelBody.body = onModel.body;
        modelBrace = brace(supports, modelBody, other);
        // Comes after the braces, so that they belong to the same run as the chains they join.
        generate(supports);
    }
    void TearDown() override { manager.setShiftPressed(false); }

    SupportInstanceList chainOf(const spOrvoSupportInstance& part) const
    {
        // The walk starts at the record of the given part and collects parts, root first,
        // whichever record of the chain it starts from.
        SupportInstanceList out;
        OrvoSupportManager::collectChainInstances(part->supportPoint(), out);
        return out;
    }

    OrvoModelInstance model;
    // Holds the model's address, so it is declared after the model and destroyed before it.
    ModelSupports supports{&model};
    TrayChain tray;
    TrayChain other;
    ModelChain onModel;
    StrutChain strutChain;
    spOrvoSupportInstance trayBrace;
    spOrvoSupportInstance modelBrace;
};

// ---- walking ---------------------------------------------------------------

TEST_F(SupportChainTest, AnyRecordOfAChainOnTheModelGivesTheSevenPartsRootFirst)
{
    // parts() lists the chain from the top down, while the walk reports it from the root up.
    SupportInstanceList rootFirst = onModel.parts();
    std::reverse(rootFirst.begin(), rootFirst.end());
    for (const spOrvoSupportInstance& part : onModel.parts())
        EXPECT_EQ(chainOf(part), rootFirst) << "from type " << part->supportPoint()->type;
    EXPECT_FALSE(chainOf(tray.body).contains(trayBrace)) << "braces hang beside the chain";
}

TEST_F(SupportChainTest, TheSelectionRootStopsAboveABranchAndDeadLinksShortenTheWalk)
{
    // A second head resting on the joint: the joint carries two chains.
    const spOrvoSupportPoint joint = tray.joint->supportPoint();
    const spOrvoSupportPoint extra = record(OrvoSupportPoint::TopHead, {1, 0, 8}, {0, 0, 7}, 0.4f, 1.0f);
    // Both directions of the link are set by hand, since the walk down uses the successor and the
    // walk up uses the predecessors.
    extra->successor = joint;
    joint->predecessors.append(extra);
    // The joint now has two predecessors, so going down from the touch point stops at the head,
    // the last record that belongs to this chain alone. A foot has nothing below it and is its own
    // root.
    EXPECT_EQ(OrvoSupportManager::selectionRoot(tray.touch->supportPoint()), tray.head->supportPoint());
    EXPECT_EQ(OrvoSupportManager::selectionRoot(tray.foot->supportPoint()), tray.foot->supportPoint());
    SupportInstanceList fromHead;
    OrvoSupportManager::collectInstancesUpward(tray.head->supportPoint(), fromHead);
    EXPECT_EQ(fromHead, (SupportInstanceList{tray.head, tray.touch}));
    // Takes the branch off again, so that the walk below meets a single chain.
    joint->predecessors.removeAll(extra);

    // A record whose part is gone still links the chain but adds nothing.
    tray.head->supportPoint()->instance.clear();
    SupportInstanceList out;
    OrvoSupportManager::collectChainInstances(tray.touch->supportPoint(), out);
    EXPECT_EQ(out, (SupportInstanceList{tray.foot, tray.body, tray.joint, tray.touch}));
}

// ---- the press -------------------------------------------------------------

enum class Role { Touch, Head, Joint, Body, Foot, LowerJoint, LowerHead, LowerTouch, StrutTop, Strut, StrutBottom, None };

// One press: the part pressed, what is dragged along, the part whose record is copied as the
// snapshot and the body whose braces are noted. None stands for no snapshot or no braces.
struct CaptureCase
{
    const char* name;
    Role pressed;
    // The order counts, because the drag list is compared element by element.
    std::vector<Role> chain;
    Role snapshot;
    Role braceHost;
};

void PrintTo(const CaptureCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportCapture : public SupportChainTest, public ::testing::WithParamInterface<CaptureCase>
{
protected:
    // Turns a role into the fixture's part. Body is the one role that two chains share, so its
    // meaning depends on the pressed part of the current case.
    spOrvoSupportInstance part(Role role) const
    {
        switch (role) {
        case Role::Touch: return tray.touch;
        case Role::Head: return tray.head;
        case Role::Joint: return tray.joint;
        // Relies on the order of the enum: a press on LowerJoint or a later role means the chain
        // on the model. The strut roles come later too, but their cases name no body.
        case Role::Body: return GetParam().pressed >= Role::LowerJoint ? onModel.body : tray.body;
        case Role::Foot: return tray.foot;
        case Role::LowerJoint: return onModel.lowerJoint;
        case Role::LowerHead: return onModel.lowerHead;
        case Role::LowerTouch: return onModel.lowerTouch;
        case Role::StrutTop: return strutChain.touch;
        case Role::Strut: return strutChain.strut;
        case Role::StrutBottom: return strutChain.lowerTouch;
        case Role::None: return {};
        }
        return {};
    }
};

TEST_P(SupportCapture, ThePressTakesItsChainItsSnapshotAndItsBraces)
{
    const CaptureCase& c = GetParam();
    manager.capturePressedChain(part(c.pressed).data());
    SupportInstanceList expected;
    for (Role role : c.chain)
        expected.append(part(role));
    const spSupportInstanceList drag = manager.dragSet().value(&model);
    // A pressed body leaves no entry for the model at all. A pressed strut also expects no parts,
    // but goes on below: there the entry must exist and hold an empty list.
    if (expected.isEmpty() && c.pressed == Role::Body) {
        EXPECT_TRUE(manager.dragSet().isEmpty()) << "a body captures nothing";
        return;
    }
    ASSERT_TRUE(drag);
    EXPECT_EQ(*drag, expected);
    EXPECT_EQ(*manager.pressSet().value(&model), expected);
    // Compares the two pointers, since the contents were just found equal: a change to one list
    // must not show up in the other.
    EXPECT_NE(manager.pressSet().value(&model), drag) << "the press set is a list of its own";
    if (c.snapshot != Role::None) {
        // The snapshot is compared field by field with the live record, which still has its old
        // values because nothing has been moved yet.
        const spOrvoSupportPoint s = part(c.snapshot)->supportPoint();
        EXPECT_EQ(manager.pressSnapshot().type, s->type);
        EXPECT_EQ(manager.pressSnapshot().startPoint, s->startPoint);
        EXPECT_EQ(manager.pressSnapshot().endPoint, s->endPoint);
        EXPECT_EQ(manager.pressSnapshot().direction, s->direction);
    }
    if (c.braceHost == Role::None) {
        EXPECT_TRUE(manager.pressBraces().isEmpty());
    } else {
        // The braces are filed under the body part they hang on, not under the pressed part.
        const spOrvoSupportInstance host = part(c.braceHost);
        const spSupportInstanceList braces = manager.pressBraces().value(host.data());
        ASSERT_TRUE(braces);
        // Each of the two hosts carries one brace that is its own to report, so the host decides
        // which one is expected.
        EXPECT_EQ(*braces, SupportInstanceList{host == tray.body ? trayBrace : modelBrace});
    }
    expectInvariants("captured");
}

// The three upper parts give the same order whichever is pressed, while each lower part has an
// order of its own. A strut's bottom end takes the strut and its top end along; the top end takes
// only the strut.
INSTANTIATE_TEST_SUITE_P(
    Supports, SupportCapture,
    ::testing::Values(
        CaptureCase{"touch point", Role::Touch, {Role::Touch, Role::Head, Role::Joint}, Role::Head, Role::Body},
        CaptureCase{"head", Role::Head, {Role::Touch, Role::Head, Role::Joint}, Role::Head, Role::Body},
        CaptureCase{"joint", Role::Joint, {Role::Touch, Role::Head, Role::Joint}, Role::Head, Role::Body},
        CaptureCase{"body", Role::Body, {}, Role::None, Role::None},
        CaptureCase{"foot", Role::Foot, {Role::Foot}, Role::Foot, Role::Body},
        CaptureCase{"lower joint", Role::LowerJoint, {Role::LowerHead, Role::LowerJoint, Role::LowerTouch},
                    Role::LowerHead, Role::Body},
        CaptureCase{"lower head", Role::LowerHead, {Role::LowerJoint, Role::LowerHead, Role::LowerTouch},
                    Role::LowerHead, Role::Body},
        CaptureCase{"lower touch point", Role::LowerTouch, {Role::LowerTouch, Role::LowerHead, Role::LowerJoint},
                    Role::LowerHead, Role::Body},
        CaptureCase{"strut top", Role::StrutTop, {Role::StrutTop, Role::Strut}, Role::Strut, Role::None},
        CaptureCase{"strut bottom", Role::StrutBottom, {Role::StrutBottom, Role::Strut, Role::StrutTop},
                    Role::Strut, Role::None},
        CaptureCase{"strut", Role::Strut, {}, Role::None, Role::None}),
    CaseNames::byName);

TEST_F(SupportChainTest, WithoutAModelOnlyAFootIsCapturedUnderTheNullModel)
{
    // These parts belong to no model and are not handed to the manager as a run, so the press has
    // only the parts and their records to go by.
    ModelSupports loose(nullptr);
    const TrayChain free = trayChain(loose, {50, 0, 10});
    manager.capturePressedChain(free.head.data());
    EXPECT_TRUE(manager.dragSet().isEmpty());
    manager.capturePressedChain(free.foot.data());
    // The null model is a real key here, so the foot is looked up under nullptr.
    ASSERT_TRUE(manager.dragSet().value(nullptr));
    EXPECT_EQ(*manager.dragSet().value(nullptr), SupportInstanceList{free.foot});
}

// ---- refits ----------------------------------------------------------------

struct AimCase
{
    const char* name;
    double radiansBelow;  // negative: upward
    bool shift;
    // Lean of the head after the refit. It is not read when the chain is kept, so those rows
    // simply hold 0.
    double expectedDegrees;
    bool kept;  // the touch point, head, joint and body stay as they were
};

void PrintTo(const AimCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportUpperAim : public SupportChainTest, public ::testing::WithParamInterface<AimCase>
{
};

TEST_P(SupportUpperAim, TheHeadLeansAtLeastThirtyDegreesAndShiftKeepsTheBodyVertical)
{
    const AimCase& c = GetParam();
    manager.setShiftPressed(c.shift);
    const spOrvoSupportPoint touch = tray.touch->supportPoint();
    const spOrvoSupportPoint head = tray.head->supportPoint();
    const spOrvoSupportPoint body = tray.body->supportPoint();
    const spOrvoSupportPoint foot = tray.foot->supportPoint();
    // Copied by value, because the refit changes the records in place.
    const QVector3D oldFoot = foot->endPoint;
    const QVector3D oldJoint = head->endPoint;
    // Not const: the manager takes the point and the aim by reference and may write back what it
    // settled on.
    QVector3D point(2, 1, 11);
    QVector3D aim = aimBelowHorizontal(float(c.radiansBelow));
    manager.recomputeUpperEnd(touch, point, aim);
    // An aim that points up is refused as a whole: no record moves, and the caller's point is
    // reset from (2, 1, 11) to the old touch point (0, 0, 10).
    if (c.kept) {
        EXPECT_EQ(point, QVector3D(0, 0, 10)) << "the kept point is written back";
        EXPECT_EQ(touch->startPoint, QVector3D(0, 0, 10));
        EXPECT_EQ(head->endPoint, oldJoint);
        EXPECT_EQ(foot->endPoint, oldFoot);
        return;
    }
    EXPECT_EQ(touch->startPoint, point);
    // A flat aim is steepened to 30 degrees and a steeper one is left as it is, so 10 becomes 30
    // and 45 stays 45.
    EXPECT_NEAR(degreesBelowHorizontal(head->direction), c.expectedDegrees, 1e-3);
    EXPECT_NEAR(head->direction.y(), 0.0f, 1e-6) << "the compass direction is kept";
    // The aim leans towards +x and the direction is its opposite, hence the negative x.
    EXPECT_LT(head->direction.x(), 0.0f);
    // The head keeps its length L and is laid out from the new point. At 30 degrees the direction
    // is about (-0.866, 0, 0.5), so the lower end is at (2 + 0.866 L, 1, 11 - 0.5 L).
    EXPECT_NEAR((head->endPoint - (point - head->length * head->direction)).length(), 0.0f, 1e-5);
    // The joint and the top of the body both move to the head's lower end; otherwise the chain
    // would show a gap.
    EXPECT_EQ(tray.joint->supportPoint()->startPoint, head->endPoint);
    EXPECT_EQ(body->startPoint, head->endPoint);
    EXPECT_NEAR(body->length, (body->startPoint - body->endPoint).length(), 1e-5);
    if (c.shift) {
        // With Shift the foot is moved under the new top of the body, which keeps the column
        // vertical.
        EXPECT_EQ(foot->endPoint.x(), body->startPoint.x());
        EXPECT_EQ(foot->endPoint.y(), body->startPoint.y());
        // The body reaches 0.001 into the foot, so the two overlap instead of merely touching.
        EXPECT_NEAR(body->endPoint.z(), foot->startPoint.z() - 0.001f, 1e-6);
        EXPECT_NEAR(body->direction.x(), 0.0f, 1e-6);
    } else {
        // Without Shift the foot stays where it was and the body leans to meet the head.
        EXPECT_EQ(foot->endPoint, oldFoot);
    }
    auto* headNode = dynamic_cast<OrvoSupportHead*>(tray.head.data());
    ASSERT_TRUE(headNode);
    EXPECT_EQ(headNode->endPoint(), head->endPoint) << "the node follows its record";
    expectInvariants("refitted");
}

// The aims come in pairs, without and with Shift. An aim 0.01 rad upward is refused, whereas 1e-6
// rad upward counts as horizontal and ends at 30 degrees, so the tolerance lies between those two.
INSTANTIATE_TEST_SUITE_P(
    Supports, SupportUpperAim,
    ::testing::Values(AimCase{"10 degrees", qDegreesToRadians(10.0), false, 30.0, false},
                      AimCase{"10 degrees with Shift", qDegreesToRadians(10.0), true, 30.0, false},
                      AimCase{"45 degrees", qDegreesToRadians(45.0), false, 45.0, false},
                      AimCase{"45 degrees with Shift", qDegreesToRadians(45.0), true, 45.0, false},
                      AimCase{"horizontal", 0.0, false, 30.0, false},
                      AimCase{"horizontal with Shift", 0.0, true, 30.0, false},
                      AimCase{"up by more than the tolerance", -0.01, false, 0.0, true},
                      AimCase{"up by more than the tolerance with Shift", -0.01, true, 0.0, true},
                      AimCase{"up by less than the tolerance", -1e-6, false, 30.0, false},
                      AimCase{"up by less than the tolerance with Shift", -1e-6, true, 30.0, false}),
    CaseNames::byName);

TEST_F(SupportChainTest, WithShiftAChainOnTheModelStillLeans)
{
    manager.setShiftPressed(true);
    const spOrvoSupportPoint body = onModel.body->supportPoint();
    const QVector3D bottom = body->endPoint;
    // The touch point moves 2 mm in x and the aim is straight down, so the top of the body moves
    // sideways too.
    QVector3D point(22, 0, 12);
    QVector3D aim(0, 0, -1);
    manager.recomputeUpperEnd(onModel.touch->supportPoint(), point, aim);
    // Shift straightens a column by moving its foot. This chain ends on the model instead, so its
    // bottom stays put and the body has to lean.
    EXPECT_EQ(body->endPoint, bottom);
    EXPECT_NE(body->startPoint.x(), body->endPoint.x());
}

TEST_F(SupportChainTest, AHeadStandingAloneReachesStraightDownToTheTray)
{
    ModelSupports lone(&model);
    const auto touch = record(OrvoSupportPoint::TopTouch, {40, 0, 2}, {40, 0, 2}, 0.5f, 0.5f);
    const auto head = record(OrvoSupportPoint::TopHead, {40, 0, 2}, {40, 0, 0}, 0.4f, 1.0f);
    // Only these two records are linked; there is no joint or body below the head to refit.
    touch->successor = head;
    head->predecessors.append(touch);
    QVector3D point(41, 1, 3);
    QVector3D aim(1, 0, -1);
    manager.recomputeUpperEnd(touch, point, aim);
    // The slanted aim is not used: the head stands upright under the new point, its length is the
    // point's height of 3 and it ends on the tray at z 0.
    EXPECT_EQ(head->direction, QVector3D(0, 0, 1));
    EXPECT_EQ(head->length, 3.0f);
    EXPECT_EQ(head->endPoint, QVector3D(41, 1, 0));
}

TEST_F(SupportChainTest, AFootOnTheTrayMovesInXAndYAndABareVerticalBodyComesAlong)
{
    const spOrvoSupportPoint foot = tray.foot->supportPoint();
    const spOrvoSupportPoint body = tray.body->supportPoint();
    const QVector3D top = body->startPoint;
    // The height of 99 is ignored. On the tray a foot runs from the base thickness, z 1, down to z
    // 0, so only x and y are taken from the point.
    manager.moveFootOnTray(foot, {3, 4, 99});
    EXPECT_EQ(foot->startPoint, QVector3D(3, 4, 1));
    EXPECT_EQ(foot->endPoint, QVector3D(3, 4, 0));
    EXPECT_EQ(body->startPoint, top) << "a body carrying a joint keeps its top";
    // Only the lower end follows the foot, to 0.001 below the foot's top: 1 - 0.001 = 0.999. The
    // body leans from then on.
    EXPECT_NEAR((body->endPoint - QVector3D(3, 4, 0.999f)).length(), 0.0f, 1e-6);

    ModelSupports bare(&model);
    // Nothing rests on this column, so its top is free to move with the foot.
    const auto column = record(OrvoSupportPoint::Body, {60, 0, 8}, {60, 0, 0.999f}, 1, 1);
    const auto base = record(OrvoSupportPoint::Foot, {60, 0, 1}, {60, 0, 0}, 1, 1);
    column->successor = base;
    base->predecessors.append(column);
    manager.moveFootOnTray(base, {61, 2, 0});
    // The top takes the foot's new x and y and keeps its height of 8, which leaves the column
    // vertical.
    EXPECT_EQ(column->startPoint, QVector3D(61, 2, 8));
    EXPECT_EQ(column->direction, QVector3D(0, 0, -1));
}

TEST_F(SupportChainTest, ALowerAimIsTurnedUpToThirtyDegreesAndADownwardOneIsKept)
{
    const spOrvoSupportPoint lowerHead = onModel.lowerHead->supportPoint();
    const spOrvoSupportPoint body = onModel.body->supportPoint();
    // A lower aim points up and away from the model's surface; this one rises only 10 degrees
    // above the horizontal.
    const QVector3D tenAbove(std::cos(qDegreesToRadians(10.0f)), 0, std::sin(qDegreesToRadians(10.0f)));
    manager.recomputeModelAttachment(onModel.lowerTouch->supportPoint(), {21, 0, 4}, tenAbove);
    // The lower head's direction points down to the model, opposite to the aim. Steepened to 30
    // degrees it has z = -0.5, and asin(0.5) gives the 30 back.
    EXPECT_NEAR(qRadiansToDegrees(std::asin(-lowerHead->direction.z())), 30.0, 1e-3);
    EXPECT_EQ(onModel.lowerJoint->supportPoint()->startPoint, lowerHead->endPoint);
    // The joint and the bottom of the body follow the head's other end, as at the top of a chain.
    EXPECT_EQ(body->endPoint, lowerHead->endPoint);
    const QVector3D down = QVector3D(1, 0, -1).normalized();
    manager.recomputeModelAttachment(onModel.lowerTouch->supportPoint(), {21, 0, 4}, down);
    // The direction is exactly the opposite of the aim, so their sum is zero: a downward aim is
    // not turned to 30 degrees.
    EXPECT_NEAR((lowerHead->direction + down).length(), 0.0f, 1e-6);
    expectInvariants("refitted");
}

TEST_F(SupportChainTest, AStrutEndMovesAlone)
{
    // One record holds both ends of a strut, so each touch point moves just its own end of it.
    const spOrvoSupportPoint column = strutChain.strut->supportPoint();
    QVector3D point(31, 0, 11);
    QVector3D aim(0, 0, -1);
    manager.recomputeUpperEnd(strutChain.touch->supportPoint(), point, aim);
    EXPECT_EQ(column->startPoint, point);
    EXPECT_EQ(strutChain.touch->getPosition(), point);
    manager.recomputeModelAttachment(strutChain.lowerTouch->supportPoint(), {31, 0, 4}, {0, 0, 1});
    EXPECT_EQ(column->endPoint, QVector3D(31, 0, 4));
    // The top is now at z 11 and the bottom at z 4, straight below each other: 11 - 4 = 7. The
    // length is updated when either end moves.
    EXPECT_NEAR(column->length, 7.0f, 1e-5);
}

// A foot dragged onto the model, back onto the tray and onto the model
// again within one drag.
TEST_F(SupportChainTest, AFootDraggedOntoTheModelAndBackGetsItsOwnFootAgain)
{
    const spOrvoSupportPoint foot = tray.foot->supportPoint();
    const spOrvoSupportPoint body = tray.body->supportPoint();
    // The press has to come first: it records the foot as part of this drag, and the steps below
    // expect that same foot back.
    manager.capturePressedChain(tray.foot.data());
    manager.attachFootToModel(foot, {1, 0, 3}, {0, 0, 1});
    // The successor is a weak reference, so it is turned into a strong one and checked before use.
    const spOrvoSupportPoint joint = body->successor.toStrongRef();
    ASSERT_TRUE(joint);
    EXPECT_EQ(joint->type, OrvoSupportPoint::BottomJoint);
    // Also keeps the first attachment's parts alive to the end of the test, so a part built later
    // cannot get the same address and the last comparison means something.
    SupportInstanceList firstAttachment;
    OrvoSupportManager::collectChainInstances(body, firstAttachment);
    // Four parts from the touch point to the body, plus the joint, head and touch point that now
    // replace the foot.
    EXPECT_EQ(firstAttachment.size(), 7);
    EXPECT_FALSE(supports.list->contains(tray.foot));
    // The foot is out of the list but kept in the stash, from where the next step brings it back.
    EXPECT_EQ(manager.dragStash()->size(), 1);
    expectInvariants("on the model");

    // The walk is root first, so the first part is the touch point on the model.
    const spOrvoSupportPoint lowerTouch = firstAttachment.first()->supportPoint();
    manager.replaceAttachmentWithFoot(lowerTouch, {2, 0, 0});
    EXPECT_EQ(body->successor.toStrongRef(), foot) << "the drag's own foot comes back";
    EXPECT_TRUE(supports.list->contains(tray.foot));
    // The restored foot is moved to the point of this step instead of returning to its old place.
    EXPECT_EQ(foot->endPoint, QVector3D(2, 0, 0));
    EXPECT_FALSE(supports.list->contains(firstAttachment.first()));
    expectInvariants("back on the tray");

    manager.attachFootToModel(foot, {1, 0, 3}, {0, 0, 1});
    SupportInstanceList secondAttachment;
    OrvoSupportManager::collectChainInstances(body, secondAttachment);
    ASSERT_EQ(secondAttachment.size(), 7);
    // Returning to the tray gave up the first attachment, so going back onto the model builds new
    // parts.
    EXPECT_NE(secondAttachment.first(), firstAttachment.first()) << "new parts are built the second time";
    expectInvariants("on the model again");
}

TEST_F(SupportChainTest, ALowerAttachmentDraggedOntoTheTrayAndBackIsRestored)
{
    const spOrvoSupportPoint body = onModel.body->supportPoint();
    // Copied now, since this is where the body must end again after the way there and back.
    const QVector3D jointAt = onModel.lowerJoint->supportPoint()->startPoint;
    manager.capturePressedChain(onModel.lowerTouch.data());
    manager.replaceAttachmentWithFoot(onModel.lowerTouch->supportPoint(), {20, 3, 0});
    const spOrvoSupportPoint newFoot = body->successor.toStrongRef();
    ASSERT_TRUE(newFoot);
    EXPECT_EQ(newFoot->type, OrvoSupportPoint::Foot);
    EXPECT_NEAR(newFoot->length, 1.001f, 1e-6) << "base thickness + 0.001";
    // The new foot takes its width from the body it carries.
    EXPECT_EQ(newFoot->startRadius, body->startRadius);
    // The lower joint, head and touch point wait in the stash for the drag to return to the model.
    EXPECT_EQ(manager.dragStash()->size(), 3);
    expectInvariants("on the tray");

    // The point (25, 0, 4) is not where the attachment ends up: the stashed parts come back with
    // their own points, and the body's end returns to the old joint.
    manager.attachFootToModel(newFoot, {25, 0, 4}, {0, 0, 1});
    EXPECT_EQ(body->successor.toStrongRef(), onModel.lowerJoint->supportPoint());
    EXPECT_EQ(body->endPoint, jointAt) << "the restored parts keep their points";
    for (const spOrvoSupportInstance& part : {onModel.lowerJoint, onModel.lowerHead, onModel.lowerTouch})
        EXPECT_TRUE(supports.list->contains(part));
    EXPECT_EQ(supports.group->getChildren().front(), onModel.lowerTouch) << "touch points go first";
    expectInvariants("back on the model");
}

// ---- building --------------------------------------------------------------

TEST_F(SupportChainTest, AStrutRecordIsBuiltWithATouchPointAtEachEnd)
{
    const auto column = record(OrvoSupportPoint::Strut, {0, 5, 9}, {0, 5, 6}, 0.4f, -1.0f);
    auto group = spOrvoGroup::create();
    // One strut record is handed in and three parts come out: top touch point, strut and bottom
    // touch point.
    const spSupportInstanceList built = manager.buildSingleSupport(&model, group, {column});
    ASSERT_EQ(built->size(), 3);
    const int listed = int(supports.list->size());
    for (int i = 0; i < 3; ++i) {
        // Indices go on from the length of the model's list. With 30 parts listed, the new ones
        // would get 30, 31 and 32.
        EXPECT_EQ(built->at(i)->index(), listed + i);
        EXPECT_EQ(built->at(i)->modelInstance(), &model);
        EXPECT_TRUE(group->containsNode(built->at(i).data()));
    }
    EXPECT_EQ(built->at(0)->supportPoint()->type, OrvoSupportPoint::TopTouch);
    EXPECT_EQ(built->at(1)->supportPoint(), column);
    EXPECT_EQ(built->at(2)->supportPoint()->type, OrvoSupportPoint::BottomTouch);
    SupportInstanceList chain;
    OrvoSupportManager::collectChainInstances(column, chain);
    // The new touch points are linked to the strut's record, so the usual walk finds them, bottom
    // end first.
    EXPECT_EQ(chain, (SupportInstanceList{built->at(2), built->at(1), built->at(0)}));
    EXPECT_TRUE(column->visited);

    // Built without a model, so the part reports none. A joint record gets no touch points added
    // and gives a single part.
    const spSupportInstanceList loose = manager.buildSingleSupportOnTray(group, {record(OrvoSupportPoint::TopJoint,
                                                                                        {1, 1, 1}, {1, 1, 1}, 1, 1)});
    ASSERT_EQ(loose->size(), 1);
    EXPECT_EQ(loose->first()->modelInstance(), nullptr);
}

struct FootCase
{
    const char* name;
    // The point above the tray whose foot is wanted, the tilt from the vertical in degrees, and
    // the foot expected on the tray.
    QVector3D q;
    float tilt;
    QVector3D expected;
};

void PrintTo(const FootCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportTiltedFoot : public ::testing::TestWithParam<FootCase>
{
};

TEST_P(SupportTiltedFoot, TheFootLeansOutwardOrStandsBelow)
{
    const FootCase& c = GetParam();
    // A box from (-10, -10, 0) to (10, 10, 20): its centre is the origin in x and y.
    auto box = spOrvoGroup::create();
    // Two tiny joints at opposite corners are enough to span the box. Their equal radii widen it
    // evenly in x and y, so its centre there stays at 0.
    box->addChild(freeJoint({-10, -10, 0}, 0.01f));
    box->addChild(freeJoint({10, 10, 20}, 0.01f));
    const QVector3D foot = OrvoSupportManager::tiltedFootPoint(box.data(), c.q, c.tilt);
    EXPECT_NEAR((foot - c.expected).length(), 0.0f, 1e-3) << foot.x() << " " << foot.y() << " " << foot.z();
}

// At 45 degrees a point 10 mm high moves 10 x tan 45 = 10 mm outward, from x 5 to x 15. Above the
// centre no direction leads outward, and at 90 degrees the foot would be infinitely far away, so
// in both cases it stands straight below.
INSTANTIATE_TEST_SUITE_P(
    Supports, SupportTiltedFoot,
    ::testing::Values(FootCase{"no tilt", {5, 0, 10}, 0.0f, {5, 0, 0}},
                      FootCase{"tilt leans away from the centre", {5, 0, 10}, 45.0f, {15, 0, 0}},
                      FootCase{"above the centre", {0, 0, 10}, 30.0f, {0, 0, 0}},
                      FootCase{"a horizontal tilt stands below", {5, 3, 10}, 90.0f, {5, 3, 0}}),
    CaseNames::byName);

}  // namespace

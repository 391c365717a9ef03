// The reference points picked on a model: which set a point goes to, the
// repeats the set drops, which point a press catches, the moves and resets
// the view makes, and a model's group leaving the scene.
#include "common/CaseNames.h"

#include "dental/OrvoGumLineManager.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QSharedPointer>

#include <ostream>

namespace {

const QVector3D kGumUp(0, 0, 1);

// Works on the manager alone, without a view: models are empty instances that serve as keys for
// the groups, and the root group stands in for the scene.
class GumLineManager : public ::testing::Test
{
protected:
    void SetUp() override { lines.setRootGroup(root); }

    // Each point added as the view adds a click.
    void click(const QList<QVector3D>& points, OrvoModelInstance* on = nullptr)
    {
        // The last argument, false, lets the first click create a set; 7 is the tag stored with
        // each point.
        for (const QVector3D& p : points)
            lines.addPoint(on ? on : model.data(), p, kGumUp, 7.0f, nullptr, false);
    }

    spOrvoGroup root = spOrvoGroup::create();
    QSharedPointer<OrvoModelInstance> model = QSharedPointer<OrvoModelInstance>::create();
    QSharedPointer<OrvoModelInstance> other = QSharedPointer<OrvoModelInstance>::create();
    OrvoGumLineManager lines;
};

TEST_F(GumLineManager, FirstPointMakesTheSetInTheModelsGroupUnderTheRoot)
{
    click({QVector3D(1, 2, 3)});
    const spOrvoGumLineInstance set = lines.currentLine();
    ASSERT_TRUE(set);
    const spOrvoGroup group = lines.groupOf(model.data());
    ASSERT_TRUE(group);
    // The nesting is root, then one group for the model, then the set. Removing a model relies on
    // it, because taking out the group takes the set along.
    EXPECT_TRUE(root->containsNode(group));
    EXPECT_TRUE(group->containsNode(set));
    EXPECT_EQ(lines.linesOf(model.data()), OrvoGumLineManager::LineList{set});
    EXPECT_EQ(set->points(), QList<QVector3D>{QVector3D(1, 2, 3)});
    EXPECT_EQ(lines.tags(), QList<float>{7.0f});
    EXPECT_EQ(set->data()->colour(), OrvoGumLineData::currentColour()) << "the current set shows in its own colour";
}

TEST_F(GumLineManager, LaterPointsGoToTheCurrentSetWhateverModelIsGiven)
{
    click({QVector3D(0, 0, 0)});
    // The model passed in matters when a set has to be made. With a current set the point goes
    // there, even though another model was hit.
    click({QVector3D(5, 0, 0)}, other.data());
    EXPECT_EQ(lines.currentLine()->pointCount(), 2);
    EXPECT_FALSE(lines.groupOf(other.data())) << "no set, so no group, for the other model";
    EXPECT_EQ(root->getNumChildren(), 1u);
}

TEST_F(GumLineManager, NoModelOrAnEmptyCurrentSetWhenOnlyExistingAddsNothing)
{
    lines.addPoint(nullptr, QVector3D(1, 0, 0), kGumUp, 0.0f, nullptr, false);
    // The last argument asks for an existing set. There is none yet, so the point is dropped and
    // no set is made.
    lines.addPoint(model.data(), QVector3D(1, 0, 0), kGumUp, 0.0f, nullptr, true);
    EXPECT_FALSE(lines.currentLine());
    EXPECT_TRUE(lines.pickedPoints().isEmpty());
    click({QVector3D(1, 0, 0)});
    lines.resetEdit();
    // After the reset a set exists but is empty, and that counts as nothing to add to. The next
    // call passes false and fills it, after which the same request with true is accepted.
    lines.addPoint(model.data(), QVector3D(2, 0, 0), kGumUp, 0.0f, nullptr, true);
    EXPECT_EQ(lines.currentLine()->pointCount(), 0) << "the current set has no points to add to";
    lines.addPoint(model.data(), QVector3D(2, 0, 0), kGumUp, 0.0f, nullptr, false);
    lines.addPoint(model.data(), QVector3D(3, 0, 0), kGumUp, 0.0f, nullptr, true);
    EXPECT_EQ(lines.currentLine()->pointCount(), 2);
}

// The set drops a point within 0.01 of its last one; the picked points keep
// every click.
TEST_F(GumLineManager, ARepeatedClickIsDrawnOnceButCountedTwice)
{
    // The second point is 0.005 from the first and is dropped from the set; the third is 0.02 from
    // the last one kept and stays. From here on an index in the picked points need not match one
    // in the set.
    click({QVector3D(1, 1, 1), QVector3D(1.005f, 1, 1), QVector3D(1.02f, 1, 1)});
    EXPECT_EQ(lines.currentLine()->points(), (QList<QVector3D>{QVector3D(1, 1, 1), QVector3D(1.02f, 1, 1)}));
    EXPECT_EQ(lines.pickedPoints().size(), 3);
    // This repeats the first point but lies 0.02 from the last, so the set takes it.
    click({QVector3D(1, 1, 1)});
    EXPECT_EQ(lines.currentLine()->pointCount(), 3) << "only the last point counts as a repeat";
}

struct GumPickCase
{
    const char* name;
    QList<QVector3D> points;
    QVector3D press;
    int expected;  // -1: nothing caught
};

void PrintTo(const GumPickCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// The fixture already derives from ::testing::Test, so the parameter comes through the interface
// class; TestWithParam would bring in a second Test base.
class GumLinePick : public GumLineManager, public ::testing::WithParamInterface<GumPickCase>
{
};

TEST_P(GumLinePick, CatchesTheLastPointWithinTwoMillimetres)
{
    click(GetParam().points);
    lines.selectInstance();
    const bool caught = lines.pickControlPoint(lines.lines(), GetParam().press);
    EXPECT_EQ(caught, GetParam().expected >= 0);
    EXPECT_EQ(lines.pickedPointIndex(), GetParam().expected);
    EXPECT_EQ(lines.pickedLineIndex(), caught ? 0 : -1);
}

// In the first case the distances are 0.2 and 1.5, both under 2, and the later point wins. The
// limit itself is excluded, so a point at exactly 2 is not caught.
INSTANTIATE_TEST_SUITE_P(
    ReferencePoints, GumLinePick,
    ::testing::Values(
        GumPickCase{"the later of two near ones though the earlier is nearer",
                 {QVector3D(0.2f, 0, 0), QVector3D(1.5f, 0, 0), QVector3D(9, 0, 0)}, QVector3D(0, 0, 0), 1},
        GumPickCase{"the only near one", {QVector3D(9, 0, 0), QVector3D(0, 1.9f, 0)}, QVector3D(0, 0, 0), 1},
        GumPickCase{"none at exactly two millimetres", {QVector3D(0, 0, 2)}, QVector3D(0, 0, 0), -1},
        GumPickCase{"none without points", {}, QVector3D(0, 0, 0), -1}),
    CaseNames::byName);

TEST_F(GumLineManager, PickAmongSetsKeepsTheNearerAndOnTiesTheFirst)
{
    auto near = spOrvoGumLineInstance::create();
    auto far = spOrvoGumLineInstance::create();
    near->addPoint(QVector3D(0.5f, 0, 0), kGumUp);
    far->addPoint(QVector3D(1.0f, 0, 0), kGumUp);
    // The sets lie 1.0 and 0.5 from the press, so the second in the list is chosen. Between sets
    // the distance decides, unlike the last-one rule within a set.
    ASSERT_TRUE(lines.pickControlPoint({far, near}, QVector3D()));
    EXPECT_EQ(lines.pickedLineIndex(), 1);
    // The same set twice makes a perfect tie: a later set has to be strictly nearer to replace the
    // earlier one.
    ASSERT_TRUE(lines.pickControlPoint({near, near}, QVector3D()));
    EXPECT_EQ(lines.pickedLineIndex(), 0);
    EXPECT_FALSE(lines.pickControlPoint({nullptr}, QVector3D()));
}

TEST_F(GumLineManager, ADraggedPointMovesInTheSetAndInThePickedPoints)
{
    click({QVector3D(0, 0, 0), QVector3D(10, 0, 0), QVector3D(0, 10, 0)});
    lines.selectInstance();
    // The press is 0.5 from the point at (10, 0, 0), which is index 1 in the set and in the picked
    // points alike.
    ASSERT_TRUE(lines.pickControlPoint(lines.lines(), QVector3D(9.5f, 0, 0)));
    lines.movePickedPoint(QVector3D(12, 1, 0), QVector3D(0, 1, 0));
    EXPECT_EQ(lines.currentLine()->points().value(1), QVector3D(12, 1, 0));
    EXPECT_EQ(lines.currentLine()->data()->normals().value(1), QVector3D(0, 1, 0));
    EXPECT_EQ(lines.pickedPoints(),
              (QList<QVector3D>{QVector3D(0, 0, 0), QVector3D(12, 1, 0), QVector3D(0, 10, 0)}));

    // A miss has to clear the earlier catch. Otherwise the following move would still drag point
    // 1.
    ASSERT_FALSE(lines.pickControlPoint(lines.lines(), QVector3D(50, 0, 0)));
    lines.movePickedPoint(QVector3D(60, 0, 0), kGumUp);
    EXPECT_EQ(lines.pickedPoints().value(1), QVector3D(12, 1, 0)) << "nothing caught, nothing moves";
}

// Point 3 and later exist only in the picked points: they move there alone.
TEST_F(GumLineManager, ControlPointThreeMovesThePickedPointsButNotTheDrawnSet)
{
    // The points are far enough apart for the set to keep all four, so indices agree and the
    // difference checked below comes from setControlPoint alone.
    click({QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector3D(1, 1, 0)});
    lines.selectInstance();
    lines.setControlPoint(3, QVector3D(5, 5, 5));
    EXPECT_EQ(lines.pickedPoints().value(3), QVector3D(5, 5, 5));
    EXPECT_EQ(lines.currentLine()->points().value(3), QVector3D(1, 1, 0));
    // Setting a control point also makes it the picked one, as if it had been caught by a press.
    EXPECT_EQ(lines.pickedPointIndex(), 3);
    EXPECT_EQ(lines.pickedLineIndex(), 0);

    // Index 2 is the last one that moves in both places, and its normal is still (0, 0, 1)
    // afterwards.
    lines.setControlPoint(2, QVector3D(0, 2, 0));
    EXPECT_EQ(lines.currentLine()->points().value(2), QVector3D(0, 2, 0));
    EXPECT_EQ(lines.currentLine()->data()->normals().value(2), kGumUp);
    lines.setControlPoint(4, QVector3D(9, 9, 9));
    EXPECT_EQ(lines.pickedPoints().size(), 4) << "an index past the picked points is ignored";
}

// After a reset the same set takes the next points: no set or group is added.
TEST_F(GumLineManager, ResetEmptiesTheCurrentSetAndTheNextClickReusesIt)
{
    click({QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0)});
    const spOrvoGumLineInstance set = lines.currentLine();
    // Gives the set a turn, so that the identity expected after the reset shows it was cleared.
    set->setAttitude(QQuaternion::fromAxisAndAngle(kGumUp, 30));
    lines.resetEdit();
    EXPECT_TRUE(lines.pickedPoints().isEmpty());
    EXPECT_EQ(set->pointCount(), 0);
    EXPECT_EQ(set->getAttitude(), QQuaternion());
    // After a reset the normals are longer than the picked points, so the two lists must not be
    // read as pairs by index.
    EXPECT_EQ(lines.pickedNormals().size(), 3) << "the normals and tags stay";
    click({QVector3D(4, 4, 4)});
    // Compares the object itself: the emptied set is filled again, so pointers held from before
    // the reset stay current.
    EXPECT_EQ(lines.currentLine(), set);
    EXPECT_EQ(set->points(), QList<QVector3D>{QVector3D(4, 4, 4)});
    EXPECT_EQ(lines.linesOf(model.data()).size(), 1);
    EXPECT_EQ(root->getNumChildren(), 1u);
}

TEST_F(GumLineManager, RemovingAModelTakesItsGroupOutOfTheRootOnly)
{
    click({QVector3D(0, 0, 0)});
    // The shared pointer is fetched beforehand, because the manager forgets the group on removal
    // and the root is then asked about it.
    const spOrvoGroup group = lines.groupOf(model.data());
    auto unrelated = spOrvoGroup::create();
    root->addChild(unrelated);
    lines.removeNode(other.data());
    EXPECT_EQ(root->getNumChildren(), 2u) << "a model without a group changes nothing";
    lines.removeNode(model.data());
    EXPECT_FALSE(root->containsNode(group));
    EXPECT_TRUE(root->containsNode(unrelated));
    EXPECT_FALSE(lines.groupOf(model.data()));
    EXPECT_TRUE(lines.linesOf(model.data()).isEmpty());
}

}  // namespace

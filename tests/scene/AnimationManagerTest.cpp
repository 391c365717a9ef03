// Animations, play modes, the manager's layers and the linking of channels to
// named update callbacks in a tree.
#include "scene/AnimationUpdateCallback.h"
#include "scene/BasicAnimationManager.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoLinkVistor.h"
#include "scene/OrvoNodeCallBack.h"
#include "scene/OrvoUpdateVisitor.h"
#include "scene/TemplateChannel.h"

#include "SceneGraphHelpers.h"
#include "common/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// An animated value owned by a node's update callback: channels named "value"
// whose target name is the callback's are bound to it; every update records
// what the traversal left in it.
class ValueCallback : public AnimationUpdateCallback<OrvoNodeCallBack>
{
public:
    // The default start of -1 lies outside the values the tests animate, so reading -1 back means
    // no channel has written to the target.
    explicit ValueCallback(const QString& name, float start = -1.0f)
        : target(QSharedPointer<TemplateTarget<float>>::create(start))
    {
        setName(name);
    }
    // Counts the offer before looking at the channel, so refused channels show up in the count
    // too. The name is compared first, so a channel with another name is never given the target; a
    // matching one counts as linked only if it accepts the target.
    bool linkChannel(OrvoChannel* channel) override
    {
        ++offered;
        return channel->getName() == QLatin1String("value") && channel->setTarget(target);
    }
    // Runs when the traversal reaches the node, so the recorded value shows whether the manager
    // had already updated the target in that frame.
    void operator()(OrvoNode*, OrvoNodeVistor*) override { seen.push_back(target->getValue()); }

    // Shared with each channel linked to it, which is how several animations come to blend into
    // one value.
    QSharedPointer<TemplateTarget<float>> target;
    std::vector<float> seen;
    int offered = 0;
};

// A channel that records the local times it is updated with.
class TimeChannel : public OrvoChannel
{
public:
    // Keeps the time exactly as the animation hands it over, after any wrapping, clamping or
    // scaling; weight and priority are ignored.
    void update(double time, float, int) override { times.push_back(time); }
    void reset() override {}
    QSharedPointer<OrvoTarget> getTarget() const override { return {}; }
    // Refuses any target, so this channel stays unlinked and only the time mapping is under test.
    bool setTarget(const QSharedPointer<OrvoTarget>&) override { return false; }
    OrvoSampler* getSampler() const override { return nullptr; }
    double getStartTime() const override { return start; }
    double getEndTime() const override { return end; }

    // Start and end give the key span from which an animation works out its duration. Left alone
    // they describe a zero span at time 0, which still counts when the earliest start is sought.
    double start = 0.0;
    double end = 0.0;
    std::vector<double> times;
};

// Builds a linear channel with two keys, at 0 and at span, so values are easy to work out: from
// 500 to 1000 over 0.3, time 0.15 gives 750. The target name picks the callback by its name, while
// the channel's own name is what linkChannel checks.
QSharedPointer<OrvoFloatLinearChannel> valueChannel(const QString& targetName, float from, float to,
                                                    double span = 0.3, const QString& name = "value")
{
    auto channel = QSharedPointer<OrvoFloatLinearChannel>::create();
    channel->setName(name);
    channel->setTargetName(targetName);
    auto keys = channel->getOrCreateSampler()->getOrCreateKeyframeContainer();
    keys->append({0.0, from});
    keys->append({span, to});
    return channel;
}

// The start time is on the visitor's clock: with a start of 10, a tick at 10.15 plays the channels
// at local time 0.15.
QSharedPointer<OrvoAnimation> animationOf(const QList<QSharedPointer<OrvoChannel>>& channels,
                                          int mode = OrvoAnimation::PlayOnce, double start = 0.0)
{
    auto animation = QSharedPointer<OrvoAnimation>::create();
    for (const auto& channel : channels)
        animation->addChannel(channel);
    animation->setPlayMode(mode);
    animation->setStartTime(start);
    return animation;
}

// A top group running the manager, over a node carrying the value callback.
struct AnimatedTree {
    // The manager sits on the parent of the node with the value callback. That order matters: the
    // parent's callback writes the target before the child's callback records it in the same
    // traversal.
    AnimatedTree()
    {
        top->setUpdateCallback(manager);
        top->addChild(holder);
        holder->setUpdateCallback(callback);
    }
    // The time must be set before the traversal starts, because the manager takes the frame's time
    // from the visitor.
    void tick(double time)
    {
        visitor.setTime(time);
        top->accept(visitor);
    }
    // Registers before playing, since playing an animation the manager does not know has no
    // effect.
    void start(const QSharedPointer<OrvoAnimation>& animation, int priority = 0, float weight = 1.0f)
    {
        manager->registerAnimation(animation);
        manager->playAnimation(animation, priority, weight);
    }
    // Reads the target directly rather than the recorded values, so it also works when no frame
    // has reached the callback.
    float value() const { return callback->target->getValue(); }

    QSharedPointer<OrvoGroup> top = QSharedPointer<OrvoGroup>::create();
    QSharedPointer<OrvoGroup> holder = QSharedPointer<OrvoGroup>::create();
    QSharedPointer<BasicAnimationManager> manager = QSharedPointer<BasicAnimationManager>::create();
    QSharedPointer<ValueCallback> callback = QSharedPointer<ValueCallback>::create("Value");
    OrvoUpdateVisitor visitor;
};

TEST(AnimationPlayback, APlayOnceMoveReachesItsEndValuesThenLeavesItsLayer)
{
    AnimatedTree tree;
    const auto move = animationOf({valueChannel("Value", 500.0f, 1000.0f)}, OrvoAnimation::PlayOnce, 10.0);
    tree.start(move);
    // Registering only marks the linking as due; the first update traversal carries it out and
    // clears the mark.
    EXPECT_TRUE(tree.manager->needsLink());

    tree.tick(10.15);
    EXPECT_FALSE(tree.manager->needsLink());
    EXPECT_NEAR(tree.value(), 750.0f, 1e-3f);
    // The callback below the manager sees this frame's value.
    ASSERT_EQ(tree.callback->seen.size(), 1u);
    EXPECT_NEAR(tree.callback->seen.back(), 750.0f, 1e-3f);
    EXPECT_TRUE(tree.manager->isPlaying(move));

    // Local time 0.31 is past the last key at 0.3. The channels still get the end time in this
    // frame, so the value lands on 1000 before the move leaves its layer.
    tree.tick(10.31);
    EXPECT_FLOAT_EQ(tree.value(), 1000.0f);
    EXPECT_FLOAT_EQ(tree.callback->seen.back(), 1000.0f);
    EXPECT_FALSE(tree.manager->isPlaying(move));
    // The key time is held as a float, so the duration is the float nearest 0.3 widened to double;
    // comparing with the double 0.3 would fail.
    EXPECT_EQ(move->getDuration(), double(0.3f));
    EXPECT_EQ(tree.manager->getLastUpdate(), 10.31);
    // The emptied layer stays; the move stays registered.
    EXPECT_EQ(tree.manager->getAnimationLayers().count(0), 1u);
    EXPECT_TRUE(tree.manager->getAnimationLayers().at(0).isEmpty());
    EXPECT_TRUE(tree.manager->isRegistered(move));
}

// One play mode with an input time and the expected outcome. The local time counts from the
// animation's start, and goesOn is what update returns: false tells that the animation has
// finished.
struct ModeCase {
    const char* name;
    int mode;
    double localTime;
    double played;  // the time the channels receive
    bool goesOn;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the struct's bytes.
void PrintTo(const ModeCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class PlayModes : public ::testing::TestWithParam<ModeCase>
{
};

// The start time of 100 keeps clock time and local time apart, so a mode that forgot to subtract
// the start would fail. The channel's end is set before it is added, because the duration follows
// from the channels.
TEST_P(PlayModes, MapTheTimeOntoASpanOfTwoSeconds)
{
    const ModeCase& c = GetParam();
    auto channel = QSharedPointer<TimeChannel>::create();
    channel->end = 2.0;
    const auto animation = animationOf({channel}, c.mode, 100.0);
    EXPECT_EQ(animation->update(100.0 + c.localTime, 0), c.goesOn);
    ASSERT_EQ(channel->times.size(), 1u);
    EXPECT_NEAR(channel->times.front(), c.played, 1e-12);
}

// The span is 2. Loop takes the remainder, so 5 gives 1. Ping-pong repeats every 4 and runs back
// in the second half: 3 gives 4 - 3 = 1, 2.5 gives 1.5, and 5 is 1 into the next round. Times
// before the start pass through unchanged and stay negative.
INSTANTIATE_TEST_SUITE_P(
    Modes, PlayModes,
    ::testing::Values(ModeCase{"once inside", OrvoAnimation::PlayOnce, 1.5, 1.5, true},
                      ModeCase{"once before the start", OrvoAnimation::PlayOnce, -0.5, -0.5, true},
                      ModeCase{"once past the end", OrvoAnimation::PlayOnce, 2.5, 2.0, false},
                      ModeCase{"clamp past the end", OrvoAnimation::PlayClamp, 5.0, 2.0, true},
                      ModeCase{"loop inside", OrvoAnimation::PlayLoop, 1.5, 1.5, true},
                      ModeCase{"loop at five", OrvoAnimation::PlayLoop, 5.0, 1.0, true},
                      ModeCase{"loop before the start", OrvoAnimation::PlayLoop, -0.5, -0.5, true},
                      ModeCase{"ping pong at three runs back", OrvoAnimation::PlayPingPong, 3.0, 1.0, true},
                      ModeCase{"ping pong at five runs forward", OrvoAnimation::PlayPingPong, 5.0, 1.0, true},
                      ModeCase{"ping pong at two and a half", OrvoAnimation::PlayPingPong, 2.5, 1.5, true},
                      ModeCase{"unknown mode keeps the time", 7, 5.0, 5.0, true}),
    CaseNames::byName);

class ZeroSpan : public ::testing::TestWithParam<ModeCase>
{
};

// Keys all at one time: nothing divides 0 by 0; loop and ping-pong play at the start time.
TEST_P(ZeroSpan, NeverHandsTheChannelsANaN)
{
    const ModeCase& c = GetParam();
    auto channel = QSharedPointer<TimeChannel>::create();
    // Both keys lie at 4 rather than 0, so the zero duration has to come from end minus start and
    // not from the end alone.
    channel->start = channel->end = 4.0;
    const auto animation = animationOf({channel}, c.mode, 10.0);
    EXPECT_EQ(animation->update(10.0 + c.localTime, 0), c.goesOn);
    ASSERT_EQ(channel->times.size(), 1u);
    EXPECT_FALSE(std::isnan(channel->times.front()));
    EXPECT_DOUBLE_EQ(channel->times.front(), c.played);
    EXPECT_EQ(animation->getDuration(), 0.0);
}

// Once ends only when the local time is greater than the duration, so 0 against 0 goes on while
// 0.5 finishes at time 0. Loop and ping-pong hand over 10, the start on the visitor's clock, not a
// local 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, ZeroSpan,
    ::testing::Values(ModeCase{"once", OrvoAnimation::PlayOnce, 0.5, 0.0, false},
                      ModeCase{"once at its start", OrvoAnimation::PlayOnce, 0.0, 0.0, true},
                      ModeCase{"clamp", OrvoAnimation::PlayClamp, 0.5, 0.0, true},
                      ModeCase{"loop", OrvoAnimation::PlayLoop, 0.5, 10.0, true},
                      ModeCase{"ping pong", OrvoAnimation::PlayPingPong, 0.5, 10.0, true},
                      ModeCase{"unknown mode", 9, 0.5, 0.5, true}),
    CaseNames::byName);

TEST(AnimationDuration, FollowsTheChannelsUnlessAPlaybackDurationWasSet)
{
    OrvoAnimation animation;
    EXPECT_EQ(animation.durationFromChannels(), 0.0);
    auto early = QSharedPointer<TimeChannel>::create();
    early->start = 0.5;
    early->end = 1.0;
    animation.addChannel(early);
    EXPECT_DOUBLE_EQ(animation.getDuration(), 0.5);
    auto late = QSharedPointer<TimeChannel>::create();
    late->start = 0.75;
    late->end = 2.5;
    animation.addChannel(late);
    // The duration runs from the earliest start to the latest end over all channels: 2.5 - 0.5 =
    // 2, not the longest single span of 1.75.
    EXPECT_DOUBLE_EQ(animation.getDuration(), 2.0);

    // A playback duration set apart from the keys' span survives a new channel.
    animation.setDuration(4.0);
    // This channel spans 0 to 0 and pulls the earliest start down to 0, so the base duration grows
    // from 2 to 2.5 while the set duration stays at 4.
    animation.addChannel(QSharedPointer<TimeChannel>::create());
    EXPECT_DOUBLE_EQ(animation.getBaseDuration(), 2.5);
    EXPECT_DOUBLE_EQ(animation.getDuration(), 4.0);
    animation.setPlayMode(OrvoAnimation::PlayClamp);
    animation.update(2.0, 0);
    // Local time is scaled by base duration over playback duration: 2 * 2.5 / 4 = 1.25. That is
    // past this channel's own end of 1, so times are limited by the whole animation and not per
    // channel.
    EXPECT_DOUBLE_EQ(early->times.back(), 2.0 * 2.5 / 4.0);
}

// At 0.15 the moves stand at 5 and 25, at 0.3 at 10 and 30; with the same priority and weight the
// target gets their mean, 15 and then 20.
TEST(AnimationLayers, TwoMovesThatBothPlayBlendEqually)
{
    AnimatedTree tree;
    const auto first = animationOf({valueChannel("Value", 0.0f, 10.0f)});
    const auto second = animationOf({valueChannel("Value", 20.0f, 30.0f)});
    tree.start(first);
    tree.start(second);
    tree.tick(0.15);
    EXPECT_FLOAT_EQ(tree.value(), 15.0f);

    // Unregistering leaves the layers alone: the first still plays and blends.
    tree.manager->unregisterAnimation(first);
    EXPECT_TRUE(tree.manager->isPlaying(first));
    tree.tick(0.3);
    EXPECT_FLOAT_EQ(tree.value(), 20.0f);
}

TEST(AnimationLayers, StoppingAMoveTakesItOutOfItsLayer)
{
    AnimatedTree tree;
    const auto first = animationOf({valueChannel("Value", 0.0f, 10.0f)});
    const auto second = animationOf({valueChannel("Value", 20.0f, 30.0f)});
    tree.start(first);
    tree.start(second);
    tree.tick(0.15);
    // Stopping reports true only when it took the animation out of a layer, so a second stop and a
    // null animation both give false.
    EXPECT_TRUE(tree.manager->stopAnimation(first));
    EXPECT_FALSE(tree.manager->isPlaying(first));
    EXPECT_FALSE(tree.manager->stopAnimation(first));
    EXPECT_FALSE(tree.manager->stopAnimation({}));
    tree.tick(0.3);
    // Only the second move is left and reaches its own end value; were the first still blended in,
    // this would be 20.
    EXPECT_FLOAT_EQ(tree.value(), 30.0f);
}

// The higher priority takes its weight of 0.25 first and the lower one gets the remaining 0.75: 0
// * 0.25 + 100 * 0.75 = 75. Both channels hold a constant value, so an equal result in the second
// frame also shows that weights do not pile up from frame to frame.
TEST(AnimationLayers, HigherPrioritiesGoFirstAndLowerOnesFillWhatTheyLeave)
{
    DebugLogCapture log;
    AnimatedTree tree;
    const auto low = animationOf({valueChannel("Value", 100.0f, 100.0f)});
    const auto high = animationOf({valueChannel("Value", 0.0f, 0.0f)});
    tree.start(low, 1, 1.0f);
    tree.start(high, 3, 0.25f);
    tree.tick(0.1);
    EXPECT_FLOAT_EQ(tree.value(), 75.0f);
    tree.tick(0.2);
    EXPECT_FLOAT_EQ(tree.value(), 75.0f);
    EXPECT_EQ(log.count("priority  is  not  equal before one"), 2);  // once per frame
}

// Uses the manager without a tree, as the layers change at the call itself and need no traversal.
TEST(AnimationLayers, PlayingAgainMovesTheAnimationAndOnlyRegisteredOnesPlay)
{
    BasicAnimationManager manager;
    const auto stray = animationOf({});
    manager.playAnimation(stray);
    EXPECT_FALSE(manager.isPlaying(stray));
    EXPECT_FALSE(manager.isPlaying({}));

    const auto a = animationOf({}, OrvoAnimation::PlayLoop, 3.0);
    const auto b = animationOf({}, OrvoAnimation::PlayLoop);
    manager.registerAnimation(a);
    manager.registerAnimation(b);
    manager.playAnimation(a, 0, 1.0f);
    manager.playAnimation(b, 0, 1.0f);
    // Playing with another priority moves the animation from layer 0 to layer 2 and replaces its
    // weight, but leaves its start time alone. The exact list comparisons below would catch a
    // leftover or doubled entry.
    manager.playAnimation(a, 2, 0.5f);
    EXPECT_EQ(manager.getAnimationLayers().at(0), QList<QSharedPointer<OrvoAnimation>>{b});
    EXPECT_EQ(manager.getAnimationLayers().at(2), QList<QSharedPointer<OrvoAnimation>>{a});
    EXPECT_FLOAT_EQ(a->getWeight(), 0.5f);
    EXPECT_EQ(a->getStartTime(), 3.0);
}

TEST(AnimationLayers, PlayingAgainResetsTheTargets)
{
    AnimatedTree tree;
    const auto move = animationOf({valueChannel("Value", 0.0f, 10.0f)}, OrvoAnimation::PlayLoop);
    tree.start(move);
    // A frame is needed first: linking gives the manager the targets it can reset, and the update
    // leaves a contribution there to be cleared.
    tree.tick(0.1);
    EXPECT_TRUE(tree.callback->target->hasContribution());
    // The reset takes effect within this call, with no further traversal.
    tree.manager->playAnimation(move);
    EXPECT_FALSE(tree.callback->target->hasContribution());
}

TEST(AnimationLinking, ChannelsFindTheCallbackOfTheirTargetNameAnywhereBelow)
{
    AnimatedTree tree;
    auto deeper = QSharedPointer<OrvoGroup>::create();
    tree.holder->addChild(deeper);
    auto other = QSharedPointer<ValueCallback>::create("Other");
    auto nested = QSharedPointer<ValueCallback>::create("Nested");
    // Nested hangs from the callback Other, not from a node of its own, so linking has to follow
    // the chain of nested callbacks as well as the child nodes.
    other->setNestedCallback(nested);
    deeper->setUpdateCallback(other);

    // This channel has the right target name but the wrong channel name, so it is offered and
    // refused. The next one differs only in the case of its target name and is not offered at all,
    // as that comparison is case-sensitive.
    auto wrongName = valueChannel("Value", 0.0f, 1.0f, 0.3, "colour");
    auto wrongCase = valueChannel("value", 0.0f, 1.0f);
    const auto move = animationOf({valueChannel("Value", 0.0f, 1.0f), valueChannel("Nested", 5.0f, 5.0f),
                                   wrongName, wrongCase});
    tree.start(move);
    tree.tick(0.3);
    EXPECT_FLOAT_EQ(tree.value(), 1.0f);
    EXPECT_FLOAT_EQ(nested->target->getValue(), 5.0f);
    // Offered by name, linked or not; other names are never offered.
    EXPECT_EQ(tree.callback->offered, 2);
    EXPECT_EQ(other->offered, 0);
    EXPECT_EQ(nested->offered, 1);
    EXPECT_TRUE(wrongName->getTarget().isNull());
    EXPECT_TRUE(wrongCase->getTarget().isNull());
    // Unlinked channels put no null target into the set the manager resets.
    EXPECT_EQ(tree.manager->getTargets().size(), 2);
    EXPECT_FALSE(tree.manager->getTargets().contains(QSharedPointer<OrvoTarget>()));
}

TEST(AnimationLinking, LinksOnceAfterEachRegistration)
{
    AnimatedTree tree;
    tree.start(animationOf({valueChannel("Value", 0.0f, 1.0f)}, OrvoAnimation::PlayLoop));
    tree.tick(0.1);
    tree.tick(0.2);
    // The second frame offers nothing again; loop mode keeps the animation playing, so the count
    // does not stay at 1 merely because it ended.
    EXPECT_EQ(tree.callback->offered, 1);
    tree.start(animationOf({valueChannel("Value", 0.0f, 1.0f)}, OrvoAnimation::PlayLoop));
    tree.tick(0.25);
    // A new registration makes linking due for the whole set: one offer from before plus two now
    // makes 3.
    EXPECT_EQ(tree.callback->offered, 3);  // both registered animations again
}

// The channel's target name equals the callback's missing name, so comparing names alone would
// match. The callback must turn the animation away before offering any channel.
TEST(AnimationLinking, ACallbackWithoutANameLinksNothing)
{
    DebugLogCapture log;
    ValueCallback unnamed{QString()};
    const auto move = animationOf({valueChannel(QString(), 0.0f, 1.0f)});
    EXPECT_EQ(unnamed.linkAnimation(move.data()), 0);
    EXPECT_EQ(unnamed.offered, 0);
    EXPECT_EQ(log.count("update callback has no name"), 1);
}

// Calls the manager directly with a visitor of another kind and with null. Neither may link or
// play: linking stays due and the target keeps its start value of -1, although an animation is
// waiting in a layer.
TEST(AnimationManager, IgnoresTraversalsThatAreNotUpdates)
{
    AnimatedTree tree;
    tree.start(animationOf({valueChannel("Value", 0.0f, 1.0f)}));
    OrvoLinkVistor other({});
    (*tree.manager)(tree.top.data(), &other);
    (*tree.manager)(tree.top.data(), nullptr);
    EXPECT_TRUE(tree.manager->needsLink());
    EXPECT_FLOAT_EQ(tree.value(), -1.0f);
}

}  // namespace

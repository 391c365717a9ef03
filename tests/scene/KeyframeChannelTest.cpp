// Keyframe sampling, key lookup, channel updates and the blending of targets.
#include "scene/TemplateChannel.h"
#include "scene/TemplateTarget.h"

#include "SceneGraphHelpers.h"
#include "common/CaseNames.h"

#include <gtest/gtest.h>

#include <QQuaternion>
#include <QVector3D>

#include <cmath>
#include <limits>

namespace {

const QVector3D VecA(0, 10, -4);
const QVector3D VecB(30, -10, 8);
// The two rotations have different axes, and their quaternions have a positive dot product of
// about 0.5, so the direct slerp between them is already the shorter arc.
const QQuaternion QuatA = QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), 10.0f);
const QQuaternion QuatB = QQuaternion::fromAxisAndAngle(QVector3D(1, 1, 0).normalized(), 120.0f);

// Builds a channel with its sampler, keys and a target that starts at the given value. Callers
// name both template arguments, because T cannot be deduced from a braced key list. Keys are
// appended in the order given, so callers list them by rising time.
template <class Channel, typename T>
QSharedPointer<Channel> channelWithKeys(const QList<TemplateKeyframe<T>>& keys, const T& targetStart = T())
{
    auto channel = QSharedPointer<Channel>::create();
    auto container = channel->getOrCreateSampler()->getOrCreateKeyframeContainer();
    for (const TemplateKeyframe<T>& key : keys)
        container->append(key);
    channel->setTarget(QSharedPointer<TemplateTarget<T>>::create(targetStart));
    return channel;
}

template <class Channel>
auto sampleAt(Channel& channel, double time)
{
    // Without the reset, a second sample at the same priority would be averaged with the first.
    // After it, a single update at full weight replaces the target's value, so what is read back
    // is the sample alone.
    channel.reset();
    channel.update(time, 1.0f, 0);
    return channel.getTargetTyped()->getValue();
}

bool sameRotation(const QQuaternion& a, const QQuaternion& b, float eps = 1e-5f)
{
    // q and -q describe the same rotation, so the sign of the dot product is dropped. The test
    // holds for unit quaternions, where a magnitude of 1 means the same rotation.
    return std::abs(std::abs(QQuaternion::dotProduct(a, b)) - 1.0f) < eps;
}

struct SampleCase {
    const char* name;
    double time;
    float fraction;  // of the way from the key at 0 s to the key at 0.3 s
};

// Keeps failure messages readable by printing the case name instead of the bytes of the struct.
void PrintTo(const SampleCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class TwoKeySampling : public ::testing::TestWithParam<SampleCase>
{
};

// Runs the same times through the float, vector and quaternion channels. Halfway, at 0.15 s, the
// float must be 500 + 500 x 0.5 = 750 and the vector (15, 0, 2). Times outside the keys must give
// the nearest end key and not a value extended past it.
TEST_P(TwoKeySampling, ClampsOutsideTheKeysAndInterpolatesBetween)
{
    const SampleCase& c = GetParam();
    auto floats = channelWithKeys<OrvoFloatLinearChannel, float>({{0.0, 500.0f}, {0.3, 1000.0f}});
    EXPECT_FLOAT_EQ(sampleAt(*floats, c.time), 500.0f + 500.0f * c.fraction);

    auto vectors = channelWithKeys<OrvoVec3LinearChannel, QVector3D>({{0.0, VecA}, {0.3, VecB}});
    const QVector3D v = sampleAt(*vectors, c.time);
    const QVector3D expected = VecA * (1.0f - c.fraction) + VecB * c.fraction;
    EXPECT_NEAR((v - expected).length(), 0.0f, 1e-4f);

    auto rotations = channelWithKeys<OrvoQuatSphericalLinearChannel, QQuaternion>({{0.0, QuatA}, {0.3, QuatB}});
    const QQuaternion q = sampleAt(*rotations, c.time);
    EXPECT_TRUE(sameRotation(q, QQuaternion::slerp(QuatA, QuatB, c.fraction)));
    // Checked separately because sameRotation has a tolerance of its own and compares only the dot
    // product, not the length.
    EXPECT_NEAR(q.length(), 1.0f, 1e-5f);
}

// The outer cases lie just beyond the keys at 0 and 0.3 s and expect fractions of 0 and 1, which
// is the clamping.
INSTANTIATE_TEST_SUITE_P(Times, TwoKeySampling,
                         ::testing::Values(SampleCase{"before the first key", -0.1, 0.0f},
                                           SampleCase{"on the first key", 0.0, 0.0f},
                                           SampleCase{"halfway", 0.15, 0.5f},
                                           SampleCase{"on the last key", 0.3, 1.0f},
                                           SampleCase{"after the last key", 0.31, 1.0f}),
                         CaseNames::byName);

TEST(KeyLookup, FindsTheIntervalAndTreatsAnInnerKeyAsTheEndOfTheOneBefore)
{
    TemplateKeyframeContainer<float> keys;
    // The values rise by 10, 30 and 10, so a lookup that picks a wrong interval also shows up as a
    // wrong value.
    keys << TemplateKeyframe<float>(0.0, 0.0f) << TemplateKeyframe<float>(1.0, 10.0f)
         << TemplateKeyframe<float>(2.0, 40.0f) << TemplateKeyframe<float>(3.0, 50.0f);
    const TemplateLinearInterpolator<float, float> lerp;
    // The index is that of the interval's first key, so with four keys it runs from 0 to 2 and the
    // key after it always exists for blending.
    EXPECT_EQ(lerp.getKeyIndexFromTime(keys, 0.5), 0);
    EXPECT_EQ(lerp.getKeyIndexFromTime(keys, 1.0), 0);
    EXPECT_EQ(lerp.getKeyIndexFromTime(keys, 1.5), 1);
    EXPECT_EQ(lerp.getKeyIndexFromTime(keys, 2.0), 1);
    EXPECT_EQ(lerp.getKeyIndexFromTime(keys, 2.9), 2);
    // Exactly on an inner key: the interval before it, at fraction 1.
    EXPECT_FLOAT_EQ(lerp.getValue(keys, 1.0), 10.0f);
    EXPECT_FLOAT_EQ(lerp.getValue(keys, 2.0), 40.0f);
    // Halfway between 40 and 50.
    EXPECT_FLOAT_EQ(lerp.getValue(keys, 2.5), 45.0f);
}

TEST(KeyLookup, AnEmptyContainerIsReportedAndGivesNoIndex)
{
    // Has to exist before the lookup so that it catches the message. The count is matched against
    // the exact text.
    DebugLogCapture log;
    const TemplateKeyframeContainer<float> keys;
    const TemplateLinearInterpolator<float, float> lerp;
    EXPECT_EQ(lerp.getKeyIndexFromTime(keys, 0.1), -1);
    EXPECT_EQ(log.count("TemplateInterpolatorBase::getKeyIndexFromTime the container is empty!"), 1);
}

TEST(KeySampling, OneKeyOrATimeThatIsNotANumberNeverReadsPastTheLastKey)
{
    // Comparisons with NaN are false, so a search for the interval cannot rely on one of them to
    // stop it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto single = channelWithKeys<OrvoFloatLinearChannel, float>({{0.2, 7.0f}});
    for (double t : {-1.0, 0.2, 5.0, nan})
        EXPECT_FLOAT_EQ(sampleAt(*single, t), 7.0f) << t;
    auto pair = channelWithKeys<OrvoVec3LinearChannel, QVector3D>({{0.0, VecA}, {0.3, VecB}});
    // With two keys a NaN time falls back to the first key's value.
    EXPECT_EQ(sampleAt(*pair, nan), VecA);
}

TEST(ChannelUpdate, ChannelsWithoutKeysSamplerOrTargetLeaveEverythingAlone)
{
    // Keys asked for but none added.
    auto empty = channelWithKeys<OrvoFloatLinearChannel, float>({}, 3.0f);
    // The container exists but holds no keys, so the update must not touch the target: the start
    // value stays, no contribution is recorded and both times read 0.
    empty->update(0.1, 1.0f, 0);
    EXPECT_FLOAT_EQ(empty->getTargetTyped()->getValue(), 3.0f);
    EXPECT_FALSE(empty->getTargetTyped()->hasContribution());
    EXPECT_EQ(empty->getStartTime(), 0.0);
    EXPECT_EQ(empty->getEndTime(), 0.0);

    // This channel has neither sampler nor target. Updating and resetting must not create a
    // sampler either, which the null check confirms.
    OrvoQuatSphericalLinearChannel bare;
    bare.update(0.1, 1.0f, 0);
    bare.reset();
    EXPECT_EQ(bare.getSampler(), nullptr);
    EXPECT_EQ(bare.getStartTime(), 0.0);
    EXPECT_EQ(bare.getEndTime(), 0.0);

    OrvoVec3LinearChannel unlinked;
    // Here the key is present and the target is missing, so there is a sample but nowhere to put
    // it.
    unlinked.getOrCreateSampler()->getOrCreateKeyframeContainer()->append({0.0, VecA});
    unlinked.update(0.1, 1.0f, 0);
    unlinked.reset();
    EXPECT_TRUE(unlinked.getTarget().isNull());
}

TEST(ChannelUpdate, StartAndEndTimesAreTheFirstAndLastKeys)
{
    // The spacing is uneven and the first key is not at 0, so neither time can be right by chance.
    auto channel = channelWithKeys<OrvoFloatLinearChannel, float>({{0.25, 1.0f}, {0.5, 2.0f}, {1.75, 3.0f}});
    EXPECT_EQ(channel->getStartTime(), 0.25);
    EXPECT_EQ(channel->getEndTime(), 1.75);
}

struct WeightCase {
    const char* name;
    float weight;
    // Whether the update is expected to reach the target at all.
    bool applied;
};

void PrintTo(const WeightCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class ChannelWeight : public ::testing::TestWithParam<WeightCase>
{
};

TEST_P(ChannelWeight, WeightsBelowTheThresholdLeaveTheTargetUntouched)
{
    // The key's value 9 differs from the starting value 2, so the result tells whether the update
    // was applied or skipped. One key is enough, as the time plays no part here.
    auto channel = channelWithKeys<OrvoFloatLinearChannel, float>({{0.0, 9.0f}}, 2.0f);
    channel->update(0.0, GetParam().weight, 0);
    EXPECT_EQ(channel->getTargetTyped()->hasContribution(), GetParam().applied);
    EXPECT_FLOAT_EQ(channel->getTargetTyped()->getValue(), GetParam().applied ? 9.0f : 2.0f);
}

// The two middle cases are neighbouring floats on either side of the threshold, so a change in the
// comparison or its precision shows up here.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ChannelWeight,
    ::testing::Values(WeightCase{"well below", 0.00009f, false},
                      // The float nearest 0.0001 lies just below it once widened.
                      WeightCase{"float 0.0001", 0.0001f, false},
                      WeightCase{"next float up", std::nextafter(0.0001f, 1.0f), true},
                      WeightCase{"full", 1.0f, true}),
    CaseNames::byName);

TEST(TargetBlend, ContributionsOfOneLevelAverageByWeight)
{
    TemplateTarget<QVector3D> target;
    // The arguments are weight, value and priority level. With equal weights the values are
    // averaged: (2 + 4) / 2 = 3 and (0 + 2) / 2 = 1.
    target.update(1.0f, QVector3D(2, 0, 0), 0);
    target.update(1.0f, QVector3D(4, 2, 0), 0);
    EXPECT_EQ(target.getValue(), QVector3D(3, 1, 0));
    target.update(2.0f, QVector3D(7, 5, 0), 0);  // weights 1, 1, 2
    // (2 + 4 + 2 x 7) / 4 = 5 and (0 + 2 + 2 x 5) / 4 = 3, so the running result equals the
    // weighted mean of the three samples.
    EXPECT_EQ(target.getValue(), QVector3D(5, 3, 0));

    // A reset starts the next update afresh: the first sample replaces the value.
    target.reset();
    // Even a weight of 0.25 takes over completely, since there is nothing earlier to blend with.
    target.update(0.25f, QVector3D(-1, -1, -1), 0);
    EXPECT_EQ(target.getValue(), QVector3D(-1, -1, -1));
}

TEST(TargetBlend, ALowerLevelOnlyFillsTheWeightTheHigherOneLeaves)
{
    DebugLogCapture log;
    TemplateTarget<float> full;
    // Higher levels have to come first. Level 5 takes the full weight, so level 1 is blended with
    // t = 0 and changes nothing; both facts are logged.
    full.update(1.0f, 10.0f, 5);
    full.update(1.0f, 90.0f, 1);
    EXPECT_FLOAT_EQ(full.getValue(), 10.0f);
    EXPECT_EQ(log.count("priority  is  not  equal before one"), 1);
    EXPECT_EQ(log.count("current t = 0"), 1);

    TemplateTarget<float> half;
    half.update(0.5f, 10.0f, 5);
    half.update(1.0f, 90.0f, 1);  // gets the half left over
    // Level 5 used 0.5, so level 1 blends with t = 0.5: 10 + 0.5 x (90 - 10) = 50.
    EXPECT_FLOAT_EQ(half.getValue(), 50.0f);
    half.update(1.0f, 10.0f, 1);  // same lower level: t = 0.5 x 1 / 2
    // With t = 0.25 the value moves a quarter of the way from 50 towards 10, which is 40.
    EXPECT_FLOAT_EQ(half.getValue(), 40.0f);
    // One message from each target. The log covers both, and the last update stays on the same
    // level, so it adds none.
    EXPECT_EQ(log.count("priority  is  not  equal before one"), 2);
}

TEST(TargetBlend, QuaternionsTakeTheShorterArcAndStayUnitLength)
{
    TemplateTarget<QQuaternion> same;
    same.update(1.0f, QuatB, 0);
    // The negated quaternion is the same rotation, so blending must leave the value as it was. A
    // plain average of the two would cancel out to zero.
    same.update(1.0f, -QuatB, 0);
    EXPECT_NEAR(QQuaternion::dotProduct(same.getValue(), QuatB), 1.0f, 1e-6f);

    TemplateTarget<QQuaternion> mixed;
    mixed.update(1.0f, QuatA, 0);
    mixed.update(1.0f, -QuatB, 0);
    EXPECT_NEAR(mixed.getValue().length(), 1.0f, 1e-6f);
    // Two equal weights give t = 0.5, where a normalised linear blend and slerp meet. The negated
    // QuatB must be flipped first, or the blend would go the long way round.
    EXPECT_TRUE(sameRotation(mixed.getValue(), QQuaternion::slerp(QuatA, QuatB, 0.5f), 1e-4f));
}

TEST(ChannelTarget, OnlyATargetOfTheChannelsValueTypeIsTaken)
{
    OrvoFloatLinearChannel channel;
    // The return value reports the refusal, and the channel is left without a target instead of
    // holding one of the wrong type.
    EXPECT_FALSE(channel.setTarget(QSharedPointer<TemplateTarget<QVector3D>>::create()));
    EXPECT_TRUE(channel.getTarget().isNull());
    const auto target = QSharedPointer<TemplateTarget<float>>::create();
    EXPECT_TRUE(channel.setTarget(target));
    EXPECT_EQ(channel.getTarget(), target);
    // A null target is accepted and unlinks the current one, so it returns true, unlike a target
    // of the wrong type.
    EXPECT_TRUE(channel.setTarget({}));
    EXPECT_TRUE(channel.getTarget().isNull());
}

}  // namespace

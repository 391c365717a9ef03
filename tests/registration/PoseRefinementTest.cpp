#include "RegistrationTestHelpers.h"

#include "registration/DistanceTransform3D.h"
#include "registration/LocalIcp.h"
#include "registration/PoseRefinement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

using ps::PoseRefinement;
using ps::RigidPose;

namespace {

constexpr double kPi = 3.14159265358979323846;

double determinant(const RigidPose &p)
{
    const auto &m = p.r;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
           + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

double distance(const float a[3], const float b[3])
{
    return std::sqrt(double(a[0] - b[0]) * (a[0] - b[0]) + double(a[1] - b[1]) * (a[1] - b[1])
                     + double(a[2] - b[2]) * (a[2] - b[2]));
}

// The mechanical part of the registration table laid into the cube the
// search works in, with its k-d tree and distance grid, and a crop of it.
struct Prepared
{
    std::vector<float> model;
    std::vector<float> crop;
    ps::LocalIcp tree;
    ps::DistanceTransform3D grid;
    double centre[3];
    double axes[3][3];

    Prepared()
    {
        const QList<QVector3D> &points = regtest::tableModel(regtest::TableShape::Mechanical, 2000);
        QVector3D lo = points.front(), hi = points.front();
        for (const QVector3D &p : points)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        const QVector3D mid = (lo + hi) * 0.5f;
        const QVector3D extent = hi - lo;
        const float scale = 2.0f / std::max({extent.x(), extent.y(), extent.z()});
        std::vector<double> x, y, z;
        for (const QVector3D &p : points) {
            const QVector3D q = (p - mid) * scale;
            model.insert(model.end(), {q.x(), q.y(), q.z()});
            x.push_back(q.x());
            y.push_back(q.y());
            z.push_back(q.z());
            // Most of the part, cut by a plane across its widest extent.
            if (q[widest(extent)] > -0.3f)
                crop.insert(crop.end(), {q.x(), q.y(), q.z()});
        }
        tree.build(model.data(), int(model.size() / 3));
        grid.size = 50;
        grid.build(x.data(), y.data(), z.data(), int(x.size()));
        ps::principalAxes(model.data(), int(model.size() / 3), centre, axes);
    }

    static int widest(const QVector3D &extent)
    {
        return extent.x() >= extent.y() && extent.x() >= extent.z() ? 0 : extent.y() >= extent.z() ? 1 : 2;
    }

    int cropCount() const { return int(crop.size() / 3); }
};

const Prepared &prepared()
{
    static const Prepared p;
    return p;
}

struct Turn
{
    const char *name;
    double axis[3];  // not normalised
    double degrees;
};

void PrintTo(const Turn &t, std::ostream *os)
{
    *os << t.name;
}

RigidPose turn(const Turn &t, const double centre[3])
{
    const double length = std::sqrt(t.axis[0] * t.axis[0] + t.axis[1] * t.axis[1] + t.axis[2] * t.axis[2]);
    const double axis[3] = {t.axis[0] / length, t.axis[1] / length, t.axis[2] / length};
    return RigidPose().turnedAbout(axis, t.degrees * kPi / 180.0, centre);
}

class RigidPoseTurns : public ::testing::TestWithParam<Turn> {};

} // namespace

// A turn about a point leaves that point where it is, moves any other by
// the chord of the angle, and measures as that angle from the identity, up
// to a half turn, where the angle's cosine is flattest.
TEST_P(RigidPoseTurns, LeaveTheirCentreAndTurnByTheirAngle)
{
    const Turn &t = GetParam();
    const double centre[3] = {0.3, -0.2, 0.5};
    const RigidPose pose = turn(t, centre);
    const float c[3] = {0.3f, -0.2f, 0.5f};
    float moved[3];
    pose.apply(c, moved);
    EXPECT_LT(distance(c, moved), 1e-6);
    EXPECT_NEAR(determinant(pose), 1.0, 1e-12);
    EXPECT_NEAR(RigidPose::angleBetween(pose, RigidPose()) * 180.0 / kPi, t.degrees, 1e-4);
    // A point one unit off the axis moves by the chord 2 sin(angle / 2).
    const double length = std::sqrt(t.axis[0] * t.axis[0] + t.axis[1] * t.axis[1] + t.axis[2] * t.axis[2]);
    const double a[3] = {t.axis[0] / length, t.axis[1] / length, t.axis[2] / length};
    double off[3] = {a[1], -a[0], 0.0};
    if (std::fabs(a[2]) > 0.9)
        off[0] = 0.0, off[1] = a[2], off[2] = -a[1];
    const double offLength = std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]);
    const float p[3] = {float(centre[0] + off[0] / offLength), float(centre[1] + off[1] / offLength),
                        float(centre[2] + off[2] / offLength)};
    pose.apply(p, moved);
    EXPECT_NEAR(distance(p, moved), 2.0 * std::sin(t.degrees * kPi / 360.0), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(RigidPose, RigidPoseTurns,
                         ::testing::Values(Turn{"Small", {0, 0, 1}, 3.0}, Turn{"Oblique", {1, 2, -0.5}, 70.0},
                                           Turn{"NearlyHalf", {0.2, -1, 0.4}, 179.0},
                                           Turn{"Half", {1, 0, 0}, 180.0}),
                         [](const ::testing::TestParamInfo<Turn> &info) { return std::string(info.param.name); });

// compose(a, b) applies b first: a point moved by b, then by a.
TEST(RigidPose, ComposeAppliesTheSecondMotionFirst)
{
    const double origin[3] = {0, 0, 0};
    RigidPose a = turn(Turn{"a", {0, 0, 1}, 90.0}, origin);
    a.t[0] = 1.0;
    RigidPose b = turn(Turn{"b", {1, 0, 0}, 90.0}, origin);
    b.t[2] = 2.0;
    const float p[3] = {0.1f, 0.7f, -0.4f};
    float viaB[3], twice[3], composed[3];
    b.apply(p, viaB);
    a.apply(viaB, twice);
    RigidPose::compose(a, b).apply(p, composed);
    EXPECT_LT(distance(twice, composed), 1e-6);
    RigidPose::compose(b, a).apply(p, composed);
    EXPECT_GT(distance(twice, composed), 0.5);
}

// The candidates turn the found pose by each rotation of a cube along the
// model's axes: the 24 proper rotations, each once, the identity among them.
TEST(PoseRefinement, CubeTurnsAreTheTwentyFourProperRotationsOfACube)
{
    const Prepared &p = prepared();
    const std::vector<RigidPose> turns = PoseRefinement::cubeTurnsAfter(RigidPose(), p.axes);
    ASSERT_EQ(turns.size(), 24u);
    int identities = 0;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        EXPECT_NEAR(determinant(turns[i]), 1.0, 1e-9) << "turn " << i;
        const double angle = RigidPose::angleBetween(turns[i], RigidPose());
        identities += angle < 1e-6 ? 1 : 0;
        // Every turn of a cube is a multiple of a quarter turn or a third.
        const double quarters = angle / (kPi / 2.0), thirds = angle / (2.0 * kPi / 3.0);
        EXPECT_TRUE(std::fabs(quarters - std::round(quarters)) < 1e-6 || std::fabs(thirds - std::round(thirds)) < 1e-6)
            << "turn " << i << " by " << angle * 180.0 / kPi << " degrees";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(RigidPose::angleBetween(turns[i], turns[j]), 1.0) << "turns " << j << " and " << i;
    }
    EXPECT_EQ(identities, 1);
}

// From a pose a few degrees and a little shift off, the point-to-plane
// refinement lays the crop back onto the model, where every point has an
// exact match.
TEST(PoseRefinement, RefineLaysANearbyPoseOntoTheModel)
{
    const Prepared &p = prepared();
    PoseRefinement refinement(p.tree, p.grid, p.crop.data(), p.cropCount());
    RigidPose pose = turn(Turn{"off", {0.3, 1, -0.2}, 6.0}, p.centre);
    pose.t[0] += 0.03;
    pose.t[2] -= 0.02;
    const double before = refinement.cappedError(pose);
    refinement.refine(pose);
    EXPECT_LT(RigidPose::angleBetween(pose, RigidPose()) * 180.0 / kPi, 0.05);
    EXPECT_LT(std::sqrt(pose.t[0] * pose.t[0] + pose.t[1] * pose.t[1] + pose.t[2] * pose.t[2]), 1e-3);
    EXPECT_LT(refinement.cappedError(pose), 1e-3 * before);
}

// A pose that already fits exactly is the answer: nothing else is tried.
TEST(PoseRefinement, AnExactFitIsKeptWithoutTryingOthers)
{
    const Prepared &p = prepared();
    PoseRefinement refinement(p.tree, p.grid, p.crop.data(), p.cropCount());
    const RigidPose chosen = refinement.choose(RigidPose(), p.centre, p.axes, 0.5);
    EXPECT_FALSE(refinement.replaced());
    EXPECT_EQ(refinement.tried(), 0);
    EXPECT_EQ(RigidPose::angleBetween(chosen, RigidPose()), 0.0);
}

// The crop turned over about one of the part's axes, or a fifth of a turn
// aside, as the search may leave it: the choice turns it back.
TEST(PoseRefinement, ATurnedOverOrTiltedPoseIsTurnedBack)
{
    const Prepared &p = prepared();
    for (int k = 0; k < 3; ++k) {
        const Turn turns[] = {{"over", {p.axes[0][k], p.axes[1][k], p.axes[2][k]}, 180.0},
                              {"tilted", {p.axes[0][k], p.axes[1][k], p.axes[2][k]}, 20.0}};
        for (const Turn &t : turns) {
            PoseRefinement refinement(p.tree, p.grid, p.crop.data(), p.cropCount());
            const RigidPose chosen = refinement.choose(turn(t, p.centre), p.centre, p.axes, 0.5);
            EXPECT_TRUE(refinement.replaced()) << t.name << " about axis " << k;
            EXPECT_LT(RigidPose::angleBetween(chosen, RigidPose()) * 180.0 / kPi, 0.5) << t.name << " about axis " << k;
            EXPECT_LT(std::sqrt(chosen.t[0] * chosen.t[0] + chosen.t[1] * chosen.t[1] + chosen.t[2] * chosen.t[2]), 0.01)
                << t.name << " about axis " << k;
        }
    }
}

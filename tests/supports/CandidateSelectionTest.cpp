// Clustering hang points and thinning face points: the fast forms give the
// lists of the plain rules.
#include "supports/detail/OrvoCandidateSelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>

namespace {

spOrvoFacePoint at(float x, float y, float z)
{
    auto p = spOrvoFacePoint::create();
    p->position = QVector3D(x, y, z);
    p->normal = QVector3D(0, 0, -1);
    return p;
}

// Points in clumps, as hang points come: a few hundred centres with points
// scattered around each.
OrvoFacePointList clumps(unsigned seed, int count, float extent, float scatter)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> where(0.0f, extent);
    std::normal_distribution<float> around(0.0f, scatter);
    OrvoFacePointList points;
    QVector3D centre;
    for (int i = 0; i < count; ++i) {
        // Drawn one by one, last coordinate first: the order in which a
        // call's arguments are evaluated differs between compilers, and the
        // sets must be the same whichever compiled the test.
        if (i % 7 == 0) {
            const float cz = where(random) * 0.3f;
            const float cy = where(random);
            const float cx = where(random);
            centre = QVector3D(cx, cy, cz);
        }
        const float dz = around(random);
        const float dy = around(random);
        const float dx = around(random);
        points.append(at(centre.x() + dx, centre.y() + dy, centre.z() + dz));
    }
    return points;
}

struct RandomCase
{
    unsigned seed;
    int count;
    float extent;
    float bodyRadius;
};

void PrintTo(const RandomCase& c, std::ostream* out)
{
    *out << c.count << " points over " << c.extent << " mm, body radius " << c.bodyRadius;
}

class FastFormsOnRandomSets : public ::testing::TestWithParam<RandomCase>
{
};

TEST_P(FastFormsOnRandomSets, ClusteringEqualsThePlainRule)
{
    const RandomCase& c = GetParam();
    OrvoFacePointList hang = clumps(c.seed, c.count, c.extent, c.bodyRadius);
    OrvoFacePointList hangPlain = hang;
    // Candidates already listed take part in the comparison too.
    OrvoFacePointList candidates = clumps(c.seed + 100, c.count / 20, c.extent, c.bodyRadius);
    OrvoFacePointList candidatesPlain = candidates;
    detail::clusterHangPoints(hang, c.bodyRadius, candidates);
    detail::clusterHangPointsPlain(hangPlain, c.bodyRadius, candidatesPlain);
    EXPECT_TRUE(hang.isEmpty());
    EXPECT_TRUE(hangPlain.isEmpty());
    ASSERT_EQ(candidates.size(), candidatesPlain.size());
    EXPECT_EQ(candidates, candidatesPlain);
    EXPECT_LT(candidates.size(), c.count / 2);
}

TEST_P(FastFormsOnRandomSets, ThinningEqualsThePlainRule)
{
    const RandomCase& c = GetParam();
    const OrvoFacePointList candidates = clumps(c.seed, c.count / 10, c.extent, c.bodyRadius);
    OrvoFacePointList face = clumps(c.seed + 7, c.count, c.extent, c.bodyRadius * 3);
    OrvoFacePointList facePlain = face;
    const float radius = 1.05f * c.bodyRadius;
    detail::thinFacePoints(face, candidates, radius, 1.5f);
    detail::thinFacePointsPlain(facePlain, candidates, radius, 1.5f);
    EXPECT_EQ(face, facePlain);
    EXPECT_LT(face.size(), c.count);
}

INSTANTIATE_TEST_SUITE_P(Sets, FastFormsOnRandomSets,
                         ::testing::Values(RandomCase{1, 700, 40, 1.0f}, RandomCase{2, 2000, 30, 1.0f},
                                           RandomCase{3, 2000, 200, 0.5f}, RandomCase{4, 1500, 10, 2.0f}),
                         [](const ::testing::TestParamInfo<RandomCase>& info) {
                             return "Seed" + std::to_string(info.param.seed);
                         });

// Two clusters whose lowest members lie 1.2 body radii apart: the group of
// the middle point comes first, and of the two representatives only one stays.
struct NeighbourCase
{
    const char* name;
    float firstZ;   // representative of the first group made
    float secondZ;  // representative of the second
    bool firstStays;
};

void PrintTo(const NeighbourCase& c, std::ostream* out)
{
    *out << c.name;
}

class NeighbouringRepresentatives : public ::testing::TestWithParam<NeighbourCase>
{
};

TEST_P(NeighbouringRepresentatives, FollowTheWholeHeightRule)
{
    const NeighbourCase& c = GetParam();
    const float b = 1.0f;
    // Each seed 0.5 above its representative and 1.8 b beside it; the
    // representatives 1.2 b apart in space.
    const float dz = c.firstZ - c.secondZ;
    const float gap = std::sqrt(1.44f * b * b - dz * dz);
    const spOrvoFacePoint s1 = at(0, 0, c.secondZ + 0.5f);
    const spOrvoFacePoint r1 = at(1.8f * b, 0, c.secondZ);
    const spOrvoFacePoint r2 = at(1.8f * b + gap, 0, c.firstZ);
    const spOrvoFacePoint s2 = at(3.6f * b + gap, 0, c.firstZ + 0.5f);
    for (const bool plain : {false, true}) {
        OrvoFacePointList hang{r1, s1, s2, r2};
        OrvoFacePointList candidates;
        if (plain)
            detail::clusterHangPointsPlain(hang, b, candidates);
        else
            detail::clusterHangPoints(hang, b, candidates);
        EXPECT_EQ(candidates, OrvoFacePointList{c.firstStays ? r2 : r1}) << (plain ? "plain" : "fast");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Heights, NeighbouringRepresentatives,
    ::testing::Values(NeighbourCase{"EqualWholeHeightsKeepTheListedOne", 3.7f, 3.2f, true},
                      NeighbourCase{"LowerListedOneIsReplaced", 2.5f, 3.5f, false},
                      NeighbourCase{"HigherListedOneStays", 4.5f, 3.5f, true}),
    [](const ::testing::TestParamInfo<NeighbourCase>& info) { return std::string(info.param.name); });

TEST(Clustering, LowestMemberRepresentsItsGroup)
{
    const spOrvoFacePoint low = at(0.5f, 0, 2);
    OrvoFacePointList hang{at(0, 0, 3), low, at(0.2f, 0.2f, 2.5f)};
    OrvoFacePointList candidates;
    detail::clusterHangPoints(hang, 1.0f, candidates);
    EXPECT_EQ(candidates, OrvoFacePointList{low});
}

TEST(Thinning, KeepsPointsAtOrBelowTheHeight)
{
    const OrvoFacePointList candidates{at(0, 0, 1)};
    const spOrvoFacePoint low = at(0.1f, 0, 1.0f);
    const spOrvoFacePoint high = at(0, 0.1f, 1.2f);
    const spOrvoFacePoint far = at(5, 0, 1.2f);
    OrvoFacePointList face{low, high, far};
    detail::thinFacePoints(face, candidates, 1.0f, 1.1f);
    EXPECT_EQ(face, (OrvoFacePointList{low, far}));
}

}  // namespace

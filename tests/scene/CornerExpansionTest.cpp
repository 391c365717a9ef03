/*
 * Checks that corner expansion copies indexed vertices out in index order, that the range check
 * refuses indices past the vertex count, and that packed normals keep their direction and the sign
 * of their flag. The tests build their lists in memory, pass them as raw pointers with counts and
 * compare the results entry by entry. Where a write past the end matters, the output has one extra
 * guard slot that must come back untouched.
 */
#include "scene/detail/OrvoCornerExpansion.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct ExpansionCase
{
    std::string name;
    std::size_t triangles;
};

void PrintTo(const ExpansionCase& c, std::ostream* out)
{
    *out << c.name << " (" << c.triangles << " triangles)";
}

class CornerExpansion : public ::testing::TestWithParam<ExpansionCase>
{
};

// Shuffled corners over a vertex list a third as long, as a welded mesh has.
TEST_P(CornerExpansion, WritesEveryCornerInIndexOrder)
{
    const std::size_t corners = GetParam().triangles * 3;
    // One vertex more than there are triangles, so the Empty case still has 1 vertex. With an
    // empty list, size() - 1 below would wrap round to a huge upper bound for pick.
    std::vector<QVector3D> vertices(corners / 3 + 1);
    for (std::size_t v = 0; v < vertices.size(); ++v)
        vertices[v] = QVector3D(float(v), float(v) * 0.5f, -float(v));
    // The fixed seed repeats the same shuffle on each run, so a failing corner can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<unsigned int> pick(0, unsigned(vertices.size() - 1));
    std::vector<unsigned int> indices(corners);
    for (unsigned int& i : indices)
        i = pick(random);
    // One slot past the end shows a write beyond the corners.
    const QVector3D guard(-1, -2, -3);
    // No vertex has a negative x, so the guard cannot pass for copied data, and a corner that was
    // never written fails the comparison too.
    std::vector<QVector3D> out(corners + 1, guard);

    detail::expandCorners(vertices.data(), indices.data(), corners, out.data());

    for (std::size_t c = 0; c < corners; ++c)
        ASSERT_EQ(out[c], vertices[indices[c]]) << "corner " << c;
    EXPECT_EQ(out[corners], guard);
}

// The mesh-sized cases span several threads with uneven slices.
INSTANTIATE_TEST_SUITE_P(Sizes, CornerExpansion,
                         ::testing::Values(ExpansionCase{"Empty", 0}, ExpansionCase{"OneTriangle", 1},
                                           ExpansionCase{"OneThread", 1000},
                                           ExpansionCase{"SeveralThreads", 1000003}),
                         [](const auto& info) { return info.param.name; });

TEST(CornerExpansionRange, FindsAnIndexPastTheVertices)
{
    // The largest index, 3, comes last, so the limit of 3 is refused only if the scan reaches the
    // end. With no vertices these indices are refused, while an empty index list is still in
    // range.
    const std::vector<unsigned int> inRange{0, 1, 2, 2, 1, 3};
    EXPECT_TRUE(detail::indicesInRange(inRange.data(), inRange.size(), 4));
    EXPECT_FALSE(detail::indicesInRange(inRange.data(), inRange.size(), 3));
    EXPECT_FALSE(detail::indicesInRange(inRange.data(), inRange.size(), 0));
    EXPECT_TRUE(detail::indicesInRange(inRange.data(), 0, 0));
}

QVector3D unpacked(const detail::PackedNormal& p)
{
    return QVector3D(p.x, p.y, p.z) / 32767.0f;
}

// Unit, long, short, zero and out-of-range normals keep their direction;
// flags keep their sign, however small.
TEST(PackedNormals, KeepTheDirectionAndTheSignOfTheFlag)
{
    // (30, 0, -40) has length 50 and gives (0.6, 0, -0.8). At the 1024 steps per unit that the
    // next test expects, a flag of 1e-6 comes to about 0.001 and 1e6 to about 1e9; neither may
    // lose its sign to rounding or overflow.
    const struct
    {
        QVector3D normal;
        float flag;
        QVector3D direction;
        int flagSign;
    } cases[] = {
        {{0, 0, 1}, 0.0f, {0, 0, 1}, 0},
        {{0.6f, -0.8f, 0}, 1.0f, {0.6f, -0.8f, 0}, 1},
        {{30, 0, -40}, 0.5f, {0.6f, 0, -0.8f}, 1},
        {{1e-7f, 0, 0}, 1e-6f, {1, 0, 0}, 1},
        {{0, 0, 0}, -1.0f, {0, 0, 0}, -1},
        {{-2, 2, 1}, 1e6f, {-2.0f / 3, 2.0f / 3, 1.0f / 3}, 1},
    };
    std::vector<QVector3D> normals;
    std::vector<QVector2D> flags;
    for (const auto& c : cases) {
        normals.push_back(c.normal);
        flags.emplace_back(c.flag, 0.0f);
    }
    std::vector<detail::PackedNormal> out(normals.size());
    detail::packNormals(normals.data(), normals.size(), flags.data(), flags.size(), out.data());
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        const QVector3D back = unpacked(out[i]);
        // One packed step is 1/32767, about 3.1e-5, so even a whole step lost on all three axes,
        // about 5.3e-5 in length, stays within the limit.
        EXPECT_LT((back - cases[i].direction).length(), 1e-4f);
        EXPECT_EQ((out[i].picked > 0) - (out[i].picked < 0), cases[i].flagSign);
    }
}

// The longer list sets the count; the shorter one leaves zeros after its end,
// on every thread of a mesh-sized run.
TEST(PackedNormals, ListsOfUnequalLengthFillWithZeros)
{
    for (const bool moreNormals : {true, false}) {
        SCOPED_TRACE(moreNormals ? "more normals" : "more flags");
        // 1200003 entries against 3000: the shorter list ends early, so nearly all of the output
        // depends on the zero fill.
        const std::size_t longer = 3 * 400001, shorter = 3 * 1000;
        std::vector<QVector3D> normals(moreNormals ? longer : shorter, QVector3D(0, 1, 0));
        std::vector<QVector2D> flags(moreNormals ? shorter : longer, QVector2D(1, 0));
        const detail::PackedNormal guard{-1, -1, -1, -1};
        std::vector<detail::PackedNormal> out(longer + 1, guard);
        detail::packNormals(normals.data(), normals.size(), flags.data(), flags.size(), out.data());
        for (std::size_t i = 0; i < longer; ++i) {
            ASSERT_EQ(out[i].y, i < normals.size() ? 32767 : 0) << "entry " << i;
            ASSERT_EQ(out[i].picked, i < flags.size() ? 1024 : 0) << "entry " << i;
            ASSERT_EQ(out[i].x, 0);
        }
        EXPECT_EQ(out[longer].picked, -1);
    }
}

}  // namespace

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
    std::vector<QVector3D> vertices(corners / 3 + 1);
    for (std::size_t v = 0; v < vertices.size(); ++v)
        vertices[v] = QVector3D(float(v), float(v) * 0.5f, -float(v));
    std::mt19937 random(7);
    std::uniform_int_distribution<unsigned int> pick(0, unsigned(vertices.size() - 1));
    std::vector<unsigned int> indices(corners);
    for (unsigned int& i : indices)
        i = pick(random);
    // One slot past the end shows a write beyond the corners.
    const QVector3D guard(-1, -2, -3);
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
    const std::vector<unsigned int> inRange{0, 1, 2, 2, 1, 3};
    EXPECT_TRUE(detail::indicesInRange(inRange.data(), inRange.size(), 4));
    EXPECT_FALSE(detail::indicesInRange(inRange.data(), inRange.size(), 3));
    EXPECT_FALSE(detail::indicesInRange(inRange.data(), inRange.size(), 0));
    EXPECT_TRUE(detail::indicesInRange(inRange.data(), 0, 0));
}

}  // namespace

/*
 * Tessellates small contours over squares in the z = 0 plane and judges the output mostly by
 * covered area, so the tests do not depend on how GLU splits a shape into triangles. The contours
 * are lists of indices into a shared vertex list, and tessellate may append vertices to that same
 * list. The primitives left in the tessellator are broken into plain triangles by trianglesOf and
 * then summed by area. The vertex list has to be read after the call, because the result can refer
 * to vertices that were added during it.
 */
#include "scene/OrvoTessellator.h"
#include "scene/OrvoTriangleIndicesFunctorEdge.h"
#include "scene/TriangleIndexFunctor.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Contour = QSharedPointer<QList<unsigned int>>;
using VertexList = QSharedPointer<QList<QVector3D>>;

Contour contour(std::initializer_list<unsigned int> indices)
{
    Contour c(new QList<unsigned int>(indices));
    return c;
}

// Plain triangles of the primitives, the way the layer viewer reads them.
std::vector<std::array<unsigned int, 3>> trianglesOf(const OrvoTessellator& tess)
{
    TriangleIndexFunctor<OrvoTriangleIndicesFunctorEdge> f;
    for (const OrvoTessellator::Primitive& p : tess.primitives())
        f.drawElements(unsigned(p.mode), int(p.indices->size()), p.indices->constData());
    std::vector<std::array<unsigned int, 3>> triangles;
    // The functor gathers the corners of all primitives in one flat list, three per triangle. An
    // empty list gives no pass, and an incomplete last triple would be left out.
    for (qsizetype i = 0; i + 2 < f.indices.size(); i += 3)
        triangles.push_back({f.indices[i], f.indices[i + 1], f.indices[i + 2]});
    return triangles;
}

// Half the absolute cross product in x and y, so winding does not matter and z is ignored. Corners
// (0,0), (2,0), (2,2) give |2*2 - 2*0| / 2 = 2. Overlapping triangles count twice, so a matching
// sum also speaks against overlaps.
double area(const QList<QVector3D>& v, const std::vector<std::array<unsigned int, 3>>& triangles)
{
    double sum = 0.0;
    for (const auto& t : triangles) {
        const QVector3D a = v[t[0]], b = v[t[1]], c = v[t[2]];
        sum += std::fabs(double(b.x() - a.x()) * (c.y() - a.y()) - double(c.x() - a.x()) * (b.y() - a.y())) / 2;
    }
    return sum;
}

// Square n owns indices 4n to 4n+3, counterclockwise from its lowest corner. {1, 1, 2} as second
// square gives 4 = (1,1), 5 = (3,1), 6 = (3,3), 7 = (1,3).
VertexList squares(std::initializer_list<std::array<float, 3>> squaresXYSize)
{
    auto v = VertexList::create();
    for (const auto& s : squaresXYSize) {
        const float x = s[0], y = s[1], d = s[2];
        *v << QVector3D(x, y, 0) << QVector3D(x + d, y, 0) << QVector3D(x + d, y + d, 0) << QVector3D(x, y + d, 0);
    }
    return v;
}

TEST(Tessellator, SquareCoversItselfWithoutNewVertices)
{
    auto v = squares({{0, 0, 2}});
    OrvoTessellator tess;
    ASSERT_TRUE(tess.isValid());
    ASSERT_TRUE(tess.tessellate(v, {contour({0, 1, 2, 3})}));
    EXPECT_EQ(v->size(), 4);
    const auto triangles = trianglesOf(tess);
    ASSERT_FALSE(triangles.empty());
    for (const auto& t : triangles)
        for (unsigned int i : t)
            EXPECT_LT(i, 4u);
    EXPECT_DOUBLE_EQ(area(*v, triangles), 4.0);
    EXPECT_EQ(tess.lastError(), 0u);
}

TEST(Tessellator, HoleStaysOpenUnderNonZeroWinding)
{
    auto v = squares({{0, 0, 4}, {1, 1, 2}});
    OrvoTessellator tess;
    // The inner square is listed backwards, so the winding inside it is 1 - 1 = 0 and it stays
    // open. Listed as 4, 5, 6, 7 it would wind to 2 and be filled.
    ASSERT_TRUE(tess.tessellate(v, {contour({0, 1, 2, 3}), contour({7, 6, 5, 4})}));
    EXPECT_EQ(v->size(), 8);
    EXPECT_DOUBLE_EQ(area(*v, trianglesOf(tess)), 16.0 - 4.0);
}

TEST(Tessellator, CrossingsBecomeNewVerticesTheResultUses)
{
    // Two overlapping squares cross in two points; their union has area 7.
    auto v = squares({{0, 0, 2}, {1, 1, 2}});
    OrvoTessellator tess;
    ASSERT_TRUE(tess.tessellate(v, {contour({0, 1, 2, 3}), contour({4, 5, 6, 7})}));
    ASSERT_EQ(v->size(), 10);
    const std::vector<QVector3D> crossings(v->begin() + 8, v->end());
    // Both orders are accepted because the order in which GLU finds the crossings is not part of
    // the contract.
    EXPECT_TRUE((crossings == std::vector<QVector3D>{{2, 1, 0}, {1, 2, 0}})
                || (crossings == std::vector<QVector3D>{{1, 2, 0}, {2, 1, 0}}));
    const auto triangles = trianglesOf(tess);
    bool usesCrossing = false;
    for (const auto& t : triangles)
        for (unsigned int i : t) {
            EXPECT_LT(i, 10u);
            usesCrossing = usesCrossing || i >= 8;
        }
    EXPECT_TRUE(usesCrossing);
    EXPECT_NEAR(area(*v, triangles), 7.0, 1e-6);
}

TEST(Tessellator, ShortContoursAndBadIndicesAreSkipped)
{
    auto v = squares({{0, 0, 2}});
    OrvoTessellator tess;
    EXPECT_TRUE(tess.tessellate(v, {contour({0, 1}), contour({2}), Contour()}));
    EXPECT_TRUE(tess.primitives().isEmpty());

    // Index 99 lies outside the four vertices. Dropping just that entry leaves 0, 1, 2, 3, the
    // full square, rather than losing the contour.
    ASSERT_TRUE(tess.tessellate(v, {contour({0, 1, 99, 2, 3})}));
    EXPECT_DOUBLE_EQ(area(*v, trianglesOf(tess)), 4.0);
}

TEST(Tessellator, SecondRunReplacesTheFirst)
{
    auto v = squares({{0, 0, 2}, {10, 0, 1}});
    OrvoTessellator tess;
    ASSERT_TRUE(tess.tessellate(v, {contour({0, 1, 2, 3})}));
    ASSERT_TRUE(tess.tessellate(v, {contour({4, 5, 6, 7})}));
    const auto triangles = trianglesOf(tess);
    // A triangle left from the first run would show up as an index below 4 and add to the area.
    for (const auto& t : triangles)
        for (unsigned int i : t)
            EXPECT_GE(i, 4u);
    EXPECT_DOUBLE_EQ(area(*v, triangles), 1.0);
}

TEST(Tessellator, BoundaryOnlyGivesLineLoops)
{
    auto v = squares({{0, 0, 2}});
    OrvoTessellator tess;
    tess.setBoundaryOnly(true);
    ASSERT_TRUE(tess.tessellate(v, {contour({0, 1, 2, 3})}));
    ASSERT_EQ(tess.primitives().size(), 1);
    EXPECT_EQ(tess.primitives()[0].mode, GL_LINE_LOOP);
    // A line loop closes itself, so the first index is not repeated at the end.
    EXPECT_EQ(tess.primitives()[0].indices->size(), 4);
}

TEST(Tessellator, ReportsGluErrors)
{
    // Coordinates beyond GLU's range (a corrupted contour file) are an error.
    const float inf = std::numeric_limits<float>::infinity();
    auto v = VertexList::create();
    *v << QVector3D(0, 0, 0) << QVector3D(inf, 0, 0) << QVector3D(inf, inf, 0);
    OrvoTessellator tess;
    EXPECT_FALSE(tess.tessellate(v, {contour({0, 1, 2})}));
    EXPECT_EQ(tess.lastError(), unsigned(GLU_TESS_COORD_TOO_LARGE));
    EXPECT_FALSE(tess.lastErrorString().isEmpty());

    // The same tessellator is used again, so a failed run must neither block the next one nor
    // leave its error code behind.
    auto fine = squares({{0, 0, 1}});
    EXPECT_TRUE(tess.tessellate(fine, {contour({0, 1, 2, 3})}));
    EXPECT_EQ(tess.lastError(), 0u);
}

}  // namespace

/*
 * Checks how runs of vertices in a given draw mode are split into triangles by two adapters, one
 * passing on index triples and the other looking up positions in a vertex array. Recording
 * functors store what they are called with, and positions carry their vertex number in x, so both
 * adapters can be held against the same expected triples. The position adapter needs its vertex
 * array before a draw call, as a run without one yields nothing. Progress handler, stage and abort
 * flag are likewise set before the run they should affect.
 */
#include "core/OrvoProgressHandler.h"
#include "scene/TriangleFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include "common/CaseNames.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace {

using Triple = std::array<unsigned int, 3>;

// The tests read seen directly from the adapter built on this functor, so a new adapter starts
// with an empty record.
struct RecordIndices
{
    void operator()(unsigned int a, unsigned int b, unsigned int c) { seen.push_back({a, b, c}); }
    std::vector<Triple> seen;
};

struct RecordPositions
{
    void operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        // Undoes the numbering of numberedVertices; such small whole numbers survive the trip
        // through float exactly.
        seen.push_back({unsigned(a.x()), unsigned(b.x()), unsigned(c.x())});
    }
    std::vector<Triple> seen;
};

// Records every stage report instead of driving a progress bar.
class RecordingProgress : public OrvoProgressHandler
{
public:
    void setProgress(float) override {}
    void setStageProgress(float fraction) override { reports.push_back(fraction); }
    void showCloseButton(bool) override {}
    std::vector<float> reports;
};

// Vertex i sits at x = i so position functors can report vertex numbers.
std::vector<QVector3D> numberedVertices(int n)
{
    std::vector<QVector3D> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(float(i), 0.0f, 0.0f);
    return v;
}

struct DecompositionCase
{
    const char* name;
    // The raw OpenGL primitive number, for example 4 for triangles, 5 for a strip and 7 for quads.
    unsigned mode;
    int count;
    std::vector<Triple> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecompositionCase.
void PrintTo(const DecompositionCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class Decomposition : public ::testing::TestWithParam<DecompositionCase>
{
};

TEST_P(Decomposition, IndexAndPositionAdaptersAgreeOnArraysAndElements)
{
    const DecompositionCase& tc = GetParam();
    // Elements are offset by 10 so that list positions and vertex numbers differ.
    std::vector<unsigned int> indices(static_cast<std::size_t>(tc.count));
    std::iota(indices.begin(), indices.end(), 10u);
    std::vector<Triple> shifted;
    for (const Triple& t : tc.expected)
        shifted.push_back({t[0] + 10, t[1] + 10, t[2] + 10});

    TriangleIndexFunctor<RecordIndices> byIndex;
    byIndex.drawArrays(tc.mode, 0, tc.count);
    EXPECT_EQ(byIndex.seen, tc.expected);

    TriangleIndexFunctor<RecordIndices> byElement;
    byElement.drawElements(tc.mode, tc.count, indices.data());
    EXPECT_EQ(byElement.seen, shifted);

    // Ten extra vertices keep the highest index, count + 9, inside the array; otherwise the
    // position adapter would drop triangles.
    const std::vector<QVector3D> vertices = numberedVertices(tc.count + 10);
    TriangleFunctor<RecordPositions> byPosition;
    byPosition.setVertexArray(unsigned(vertices.size()), vertices.data());
    byPosition.drawElements(tc.mode, tc.count, indices.data());
    EXPECT_EQ(byPosition.seen, shifted);

    TriangleFunctor<RecordPositions> byRange;
    byRange.setVertexArray(unsigned(vertices.size()), vertices.data());
    // Starting at vertex 10 reaches the same vertices as the index list, so the shifted triples
    // apply here too.
    byRange.drawArrays(tc.mode, 10, tc.count);
    EXPECT_EQ(byRange.seen, shifted);
}

// Strips swap the last two corners of odd triangles to keep the winding: the second one is {1, 3,
// 2}, not {1, 2, 3}. A quad a, b, c, d splits into a, b, c and a, c, d. Leftover vertices are
// dropped, like the ninth in QuadsTwoEach. Points, lines and mode 10 yield no triangles.
INSTANTIATE_TEST_SUITE_P(
    Modes, Decomposition,
    ::testing::Values(
        DecompositionCase{"TrianglesIgnoreTrailingIndex", 4, 7, {{0, 1, 2}, {3, 4, 5}}},
        DecompositionCase{"StripAlternatesWinding", 5, 5, {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}}},
        DecompositionCase{"StripNeedsThree", 5, 2, {}},
        DecompositionCase{"FanFromFirst", 6, 5, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        DecompositionCase{"PolygonIsFan", 9, 4, {{0, 1, 2}, {0, 2, 3}}},
        DecompositionCase{"QuadsTwoEach", 7, 9, {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}},
        DecompositionCase{"QuadsNeedFour", 7, 3, {}},
        DecompositionCase{"QuadStrip", 8, 6, {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}}},
        DecompositionCase{"LinesIgnored", 1, 6, {}},
        DecompositionCase{"PointsIgnored", 0, 6, {}},
        DecompositionCase{"ModeTenIgnored", 10, 6, {}}),
    CaseNames::byName);

TEST(TriangleFunctor, IgnoresRunsWithoutVerticesOrIndices)
{
    const unsigned int indices[3] = {0, 1, 2};
    TriangleFunctor<RecordPositions> noVertices;
    noVertices.drawArrays(4, 0, 3);
    noVertices.drawElements(4, 3, indices);
    EXPECT_TRUE(noVertices.seen.empty());

    const std::vector<QVector3D> vertices = numberedVertices(3);
    TriangleFunctor<RecordPositions> f;
    f.setVertexArray(3, vertices.data());
    // A null index list with a positive count and a zero count with a real list are separate
    // cases, and both must be ignored.
    f.drawElements(4, 3, nullptr);
    f.drawElements(4, 0, indices);
    EXPECT_TRUE(f.seen.empty());

    TriangleIndexFunctor<RecordIndices> g;
    g.drawElements(4, 3, nullptr);
    g.drawElements(4, 0, indices);
    EXPECT_TRUE(g.seen.empty());
}

TEST(TriangleFunctor, NeverReadsPastTheVertexArray)
{
    const std::vector<QVector3D> vertices = numberedVertices(4);
    const unsigned int indices[6] = {0, 1, 7, 1, 2, 3};
    TriangleFunctor<RecordPositions> f;
    f.setVertexArray(4, vertices.data());
    f.drawElements(4, 6, indices);
    // Index 7 is outside the four vertices, so the triangle {0, 1, 7} is dropped as a whole and
    // the run goes on with the next one.
    EXPECT_EQ(f.seen, (std::vector<Triple>{{1, 2, 3}}));

    TriangleFunctor<RecordPositions> range;
    range.setVertexArray(4, vertices.data());
    // Nine vertices from 1 on would reach vertex 9, but the run is cut to vertices 1 to 3, which
    // make one triangle.
    range.drawArrays(4, 1, 9);
    EXPECT_EQ(range.seen, (std::vector<Triple>{{1, 2, 3}}));
}

TEST(TriangleFunctor, ReportsProgressEveryCountOverThirtyPlusOneTriangles)
{
    RecordingProgress progress;
    TriangleIndexFunctor<RecordIndices> f;
    f.setProgressHandler(&progress);
    f.drawArrays(4, 0, 93);
    ASSERT_EQ(f.seen.size(), 31u);
    // Limit 93 / 30 = 3: reports before triangles 4, 8, ..., 28, i.e. at
    // positions 9, 21, ..., 81 of the run.
    std::vector<float> expected;
    // t counts triangles from zero, so 3 * t is the position of the first corner. That makes seven
    // reports, from 9/93 to 81/93, and the comparison is exact.
    for (int t = 3; t < 31; t += 4)
        expected.push_back(float(3 * t) / 93.0f);
    EXPECT_EQ(progress.reports, expected);
}

TEST(TriangleFunctor, MapsProgressIntoItsStage)
{
    RecordingProgress progress;
    TriangleIndexFunctor<RecordIndices> f;
    f.setProgressHandler(&progress);
    // Stages count from 1, so stage 2 of 4 covers 0.25 to 0.5. The second triangle starts halfway
    // through the run: 0.5 / 4 + 0.25 = 0.375.
    f.setStage(2, 4);
    f.drawArrays(4, 0, 6);  // short runs report before every triangle
    ASSERT_EQ(progress.reports.size(), 2u);
    EXPECT_FLOAT_EQ(progress.reports[0], 0.25f);
    EXPECT_FLOAT_EQ(progress.reports[1], (3.0f / 6.0f) / 4.0f + 0.25f);
}

TEST(TriangleFunctor, AbortThrowsStatusZeroBeforeAnyTriangle)
{
    TriangleIndexFunctor<RecordIndices> byIndex;
    byIndex.setAbort(true);
    // The status value itself is checked, which EXPECT_THROW cannot do, as it looks at the type
    // alone.
    try {
        byIndex.drawArrays(4, 0, 93);
        FAIL() << "no throw";
    } catch (PrimitiveIndexFunctor::ProcessStatus status) {
        EXPECT_EQ(int(status), 0);
    }
    EXPECT_TRUE(byIndex.seen.empty());

    const std::vector<QVector3D> vertices = numberedVertices(3);
    TriangleFunctor<RecordPositions> byPosition;
    byPosition.setVertexArray(3, vertices.data());
    byPosition.setAbort(true);
    // The position adapter throws the status type of its own base, so a handler for
    // PrimitiveIndexFunctor::ProcessStatus does not stand in for this one.
    EXPECT_THROW(byPosition.drawArrays(4, 0, 3), PrimitiveFunctor::ProcessStatus);
    EXPECT_TRUE(byPosition.seen.empty());
}

}  // namespace

/*
 * Tests the functors that turn a triangle soup into a renderable, pickable mesh: welding, the
 * repeated-index check, normals, pick colours, edge topology and the face array. Small hand-made
 * inputs pin exact results, while large or shuffled ones are compared with a simpler route to the
 * same answer, such as a direct search or one triangle fed at a time. The helpers share a pattern:
 * set the output, set the vertex array if positions are needed, draw, then read the results. Two
 * progress handlers raise the abort flag in the middle of a run, to check what a cancelled functor
 * leaves behind and whether it can start again.
 */
#include "MeshFixtureHelpers.h"

#include "core/OrvoProgressHandler.h"

#include "scene/OrvoGenFaceArrayFunctor.h"
#include "scene/OrvoGenNormalFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/OrvoTriangleCheckFunctor.h"
#include "scene/OrvoUnifyVertFunctor.h"
#include "scene/TriangleFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace {

// The weld tolerance per axis as the tests state it, equal to 2^-23, the float spacing just above
// 1.
constexpr float kEps = 1.1920929e-7f;

// The result of one weld: distinct positions in the order they were met, and one index per corner
// of each kept triangle.
struct Welded
{
    QList<QVector3D> vertices;
    QList<unsigned int> indices;
};

Welded weld(const QList<QVector3D>& soup)
{
    Welded out;
    TriangleFunctor<OrvoUnifyVertFunctor> f;
    f.setOutput(&out.vertices, &out.indices);
    f.setVertexArray(unsigned(soup.size()), soup.constData());
    f.drawArrays(4, 0, int(soup.size()));
    return out;
}

// The same soup reached through an index list, as the loader hands it over.
Welded weldByIndices(const QList<QVector3D>& soup)
{
    // The order list is 0, 1, 2 and so on, so this route must give exactly what weld() gives for
    // the same soup.
    QList<unsigned int> order(soup.size());
    std::iota(order.begin(), order.end(), 0u);
    Welded out;
    TriangleFunctor<OrvoUnifyVertFunctor> f;
    f.setOutput(&out.vertices, &out.indices);
    f.setVertexArray(unsigned(soup.size()), soup.constData());
    f.drawElements(4, int(order.size()), order.constData());
    return out;
}

// Straightforward statement of the weld: every corner takes the earliest
// vertex within the tolerance on all axes, else becomes a new vertex.
Welded referenceWeld(const QList<QVector3D>& soup)
{
    Welded out;
    for (const QVector3D& p : soup) {
        qsizetype found = -1;
        // The search stops at the first match, so a lower-numbered vertex wins even over a nearer
        // one. Corners are compared with stored vertices, which never move when others merge into
        // them.
        for (qsizetype v = 0; v < out.vertices.size() && found < 0; ++v) {
            const QVector3D& q = out.vertices[v];
            if (std::fabs(p.x() - q.x()) <= kEps && std::fabs(p.y() - q.y()) <= kEps
                && std::fabs(p.z() - q.z()) <= kEps)
                found = v;
        }
        if (found < 0) {
            found = out.vertices.size();
            out.vertices.append(p);
        }
        // Every corner gets an index and no triangle is dropped here, so a caller must filter out
        // the triangles that the functor would refuse.
        out.indices.append(unsigned(found));
    }
    return out;
}

// Far corners keep every test triangle well above the minimum edge length.
QList<QVector3D> fanOver(const QList<QVector3D>& points)
{
    QList<QVector3D> soup;
    for (const QVector3D& p : points)
        soup << p << QVector3D(50.0f, 0.0f, 0.0f) << QVector3D(0.0f, 50.0f, 0.0f);
    return soup;
}

// Vertices are numbered as the soup first meets them, not as the cube numbers its corners: corner
// 2 becomes vertex 1 and corner 1 becomes vertex 3.
TEST(UnifyVertFunctor, WeldsTheCubeSoupToEightVerticesInFirstMetOrder)
{
    const Welded w = weld(meshfixture::cubeSoup());
    const QList<QVector3D> corners = meshfixture::cubeCorners();
    EXPECT_EQ(w.vertices, (QList<QVector3D>{corners[0], corners[2], corners[3], corners[1], corners[4],
                                            corners[5], corners[7], corners[6]}));
    ASSERT_EQ(w.indices.size(), 36);
    // The two numberings differ, so each index is compared through the position it leads to.
    for (qsizetype i = 0; i < 36; ++i)
        EXPECT_EQ(w.vertices[w.indices[i]], corners[meshfixture::cubeIndices()[i]]);
}

// Covers three outcomes: near copies merge, a triangle with too short an edge vanishes, and one
// with a NaN or infinite coordinate vanishes without leaving a vertex.
TEST(UnifyVertFunctor, MergesWithinToleranceAndDropsTinyOrBrokenTriangles)
{
    const QVector3D a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // The shift is well below the tolerance. On b it even disappears in rounding, since 1 + 1e-8
    // is 1 as a float, while a and c really move by 1e-8.
    const QVector3D shift(1e-8f, 0, 0);
    const Welded twice = weld({a, b, c, a + shift, b + shift, c + shift});
    EXPECT_EQ(twice.vertices.size(), 3);
    EXPECT_EQ(twice.indices, (QList<unsigned int>{0, 1, 2, 0, 1, 2}));

    // The first edge is only 1e-7 long, so the triangle is dropped whole and yields no index.
    EXPECT_TRUE(weld({a, QVector3D(1e-7f, 0, 0), c}).indices.isEmpty());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Three triangles go in. The NaN and the infinity spoil the first two, so only the last gives
    // indices, and neither broken position may appear among the vertices.
    const Welded broken = weld({a, b, QVector3D(nan, 0, 0), a, b, QVector3D(0, inf, 0), a, b, c});
    EXPECT_EQ(broken.vertices, (QList<QVector3D>{a, b, c}));
    EXPECT_EQ(broken.indices, (QList<unsigned int>{0, 1, 2}));
}

// Being within tolerance is not transitive, so the result depends on which vertex came first; this
// pins that choice.
TEST(UnifyVertFunctor, EarliestVertexWinsWhenTwoAreWithinTolerance)
{
    // Near 0.25 floats are 2^-25 apart, so these offsets are exact.
    const float base = 0.25f;
    const float far = base + 1.5f * kEps;    // not within tolerance of base
    const float mid = base + 0.75f * kEps;   // within tolerance of both
    // mid lies 0.75 tolerances from both base and far, so distance cannot decide. The first fan
    // triangle makes vertices 0, 1 and 2, far becomes vertex 3, and mid must take 0.
    const Welded w = weld(fanOver({QVector3D(base, 0, 0), QVector3D(far, 0, 0), QVector3D(mid, 0, 0)}));
    ASSERT_EQ(w.vertices.size(), 4);
    EXPECT_EQ(w.indices, (QList<unsigned int>{0, 1, 2, 3, 1, 2, 0, 1, 2}));
}

// Clusters of positions a few tolerances wide, centred on cell faces of the
// weld grid, at small and large magnitudes and on both signs.
QList<QVector3D> clusteredSoup(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> jitter(-3, 3);
    std::uniform_int_distribution<int> cell(-2, 2);
    const float faces[] = {0.0f, 1.0f / 8192.0f, -3.0f / 8192.0f, 0.5f, 100.0f, -1000.0f};
    QList<QVector3D> centres;
    for (int i = 0; i < 12; ++i) {
        QVector3D c;
        // Each axis picks its own cell face and then moves by up to two cells of 1/8192, so
        // clusters can sit on a face, an edge or a corner of the grid.
        for (int axis = 0; axis < 3; ++axis)
            c[axis] = faces[rng() % 6] + float(cell(rng)) / 8192.0f;
        centres.append(c);
    }
    QList<QVector3D> soup;
    for (int i = 0; i < 600; ++i) {
        QVector3D p = centres[qsizetype(rng() % 12)];
        // The offset reaches 1.5 tolerances either way, so two points of one cluster may be up to
        // 3 apart and need not merge. Around 100 and -1000 floats are much coarser than this, and
        // the offset rounds away.
        for (int axis = 0; axis < 3; ++axis)
            p[axis] += float(jitter(rng)) * 0.5f * kEps;
        soup.append(p);
    }
    return soup;
}

TEST(UnifyVertFunctor, MatchesTheDirectStatementOnClustersAcrossCellFaces)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const QList<QVector3D> soup = clusteredSoup(seed);
        QList<QVector3D> kept;
        // The reference weld keeps every triangle, so those the functor would drop are taken out
        // first; otherwise both lists would differ for that reason alone.
        for (qsizetype i = 0; i < soup.size(); i += 3)
            if (OrvoUnifyVertFunctor::keepsTriangle(soup[i], soup[i + 1], soup[i + 2]))
                kept << soup[i] << soup[i + 1] << soup[i + 2];
        const Welded expected = referenceWeld(kept);
        // Guards the test itself: at least one corner must have merged, or the comparison would
        // say nothing about welding.
        ASSERT_LT(expected.vertices.size(), kept.size());
        for (const Welded& actual : {weld(soup), weldByIndices(soup)}) {
            ASSERT_EQ(actual.vertices, expected.vertices) << "seed " << seed;
            ASSERT_EQ(actual.indices, expected.indices) << "seed " << seed;
        }
    }
}

// The grid, fed one triangle at a time outside any run.
Welded weldOneByOne(const QList<QVector3D>& soup)
{
    Welded out;
    OrvoUnifyVertFunctor f;
    f.setOutput(&out.vertices, &out.indices);
    // The bare functor is called directly, without the drawing wrapper, which makes this the plain
    // route that the batched ones are measured against.
    for (qsizetype i = 0; i + 2 < soup.size(); i += 3)
        f(soup[i], soup[i + 1], soup[i + 2]);
    return out;
}

// A first run welded whole, then a second one that must find its vertices.
Welded weldInTwoRuns(const QList<QVector3D>& soup)
{
    Welded out;
    TriangleFunctor<OrvoUnifyVertFunctor> f;
    f.setOutput(&out.vertices, &out.indices);
    f.setVertexArray(unsigned(soup.size()), soup.constData());
    // Dividing by 6 before multiplying by 3 keeps the split on a triangle boundary: 9 corners give
    // 3 and 6, not 4 and 5.
    const int half = int(soup.size() / 6) * 3;
    f.drawArrays(GL_TRIANGLES, 0, half);
    // Nothing is cleared between the runs, so corners of this half must still find the vertices
    // stored by the first half.
    f.drawArrays(GL_TRIANGLES, half, int(soup.size()) - half);
    return out;
}

struct WeldCase
{
    const char* name;
    QList<QVector3D> soup;
};

// Vertex order is compared as well as the merging, so a route that welds correctly but numbers
// differently fails too.
TEST(UnifyVertFunctor, EveryRouteWeldsAlikeWhateverTheFacetOrder)
{
    const WeldCase cases[] = {
        {"clusters across cell faces", clusteredSoup(5)},
        {"slab in grid order", meshfixture::slabSoup(30, false)},
        {"shuffled slab", meshfixture::slabSoup(30, true)},
        {"shuffled slab after clusters", clusteredSoup(9) + meshfixture::slabSoup(12, true, 3)},
    };
    for (const WeldCase& c : cases) {
        const Welded expected = weldOneByOne(c.soup);
        const struct
        {
            const char* route;
            Welded welded;
        } routes[] = {{"one run", weld(c.soup)}, {"by indices", weldByIndices(c.soup)},
                      {"two runs", weldInTwoRuns(c.soup)}};
        for (const auto& r : routes) {
            EXPECT_EQ(r.welded.vertices, expected.vertices) << c.name << ", " << r.route;
            EXPECT_EQ(r.welded.indices, expected.indices) << c.name << ", " << r.route;
        }
    }
    // Either order of the same closed slab welds to the same vertex count.
    EXPECT_EQ(weld(meshfixture::slabSoup(30, false)).vertices.size(),
              weld(meshfixture::slabSoup(30, true)).vertices.size());
}

// Raises the functor's abort flag from its first progress report, the way the
// cancel button reaches a running loader.
class CancelOnReport : public OrvoProgressHandler
{
public:
    // Takes the functor's run control by reference, so the functor must outlive this handler.
    explicit CancelOnReport(detail::OrvoRunControl& run) : control(run) {}
    void setProgress(float) override {}
    void setStageProgress(float) override
    {
        // The equality raises the flag once, at the second report; later reports leave it as the
        // test has set it.
        if (++reports == 2)
            control.setAbort(true);
    }
    void showCloseButton(bool) override {}
    detail::OrvoRunControl& control;
    int reports = 0;
};

// Cancels a weld partway, then reuses the same functor and expects the result of a fresh one.
TEST(UnifyVertFunctor, CancelledWeldStartsAfreshAfterClear)
{
    const QList<QVector3D> soup = clusteredSoup(3) + meshfixture::cubeSoup();
    const Welded expected = weld(soup);

    QList<QVector3D> vertices;
    QList<unsigned int> indices;
    TriangleFunctor<OrvoUnifyVertFunctor> f;
    CancelOnReport cancel(f);
    f.setProgressHandler(&cancel);
    f.setOutput(&vertices, &indices);
    f.setVertexArray(unsigned(soup.size()), soup.constData());
    // The abort leaves the run as an exception, with only part of the indices written to the first
    // output lists.
    EXPECT_THROW(f.drawArrays(GL_TRIANGLES, 0, int(soup.size())), PrimitiveFunctor::ProcessStatus);
    EXPECT_LT(indices.size(), expected.indices.size());

    Welded again;
    // The flag is still raised from the cancelled run and must be lowered before drawing again.
    // clear() then forgets the vertices already met, whose numbers belong to the old output.
    f.setAbort(false);
    f.setProgressHandler(nullptr);
    f.clear();
    f.setOutput(&again.vertices, &again.indices);
    // The vertex array is not set a second time, so this also relies on clear() keeping it.
    f.drawArrays(GL_TRIANGLES, 0, int(soup.size()));
    EXPECT_EQ(again.vertices, expected.vertices);
    EXPECT_EQ(again.indices, expected.indices);
}

TEST(TriangleCheckFunctor, DropsTrianglesThatRepeatAnIndex)
{
    QList<unsigned int> indices;
    QList<QVector2D> picked;
    TriangleIndexFunctor<OrvoTriangleCheckFunctor> f;
    f.setOutput(&indices, &picked);
    // The repeated index sits in a different pair of corners in each bad triangle: first and
    // second in (4, 4, 7), first and third in (1, 2, 1), second and third in (3, 5, 5).
    const unsigned int in[] = {4, 4, 7, 4, 7, 9, 1, 2, 1, 3, 5, 5};
    f.drawElements(4, 12, in);
    EXPECT_EQ(indices, (QList<unsigned int>{4, 7, 9}));
    // The picked flags hold one zero entry per corner kept, not per corner read.
    EXPECT_EQ(picked, QList<QVector2D>(3, QVector2D(0, 0)));
}

// Checks length, direction and count together. For the third case the edges (0, 0, 4) and (0, 3,
// 0) have the cross product (-12, 0, 0), which scales to (-1, 0, 0).
TEST(GenNormalFunctor, UnitNormalsOncePerCorner)
{
    struct Case
    {
        QVector3D a, b, c, expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // already unit: unchanged
        {{0, 0, 0}, {0, 3, 0}, {2, 0, 0}, {0, 0, -1}},  // clockwise seen from +z
        {{1, 1, 1}, {1, 1, 5}, {1, 4, 1}, {-1, 0, 0}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},   // zero area stays zero
    };
    for (const Case& tc : cases) {
        QList<QVector3D> normals;
        TriangleFunctor<OrvoGenNormalFunctor> f;
        f.setOutput(&normals);
        const QVector3D tri[] = {tc.a, tc.b, tc.c};
        f.setVertexArray(3, tri);
        f.drawArrays(4, 0, 3);
        ASSERT_EQ(normals.size(), 3);
        for (const QVector3D& n : normals)
            EXPECT_EQ(n, tc.expected) << tc.a.x() << "," << tc.b.y();
    }
}

// Gives the expected colour through QColor, with each channel as its value over 255 and full
// opacity.
QVector4D colorOf(int r, int g, int b)
{
    const QColor c(r, g, b, 255);
    return QVector4D(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

// The lowest byte of the number goes to red, the next to green and the highest to blue, so
// 0x123456 becomes red 0x56, green 0x34, blue 0x12.
TEST(GeneratePickColorFunctor, EncodesTheTriangleNumberIn24Bits)
{
    struct Case
    {
        std::uint32_t triangle;
        QVector4D expected;
    };
    const Case cases[] = {
        {0, colorOf(0, 0, 0)},         {1, colorOf(1, 0, 0)},
        {256, colorOf(0, 1, 0)},       {65536, colorOf(0, 0, 1)},
        {0x123456, colorOf(0x56, 0x34, 0x12)}, {0xFFFFFE, colorOf(254, 255, 255)},
    };
    for (const Case& tc : cases) {
        QList<QVector4D> colors;
        TriangleIndexFunctor<OrvoGeneratePickColorFunctor> f;
        f.setOutput(&colors);
        // Setting the counter jumps straight to a triangle number, which spares drawing millions
        // of triangles to reach the high codes.
        f.counter = tc.triangle;
        f.drawArrays(4, 0, 3);
        EXPECT_EQ(colors, QList<QVector4D>(3, tc.expected)) << tc.triangle;
        EXPECT_FALSE(f.codesExhausted);
    }
    // Checks the helper itself, so that the expected colours above rest on plain eighths of a byte
    // scale: 1 becomes 1/255.
    EXPECT_EQ(colorOf(0, 1, 0), QVector4D(0, 1.0f / 255.0f, 0, 1));
}

TEST(GeneratePickColorFunctor, RefusesCodesFromTheBackgroundCodeOn)
{
    QList<QVector4D> colors;
    TriangleIndexFunctor<OrvoGeneratePickColorFunctor> f;
    f.setOutput(&colors);
    // The nine corners below are three triangles, numbered 0xFFFFFE, 0xFFFFFF and 0x1000000. Only
    // the first still has a code of its own.
    f.counter = OrvoGeneratePickColorFunctor::kPickCodeLimit - 1;
    f.drawArrays(4, 0, 9);
    // Refused triangles still get three colours each, which keeps the colour list in step with the
    // corners.
    ASSERT_EQ(colors.size(), 9);
    EXPECT_EQ(colors[0], colorOf(254, 255, 255));
    // Code 0xFFFFFF is the white background and 2^24 would alias triangle 0:
    // both read back as "nothing picked".
    for (qsizetype i = 3; i < 9; ++i)
        EXPECT_EQ(colors[i], colorOf(255, 255, 255));
    EXPECT_TRUE(f.codesExhausted);

    // This check takes a count rather than a triangle number: 16777214 triangles are numbered 0 to
    // 16777213.
    EXPECT_TRUE(OrvoGeneratePickColorFunctor::canPickTriangleCount(16777214));
    EXPECT_FALSE(OrvoGeneratePickColorFunctor::canPickTriangleCount(16777215));
    EXPECT_FALSE(OrvoGeneratePickColorFunctor::canPickTriangleCount(16777216));
}

// Copy of what a topology functor reports. There is one record per corner, and repeated maps the
// first corner that met a directed edge to later corners with the same edge.
struct Topology
{
    std::vector<OrvoEdgeRecord> records;
    QMultiMap<unsigned int, int> repeated;
    bool consistent = true;
    bool closed = false;
};

Topology topologyOf(const QList<unsigned int>& indices)
{
    Topology t;
    TriangleIndexFunctor<OrvoTopologyFunctor> f;
    f.setOutput(&t.records, &t.repeated);
    f.drawElements(4, int(indices.size()), indices.constData());
    // The flags are read after the draw, since they describe the triangles met so far.
    t.consistent = f.consistent;
    t.closed = f.isClosed();
    return t;
}

std::vector<int> twins(const Topology& t)
{
    std::vector<int> out;
    for (const OrvoEdgeRecord& r : t.records)
        out.push_back(r.twin);
    return out;
}

// In a closed mesh each edge is shared by two triangles that run along it in opposite directions,
// so each of the 36 corners needs a twin.
TEST(TopologyFunctor, CubeIsClosedWithReversedTwins)
{
    const Topology t = topologyOf(meshfixture::cubeIndices());
    ASSERT_EQ(t.records.size(), 36u);
    EXPECT_TRUE(t.closed);
    EXPECT_TRUE(t.repeated.isEmpty());
    // A record's vertex is where its edge ends, so the edge starts at the vertex of the previous
    // corner in the triangle. For corner 4 that is 4 - 1 + 0 = 3, and for corner 3 it wraps to 5.
    auto from = [&](int c) { return t.records[size_t(c - c % 3 + (c % 3 + 2) % 3)].vertex; };
    for (int c = 0; c < 36; ++c) {
        const OrvoEdgeRecord& r = t.records[size_t(c)];
        EXPECT_EQ(r.vertex, int(meshfixture::cubeIndices()[c]));
        EXPECT_EQ(r.next, c - c % 3 + (c % 3 + 1) % 3);
        EXPECT_EQ(r.visited, 0);
        ASSERT_GE(r.twin, 0);
        // Twins must point at each other, and the two checks below make sure their edges join the
        // same vertices in reverse.
        EXPECT_EQ(t.records[size_t(r.twin)].twin, c);
        EXPECT_EQ(t.records[size_t(r.twin)].vertex, from(c));
        EXPECT_EQ(from(r.twin), r.vertex);
    }
}

TEST(TopologyFunctor, OpenAndRepeatedEdges)
{
    const Topology open = topologyOf({0, 1, 2, 2, 1, 3});
    // Corner 2 ends the edge 1 to 2 and corner 4 ends 2 to 1, so they are twins; the other four
    // edges have one triangle each and keep -1.
    EXPECT_EQ(twins(open), (std::vector<int>{-1, -1, 4, -1, 2, -1}));
    EXPECT_TRUE(open.consistent);
    EXPECT_FALSE(open.closed);
    std::vector<int> next;
    for (const OrvoEdgeRecord& r : open.records)
        next.push_back(r.next);
    EXPECT_EQ(next, (std::vector<int>{1, 2, 0, 4, 5, 3}));

    // Both triangles run from 1 to 2, at corners 2 and 4. The second is filed as a repeat under
    // corner 2 instead of becoming its twin.
    const Topology same = topologyOf({0, 1, 2, 1, 2, 3});
    EXPECT_FALSE(same.consistent);
    EXPECT_FALSE(same.closed);
    EXPECT_EQ(same.repeated.size(), 1);
    EXPECT_EQ(same.repeated.value(2u), 4);
    EXPECT_EQ(twins(same), std::vector<int>(6, -1));
}

// Only (0, 1, 2) is recorded. Its corners are numbered from 0 although a skipped triangle came
// first, so record numbers are not positions in the input.
TEST(TopologyFunctor, DegenerateTrianglesGetNoRecords)
{
    const Topology t = topologyOf({0, 0, 1, 0, 1, 2, 3, 4, 3});
    ASSERT_EQ(t.records.size(), 3u);
    EXPECT_EQ(t.records[2].next, 0);
}

TEST(TopologyFunctor, CubeWithOneFaceFlippedIsInconsistent)
{
    QList<unsigned int> indices = meshfixture::cubeIndices();
    // Swapping two corners reverses the first triangle, so its edges now run the same way as those
    // of its neighbours and count as repeats.
    std::swap(indices[1], indices[2]);
    const Topology t = topologyOf(indices);
    EXPECT_FALSE(t.consistent);
    EXPECT_FALSE(t.closed);
    EXPECT_FALSE(t.repeated.isEmpty());
}

// The edge map fed one triangle at a time outside any run.
Topology topologyOneByOne(const QList<unsigned int>& indices, qsizetype triangles = -1)
{
    Topology t;
    OrvoTopologyFunctor f;
    f.setOutput(&t.records, &t.repeated);
    // A negative count means the whole list. A smaller count links only the first triangles, which
    // is what an aborted run is compared with.
    const qsizetype count = triangles < 0 ? indices.size() / 3 : triangles;
    for (qsizetype k = 0; k < count; ++k)
        f(indices[3 * k], indices[3 * k + 1], indices[3 * k + 2]);
    t.consistent = f.consistent;
    t.closed = f.isClosed();
    return t;
}

// Compares links and flags but not the visited marks. A failed ASSERT leaves only this helper, so
// the calling test goes on.
void expectSameTopology(const Topology& actual, const Topology& expected, const char* what)
{
    // Sizes must agree first, because the loop indexes both lists by the expected length.
    ASSERT_EQ(actual.records.size(), expected.records.size()) << what;
    for (std::size_t c = 0; c < expected.records.size(); ++c) {
        const OrvoEdgeRecord& a = actual.records[c];
        const OrvoEdgeRecord& e = expected.records[c];
        ASSERT_EQ(a.vertex, e.vertex) << what << ", corner " << c;
        ASSERT_EQ(a.twin, e.twin) << what << ", corner " << c;
        ASSERT_EQ(a.next, e.next) << what << ", corner " << c;
    }
    EXPECT_EQ(actual.repeated, expected.repeated) << what;
    EXPECT_EQ(actual.consistent, expected.consistent) << what;
    EXPECT_EQ(actual.closed, expected.closed) << what;
}

// Large enough that its vertices do not all stay in the cache.
QList<unsigned int> shuffledSlab()
{
    // Built once and kept, because welding 4 x 110 x 110 + 8 x 110 = 49280 triangles for every
    // caller would be slow.
    static const QList<unsigned int> indices = weld(meshfixture::slabSoup(110, true)).indices;
    return indices;
}

// A shuffled slab, so twins lie far apart, with a repeated triangle and a
// hole, so repeated and open edges come late in the run.
QList<unsigned int> shuffledSlabIndices()
{
    QList<unsigned int> indices = shuffledSlab();
    // Triangle 100 is copied to the end, where its three edges repeat, and then triangle 300 is
    // removed, which opens three edges. The length stays the same.
    indices.append(indices.mid(300, 3));
    indices.remove(900, 3);
    return indices;
}

// The shuffled slab and, on vertices of their own, a closed double fan: one
// vertex on top and one below a rim of `rim` vertices, so both have far more
// edges than a usual vertex; all triangles shuffled together.
QList<unsigned int> slabAndDoubleFan(unsigned int rim)
{
    const QList<unsigned int> slab = shuffledSlab();
    std::vector<std::array<unsigned int, 3>> triangles;
    for (qsizetype k = 0; k + 2 < slab.size(); k += 3)
        triangles.push_back({slab[k], slab[k + 1], slab[k + 2]});
    // The fan's numbers start just past the highest slab index: top, then the rim at top + 1 to
    // top + rim, then bottom. No vertex is shared with the slab.
    const unsigned int top = *std::max_element(slab.begin(), slab.end()) + 1, bottom = top + rim + 1;
    for (unsigned int i = 1; i <= rim; ++i) {
        // The last rim vertex is followed by the first, top + 1, which closes the ring.
        const unsigned int here = top + i, next = top + (i == rim ? 1 : i + 1);
        triangles.push_back({top, here, next});
        // The rim edge runs the other way here than in the top triangle, so the two become twins
        // and the double fan is closed.
        triangles.push_back({bottom, next, here});
    }
    std::shuffle(triangles.begin(), triangles.end(), std::mt19937(5));
    QList<unsigned int> indices;
    for (const auto& t : triangles)
        indices << t[0] << t[1] << t[2];
    return indices;
}

struct TopologyCase
{
    const char* name;
    QList<unsigned int> indices;
};

// Every shuffled run links as the edge map fed one triangle at a time does,
// closed or open, manifold or not, in one run or two.
TEST(TopologyFunctor, ShuffledMeshLinksAsOneTriangleAtATime)
{
    QList<unsigned int> flipped = shuffledSlab();
    // Reverses triangle 200, whose corners are indices 600 to 602.
    std::swap(flipped[600], flipped[601]);
    const TopologyCase cases[] = {
        {"closed slab", shuffledSlab()},
        {"slab with a hole", shuffledSlab().mid(0, shuffledSlab().size() - 30)},
        {"slab with a hole and a repeated triangle", shuffledSlabIndices()},
        {"slab with one triangle flipped", flipped},
        {"slab and a double fan round two vertices of high valence", slabAndDoubleFan(400)},
    };
    for (const TopologyCase& c : cases) {
        const Topology expected = topologyOneByOne(c.indices);
        expectSameTopology(topologyOf(c.indices), expected, c.name);

        Topology twoRuns;
        TriangleIndexFunctor<OrvoTopologyFunctor> f;
        f.setOutput(&twoRuns.records, &twoRuns.repeated);
        // Splits on a triangle boundary. Edges left open by the first run must find their twins in
        // the second, since the functor is not reset.
        const int half = int(c.indices.size() / 6) * 3;
        f.drawElements(GL_TRIANGLES, half, c.indices.constData());
        f.drawElements(GL_TRIANGLES, int(c.indices.size()) - half, c.indices.constData() + half);
        twoRuns.consistent = f.consistent;
        twoRuns.closed = f.isClosed();
        expectSameTopology(twoRuns, expected, c.name);
    }
    // Confirms that the inputs have the properties their names claim; agreement between the routes
    // alone would not show that.
    EXPECT_TRUE(topologyOf(shuffledSlab()).closed);
    EXPECT_TRUE(topologyOf(slabAndDoubleFan(400)).closed);
    EXPECT_FALSE(topologyOneByOne(shuffledSlabIndices()).repeated.isEmpty());
    EXPECT_FALSE(topologyOf(flipped).consistent);
}

// An open fan of `spokes` triangles (0, i + 1, i + 2) round vertex 0, and
// last a copy of its next-to-last triangle: the hub's edges fill the
// per-vertex slots, the side list and, past those, the hash.
QList<unsigned int> fanWithLateCopy(unsigned int spokes)
{
    QList<unsigned int> indices;
    for (unsigned int i = 0; i < spokes; ++i)
        indices << 0 << i + 1 << i + 2;
    // The unsigned subtraction needs at least 2 spokes. With 5, indices 9 to 11 are copied, which
    // is the triangle (0, 4, 5).
    indices.append(indices.mid(3 * qsizetype(spokes - 2), 3));
    return indices;
}

// Each spoke is linked to its neighbours and the late copy's three edges are
// reported against the first triangle's corners, however many edges the hub
// has.
TEST(TopologyFunctor, AHubOfAnyValenceLinksEverySpokeAndReportsARepeatedTriangle)
{
    const struct
    {
        const char* name;
        unsigned int spokes;
    } cases[] = {{"hub within its own slots", 5},
                 {"hub into the side list", 12},
                 {"hub into the hash", 300},
                 {"hub through many hash growths", 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Topology t = topologyOneByOne(fanWithLateCopy(c.spokes));
        const int n = int(c.spokes);
        ASSERT_EQ(t.records.size(), std::size_t(3 * n + 3));
        for (int i = 0; i < n; ++i) {
            // Corner 3i ends (i + 2 -> 0), corner 3i + 1 ends (0 -> i + 1).
            EXPECT_EQ(t.records[std::size_t(3 * i)].twin, i + 1 < n ? 3 * (i + 1) + 1 : -1) << "spoke " << i;
            // The edge 0 to i + 1 meets its reverse at corner 3(i - 1) of the spoke before. The
            // first and last spokes have no neighbour on their outer side, hence -1.
            EXPECT_EQ(t.records[std::size_t(3 * i + 1)].twin, i > 0 ? 3 * (i - 1) : -1) << "spoke " << i;
            EXPECT_EQ(t.records[std::size_t(3 * i + 2)].twin, -1) << "rim " << i;
        }
        // With 5 spokes the copied triangle holds corners 9 to 11 and the copy 15 to 17, so the
        // repeats are 9 to 15, 10 to 16 and 11 to 17. The first triangle's twins stay as they
        // were.
        const int copied = 3 * (n - 2), copy = 3 * n;
        const QMultiMap<unsigned int, int> expected{
            {unsigned(copied), copy}, {unsigned(copied + 1), copy + 1}, {unsigned(copied + 2), copy + 2}};
        EXPECT_EQ(t.repeated, expected);
        EXPECT_FALSE(t.consistent);
    }
}

// Raises the abort flag at the fifth progress report of a run.
class AbortAtReport : public OrvoProgressHandler
{
public:
    explicit AbortAtReport(detail::OrvoRunControl& run) : control(run) {}
    void setProgress(float) override {}
    void setStageProgress(float) override
    {
        // Counts stage reports only, so the run has already done some work when the flag goes up.
        if (++reports == 5)
            control.setAbort(true);
    }
    void showCloseButton(bool) override {}
    detail::OrvoRunControl& control;
    int reports = 0;
};

// An aborted run must leave records that are complete for the triangles it met, with no links to
// those it did not.
TEST(TopologyFunctor, AbortedRunLeavesTheRecordsOfTheTrianglesMet)
{
    const QList<unsigned int> indices = shuffledSlabIndices();
    Topology aborted;
    TriangleIndexFunctor<OrvoTopologyFunctor> f;
    AbortAtReport abort(f);
    f.setProgressHandler(&abort);
    f.setOutput(&aborted.records, &aborted.repeated);
    EXPECT_THROW(f.drawElements(GL_TRIANGLES, int(indices.size()), indices.constData()),
                 PrimitiveIndexFunctor::ProcessStatus);
    // Three records per triangle give the number met, as this mesh has no triangle that would be
    // skipped.
    const qsizetype met = qsizetype(aborted.records.size() / 3);
    ASSERT_GT(met, 0);
    ASSERT_LT(met, indices.size() / 3);
    aborted.consistent = f.consistent;
    aborted.closed = f.isClosed();
    // The expected topology is built from the same first triangles, so a twin pointing past the
    // stop would show up as a difference.
    expectSameTopology(aborted, topologyOneByOne(indices, met), "aborted run");
}

// Each entry is the position of a triangle's first corner in the list of emitted corners, which
// grows by 3 per triangle even when the input is quads.
TEST(GenFaceArrayFunctor, FirstCornerOfEveryTriangle)
{
    auto faces = QSharedPointer<std::vector<unsigned int>>::create();
    TriangleIndexFunctor<OrvoGenFaceArrayFunctor> f;
    f.setOutput(faces);
    f.drawArrays(7, 0, 8);  // two quads, four triangles
    EXPECT_EQ(*faces, (std::vector<unsigned int>{0, 3, 6, 9}));
}

}  // namespace

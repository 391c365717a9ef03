/*
 * Cuts small generated meshes into layers and checks the contours, their winding and whether they
 * close. Some meshes pass through a scene group and its visitor, which also brings in mirroring;
 * others go to the cutter directly as an entry. Either way buildSlabs comes first, because it
 * fixes the plane heights for which slice then fills the list of layers. Planes lie halfway up
 * each layer, so 0.5 mm layers are cut at 0.25, 0.75 and so on. Later tests damage the topology,
 * cancel the work and reuse one cutter for two meshes.
 */
#include "SlicingMeshHelpers.h"

#include "scene/OrvoGroup.h"
#include "slicing/OrvoCollectSliceInfoVisitor.h"
#include "slicing/OrvoLayerCutter.h"
#include "slicing/OrvoLayerFilter.h"

#include <QLineF>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

using namespace SlicingMeshes;

namespace {

// The limit holds per axis, so a gap of 0.02 in both x and y still counts as meeting. The polygon
// needs at least one point, as an empty one has no first or last.
bool endsMeet(const QPolygonF& polygon)
{
    const QPointF d = polygon.constFirst() - polygon.constLast();
    return std::abs(d.x()) <= 0.03 && std::abs(d.y()) <= 0.03;
}

// Slices the model through the scene visitor, as the worker collects it.
QList<LayerContours> sliceInstance(const QSharedPointer<OrvoModelInstance>& model, double thickness)
{
    auto root = QSharedPointer<OrvoGroup>::create();
    root->addChild(model);
    OrvoCollectSliceInfoVisitor visitor;
    root->accept(visitor);
    // A fatal ASSERT needs a function returning void, so this only records the failure. The
    // value(0) below then gives a default entry instead of reading past an empty list.
    EXPECT_EQ(visitor.models.size(), 1);
    OrvoLayerCutter cutter;
    // The bound includes the mirroring. The hole mesh built from z -4 to 0 stands at 0 to 4 once
    // MirrorZ is applied, which gives 4 / 0.05 = 80 layers.
    cutter.buildSlabs(thickness, double(model->getBound().zMax()));
    QList<LayerContours> layers;
    EXPECT_TRUE(cutter.slice(visitor.models.value(0), layers));
    return layers;
}

struct MeshCase
{
    const char* name;
    std::function<IndexedMesh()> mesh;
    int mirrorFlags;
    double thickness;
    int layers;
    int outers;  // counter-clockwise contours per layer
    int holes;   // clockwise contours per layer
    bool closed;
};

void PrintTo(const MeshCase& c, std::ostream* os)
{
    *os << c.name;
}

class MeshTable : public ::testing::TestWithParam<MeshCase>
{
};

TEST_P(MeshTable, EveryLayerHasTheExpectedContours)
{
    const MeshCase& c = GetParam();
    const QList<LayerContours> layers = sliceInstance(instance(c.mesh(), c.mirrorFlags), c.thickness);
    ASSERT_EQ(layers.size(), c.layers);
    for (int i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        int outers = 0;
        int holes = 0;
        for (const QPolygonF& polygon : layers[i]) {
            EXPECT_EQ(endsMeet(polygon), c.closed);
            // A positive area means counter-clockwise. Mirroring an odd number of axes reverses
            // the triangles, yet outer contours must still come out positive. A contour of zero
            // area is counted as a hole and so upsets the expected numbers.
            const float area = OrvoLayerFilter::signedArea(polygon);
            (area > 0.0f ? outers : holes) += 1;
        }
        EXPECT_EQ(outers, c.outers);
        EXPECT_EQ(holes, c.holes);
    }
}

// Layer counts follow from height over thickness, such as 10 / 0.05 = 200. VertexOnPlane has its
// second plane, at 0.75, run exactly through vertices. In FaceInPlane the plane at 0.25 coincides
// with the bottom face and must still give a contour, while the top face at 1.25 gets no layer,
// which leaves two.
const MeshCase kMeshCases[] = {
    {"Box", [] { return box({-5, -5, 0}, {5, 5, 10}); }, 0, 0.05, 200, 1, 0, true},
    {"ThroughHole", [] { return boxWithHole(10, 3, 0, 4); }, 0, 0.05, 80, 1, 1, true},
    {"BoxMirroredInX", [] { return box({-5, -5, 0}, {5, 5, 10}); }, OrvoModelInstance::MirrorX, 0.05, 200, 1, 0,
     true},
    {"ThroughHoleMirroredInAllAxes", [] { return boxWithHole(10, 3, -4, 0); },
     OrvoModelInstance::MirrorX | OrvoModelInstance::MirrorY | OrvoModelInstance::MirrorZ, 0.05, 80, 1, 1, true},
    {"OpenBox", [] { return withoutTriangles(box({-5, -5, 0}, {5, 5, 10}), {10, 11}); }, 0, 0.5, 20, 1, 0, false},
    {"OpenBoxMirroredInY", [] { return withoutTriangles(box({-5, -5, 0}, {5, 5, 10}), {10, 11}); },
     OrvoModelInstance::MirrorY, 0.5, 20, 1, 0, false},
    {"VertexOnPlane", [] { return octahedron(5, 0, 0.75f, 1.5f); }, 0, 0.5, 3, 1, 0, true},
    {"FaceInPlane", [] { return box({-5, -5, 0.25f}, {5, 5, 1.25f}); }, 0, 0.5, 2, 1, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Meshes, MeshTable, ::testing::ValuesIn(kMeshCases),
                         [](const ::testing::TestParamInfo<MeshCase>& info) { return std::string(info.param.name); });

TEST(LayerCutter, BoxRectangleRepeatsItsFirstPointAndEnclosesTheBox)
{
    const QList<LayerContours> layers = sliceInstance(instance(box({-5, -5, 0}, {5, 5, 10})), 0.05);
    ASSERT_EQ(layers.size(), 200);
    for (int i = 0; i < layers.size(); ++i) {
        const LayerContours& layer = layers[i];
        ASSERT_EQ(layer.size(), 1);
        EXPECT_TRUE(OrvoLayerCutter::fuzzyEqual(layer[0].constFirst(), layer[0].constLast()) ||
                    endsMeet(layer[0]));
        // At 0.025 mm from a face the side diagonals cut within the merge distance
        // of a corner, and the corner gives way.
        const bool nearFace = i == 0 || i == layers.size() - 1;
        // Moving a corner 0.025 mm along a 10 mm side costs 0.5 * 10 * 0.025 = 0.125 mm², so 0.26
        // leaves room for two such losses. Layers further from the faces keep the full 100 mm².
        EXPECT_NEAR(OrvoLayerFilter::signedArea(layer[0]), 100.0f, nearFace ? 0.26f : 1e-3f) << i;
    }
}

TEST(LayerCutter, VertexOnPlaneGivesOneCutPoint)
{
    const QList<LayerContours> layers = sliceInstance(instance(octahedron(5, 0, 0.75f, 1.5f)), 0.5);
    ASSERT_EQ(layers.size(), 3);
    ASSERT_EQ(layers[1].size(), 1);
    const QPolygonF& square = layers[1][0];
    // Four corners and the closing repeat of the first.
    ASSERT_EQ(square.size(), 5);
    EXPECT_EQ(square.constFirst(), square.constLast());
    EXPECT_NEAR(OrvoLayerFilter::signedArea(square), 100.0f, 1e-4f);
}

TEST(LayerCutter, OpenMeshGivesAChainBetweenTheOpenEdges)
{
    const QList<LayerContours> layers =
        sliceInstance(instance(withoutTriangles(box({-5, -5, 0}, {5, 5, 10}), {10, 11})), 0.5);
    ASSERT_FALSE(layers.isEmpty());
    // Layer 5 is cut at 2.75, where the side diagonals may add points between the corners. That is
    // why the size has only a lower limit.
    const QPolygonF chain = layers[5].value(0);
    // Three sides: from (5, -5) round the back to (5, 5), or the other way.
    ASSERT_GE(chain.size(), 4);
    EXPECT_NEAR(std::abs(chain.constFirst().y() - chain.constLast().y()), 10.0, 1e-4);
    EXPECT_NEAR(chain.constFirst().x(), 5.0, 1e-4);
    EXPECT_NEAR(chain.constLast().x(), 5.0, 1e-4);
    // In order along the three sides: a scrambled chain would be longer.
    double length = 0.0;
    for (int i = 0; i + 1 < chain.size(); ++i)
        length += QLineF(chain[i], chain[i + 1]).length();
    EXPECT_NEAR(length, 30.0, 1e-3);
}

TEST(LayerCutter, CutPointsCloserThanMergeDistanceKeepTheFirst)
{
    // The last two outline points are 0.02 apart on each axis, within the merge distance of 0.03,
    // so only one of them may survive. The corner window further down takes in both.
    const IndexedMesh mesh = prism({{0, 0}, {10, 0}, {10, 10}, {0.02, 10.02}, {0, 10}}, 0, 1);
    OrvoLayerCutter cutter;
    cutter.buildSlabs(0.5, 1.0);
    QList<LayerContours> layers;
    ASSERT_TRUE(cutter.slice(entry(mesh), layers));
    ASSERT_EQ(layers.size(), 2);
    QPolygonF polygon = layers[0].value(0);
    ASSERT_TRUE(endsMeet(polygon));
    polygon.removeLast();  // the closing repeat
    int close = 0;
    int inCorner = 0;
    for (int i = 0; i < polygon.size(); ++i) {
        if (polygon[i].x() < 0.05 && polygon[i].y() > 9.95)
            ++inCorner;
        if (i + 1 == polygon.size())
            break;
        const QPointF d = polygon[i + 1] - polygon[i];
        if (std::abs(d.x()) <= 0.03 && std::abs(d.y()) <= 0.03)
            ++close;
    }
    EXPECT_EQ(close, 0);
    EXPECT_EQ(inCorner, 1);
}

TEST(LayerCutter, HalfEdgeBelowFirstPlaneIsNeverBucketed)
{
    // A slab wholly under the first plane.
    IndexedMesh low = box({0, 0, 0}, {1, 1, 0.02f});
    OrvoLayerCutter cutter;
    // With 0.05 mm layers the first plane is at 0.025, above the box top at 0.02, so no layer
    // results. The second call replaces the slabs, and the same box must then give one empty entry
    // per plane.
    cutter.buildSlabs(0.05, 0.02);
    EXPECT_EQ(cutter.layerCount(), 0);
    cutter.buildSlabs(0.05, 3.0);
    QList<LayerContours> layers;
    ASSERT_TRUE(cutter.slice(entry(low), layers));
    ASSERT_EQ(layers.size(), cutter.layerCount());
    for (const LayerContours& layer : layers)
        EXPECT_TRUE(layer.isEmpty());
}

TEST(LayerCutter, LayersBelongToTheSlabHoldingTheirPlane)
{
    OrvoLayerCutter cutter;
    cutter.buildSlabs(0.05, 10.0);
    ASSERT_EQ(cutter.layerCount(), 200);
    const auto& bounds = cutter.slabBounds();
    ASSERT_EQ(bounds.size(), 10u);
    for (int i = 0; i < cutter.layerCount(); ++i) {
        const int s = cutter.slabOfLayer(i);
        const double z = cutter.layerHeights()[std::size_t(i)];
        ASSERT_GE(s, 0);
        EXPECT_LE(bounds[std::size_t(s)], z);
        // A slab includes its lower bound and excludes the next one. The last slab has no
        // following bound in the list, so only its lower side is checked.
        if (std::size_t(s + 1) < bounds.size()) {
            EXPECT_LT(z, bounds[std::size_t(s + 1)]);
        }
    }
}

// Topology that lies: the cut must end, stay in range and give finite points.
struct BrokenCase
{
    const char* name;
    std::function<OrvoSliceCutEntry()> entry;
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Starts from a valid box and damages a copy of its edge records, which then replaces the
// original. The vertices stay as they were.
OrvoSliceCutEntry corrupted(const std::function<void(std::vector<OrvoEdgeRecord>&)>& damage)
{
    OrvoSliceCutEntry result = entry(box({-5, -5, 0}, {5, 5, 10}));
    auto records = QSharedPointer<std::vector<OrvoEdgeRecord>>::create(*result.topology);
    damage(*records);
    result.topology = records;
    return result;
}

IndexedMesh threeTrianglesOnOneEdge()
{
    // All three triangles use the edge between vertices 0 and 1. The first and third run it from 1
    // to 0, the second from 0 to 1, so the half-edges cannot be paired off one to one.
    IndexedMesh mesh;
    mesh.vertices << QVector3D(0, 0, 0) << QVector3D(0, 0, 10) << QVector3D(5, 0, 5) << QVector3D(-3, 4, 5)
                  << QVector3D(-3, -4, 5);
    mesh.indices << 0 << 2 << 1 << 1 << 3 << 0 << 0 << 4 << 1;
    return mesh;
}

class BrokenTopology : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenTopology, CutEndsInRange)
{
    const OrvoSliceCutEntry mesh = GetParam().entry();
    OrvoLayerCutter cutter;
    cutter.buildSlabs(0.5, 10.0);
    QList<LayerContours> layers;
    ASSERT_TRUE(cutter.slice(mesh, layers));
    EXPECT_EQ(layers.size(), cutter.layerCount());
    for (const LayerContours& layer : layers)
        for (const QPolygonF& polygon : layer)
            for (const QPointF& p : polygon) {
                EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
                EXPECT_LE(std::abs(p.x()), 5.0 + 1e-4);
                EXPECT_LE(std::abs(p.y()), 5.0 + 1e-4);
            }
}

// The bad indices are past the end, negative, or in range but wrong: (i * 7 + 3) % size makes
// record 3 the twin of record 0. A range check cannot catch the last kind, which could otherwise
// keep a walk along the edges from ending.
const BrokenCase kBrokenCases[] = {
    {"ThreeTrianglesShareOneEdge", [] { return entry(threeTrianglesOnOneEdge()); }},
    {"BoxWithOneFaceRemoved", [] { return entry(withoutTriangles(box({-5, -5, 0}, {5, 5, 10}), {4, 5})); }},
    {"TwinsOutOfRange", [] { return corrupted([](auto& r) { for (auto& e : r) e.twin += 1000; }); }},
    {"TwinsOfOtherEdges", [] { return corrupted([](auto& r) { for (std::size_t i = 0; i < r.size(); ++i) r[i].twin = int((i * 7 + 3) % r.size()); }); }},
    {"TwinIsItself", [] { return corrupted([](auto& r) { for (std::size_t i = 0; i < r.size(); ++i) r[i].twin = int(i); }); }},
    {"NextMissing", [] { return corrupted([](auto& r) { for (std::size_t i = 0; i < r.size(); i += 2) r[i].next = -1; }); }},
    {"NextOutOfRange", [] { return corrupted([](auto& r) { r[4].next = 1 << 30; r[7].next = -5; }); }},
    {"VertexOutOfRange", [] { return corrupted([](auto& r) { r[3].vertex = 99; r[9].vertex = -2; }); }},
    {"NaNAndHugeHeights", [] {
         // The entry is built from good heights first, so only the heights are bad afterwards. NaN
         // makes every ordered comparison false, and the other two lie far outside the planes at
         // 0.25 to 9.75.
         OrvoSliceCutEntry e = entry(box({-5, -5, 0}, {5, 5, 10}));
         auto vertices = QSharedPointer<QList<QVector3D>>::create(*e.vertices);
         (*vertices)[1].setZ(std::numeric_limits<float>::quiet_NaN());
         (*vertices)[6].setZ(1e30f);
         (*vertices)[7].setZ(-std::numeric_limits<float>::infinity());
         e.vertices = vertices;
         return e;
     }},
};

INSTANTIATE_TEST_SUITE_P(Meshes, BrokenTopology, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(LayerCutter, CancelStopsBucketingAndCutting)
{
    // The cutter reads the flag through this pointer, so the flag must outlive it. Clearing it
    // lets the same cutter and list go on to a full cut.
    std::atomic<bool> cancel{true};
    OrvoLayerCutter cutter(&cancel);
    cutter.buildSlabs(0.05, 10.0);
    const OrvoSliceCutEntry mesh = entry(box({-5, -5, 0}, {5, 5, 10}));
    QList<LayerContours> layers;
    EXPECT_FALSE(cutter.bucketEdges(mesh));
    EXPECT_FALSE(cutter.cutMesh(mesh, layers));
    cancel = false;
    EXPECT_TRUE(cutter.slice(mesh, layers));
    EXPECT_EQ(layers.size(), 200);
}

TEST(LayerCutter, SecondMeshAppendsToTheSameLayers)
{
    OrvoLayerCutter cutter;
    cutter.buildSlabs(0.5, 10.0);
    QList<LayerContours> layers;
    // The first box is 10 mm tall, the second 4 mm. Both are cut at 0.25, but only the first at
    // 9.75, and the list stays at 20 layers because contours join the existing entries.
    ASSERT_TRUE(cutter.slice(entry(box({-5, -5, 0}, {-1, 5, 10})), layers));
    ASSERT_TRUE(cutter.slice(entry(box({1, -5, 0}, {5, 5, 4})), layers));
    ASSERT_EQ(layers.size(), 20);
    EXPECT_EQ(layers[0].size(), 2);
    EXPECT_EQ(layers[19].size(), 1);
}

}  // namespace

// The layer viewer's camera, stack and layer lists, without a context.
#include "common/CaseNames.h"

#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoSlice3DViewer.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Opens the widget's protected resize and wheel handlers to the tests, which call them directly
// because no window ever delivers real events here.
class Viewer : public OrvoSlice3DViewer
{
public:
    using OrvoSlice3DViewer::resizeGL;

    void wheel(int delta)
    {
        // The turn goes in the fourth argument, the angle delta, where 120 is one notch of an
        // ordinary wheel. The pixel delta before it stays null, as with a mouse that reports no
        // pixels.
        QWheelEvent event(QPointF(0, 0), QPointF(0, 0), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        wheelEvent(&event);
    }
};

class SliceViewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The printer type has to be set before updateTray, since the expected screen class and
        // camera distance of the tests follow from the two together.
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        viewer.updateTray();
    }

    static QList<QImage> images(int n)
    {
        // Grey 200 lies well above 26, the faintest grey a stack layer keeps, so each of these
        // layers has something to show. The list's entries share one pixel buffer through Qt's
        // implicit sharing.
        QImage grey(8, 5, QImage::Format_Grayscale8);
        grey.fill(200);
        return QList<QImage>(n, grey);
    }

    Viewer viewer;
};

struct CameraCase
{
    const char* name;
    QList<int> notches;  // wheel deltas in turn
    float distance;
    float height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CameraCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CameraCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Takes WithParamInterface rather than TestWithParam, because SliceViewer already derives from
// ::testing::Test and a second Test base would be ambiguous.
class SliceViewerCamera : public SliceViewer, public ::testing::WithParamInterface<CameraCase>
{
};

// The heights follow the square of the distance over 3500: 1000 gives 1000000 / 3500 = 285.714,
// 985 gives 277.207 and 18 gives 324 / 3500 = 0.092571. One notch of 120 takes 15 off the
// distance. At that rate thirty turns of 1200 would cover 4500, more than the way from 1000 to
// either limit, so the last two rows end on the limits themselves.
const CameraCase kCameraCases[] = {
    {"class 8.9 after the tray update", {}, 1000.0f, 285.714f},
    {"one notch away from the user", {120}, 985.0f, 277.207f},
    {"rolled far out stops at 3500", QList<int>(30, -1200), 3500.0f, 3500.0f},
    {"rolled far in stops at 18", QList<int>(30, 1200), 18.0f, 0.092571f},
};

TEST_P(SliceViewerCamera, DistanceAndExtents)
{
    const CameraCase& c = GetParam();
    // The table's figures hold for this screen class alone, so a wrong class shows up here first
    // and not as a puzzling distance.
    EXPECT_EQ(viewer.screenSize(), OrvoCurrentPrinterType::ScreenSize89);
    for (int delta : c.notches)
        viewer.wheel(delta);
    EXPECT_FLOAT_EQ(viewer.cameraDistance(), c.distance);
    // The tolerance grows with the value because the heights run from about 0.09 to 3500. A fixed
    // one would be too loose for the smallest or too strict for the largest.
    EXPECT_NEAR(viewer.orthoHeight(), c.height, c.height * 1e-4f);
    EXPECT_NEAR(viewer.orthoWidth(), viewer.aspect() * viewer.orthoHeight(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, SliceViewerCamera, ::testing::ValuesIn(kCameraCases), CaseNames::byName);

TEST_F(SliceViewer, AZeroSizedWidgetDividesByOne)
{
    // With the height counted as 1 the aspect is 0 / 1 = 0. A plain 0 / 0 would give a value that
    // is no number and spread into the ortho width.
    viewer.resizeGL(0, 0);
    EXPECT_EQ(viewer.aspect(), 0.0f);
    EXPECT_TRUE(std::isfinite(viewer.orthoWidth()));
    // Only the height is replaced: 640 / 1 = 640, and the ortho width is stretched by the same
    // factor.
    viewer.resizeGL(640, 0);
    EXPECT_EQ(viewer.aspect(), 640.0f);
    EXPECT_FLOAT_EQ(viewer.orthoWidth(), 640.0f * viewer.orthoHeight());
}

TEST_F(SliceViewer, TheStackShadesUpwardAndShowsOnlyWhatLiesStrictlyBelow)
{
    QList<int> numbers;
    for (int i = 1; i <= 100; ++i)
        numbers.append(i);
    // A layer's key is its number times the thickness, so number 1 lands at 0.05 and number 100 at
    // 5.0.
    viewer.addLayerGeometry(images(100), numbers, 0.05f);
    // The map is sorted by height, so its first entry is the bottom layer and its last the top
    // one. The reference is read again after setLayerHeight below.
    const QMap<float, spOrvoSliceLayer>& layers = viewer.stackOutline()->layersByHeight();
    ASSERT_EQ(layers.size(), 100);
    EXPECT_FLOAT_EQ(layers.firstKey(), 0.05f);
    EXPECT_FLOAT_EQ(layers.lastKey(), 5.0f);
    const QVector4D bottom = layers.first()->getColor();
    const QVector4D top = layers.last()->getColor();
    // Green runs as 0.25 + 0.25 * n / 100 and blue as 0.5 + 0.25 * n / 100. Layer 1 therefore has
    // 0.2525 and 0.5025, and layer 100 has 0.5 and 0.75. Red stays 0 and alpha 1.
    EXPECT_NEAR(bottom.y(), 0.2525f, 1e-6f);
    EXPECT_NEAR(bottom.z(), 0.5025f, 1e-6f);
    EXPECT_NEAR(top.y(), 0.5f, 1e-6f);
    EXPECT_NEAR(top.z(), 0.75f, 1e-6f);
    EXPECT_EQ(bottom.x(), 0.0f);
    EXPECT_EQ(top.w(), 1.0f);

    // Layer 40 lies at exactly 40 * 0.05 = 2.0 and must be hidden, so the highest layer still
    // shown is number 39 at 1.95.
    viewer.setLayerHeight(2.0f);
    for (auto it = layers.begin(); it != layers.end(); ++it)
        EXPECT_EQ(it.value()->isVisible(), it.key() < 2.0f) << it.key();
    // The plane stands for -z + 2, which is positive below a height of 2 and negative above it.
    EXPECT_EQ(viewer.clipNode()->getClipPlane(), QVector4D(0, 0, -1, 2));
    // Comparisons with such a value are false, so a range check written the wrong way round would
    // let it through into the plane. The old plane must survive.
    viewer.setLayerHeight(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(viewer.clipNode()->getClipPlane(), QVector4D(0, 0, -1, 2)) << "a height that is no number is ignored";
}

TEST_F(SliceViewer, LayersMissingFromTheListsAreLeftOut)
{
    // Layer number 3 is missing; 6 is no layer of four images.
    viewer.addLayerGeometry(images(4), {1, 2, 4, 6}, 1.0f);
    // Layer 4 stays at 4.0 although 3 is missing: a gap is left open, and the layers above it do
    // not move down.
    const QList<float> heights = viewer.stackOutline()->layersByHeight().keys();
    EXPECT_EQ(heights, (QList<float>{1.0f, 2.0f, 4.0f}));
    // The node's children must match the height map, or a left-out layer would still be drawn.
    EXPECT_EQ(viewer.stackOutline()->getNumChildren(), 3u);

    viewer.clearLayers();
    // buildLayers is given only a layer thickness, so the height of the whole stack, three layers
    // of 1.0, is set beforehand.
    viewer.setStackHeight(3.0f);
    auto vertices = QSharedPointer<OrvoSlice3DViewer::VertexList>::create(
        OrvoSlice3DViewer::VertexList{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto indices = QSharedPointer<OrvoSlice3DViewer::IndexList>::create(OrvoSlice3DViewer::IndexList{0, 1, 2});
    // One triangle serves as each layer's geometry. Three vertex lists meet two index lists, so
    // pairs exist for heights 1.0 and 2.0 only.
    viewer.buildLayers({vertices, vertices, vertices}, {indices, indices}, 1.0f);
    EXPECT_EQ(viewer.stackOutline()->layersByHeight().keys(), (QList<float>{1.0f, 2.0f}))
        << "fewer index lists than vertex lists: the rest is left out";
}

TEST_F(SliceViewer, RefusedStacks)
{
    struct Case
    {
        const char* name;
        int images;
        QList<int> numbers;
        float thickness;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The second row fails on the whole stack and not on one layer: 2 * 0.004 = 0.008 is under
    // 0.01. The last two rows would give the layers heights that cannot serve as sorted keys or
    // positions.
    const Case cases[] = {
        {"more numbers than images", 2, {1, 2, 3}, 1.0f},
        {"a stack under 0.01 high", 2, {1, 2}, 0.004f},
        {"a thickness that is no number", 2, {1, 2}, nan},
        {"an endless thickness", 2, {1, 2}, std::numeric_limits<float>::infinity()},
    };
    // The cases share one viewer, so a layer wrongly accepted in one of them can also show up in
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer.addLayerGeometry(images(c.images), c.numbers, c.thickness);
        EXPECT_TRUE(viewer.stackOutline()->layersByHeight().isEmpty());
        EXPECT_EQ(viewer.stackOutline()->getNumChildren(), 0u);
    }
    // The same 0.01 limit holds when the height is set directly: 0.005 is refused although the
    // layer thickness of 0.05 is above it.
    viewer.setStackHeight(0.005f);
    auto vertices = QSharedPointer<OrvoSlice3DViewer::VertexList>::create();
    auto indices = QSharedPointer<OrvoSlice3DViewer::IndexList>::create();
    viewer.buildLayers({vertices}, {indices}, 0.05f);
    EXPECT_TRUE(viewer.stackOutline()->layersByHeight().isEmpty());
}

// A stack layer covers the part of its image the shader keeps, two texels
// wider on each side within the image; image row 0 is the far (+y) edge.
TEST_F(SliceViewer, AStackLayerCoversOnlyWhatItsImageShows)
{
    // Paints one rectangle on black. A default QRect has its bottom at -1, above its top at 0, so
    // the loop does not run and the image stays black.
    const auto grey = [](QRect square, uchar value) {
        QImage image(100, 50, QImage::Format_Grayscale8);
        image.fill(0);
        for (int y = square.top(); y <= square.bottom(); ++y)
            std::fill_n(image.scanLine(y) + square.left(), square.width(), value);
        return image;
    };
    // Shapes further out on both sides lower down, one inside the columns
    // found so far, and empty rows between them.
    QImage shapes = grey(QRect(40, 10, 20, 5), 200);
    // The first shape spans columns 40 to 59, the second lies inside them and the third spans 20
    // to 79. The window must therefore widen again at row 30: (20 - 2) / 100 = 0.18 to (80 + 2) /
    // 100 = 0.82.
    for (const QRect& more : {QRect(45, 20, 6, 5), QRect(20, 30, 60, 5)}) {
        for (int y = more.top(); y <= more.bottom(); ++y)
            std::fill_n(shapes.scanLine(y) + more.left(), more.width(), uchar(200));
    }
    // This image is black too, yet it counts as fully shown: the grey test is meant for one byte
    // per pixel, so another format gets the whole window.
    QImage colour(100, 50, QImage::Format_RGB32);
    colour.fill(Qt::black);
    struct Case
    {
        const char* name;
        QImage image;
        QRectF window;
    };
    // For the square at (40, 10) of 20 x 10, columns 40 to 59 widen to 38 and 62, giving 0.38 and
    // 0.62. Rows 10 to 19 widen to 8 and 22, and since y points up they become 1 - 22 / 50 = 0.56
    // and 1 - 8 / 50 = 0.84. At the border the margin is cut off: column 0 gives 0 to 3 / 100.
    const Case cases[] = {
        {"all black", grey(QRect(), 0), QRectF()},
        {"only grey the shader discards", grey(QRect(10, 10, 30, 20), 25), QRectF()},
        {"the faintest grey it keeps", grey(QRect(40, 10, 20, 10), 26), QRectF(QPointF(0.38, 0.56), QPointF(0.62, 0.84))},
        {"a pixel in the first row and column", grey(QRect(0, 0, 1, 1), 255), QRectF(QPointF(0, 0.94), QPointF(0.03, 1))},
        // 100 columns: twelve words of eight, then four single bytes.
        {"a pixel in the last row and column", grey(QRect(99, 49, 1, 1), 26), QRectF(QPointF(0.97, 0), QPointF(1, 0.06))},
        {"a pixel at the end of the last word", grey(QRect(95, 20, 1, 1), 127), QRectF(QPointF(0.93, 0.54), QPointF(0.98, 0.64))},
        {"grey from left to right", grey(QRect(3, 30, 90, 2), 128), QRectF(QPointF(0.01, 0.32), QPointF(0.95, 0.44))},
        {"shapes reaching further out below", shapes, QRectF(QPointF(0.18, 0.26), QPointF(0.82, 0.84))},
        {"the whole image", grey(QRect(0, 0, 100, 50), 255), QRectF(0, 0, 1, 1)},
        {"an image that is not grey", colour, QRectF(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF window = OrvoSlice3DViewer::shownWindow(c.image);
        // Emptiness is compared first, because an empty window's edges carry no meaning and are
        // not checked.
        EXPECT_EQ(window.isEmpty(), c.window.isEmpty());
        if (c.window.isEmpty())
            continue;
        // The window counts y upward, so top() here is the smaller y, the near edge, and bottom()
        // the far one.
        EXPECT_NEAR(window.left(), c.window.left(), 1e-9);
        EXPECT_NEAR(window.right(), c.window.right(), 1e-9);
        EXPECT_NEAR(window.top(), c.window.top(), 1e-9);
        EXPECT_NEAR(window.bottom(), c.window.bottom(), 1e-9);
    }
    // The layer's rectangle is that window of the 192 x 120 build area.
    viewer.addLayerGeometry({grey(QRect(40, 10, 20, 10), 255)}, {1}, 1.0f);
    // 1 * 1.0 is exact in float, so looking the key up by value works. A missing key would give a
    // null pointer, hence the assertion before it is used.
    const spOrvoSliceLayer layer = viewer.stackOutline()->layersByHeight().value(1.0f);
    ASSERT_TRUE(layer);
    // The results are iterators into the layer's own vertex list, so the layer must stay alive
    // while they are read.
    const auto [left, right] = std::minmax_element(layer->getVertices()->begin(), layer->getVertices()->end(),
                                                   [](const QVector3D& a, const QVector3D& b) { return a.x() < b.x(); });
    const auto [near, far] = std::minmax_element(layer->getVertices()->begin(), layer->getVertices()->end(),
                                                 [](const QVector3D& a, const QVector3D& b) { return a.y() < b.y(); });
    const QRectF covered(QPointF(left->x(), near->y()), QPointF(right->x(), far->y()));
    // The build area is centred on the origin. In x this gives -23.04 to 23.04, and in y 7.2 to
    // 40.8.
    EXPECT_NEAR(covered.left(), -96 + 192 * 0.38, 1e-3);
    EXPECT_NEAR(covered.right(), -96 + 192 * 0.62, 1e-3);
    EXPECT_NEAR(covered.top(), -60 + 120 * 0.56, 1e-3);
    EXPECT_NEAR(covered.bottom(), -60 + 120 * 0.84, 1e-3);
    // Texture rows count from the top while the window counts from the near edge, so the near y of
    // 0.56 becomes 1 - 0.56 = 0.44, that is 22 / 50.
    const QList<QVector2D> coords = OrvoSliceLayer::imageTexCoords({}, layer->imageWindow());
    EXPECT_NEAR(coords[0].x(), 0.38f, 1e-6f) << "the near left corner reads column 38";
    EXPECT_NEAR(coords[0].y(), 0.44f, 1e-6f) << "and row 22, the window's last";
}

TEST_F(SliceViewer, ContoursAreNumberedOnAcrossAndShortOnesDrawNothing)
{
    const OrvoSlice3DViewer::ContourList contours{
        {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}},
        {{2, 2, 1}, {4, 2, 1}},
        {{3, 3, 1}, {6, 3, 1}, {3, 6, 1}},
    };
    // The two-point contour adds neither an index list nor vertices. The triangle's numbers
    // therefore go on at 4, right after the square's four points, and 4 + 3 = 7 vertices remain.
    OrvoSlice3DViewer::VertexList vertices;
    const QList<OrvoSlice3DViewer::IndexList> lists = OrvoSlice3DViewer::contourIndexLists(contours, vertices);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0], (OrvoSlice3DViewer::IndexList{0, 1, 2, 3}));
    EXPECT_EQ(lists[1], (OrvoSlice3DViewer::IndexList{4, 5, 6}));
    EXPECT_EQ(vertices.size(), 7);

    viewer.showLayerContours(contours, 1.0f, false);
    const spOrvoSliceLayer& layer = viewer.currentLayer();
    EXPECT_EQ(layer->getMode(), OrvoSliceLayer::LayerColor);
    ASSERT_TRUE(layer->getIndices());
    EXPECT_FALSE(layer->getIndices()->isEmpty());
    // The shown layer holds filled triangles, not the outlines, so its indices come in threes.
    EXPECT_EQ(layer->getIndices()->size() % 3, 0);
    // The clip plane sits 0.001 under the layer's height of 1.0, which leaves the layer itself on
    // the plane's other side.
    EXPECT_NEAR(viewer.clipNode()->getClipPlane().w(), 0.999f, 1e-6f);

    struct Empty
    {
        const char* name;
        OrvoSlice3DViewer::ContourList contours;
    };
    // Both cases come after a layer that was filled, so they also show that the old triangles are
    // dropped and not left standing.
    const Empty empties[] = {
        {"no contour", {}},
        {"one of two points", {{{0, 0, 2}, {1, 1, 2}}}},
    };
    for (const Empty& e : empties) {
        SCOPED_TRACE(e.name);
        viewer.showLayerContours(e.contours, 2.0f, false);
        EXPECT_TRUE(layer->getIndices()->isEmpty());
        EXPECT_TRUE(layer->getVertices()->isEmpty()) << "the layer draws nothing";
    }
    // These contours drew something at height 1.0, so a layer that stays empty here can only come
    // from the height.
    viewer.showLayerContours(contours, std::numeric_limits<float>::infinity(), false);
    EXPECT_TRUE(layer->getIndices()->isEmpty()) << "an endless height is ignored";
}

TEST_F(SliceViewer, TheModelsAreLetGoWhenAskedAndByTheStackModes)
{
    auto model = QSharedPointer<OrvoModelInstance>::create();
    // Watches the model without owning it, so the end of the test can tell whether another owner
    // is left.
    QWeakPointer<OrvoModelInstance> watch = model;
    auto supports = spSupportInstanceList::create();
    supports->append(spOrvoSupportInstance::create());
    viewer.setModels({model});
    // The supports are keyed by the model's bare address, which does not keep the model alive.
    viewer.setSupports({{model.data(), supports}});
    EXPECT_EQ(viewer.modelsGroup()->getNumChildren(), 1u);
    EXPECT_EQ(viewer.supportsGroup()->getNumChildren(), 1u);
    viewer.setDisplayMode(2);
    EXPECT_EQ(viewer.modelsGroup()->getNumChildren(), 1u) << "modes 2 and 3 keep them";
    // Gives the stack some layers, so that the emptiness checked after mode 0 is a result of the
    // switch.
    viewer.addLayerGeometry(images(2), {1, 2}, 1.0f);
    viewer.setDisplayMode(0);
    EXPECT_EQ(viewer.modelsGroup()->getNumChildren(), 0u);
    EXPECT_EQ(viewer.supportsGroup()->getNumChildren(), 0u);
    EXPECT_TRUE(viewer.stackOutline()->layersByHeight().isEmpty());
    // Mode 0 has let the model go, so it is handed over again to try clearModels on its own.
    viewer.setModels({model});
    viewer.clearModels();
    // Drops the test's own reference. The watch turns null only if the viewer kept no shared
    // pointer anywhere.
    model.reset();
    EXPECT_TRUE(watch.isNull()) << "a deleted model is not kept alive by the viewer";
}

}  // namespace

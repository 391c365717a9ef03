// The layer viewer on a real display with a slice file of 1000 layers of
// 3840 x 2400 written by our export and read back by the slice-file reader.
#include "SliceStackHelpers.h"
#include "common/TestEnvironment.h"

#include "printer/OrvoCurrentPrinterType.h"
#include "scene/Texture2D.h"
#include "view/OrvoSlice3DViewer.h"

#include <QDir>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLTexture>
#include <QOpenGLVersionFunctionsFactory>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace slicestack;

constexpr int kLayers = 1000;

// The file is written and read once for the whole binary.
const StackFile& stackFile()
{
    static const StackFile file = writeAndRead(
        QDir(TestEnvironment::makeTempDir(QStringLiteral("stack"))).filePath(QStringLiteral("stack.oslr")), kLayers);
    return file;
}

class SliceViewerGL : public ::testing::Test
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override
    {
        if (!TestEnvironment::hasGlDisplay())
            GTEST_SKIP() << "needs a display";
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        viewer = std::make_unique<OrvoSlice3DViewer>();
        viewer->resize(kWidth, kHeight);
        viewer->updateTray();
        // Straight down on the tray, +y up the screen.
        viewer->cameraTransform()->setRotation(QQuaternion());
        viewer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get(), 30000));
        frame();
    }

    void TearDown() override { viewer.reset(); }

    QImage frame() { return viewer->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

    // The screen pixel (top-down) of a scene point under the viewer's camera.
    QPoint screenOf(const QVector3D& scene) const
    {
        QMatrix4x4 camera;
        viewer->cameraTransform()->computeLocalToWorldMatrix(camera);
        const QVector3D ndc = (viewer->projection() * viewer->view() * camera).map(scene);
        return QPoint(int((ndc.x() + 1) * 0.5f * kWidth), int((1 - ndc.y()) * 0.5f * kHeight));
    }

    // Where a frame pixel of a layer image lies on the tray: the reader turns
    // the image upside down into its preview, and the viewer shows a preview's
    // top row at +y.
    QPoint screenOfLayerPixel(const QPoint& p, float z) const
    {
        return screenOf(QVector3D(-96.0f + 192.0f * float(p.x()) / kFrameWidth,
                                  -60.0f + 120.0f * float(p.y()) / kFrameHeight, z));
    }

    static bool isStackColour(const QColor& c)
    {
        return c.red() < 10 && c.green() > 60 && c.blue() > 120 && c.blue() > c.green();
    }

    static QColor expectedColour(float z)
    {
        const QVector4D c = OrvoSlice3DViewer::stackLayerColor(z, kLayers, kThickness);
        return QColor::fromRgbF(c.x(), c.y(), c.z());
    }

    static void expectColourNear(const QColor& actual, const QColor& expected)
    {
        EXPECT_LE(std::abs(actual.red() - expected.red()), 2);
        EXPECT_LE(std::abs(actual.green() - expected.green()), 2);
        EXPECT_LE(std::abs(actual.blue() - expected.blue()), 2);
    }

    std::unique_ptr<OrvoSlice3DViewer> viewer;
};

TEST_F(SliceViewerGL, TheStackShowsExactlyTheLayersStrictlyBelowTheHeight)
{
    const StackFile& file = stackFile();
    ASSERT_TRUE(file.ok) << "the export and the reader handle the 1000 layers";
    EXPECT_EQ(file.previews.first().format(), QImage::Format_Grayscale8);
    viewer->addLayerGeometry(file.previews, file.numbers, kThickness);
    ASSERT_EQ(viewer->stackOutline()->layersByHeight().size(), kLayers);

    struct Step
    {
        const char* name;
        float height;
        bool below, at, above;
        float top;  // height of the topmost layer shown, 0 for none
    };
    const Step steps[] = {
        {"at 20 mm: layer 400 and above hidden", 400 * kThickness, true, false, false, 399 * kThickness},
        {"just above 20 mm", 400 * kThickness + 0.01f, true, true, false, 400 * kThickness},
        {"at the first layer: nothing", kThickness, false, false, false, 0.0f},
        {"above the stack: all", 60.0f, true, true, true, kLayers * kThickness},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        viewer->setLayerHeight(step.height);
        const QImage image = frame();
        auto shown = [&](const QRect& region) {
            return isStackColour(image.pixelColor(screenOfLayerPixel(region.center(), step.height)));
        };
        EXPECT_EQ(shown(kBelow20), step.below);
        EXPECT_EQ(shown(kAt20), step.at);
        EXPECT_EQ(shown(kAbove20), step.above);
        const QColor middle = image.pixelColor(screenOfLayerPixel(kEvery.center(), step.height));
        EXPECT_EQ(isStackColour(middle), step.top > 0.0f);
        if (step.top > 0.0f)
            expectColourNear(middle, expectedColour(step.top));
    }
    // The stack's images went up at one byte a pixel.
    const spOrvoSliceLayer first = viewer->stackOutline()->layersByHeight().first();
    const auto texture = first->getStateSet()->getTextureAttributeList()[0].begin()->second.attribute.dynamicCast<Texture2D>();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->uploadedBytesPerPixel(), 1);
    EXPECT_EQ(texture->getImage().constBits(), file.previews.first().constBits());
    // GL holds only the part of the preview that shows: the middle square.
    viewer->makeCurrent();
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(viewer->context());
    ASSERT_TRUE(gl && texture->getTexture());
    texture->getTexture()->bind();
    GLint width = 0, height = 0;
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    viewer->doneCurrent();
    const QSize preview = file.previews.first().size();
    const QRectF shown = OrvoSlice3DViewer::shownWindow(file.previews.first());
    EXPECT_NEAR(width, shown.width() * preview.width(), 0.5);
    EXPECT_NEAR(height, shown.height() * preview.height(), 0.5);
    EXPECT_LT(qint64(width) * height, qint64(preview.width()) * preview.height() / 10);
}

// Stepping through full-size layers keeps no frame and adds nothing per step:
// the viewer holds the stack's previews, and the current layer lets each
// frame go once it is up, into the same texture.
TEST_F(SliceViewerGL, SteppingThroughFullSizeLayersHoldsOnlyTheStack)
{
    const StackFile& file = stackFile();
    ASSERT_TRUE(file.ok);
    const int stackLayers = 60;
    viewer->addLayerGeometry(file.previews.mid(0, stackLayers), file.numbers.mid(0, stackLayers), kThickness);
    qint64 previewBytes = 0;
    for (int i = 0; i < stackLayers; ++i)
        previewBytes += file.previews[i].sizeInBytes();
    const auto expectHeld = [&](int images, qint64 bytes) {
        const OrvoSlice3DViewer::HeldImages held = viewer->heldImages();
        EXPECT_EQ(held.images, images);
        EXPECT_EQ(held.bytes, bytes);
    };
    expectHeld(stackLayers, previewBytes);
    GLuint texture = 0;
    for (int layer = 1; layer <= 40; ++layer) {
        SCOPED_TRACE(layer);
        const float z = float(layer) * kThickness;
        viewer->setLayerHeight(z);
        viewer->showLayerImage(layerImage(layer), z, false);
        expectHeld(stackLayers + 1, previewBytes + qint64(kFrameWidth) * kFrameHeight);
        frame();
        expectHeld(stackLayers, previewBytes);
        EXPECT_EQ(viewer->stackOutline()->getNumChildren(), unsigned(stackLayers));
        const auto current = viewer->currentLayer()
                                 ->getStateSet()
                                 ->getTextureAttributeList()[0]
                                 .begin()
                                 ->second.attribute.dynamicCast<Texture2D>();
        ASSERT_TRUE(current && current->getTexture());
        if (layer == 1)
            texture = current->getTexture()->textureId();
        EXPECT_EQ(current->getTexture()->textureId(), texture);
    }
    viewer->clearLayers();
    expectHeld(0, 0);
}

// Each stack layer's rectangle covers only the part of its image that shows;
// the frame is the one the whole rectangles draw, outlines included, seen
// from above and tilted.
TEST_F(SliceViewerGL, CroppedStackLayersDrawTheFrameOfTheWholeRectangles)
{
    // A grey square per layer, moving over the image; layer 4 is empty,
    // layer 5 only discarded grey, and layer 7 runs off the image's corner.
    const auto layerImage = [](int layer) {
        QImage image(192, 120, QImage::Format_Grayscale8);
        image.fill(0);
        const int x = layer == 7 ? 150 : 10 + 15 * layer;
        const int y = layer == 7 ? 0 : 5 + 8 * layer;
        const uchar grey = layer == 5 ? 25 : uchar(120 + 10 * layer);
        if (layer != 4)
            for (int row = y; row < std::min(120, y + 40); ++row)
                std::fill_n(image.scanLine(row) + x, std::min(42, 192 - x), grey);
        return image;
    };
    QList<QImage> images;
    QList<int> numbers;
    for (int layer = 1; layer <= 8; ++layer) {
        images.append(layerImage(layer));
        numbers.append(layer);
    }
    struct Camera
    {
        const char* name;
        QQuaternion rotation;
        int wheel;  // rolled away from the user: several texels a pixel
    };
    const Camera cameras[] = {{"from above", QQuaternion(), 0},
                              {"tilted", QQuaternion::fromEulerAngles(-55.0f, 0.0f, 30.0f), 0},
                              {"tilted and far", QQuaternion::fromEulerAngles(-55.0f, 0.0f, 30.0f), -1200}};
    for (const Camera& camera : cameras) {
        SCOPED_TRACE(camera.name);
        viewer->cameraTransform()->setRotation(camera.rotation);
        QWheelEvent wheel(QPointF(320, 240), QPointF(320, 240), QPoint(), QPoint(0, camera.wheel), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        if (camera.wheel != 0)
            QCoreApplication::sendEvent(viewer.get(), &wheel);
        viewer->clearLayers();
        viewer->addLayerGeometry(images, numbers, 3.0f);
        viewer->setLayerHeight(100.0f);
        const QMap<float, spOrvoSliceLayer>& layers = viewer->stackOutline()->layersByHeight();
        ASSERT_EQ(layers.size(), 8);
        EXPECT_TRUE(layers.value(12.0f)->imageWindow().isEmpty()) << "an empty layer draws nothing";
        EXPECT_TRUE(layers.value(15.0f)->imageWindow().isEmpty()) << "nor one of discarded grey";
        EXPECT_LT(layers.first()->imageWindow().width(), 0.5);
        const QImage cropped = frame();
        // The same stack with each layer over the whole build area.
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            it.value()->setVertices(QSharedPointer<OrvoSlice3DViewer::VertexList>::create(OrvoSlice3DViewer::VertexList{
                {-96, -60, it.key()}, {96, -60, it.key()}, {96, 60, it.key()},
                {96, 60, it.key()}, {-96, 60, it.key()}, {-96, -60, it.key()}}));
            it.value()->setImageWindow(QRectF(0, 0, 1, 1));
        }
        const QImage whole = frame();
        // Nearest sampling may round a texel edge the other way for the
        // smaller rectangle: a pixel may differ only by taking the colour of
        // a neighbour, never by showing what the whole frame has nowhere near.
        int differing = 0;
        int stack = 0;
        for (int y = 1; y + 1 < whole.height(); ++y)
            for (int x = 1; x + 1 < whole.width(); ++x) {
                stack += isStackColour(whole.pixelColor(x, y));
                if (cropped.pixel(x, y) == whole.pixel(x, y))
                    continue;
                ++differing;
                bool neighbour = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        neighbour |= whole.pixel(x + dx, y + dy) == cropped.pixel(x, y);
                EXPECT_TRUE(neighbour) << "at " << x << "," << y;
            }
        EXPECT_GT(stack, 1000) << "the stack shows";
        EXPECT_LE(differing, stack / 200);
    }
}

// Each image of the same size goes into the one texture of the current layer,
// and a mirror turns it as QImage::mirrored would.
TEST_F(SliceViewerGL, TheCurrentLayerImageIsShownAsItIsOrMirrored)
{
    // A grey image whose top-left or bottom-right quarter is white.
    const auto quarterImage = [](bool topLeft) {
        QImage image(384, 240, QImage::Format_Grayscale8);
        image.fill(0);
        for (int y = 0; y < 120; ++y)
            std::fill_n(image.scanLine(topLeft ? y : 120 + y) + (topLeft ? 0 : 192), 192, uchar(255));
        return image;
    };
    struct Case
    {
        const char* name;
        bool topLeft;
        Qt::Orientations mirror;
        QVector3D white;
    };
    // The image's top left is the tray's far left, as the image reads.
    const Case cases[] = {
        {"as it is", true, {}, QVector3D(-48, 30, 10)},
        {"mirrored top to bottom", true, Qt::Vertical, QVector3D(-48, -30, 10)},
        {"mirrored left to right", true, Qt::Horizontal, QVector3D(48, 30, 10)},
        {"mirrored both ways", true, Qt::Horizontal | Qt::Vertical, QVector3D(48, -30, 10)},
        {"a new image into the same texture", false, {}, QVector3D(48, -30, 10)},
    };
    const QColor current(26, 230, 230);
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
               && std::abs(a.blue() - b.blue()) <= 2;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer->showLayerImage(quarterImage(c.topLeft), 10.0f, true, c.mirror);
        const QImage shown = frame();
        for (const QVector3D& p : {QVector3D(-48, 30, 10), QVector3D(48, 30, 10), QVector3D(-48, -30, 10),
                                   QVector3D(48, -30, 10)})
            EXPECT_EQ(near(shown.pixelColor(screenOf(p)), current), p == c.white) << p.x() << "," << p.y();
    }
}

}  // namespace

// The layer viewer on a real display with a slice file of 1000 layers of
// 3840 x 2400 written by our export and read back by the slice-file reader.
#include "SliceStackHelpers.h"
#include "common/TestEnvironment.h"

#include "printer/OrvoCurrentPrinterType.h"
#include "scene/Texture2D.h"
#include "view/OrvoSlice3DViewer.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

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

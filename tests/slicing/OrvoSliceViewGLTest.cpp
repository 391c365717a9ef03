// The slice preview with its real readers on their threads and the real 3D
// viewer: layer labels, loaded kinds, contour images, damaged layer records,
// and the zoom of the 2D view.
#include "slicing/OrvoSliceView.h"

#include "common/CaseNames.h"
#include "common/TestEnvironment.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoSlice2DView.h"
#include "view/OrvoSlice3DViewer.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QWheelEvent>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

class SliceViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestEnvironment::hasGlDisplay())
            GTEST_SKIP() << "needs a display";
        previousType = currentPrinterType()->printerType();
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        view = std::make_unique<OrvoSliceView>();
        view->resize(900, 600);
        view->initTray();
    }
    void TearDown() override
    {
        view.reset();
        if (!previousType.isEmpty())
            currentPrinterType()->setPrinterType(previousType);
    }

    // Scene contours: one rectangle in the left half of the tray per layer.
    static SliceInfo sceneResult(int layers, float maxZ, const QString& name = QStringLiteral("scene"))
    {
        SliceInfo info;
        info.fileName = name;
        info.layerCount = layers;
        info.maxZ = maxZ;
        for (int i = 0; i < layers; ++i)
            info.layers.append({QPolygonF({{-50, -10}, {-30, -10}, {-30, 10}, {-50, 10}})});
        return info;
    }

    QString previousType;
    std::unique_ptr<OrvoSliceView> view;
};

TEST_F(SliceViewTest, TheLayerLabelReadsTheRoundedThicknessTimesTheLayer)
{
    view->updateInfo(QString(), 0.05f, ReviewScene);
    view->loadByExtension(sceneResult(200, 10.0f));
    EXPECT_EQ(view->slider()->maximum(), 200);
    view->slider()->setValue(37);
    EXPECT_TRUE(view->layerInfoLabel()->isVisibleTo(view.get()));
    EXPECT_EQ(view->layerInfoLabel()->text(), QStringLiteral("1.850\n37"));
}

struct KindCase
{
    const char* name;
    const char* fileName;
    int kind;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadedKind : public SliceViewTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(LoadedKind, FollowsTheNameOfTheShownResult)
{
    view->updateInfo(QString(), 0.05f, ReviewScene);
    view->loadByExtension(sceneResult(3, 0.15f, QString::fromLatin1(GetParam().fileName)));
    EXPECT_EQ(view->currentSource(), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Names, LoadedKind,
                         ::testing::Values(KindCase{"a slice file", "part.oslr", OrvoSliceView::SliceFile},
                                           KindCase{"an SLC file in capitals", "PART.SLC", OrvoSliceView::SlcFile},
                                           KindCase{"an SLC file", "part.slc", OrvoSliceView::SlcFile},
                                           KindCase{"a scene", "scene", OrvoSliceView::SceneSlices}),
                         CaseNames::byName);

TEST_F(SliceViewTest, ContourImagesAreMirroredForTolkTypesOnly)
{
    const LayerContours left = {QPolygonF({{-50, -10}, {-30, -10}, {-30, 10}, {-50, 10}})};
    for (const char* type : {"TOLK", "KARDO 3 ULTRA"}) {
        SCOPED_TRACE(type);
        currentPrinterType()->setPrinterType(QLatin1String(type));
        view->initTray();
        const QImage image = view->contourImage(left);
        const OrvoPrinterProperty printer = OrvoPrinterConfigManager::instance()->getPrinterProperty(QLatin1String(type));
        ASSERT_EQ(image.size(), QSize(printer.width, printer.height));
        // 40 mm left of the centre is 800 pixels at 50 µm.
        const int y = printer.height / 2;
        const bool mirrored = QLatin1String(type).startsWith(QLatin1String("TOLK"));
        const int inside = printer.width / 2 - 800;
        const int x = mirrored ? printer.width - 1 - inside : inside;
        EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(printer.width - 1 - x, y), QColor(Qt::black));
    }
}

TEST_F(SliceViewTest, ASliderOfOnePositionIgnoresShowLayer)
{
    view->updateInfo(QString(), 0.05f, ReviewScene);
    view->showLayer(1);
    EXPECT_FALSE(view->layerInfoLabel()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->view2D()->image().isNull());
}

// A slice file the preview could not write to still previews; a layer
// record damaged afterwards gives no image and leaves the views as they were.
TEST_F(SliceViewTest, AReadOnlyFilePreviewsAndADamagedRecordChangesNothing)
{
    const QString resource = QStringLiteral(":/slicing/readonly.oslr");
    ASSERT_TRUE(QFile::exists(resource));
    QSignalSpy loaded(view.get(), &OrvoSliceView::loadOcodeFinished);
    view->setLoadMode(ReviewSliceFile);
    view->openJobFile(resource);
    ASSERT_TRUE(view->isJobFileOpen());
    EXPECT_EQ(view->jobFileMode(), QIODevice::ReadOnly);
    view->startLoad();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !loaded.isEmpty(); }, 30000));
    const int layers = view->layerCount();
    ASSERT_GE(layers, 2);
    const QImage top = view->view2D()->image();
    ASSERT_FALSE(top.isNull());

    // The same file with the second record's marker broken and the first
    // record's size beyond the end.
    QFile original(resource);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    OrvoParseOcode parser;
    parser.executeParse(resource);
    const qint64 first = parser.layerOffsets().value(1);
    const qint64 second = parser.layerOffsets().value(2);
    bytes[second] = char(0x1b);
    qToBigEndian<quint32>(0x7ffffff0u, bytes.data() + first + 8);
    const QString damaged = TestEnvironment::makeTempDir(QStringLiteral("preview")) + QStringLiteral("/damaged.oslr");
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    view->openJobFile(damaged);
    EXPECT_TRUE(view->readLayerImage(second).isNull()) << "a wrong marker";
    EXPECT_TRUE(view->readLayerImage(first).isNull()) << "a size beyond the file";
    EXPECT_TRUE(view->readLayerImage(bytes.size() - 4).isNull()) << "a short head";
    view->slider()->setValue(2);
    view->slider()->setValue(1);
    EXPECT_TRUE(view->view2D()->image() == top) << "the views keep the image they had";
}

TEST(Slice2DView, TheFirstImageIsFittedWheelZoomsAndTheScaleHasBounds)
{
    OrvoSlice2DView view;
    view.resize(400, 300);
    QImage image(800, 600, QImage::Format_RGB888);
    image.fill(Qt::black);
    view.showImage(image, OrvoSlice2DView::NoDetailChange);
    const double fitted = view.horizontalScale();
    EXPECT_DOUBLE_EQ(view.baseScale(), fitted);
    EXPECT_LT(fitted, 1.0) << "fitted into the smaller view";

    QWheelEvent wheel(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_NEAR(view.horizontalScale(), fitted * 1.24, 1e-9);

    // A later image of the same size keeps the user's zoom.
    view.showImage(image, OrvoSlice2DView::NoDetailChange);
    EXPECT_NEAR(view.horizontalScale(), fitted * 1.24, 1e-9);

    const double before = view.horizontalScale();
    EXPECT_FALSE(view.zoom(2.01 / before + 0.01)) << "past 2.01 the zoom is refused";
    EXPECT_DOUBLE_EQ(view.horizontalScale(), before);
    EXPECT_FALSE(view.zoom(0.05 / before - 0.001));
    EXPECT_DOUBLE_EQ(view.horizontalScale(), before);
}

}  // namespace

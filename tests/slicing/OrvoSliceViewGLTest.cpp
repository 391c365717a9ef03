// The slice preview with its real readers on their threads and the real 3D
// viewer: layer labels, loaded kinds, contour images, damaged layer records,
// and the zoom of the 2D view.
#include "slicing/OrvoSliceView.h"

#include "common/CaseNames.h"
#include "common/TestEnvironment.h"
#include "core/OrvoMessageBox.h"
#include "MeshFileHelpers.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "slicing/OrvoExportSlice.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoReadSLC.h"
#include "slicing/OrvoSlice2DView.h"
#include "view/OrvoSlice3DViewer.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QWheelEvent>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A test starts with a new preview built for the TOLK printer type. That type is global state, so
// it is saved first and put back at the end, or later tests would run with the wrong printer.
// gtest calls TearDown even after a skip in SetUp, so TearDown has to cope with a null view and an
// empty previousType.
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
        // initTray comes after the type is set; a later change of type needs another call, as in
        // the contour image test.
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
        // The rectangle covers x from -50 to -30 mm and y from -10 to 10 mm about the tray centre,
        // so its middle is at (-40, 0). Lying on one side, it shows whether an image is mirrored.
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

// 200 layers over 10 mm are 0.05 mm each, and layer 37 ends at 37 × 0.05 = 1.850 mm. The label
// prints this height with three decimals, then the layer number on a second line. The slider runs
// up to the number of layers, so its value is the layer number itself.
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

// The contours and settings are the same in every case, so a difference in the kind can come from
// fileName alone. The SLC extension is matched in either case, and a name without an extension
// counts as scene slices.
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
        // The type has to be current before initTray, since the image size checked below comes
        // from the printer record of that type.
        currentPrinterType()->setPrinterType(QLatin1String(type));
        view->initTray();
        const QImage image = view->contourImage(left);
        const OrvoPrinterProperty printer = OrvoPrinterConfigManager::instance()->getPrinterProperty(QLatin1String(type));
        ASSERT_EQ(image.size(), QSize(printer.width, printer.height));
        // 40 mm left of the centre is 800 pixels at 50 µm.
        const int y = printer.height / 2;
        const bool mirrored = QLatin1String(type).startsWith(QLatin1String("TOLK"));
        // With a width of 3840, inside is 1920 - 800 = 1120 and its mirror column is 3840 - 1 -
        // 1120 = 2719. The rectangle reaches 200 pixels to either side of this point, so rounding
        // at its edge does not matter.
        const int inside = printer.width / 2 - 800;
        const int x = mirrored ? printer.width - 1 - inside : inside;
        EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::white));
        // The column on the opposite side must be empty; without this check an image filled on
        // both sides would pass.
        EXPECT_EQ(image.pixelColor(printer.width - 1 - x, y), QColor(Qt::black));
    }
}

// Nothing has been loaded, so there is no layer to draw: the label stays hidden and the 2D view
// keeps its null image.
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
    // Qt resources cannot be opened for writing, so this path makes openJobFile settle for
    // ReadOnly.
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
    // Offsets are keyed by layer number from 1 and give the byte where that layer's record starts:
    // its marker first, its big-endian 32-bit size 8 bytes in.
    const qint64 first = parser.layerOffsets().value(1);
    const qint64 second = parser.layerOffsets().value(2);
    bytes[second] = char(0x1b);
    // 0x7ffffff0 is still positive as a signed 32-bit number, so a test for negative sizes would
    // not catch it; the size has to be compared with what is left of the file.
    qToBigEndian<quint32>(0x7ffffff0u, bytes.data() + first + 8);
    const QString damaged = TestEnvironment::makeTempDir(QStringLiteral("preview")) + QStringLiteral("/damaged.oslr");
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    // Swaps the open file without a new load, so the slider range and the images of the intact
    // file stay in place.
    view->openJobFile(damaged);
    EXPECT_TRUE(view->readLayerImage(second).isNull()) << "a wrong marker";
    EXPECT_TRUE(view->readLayerImage(first).isNull()) << "a size beyond the file";
    EXPECT_TRUE(view->readLayerImage(bytes.size() - 4).isNull()) << "a short head";
    // QSlider signals only a change of value, so going to 2 and then to 1 ensures at least one
    // request for a layer wherever the slider stood. Both layers' records are damaged, so neither
    // step may replace the image.
    view->slider()->setValue(2);
    view->slider()->setValue(1);
    EXPECT_TRUE(view->view2D()->image() == top) << "the views keep the image they had";
}

// A slice file of a printer whose screen is turned holds turned layers; the
// 2D view shows them as the same printer unturned would, not on their side.
TEST_F(SliceViewTest, ARotatedPrintersLayersAreShownUpright)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("preview"));
    SliceInfo info;
    info.fileName = QStringLiteral("offcentre");
    info.layerCount = 2;
    info.maxZ = 0.1f;
    // Off the centre, so that a turn the wrong way moves it.
    for (int i = 0; i < 2; ++i)
        info.layers.append({QPolygonF({{2.0, 1.0}, {6.0, 1.0}, {6.0, 3.0}, {2.0, 3.0}})});
    Profile profile;
    profile.name = QStringLiteral("resin");
    profile.thickness = 0.05;
    profile.bottomLayers = 1;
    profile.exposure = 2000;
    profile.exposureBottom = 20000;
    // Exports the same contours for a printer that differs in rotation alone, loads the file into
    // the view and returns what the 2D view shows. It uses EXPECT because ASSERT needs a function
    // returning void. The result is converted to one format, since QImage also compares formats in
    // operator==.
    const auto shownTopLayer = [&](bool rotation) {
        OrvoPrinterProperty printer;
        printer.type = QStringLiteral("Other");
        printer.width = 400;
        printer.height = 240;
        printer.z = 100;
        printer.pixelSize = 50.0f;
        printer.rotation = rotation;
        OrvoExportSlice exporter;
        exporter.setPrinter(printer);
        exporter.setProfile(profile);
        exporter.setSliceInfo(info);
        QSignalSpy written(&exporter, &OrvoExportSlice::exportSuccessful);
        const QString path = dir + (rotation ? QStringLiteral("/turned.oslr") : QStringLiteral("/upright.oslr"));
        exporter.startExport(path);
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return !written.isEmpty(); }, 30000)) << rotation;
        QSignalSpy loaded(view.get(), &OrvoSliceView::loadOcodeFinished);
        view->setLoadMode(ReviewSliceFile);
        view->openJobFile(path);
        view->startLoad();
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return !loaded.isEmpty(); }, 30000)) << rotation;
        return view->view2D()->image().convertToFormat(QImage::Format_Grayscale8);
    };
    const QImage upright = shownTopLayer(false);
    const QImage turned = shownTopLayer(true);
    ASSERT_EQ(upright.size(), QSize(400, 240));
    // 50 µm pixels are 20 per mm, so the rectangle's middle at (4, 2) mm lies at 200 + 80 = 280
    // and 120 + 40 = 160. Turned by 180 degrees it would lie around (120, 80) instead.
    EXPECT_EQ(upright.pixelColor(280, 160), QColor(Qt::white)) << "the rectangle is drawn";
    EXPECT_EQ(turned.size(), upright.size()) << "the turned record is shown upright";
    EXPECT_TRUE(turned == upright) << "and in the same place";
}

// Closing the preview while both readers are inside a read cancels both:
// neither read runs to its end, and closing does not wait for one.
TEST_F(SliceViewTest, ClosingThePreviewCancelsBothRunningReads)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("preview"));
    const QString slc = MeshFileHelpers::writeFile(
        dir, QStringLiteral("block.slc"),
        MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(400, 0.05f), {{0.0f, 0.05f}}, QByteArray(2048, 'h')));
    std::atomic<int> inside{0};
    std::atomic<bool> released{false};
    std::atomic<int> canceled{0};
    std::atomic<int> ended{0};
    // Each reader stops in its first progress report until released, so that
    // the close comes while both reads are under way.
    const auto hold = [&] {
        // A reader cannot return from its first call before the release, so it adds one at most
        // until then, and a count of 2 means that both readers are held.
        ++inside;
        while (!released.load())
            QThread::msleep(1);
    };
    OrvoParseOcode* parser = view->sliceFileReader();
    OrvoReadSLC* reader = view->slcReader();
    parser->setProgress([&](float) { hold(); });
    // A direct connection runs the slot on the emitting thread, so hold blocks the read itself.
    // The counters below use it too: a queued call might not be delivered once the thread's event
    // loop has ended.
    QObject::connect(reader, &OrvoReadSLC::fileConvertProgress, reader, [&] { hold(); }, Qt::DirectConnection);
    QObject::connect(parser, &OrvoParseOcode::taskCanceled, parser, [&] { ++canceled; }, Qt::DirectConnection);
    QObject::connect(reader, &OrvoReadSLC::taskCanceled, reader, [&] { ++canceled; }, Qt::DirectConnection);
    QObject::connect(parser, &OrvoParseOcode::taskFinished, parser, [&] { ++ended; }, Qt::DirectConnection);
    QObject::connect(parser, &OrvoParseOcode::taskFailed, parser, [&] { ++ended; }, Qt::DirectConnection);
    QObject::connect(reader, &OrvoReadSLC::taskFinished, reader, [&] { ++ended; }, Qt::DirectConnection);
    QObject::connect(reader, &OrvoReadSLC::taskFailed, reader, [&] { ++ended; }, Qt::DirectConnection);
    Q_EMIT view->loadSlice(QStringLiteral(":/slicing/readonly.oslr"));
    Q_EMIT view->loadSLC(slc);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return inside.load() >= 2; }, 30000)) << "both reads are under way";

    // Releases the readers once the close has cancelled, or after a while if
    // it never does (then the reads run to their end).
    OrvoSliceView* closing = view.get();
    // This thread is busy in the destructor during view.reset(), so another one has to watch for
    // the cancel and let the readers go. It uses the raw pointer because reset clears the
    // unique_ptr before it deletes the view. The five second limit keeps a close that cancels
    // nothing from hanging the test.
    std::thread releaser([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!closing->isLoadCanceled() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        released = true;
    });
    view.reset();
    releaser.join();
    EXPECT_EQ(canceled.load(), 2) << "both reads end cancelled";
    EXPECT_EQ(ended.load(), 0) << "neither reads on to its end";
}

// A slice file with a layer image that does not decode is refused, and the
// error names that layer.
TEST_F(SliceViewTest, ADamagedLayerImageIsNamedInTheError)
{
    const QString resource = QStringLiteral(":/slicing/readonly.oslr");
    QFile original(resource);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    OrvoParseOcode parser;
    parser.executeParse(resource);
    ASSERT_TRUE(parser.layerOffsets().contains(2));
    // The first byte of the second layer's image data.
    const qint64 at = parser.layerOffsets().value(2) + OrvoSliceView::LayerRecordHeadBytes + 41;
    // XOR with a non-zero value changes the byte whatever it held.
    bytes[at] = char(bytes[at] ^ 0x5A);
    const QString damaged = TestEnvironment::makeTempDir(QStringLiteral("preview")) + QStringLiteral("/damaged.oslr");
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    QStringList texts;
    // Answers for the user: it records the text of a message box and returns at once, so that no
    // dialog waits for a click.
    OrvoMessageBox::setAnswerProvider([&](OrvoMessageBox& box) {
        texts << box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"))->text();
        return 1;
    });
    QSignalSpy loaded(view.get(), &OrvoSliceView::loadOcodeFinished);
    view->setLoadMode(ReviewSliceFile);
    view->openJobFile(damaged);
    view->startLoad();
    const bool answered = TestEnvironment::waitFor([&] { return !texts.isEmpty(); }, 30000);
    // The provider refers to the local texts, so it is taken out before ASSERT_TRUE can leave the
    // test.
    OrvoMessageBox::setAnswerProvider({});
    ASSERT_TRUE(answered) << "an error is shown";
    EXPECT_EQ(texts, QStringList({QStringLiteral("An error occurred while reading Slice file. \nThe image of layer 2 "
                                                 "is damaged and cannot be read.\nError:5004")}));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(view->slider()->maximum(), 1) << "nothing is shown";
    EXPECT_EQ(view->readFailureText(QStringLiteral("2002")),
              QStringLiteral("An error occurred while reading Slice file. \nError:2002"))
        << "other faults keep their code alone";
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

    // One notch of a usual wheel is 120 units and enlarges by 1.24. The event goes to the
    // viewport, where a scroll area receives its wheel events.
    QWheelEvent wheel(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_NEAR(view.horizontalScale(), fitted * 1.24, 1e-9);

    // A later image of the same size keeps the user's zoom.
    view.showImage(image, OrvoSlice2DView::NoDetailChange);
    EXPECT_NEAR(view.horizontalScale(), fitted * 1.24, 1e-9);

    const double before = view.horizontalScale();
    // zoom takes a factor on the current scale. before × (2.01 / before + 0.01) is 2.01 + 0.01 ×
    // before, just over the upper bound; the second call gives 0.05 - 0.001 × before, just under
    // the lower one. A refused zoom returns false and leaves the scale as it was.
    EXPECT_FALSE(view.zoom(2.01 / before + 0.01)) << "past 2.01 the zoom is refused";
    EXPECT_DOUBLE_EQ(view.horizontalScale(), before);
    EXPECT_FALSE(view.zoom(0.05 / before - 0.001));
    EXPECT_DOUBLE_EQ(view.horizontalScale(), before);
}

}  // namespace

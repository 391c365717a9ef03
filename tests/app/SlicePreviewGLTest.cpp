// The real main window on a real display: slice files and SLC files opened
// into the slice preview, an SLC file converted by the real exporter, the
// job panel's model list over loaded models, and the layer range slider.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"

#include "app/OrvoDissectionSlider.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "core/OrvoMessageBox.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/OrvoExportSlice.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoReadSLC.h"
#include "slicing/OrvoSlice2DView.h"
#include "slicing/OrvoSliceView.h"
#include "slicing/RightTools/OrvoModelItemWidget.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"
#include "view/OrvoSlice3DViewer.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QUndoStack>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Feeds the slice preview with files whose content is known and compares what it shows with values
// worked out from that content or read back from the file. The slice file comes from the real
// exporter and the SLC file from a mesh helper; both enter through openFiles, and a signal spy
// created beforehand tells when the reader is done. The last two tests load cubes instead and
// compare the panel's list and the layer slider with the scene. Provider functions stand in for
// the dialogs and the menu, so no test waits for a user.
OrvoModelInstanceManager& sceneManager()
{
    return OrvoModelInstanceManager::instance();
}

// A block of three steps, each 50 layers high and narrower than the last.
SliceInfo steppedBlock(int layers, float thickness)
{
    SliceInfo info;
    info.fileName = QStringLiteral("steps");
    info.layerCount = layers;
    info.maxZ = float(layers) * thickness;
    for (int i = 0; i < layers; ++i) {
        // The division is in whole numbers, so the half width changes only every 50 layers: 30 for
        // layers 0 to 49, then 22, 14 and 6 up to layer 199. From layer 200 on it would be
        // negative, so a block can have at most 200 layers.
        const double half = 30.0 - 8.0 * (i / 50);
        info.layers.append({QPolygonF({{-half, -20}, {half, -20}, {half, 20}, {-half, 20}})});
    }
    return info;
}

// The PNG of one layer record, read from the file as the writer laid it out.
QImage recordImage(const QString& path, qint64 offset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    // A record starts with 12 bytes, the last four of which hold the PNG's length as a big-endian
    // number; the PNG follows directly. A file that can't be opened or is too short gives a null
    // image, which the caller checks.
    const QByteArray head = file.read(12);
    if (head.size() < 12)
        return {};
    return QImage::fromData(file.read(qFromBigEndian<quint32>(head.constData() + 8)), "PNG");
}

qint64 whitePixels(const QImage& image)
{
    // Three bytes per pixel make the test on each channel simple, and scan lines are used because
    // rows may be padded. Only pure white counts, so grey edge pixels would be missed; the SLC
    // test expects exactly 96 / 0.0025 = 38400.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    qint64 n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            n += line[3 * x] == 255 && line[3 * x + 1] == 255 && line[3 * x + 2] == 255;
    }
    return n;
}

class SlicePreview : public MainWindowGLFixture
{
protected:
    void SetUp() override
    {
        MainWindowGLFixture::SetUp();
        // A skip in the base class only leaves its own SetUp. Without this check the main window
        // would still be started for a test that is not going to run.
        if (IsSkipped())
            return;
        window = OrvoStartup::startMainWindow(nullptr, {});
        ASSERT_TRUE(waitFor([&] { return idle(); }));
    }
    void TearDown() override
    {
        // The providers are static and outlive the test, while their lambdas refer to its local
        // variables, so they have to go before the next test starts.
        OrvoSliceView::setChoiceProvider({});
        OrvoReadSLC::setSaveFileProvider({});
        RightTools::setMenuRunner({});
        MainWindowGLFixture::TearDown();
    }
    OrvoSliceView* preview() const { return workspace()->sliceView(); }
    RightTools* panel() const { return workspace()->jobPanel(); }

    QString writeSliceFile(const QString& name, const SliceInfo& info, float thickness)
    {
        OrvoExportSlice exporter;
        Profile profile;
        profile.name = QStringLiteral("test resin");
        profile.thickness = thickness;
        profile.exposure = 2000;
        profile.exposureBottom = 20000;
        profile.bottomLayers = 2;
        exporter.setPrinter(OrvoPrinterConfigManager::instance()->getPrinterProperty(QStringLiteral("TOLK")));
        exporter.setProfile(profile);
        exporter.setSliceInfo(info);
        // The spy is connected before the export starts so the signal can't be missed. The
        // exporter lives only in this function, which is why the wait has to end before it
        // returns. The path comes back even after a timeout, with the failure already recorded.
        QSignalSpy done(&exporter, &OrvoExportSlice::exportSuccessful);
        const QString path = dir + QLatin1Char('/') + name;
        exporter.startExport(path);
        EXPECT_TRUE(waitFor([&] { return !done.isEmpty(); }, 120000)) << "the exporter writes the file";
        return path;
    }
};

TEST_F(SlicePreview, ASliceFileOpensReadOnlyAndShowsEachLayerAsStored)
{
    const QString path = writeSliceFile(QStringLiteral("steps.oslr"), steppedBlock(200, 0.05f), 0.05f);
    QSignalSpy loaded(preview(), &OrvoSliceView::loadOcodeFinished);
    workspace()->openFiles({path}, false);
    ASSERT_TRUE(waitFor([&] { return !loaded.isEmpty(); }, 60000)) << "the reader reports back";
    EXPECT_EQ(preview()->jobFileMode(), QIODevice::ReadOnly) << "the preview never writes the file";
    EXPECT_EQ(preview()->currentSource(), OrvoSliceView::SliceFile);
    QSlider* slider = preview()->slider();
    // The slider counts layers from 1 and stands at the top layer once the file is open.
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 200);
    EXPECT_EQ(slider->value(), 200);

    slider->setValue(37);
    // A separate parser finds the record's place in the file, so the expected picture does not
    // come from the preview being tested.
    OrvoParseOcode parser;
    parser.executeParse(path);
    ASSERT_TRUE(parser.layerOffsets().contains(37));
    const QImage stored = recordImage(path, parser.layerOffsets().value(37));
    ASSERT_FALSE(stored.isNull());
    const QImage shown = preview()->view2D()->image();
    EXPECT_EQ(shown.size(), stored.size());
    // Both images are brought to one format, because equal pixels stored in different formats
    // would otherwise compare as different.
    EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == stored.convertToFormat(QImage::Format_RGB32))
        << "layer 37 is the record's own image";
    // The first line is the height, 37 x 0.05 = 1.85 mm, and the second the layer number.
    EXPECT_EQ(preview()->layerInfoLabel()->text(), QStringLiteral("1.850\n37"));

    // The 3D stack only on "OK".
    QCheckBox* box = preview()->show3DCheckBox();
    ASSERT_TRUE(box->isVisible());
    int asked = 0;
    // The first question is answered with 2, Cancel, and later ones with 1, OK.
    OrvoSliceView::setChoiceProvider([&] { return ++asked == 1 ? 2 : 1; });
    box->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(box->isChecked()) << "the box stays ticked";
    EXPECT_FALSE(preview()->viewer3D()->isVisible()) << "Cancel keeps the viewer hidden";
    // The box is still ticked after Cancel, so the first click only clears it and asks nothing.
    // The second ticks it again and brings the second question.
    box->click();
    box->click();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(preview()->viewer3D()->isVisible());
    EXPECT_FLOAT_EQ(preview()->viewer3D()->stackHeight(), 10.0f);
}

TEST_F(SlicePreview, AnSlcFileShowsItsContoursAndConvertsToASliceFile)
{
    const QString path = MeshFileHelpers::writeFile(dir, QStringLiteral("ring.slc"), MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(50, 0.05f)));
    QSignalSpy read(preview(), &OrvoSliceView::loadSLCFinished);
    workspace()->openFiles({path}, false);
    ASSERT_TRUE(waitFor([&] { return !read.isEmpty(); }, 60000)) << "the SLC reader reports back";
    EXPECT_FLOAT_EQ(read.first().at(0).toFloat(), 0.05f);
    EXPECT_FLOAT_EQ(read.first().at(1).toFloat(), 50.0f);
    EXPECT_EQ(preview()->currentSource(), OrvoSliceView::SlcFile);
    EXPECT_EQ(preview()->slider()->maximum(), 50);
    // 96 mm² at 50 µm pixels, filled without anti-aliasing.
    EXPECT_EQ(whitePixels(preview()->view2D()->image()), qRound64(96.0 / (0.05 * 0.05)));

    // The name differs from the proposed ring.oslr, so the path in the export signal shows that
    // the dialog's answer was used and not the proposal.
    const QString out = dir + QStringLiteral("/ring-converted.oslr");
    OrvoReadSLC::setSaveFileProvider([&](const QString& caption, const QString& proposed, const QString&) {
        EXPECT_EQ(caption, QStringLiteral("Save Slice"));
        EXPECT_TRUE(proposed.endsWith(QStringLiteral("ring.oslr"))) << proposed.toStdString();
        return out;
    });
    QSignalSpy written(preview(), &OrvoSliceView::exportSuccessful);
    Profile profile = panel()->currentProfile();
    // Matches the file's own layer thickness, because a difference would bring up a question that
    // this test does not answer.
    profile.thickness = 0.05;
    Q_EMIT panel()->saveSLCAsOcode(profile);
    ASSERT_TRUE(waitFor([&] { return !written.isEmpty(); }, 120000)) << "the exporter writes the file";
    EXPECT_EQ(written.first().first().toString(), out);

    OrvoParseOcode parser;
    QSignalSpy parsed(&parser, &OrvoParseOcode::taskFinished);
    parser.executeParse(out);
    // Checked without waiting: the parser reports before executeParse returns.
    ASSERT_EQ(parsed.count(), 1);
    EXPECT_EQ(parser.jobInfo().layers, 50);
    EXPECT_EQ(parser.layerOffsets().size(), 50);
    // 96 x 50 x 0.05 is 240 mm³, or 0.24 ml.
    EXPECT_NEAR(parser.jobInfo().volume, 0.24f, 0.005f) << "96 mm² x 50 x 0.05 mm, in millilitres";
}

// A conversion that fails, and one cancelled from the progress bar, both
// return the job panel from its export state: its buttons work again.
TEST_F(SlicePreview, AFailedOrCancelledConversionReturnsThePanelFromItsExportState)
{
    const QString path = MeshFileHelpers::writeFile(dir, QStringLiteral("ring.slc"), MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(50, 0.05f)));
    QSignalSpy read(preview(), &OrvoSliceView::loadSLCFinished);
    workspace()->openFiles({path}, false);
    ASSERT_TRUE(waitFor([&] { return !read.isEmpty() && idle(); }, 60000)) << "the SLC reader reports back";
    // "Save" when the thickness differs from the profile's, "OK" on the error.
    OrvoMessageBox::setAnswerProvider([](OrvoMessageBox&) { return 1; });
    int afterExport = 0;
    // Serves as the connection's context. It is declared after the counter and so destroyed before
    // it, which ends the connection while the counter still exists.
    QObject receiver;
    QObject::connect(panel(), &RightTools::updateUI_afterExportSlice, &receiver, [&] { ++afterExport; });
    QPushButton* save = panel()->form()->pushButton_saveSlice;
    QPushButton* back = panel()->form()->pushButton_return;
    ASSERT_TRUE(save->isEnabled());

    // One way for a conversion to end: the path the save dialog returns and the action taken while
    // the export runs. The missing folder needs no action, since the export fails by itself.
    struct Ending
    {
        const char* name;
        QString file;
        std::function<void()> end;
    };
    const Ending endings[] = {
        {"a file in a folder that does not exist", dir + QStringLiteral("/no such folder/ring.oslr"), [] {}},
        {"a cancel from the progress bar", dir + QStringLiteral("/cancelled.oslr"),
         [&] { workspace()->cancelAllStuff(); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const int before = afterExport;
        OrvoReadSLC::setSaveFileProvider([&](const QString&, const QString&, const QString&) { return ending.file; });
        save->click();
        // The export is already running when the click returns, even for the path that can't be
        // written. The cancel therefore meets a running conversion, and the error arrives later,
        // during the wait.
        ASSERT_TRUE(preview()->slcReader()->exporter()->isExporting()) << "the conversion runs";
        EXPECT_FALSE(back->isEnabled()) << "the panel is in its export state";
        ending.end();
        ASSERT_TRUE(waitFor([&] { return afterExport == before + 1; }, 60000)) << "the panel leaves its export state";
        EXPECT_TRUE(back->isEnabled());
        EXPECT_TRUE(save->isEnabled());
        EXPECT_FALSE(preview()->slcReader()->exporter()->isExporting());
        // Neither ending may leave a file behind, not even a partly written one after the cancel.
        EXPECT_FALSE(QFile::exists(ending.file));
    }
}

TEST_F(SlicePreview, TheModelListFollowsTheSceneAndActsOnIt)
{
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << MeshFileHelpers::writeFile(dir, QStringLiteral("part%1.stl").arg(i),
                           MeshFileHelpers::binaryStl(MeshFileHelpers::cubeFacets(QVector3D(0, 0, 0), QVector3D(10 + 2 * i, 10, 10))));
    for (const QString& file : files) {
        // Each file is awaited before the next is opened, so the models arrive in the order of the
        // files and row i can be compared with part i and instance i.
        const int before = models();
        workspace()->openFiles({file}, false);
        ASSERT_TRUE(waitFor([&] { return models() == before + 1 && idle(); }));
    }
    QListWidget* list = panel()->form()->listWidget;
    ASSERT_EQ(list->count(), 3);
    QList<OrvoModelInstance*> instances;
    for (const auto& record : sceneManager().instanceRecordList())
        instances << record->instance.data();
    auto row = [&](int i) { return qobject_cast<OrvoModelItemWidget*>(list->itemWidget(list->item(i))); };
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(row(i), nullptr);
        EXPECT_TRUE(row(i)->isChecked());
        EXPECT_EQ(row(i)->text(), QStringLiteral("part%1").arg(i));
        EXPECT_EQ(panel()->modelItem(instances[i]), list->item(i));
    }

    // Unticking the middle row hides that model, in one step.
    QUndoStack* stack = workspace()->undoStack();
    const int steps = stack->index();
    row(1)->checkBox()->click();
    // Hiding takes the model out of the scene graph, which leaves two children, while its row
    // stays in the list unticked.
    EXPECT_EQ(sceneManager().rootGroup()->getNumChildren(), 2u);
    EXPECT_EQ(stack->index(), steps + 1);
    EXPECT_FALSE(row(1)->isChecked());

    // A hidden model's menu offers nothing.
    QStringList texts;
    QList<bool> enabled;
    RightTools::setMenuRunner([&](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            texts << action->text();
            enabled << action->isEnabled();
        }
    });
    // The right press on the row goes on to the list, whose press opens the menu.
    QTest::mouseClick(row(1)->nameLabel(), Qt::RightButton);
    // Runs only if the right press did not open the menu. A second opening would add the seven
    // entries to the lists again and break the comparison below.
    if (texts.isEmpty())
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(texts, QStringList({"To Platform", "Centered", "Duplicate", "Mirror X", "Mirror Y", "Mirror Z", "Delete"}));
    EXPECT_EQ(enabled, QList<bool>(7, false));

    // A row click selects in the scene; Delete removes the selection.
    list->clearSelection();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(sceneManager().selectedInstances(), QList<OrvoModelInstance*>({instances[2]}));
    const int beforeDelete = stack->index();
    panel()->procInstancesDelete();
    EXPECT_EQ(models(), 2);
    EXPECT_EQ(list->count(), 2);
    // The instance serves only as a key here: once it is deleted, the panel has no row for it.
    EXPECT_EQ(panel()->modelItem(instances[2]), nullptr);
    EXPECT_EQ(stack->index(), beforeDelete + 1) << "one undo step";
}

TEST_F(SlicePreview, TheFirstSelectionSetsTheLayerSliderRange)
{
    OrvoDissectionSlider* slider = workspace()->toolBars()->layerSlider();
    // Set before the model is loaded, because the range is worked out at the first selection. A
    // cube 10 mm high at 0.1 mm per layer gives 100 layers, and both handles span the full range.
    slider->setThickness(0.1f);
    const QString file = MeshFileHelpers::writeFile(dir, QStringLiteral("ten.stl"), MeshFileHelpers::binaryStl(MeshFileHelpers::cubeFacets(QVector3D(0, 0, 0), QVector3D(10, 10, 10))));
    workspace()->openFiles({file}, false);
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); }));
    ASSERT_FALSE(sceneManager().selectedInstances().isEmpty()) << "a loaded model is selected";
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->lowerValue(), 0);
    EXPECT_EQ(slider->upperValue(), 100);
}

}  // namespace

// The real main window, built by the start-up code with a binary STL among
// its arguments, on a real display: the file, a drop, undo, a cancelled large
// load and the release of the meshes.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"

#include "app/OrvoFileErrorBox.h"
#include "app/OrvoInstanceMessage.h"
#include "core/OrvoOpenDialog.h"
#include "instances/OrvoFootprint.h"
#include "instances/OrvoInstancePlacer.h"
#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoStartup.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "core/OrvoLayerImageStore.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/OrvoSliceView.h"
#include "view/OrvoSlice3DViewer.h"
#include "slicing/OrvoSliceWoker.h"
#include "slicing/RightTools/OrvoModelItemWidget.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"
#include "view/OrvoWorldView.h"

#include "common/ThreadHold.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QEventLoop>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QFrame>
#include <QMimeData>
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QPushButton>
#include <QSignalSpy>
#include <QUndoStack>
#include <QWeakPointer>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using namespace MeshFileHelpers;

OrvoModelInstanceManager& manager()
{
    return OrvoModelInstanceManager::instance();
}

// Share of pixels that differ between two frames of one size.
double differingShare(const QImage& a, const QImage& b)
{
    // The size test comes first so that pixel() is never asked for a point outside b. Two null
    // images have equal sizes, so isNull() catches that pair, which would otherwise divide zero by
    // zero below.
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    // The share runs from 0 to 1. In an 800 x 600 frame, 480 differing pixels give 0.001, the
    // limit the drop test sets for a model that is drawn.
    return double(differing) / (double(a.width()) * a.height());
}

class FilesIntoScene : public MainWindowGLFixture
{
protected:
    // The cube has one corner at the origin and the opposite one at (size, size, size), so its
    // edge is exactly `size` as long as nothing scales it on loading.
    QString cube(const QString& name, float size)
    {
        return writeFile(dir, name, binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(size, size, size))));
    }

    // The window pixel (top-left origin) of a scene point.
    QPoint pixelOf(const QVector3D& point, int height) const
    {
        const QVector3D p = workspace()->worldView()->windowMatrix().map(point);
        // The matrix gives y from the bottom while QImage counts rows from the top. With a height
        // of 600, a mapped y of 100 becomes row 499.
        return QPoint(int(p.x()), height - 1 - int(p.y()));
    }

    // Sends the two events of a drag by hand, and the drop goes out only if the enter event was
    // accepted. A failed assertion leaves just this helper, so callers must still wait for the
    // model to see whether the file arrived.
    void drop(const QString& file)
    {
        // The events keep only a pointer to the data, so it has to live until both sendEvent()
        // calls have returned.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace(), &dropped);
    }

};

TEST_F(FilesIntoScene, ArgumentDropUndoCancelAndRelease)
{
    const QString first = cube(QStringLiteral("first.stl"), 20.0f);
    window = OrvoStartup::startMainWindow(nullptr, {first});
    // Both conditions are needed: the count tells that the model is in the scene, idle() that its
    // job is over, so that the next step does not run into a load still ending.
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the argument's model arrives";
    EXPECT_EQ(manager().instanceRecordList().first()->sourcePath, first);
    ASSERT_NE(workspace()->worldView(), nullptr) << "a GL display gives the real view";
    const QImage withFirst = frame();
    // Copied now because the undo steps below take the model away, and its centre is needed after
    // that.
    const OrvoBoundingBox firstBound = manager().instanceRecordList().first()->instance->getBound();

    drop(cube(QStringLiteral("dropped.stl"), 30.0f));
    ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); })) << "the dropped model arrives";
    QUndoStack* stack = workspace()->undoStack();
    // The file from the arguments and the dropped one each push a step of their own.
    EXPECT_EQ(stack->count(), 2);
    const QImage withTwo = frame();
    EXPECT_GT(differingShare(withFirst, withTwo), 0.001) << "the dropped model is drawn";

    // Weak references, so that the test does not itself keep alive the meshes whose release it
    // checks at the end.
    QList<QWeakPointer<OrvoNode>> meshes;
    for (const auto& record : manager().instanceRecordList())
        meshes << record->instance->getChild(0).toWeakRef();

    // Cancel from the progress bar's button during a large load.
    const int index = stack->index();
    // The sphere is this large so that loading takes long enough for the click on Cancel to land
    // in the middle of it.
    const QString big = writeFile(dir, QStringLiteral("big.stl"), binaryStl(sphereFacets(2000000, 50.0f)));
    workspace()->openFiles({big}, false);
    QPushButton* cancel = OrvoProgressBar::instance()->cancelButton();
    ASSERT_NE(cancel, nullptr);
    // Waits for either the button or the end of the job. A load that finishes early then fails at
    // once on the next line, with its reason, instead of running into the timeout.
    ASSERT_TRUE(waitFor([&] { return cancel->isVisible() || idle(); }, 20000));
    ASSERT_FALSE(idle()) << "the load ended before it could be cancelled";
    cancel->click();
    // The click only asks for the end. The scene and the undo stack are compared once the job has
    // really stopped.
    ASSERT_TRUE(waitFor([&] { return idle(); }, 20000));
    EXPECT_EQ(models(), 2);
    // An unchanged index shows that the cancelled load left no undo step, not even an empty one.
    EXPECT_EQ(stack->index(), index);
    QPushButton* open = workspace()->findChild<QPushButton*>(QStringLiteral("TopToolOpen"));
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_LT(differingShare(frame(), withTwo), 0.002) << "the cancelled load draws nothing";

    workspace()->openFiles({cube(QStringLiteral("small.stl"), 10.0f)}, false);
    ASSERT_TRUE(waitFor([&] { return models() == 3 && idle(); })) << "a small load after the cancel";
    // The third mesh joins the list too. The cancelled sphere has no entry because no instance was
    // made for it.
    meshes << manager().instanceRecordList().last()->instance->getChild(0).toWeakRef();

    // Each undo removes one model and brings the earlier frame back.
    const QImage* earlier[] = {&withTwo, &withFirst};
    // With two models left the frame is compared with earlier[0], withTwo, and with one left with
    // earlier[1], withFirst. At zero there is no earlier frame to compare, as the empty tray was
    // never drawn before.
    for (int expected = 2; expected >= 0; --expected) {
        stack->undo();
        EXPECT_EQ(models(), expected);
        if (expected > 0) {
            EXPECT_LT(differingShare(frame(), *earlier[2 - expected]), 0.002) << expected << " models";
        }
    }
    // The first model against the empty tray: its pixels changed, the far corners did not.
    const QImage empty = frame();
    const int h = empty.height();
    const int w = empty.width();
    // The centre is projected with the view's present matrix, which fits the older frame only
    // because the camera has not moved since. The matching corner pixels below support that.
    const QPoint centre = pixelOf(firstBound.center(), h);
    ASSERT_TRUE(empty.rect().contains(centre));
    int changed = 0;
    // A square of 5 x 5 pixels round the centre, 25 in all. At least 20 must differ, which leaves
    // room for a few that happen to have the colour of the tray.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx)
            changed += withFirst.pixel(centre + QPoint(dx, dy)) != empty.pixel(centre + QPoint(dx, dy));
    }
    EXPECT_GE(changed, 20) << "the model covers its projected centre";
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        EXPECT_EQ(withFirst.pixel(corner), empty.pixel(corner));
    // Undone commands stay on the stack for redo, together with whatever they hold. The meshes can
    // be expected to be gone only once clear() has deleted them.
    stack->clear();
    QCoreApplication::processEvents();
    for (const auto& mesh : meshes)
        EXPECT_TRUE(mesh.isNull()) << "no second owner keeps a mesh alive";
}

// The job panel and the slice preview ask for the slice file's preview; the
// view renders it into the store.
TEST_F(FilesIntoScene, JobPanelPreviewRequestStoresTheViewsPicture)
{
    window = OrvoStartup::startMainWindow(nullptr, {cube(QStringLiteral("preview.stl"), 20.0f)});
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); }));
    ASSERT_NE(workspace()->worldView(), nullptr);
    frame();
    // Emptied first, so that the one entry expected below can only come from this request.
    layerImageStore()->clear();
    // The test emits the panel's signal itself and reads the store on the next line without
    // running the event loop, so the picture has to be stored before the emit returns.
    Q_EMIT workspace()->jobPanel()->savePreviewImage(QString());
    const QList<LayerImageEntry> stored = layerImageStore()->takeSorted();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().name, QStringLiteral("preview.png"));
    // The entry has to decode as an image; a name with empty or broken bytes would not do.
    EXPECT_FALSE(QImage::fromData(stored.first().png).isNull());

    // The slice preview asks the same of the view when it saves an import.
    Q_EMIT workspace()->sliceView()->savePreviewImage(QString());
    const QList<LayerImageEntry> again = layerImageStore()->takeSorted();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().name, QStringLiteral("preview.png"));
}


// Slice on the job panel reaches the slicing worker; its result puts the
// workspace into the preview, and Back brings the 3D view and its tools back.
TEST_F(FilesIntoScene, SliceFromTheJobPanelShowsThePreviewAndBackReturns)
{
    window = OrvoStartup::startMainWindow(nullptr, {cube(QStringLiteral("sliced.stl"), 10.0f)});
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); }));
    OrvoWorldView* view = workspace()->worldView();
    ASSERT_NE(view, nullptr);
    RightTools* panel = workspace()->jobPanel();
    RightToolsUi* form = panel->form();
    // An empty combo box has the index -1, and then there would be no profile to slice with.
    ASSERT_GE(form->comboBox_profile->currentIndex(), 0) << "the built-in printers give TOLK a profile";
    OrvoSliceView* preview = workspace()->sliceView();
    QWidget* left = workspace()->toolBars()->leftFrame();
    QWidget* top = workspace()->findChild<QWidget*>(QStringLiteral("topToolWidget"));
    ASSERT_NE(top, nullptr);
    // Asks whether the widget would show if the window did, so the answer depends on the hidden
    // state of the widgets in between and not on the window itself.
    const auto shown = [&](QWidget* w) { return w->isVisibleTo(window.get()); };
    ASSERT_TRUE(shown(view));
    ASSERT_FALSE(shown(preview));
    ASSERT_TRUE(form->pushButton_slice->isEnabled()) << "a model on the tray can be sliced";

    // Both spies are in place before the click, so that no signal sent during it is missed.
    QSignalSpy sliced(panel, &RightTools::updateUI_afterSlicing);
    QSignalSpy menus(workspace(), &OrvoMainWidget::menuBarEnabled);
    form->pushButton_slice->click();
    ASSERT_TRUE(waitFor([&] { return !sliced.isEmpty(); }, 120000)) << "the slicing worker answers";
    // The signal's first argument tells success from failure. A failed slice also answers, so
    // waiting for the signal alone would prove too little.
    ASSERT_TRUE(sliced.first().first().toBool());
    QCoreApplication::processEvents();

    EXPECT_TRUE(shown(preview));
    EXPECT_FALSE(shown(view));
    EXPECT_FALSE(shown(left));
    EXPECT_FALSE(shown(top)) << "the main window's tool bar goes with the 3D view";
    EXPECT_EQ(preview->viewer3D()->modelsGroup()->getNumChildren(), 1u) << "the preview has the scene's model";
    // In the preview, Slice is off while Save and Back are on; after Back the three are the other
    // way round. Both sets are checked, so that a button left in the wrong state shows up.
    EXPECT_FALSE(form->pushButton_slice->isEnabled());
    EXPECT_TRUE(form->pushButton_saveSlice->isEnabled());
    EXPECT_TRUE(form->pushButton_return->isEnabled());
    ASSERT_FALSE(menus.isEmpty());
    // Only the last emission counts: false while the preview is up, true again after Back.
    EXPECT_FALSE(menus.last().first().toBool());
    EXPECT_TRUE(view->isMouseEditing());

    form->pushButton_return->click();
    EXPECT_FALSE(shown(preview));
    EXPECT_TRUE(shown(view));
    EXPECT_TRUE(shown(left));
    EXPECT_TRUE(shown(top));
    // The group has to be empty after Back, or the viewer would go on holding models that the
    // scene may since have deleted.
    EXPECT_EQ(preview->viewer3D()->modelsGroup()->getNumChildren(), 0u) << "the viewer lets the models go";
    EXPECT_TRUE(form->pushButton_slice->isEnabled());
    EXPECT_FALSE(form->pushButton_saveSlice->isEnabled());
    EXPECT_FALSE(form->pushButton_return->isEnabled());
    EXPECT_TRUE(menus.last().first().toBool());
    for (const char* tool : {"LeftToolMove", "TopToolSave", "TopToolExportSTL", "TopToolNew"})
        EXPECT_TRUE(workspace()->toolBars()->button(QLatin1String(tool))->isEnabled()) << tool;
}


// The footprints of every pair of models on the tray keep the placement gap.
void expectApart(const OrvoInstanceRecordList& records)
{
    // Starting j at i + 1 takes each pair once and never a model with itself. Three records give
    // the pairs (0,1), (0,2) and (1,2).
    for (int i = 0; i < records.size(); ++i) {
        for (int j = i + 1; j < records.size(); ++j) {
            const OrvoFootprint a = OrvoFootprint::ofNode(*records[i]->instance);
            const OrvoFootprint b = OrvoFootprint::ofNode(*records[j]->instance);
            // EXPECT rather than ASSERT, so that one run names every pair that stands too close.
            EXPECT_TRUE(OrvoInstancePlacer::keepsGap(a, b))
                << QFileInfo(records[i]->sourcePath).fileName().toStdString() << " and "
                << QFileInfo(records[j]->sourcePath).fileName().toStdString() << " are "
                << OrvoFootprint::distance(a, b) << " mm apart";
        }
    }
}

// An L-shaped block: its outline is not its box.
IndexedMesh lBlock(float size)
{
    IndexedMesh mesh;
    // The width of both arms: a size of 66 gives 23.1.
    const float t = size * 0.35f;
    // Counter-clockwise seen from above, with the inner corner (t, t) at index 3. The winding of
    // the caps and walls below relies on this order.
    const QList<QVector2D> outline{{0, 0}, {size, 0}, {size, t}, {t, t}, {t, size}, {0, size}};
    // Vertices 0 to 5 are the outline at the bottom and 6 to 11 the same points at half the size
    // in height, so adding 6 to an index gives the point above it.
    for (float z : {0.0f, size * 0.5f}) {
        for (const QVector2D& p : outline)
            mesh.vertices << QVector3D(p.x(), p.y(), z);
    }
    // A fan of four triangles from corner 0. It works for this concave outline because each other
    // corner can be reached from corner 0 in a straight line inside the shape.
    const QList<unsigned> caps{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
    for (int i = 0; i < caps.size(); i += 3) {
        // The bottom triangle swaps its last two corners so that it faces down; the top one keeps
        // the order and faces up.
        mesh.indices << caps[i] << caps[i + 2] << caps[i + 1];
        mesh.indices << caps[i] + 6 << caps[i + 1] + 6 << caps[i + 2] + 6;
    }
    for (unsigned i = 0; i < 6; ++i) {
        // The modulo closes the ring: the wall after corner 5 leads back to corner 0. Each wall is
        // two triangles that face outwards.
        const unsigned j = (i + 1) % 6;
        mesh.indices << i << j << j + 6 << i << j + 6 << i + 6;
    }
    return mesh;
}

// One shape read from OBJ, 3MF and AMF into an empty scene, then an inch
// cube and a shrunk box: no two models come closer than the gap, and those
// the tray has no room for are named and stand beside the others.
TEST_F(FilesIntoScene, ModelsLoadedTogetherNeverOverlap)
{
    QStringList reports;
    // Answers each box in place of a user and keeps only the texts about missing room, so other
    // questions do not disturb the count of reports. workspace() is looked up when a box comes,
    // which is why this can be set before the window exists.
    OrvoMessageBox::setAnswerProvider([&](OrvoMessageBox& box) {
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text().contains(workspace()->texts().noFreeSpot))
                reports << label->text();
        }
        return 1;  // Yes: inches, and shrink what is too big
    });
    window = OrvoStartup::startMainWindow(nullptr, {});
    // Three do not fit side by side on the 192 x 120 tray.
    const IndexedMesh shape = lBlock(66.0f);
    // Side by side the three blocks need 198 mm of the 192, and two rows need 132 mm of the 120,
    // even before any gap.
    const QStringList three{writeFile(dir, QStringLiteral("shape.obj"), objText(shape)),
                            writeFile(dir, QStringLiteral("shape.3mf"), threeMfPackage(threeMfModel(shape))),
                            writeFile(dir, QStringLiteral("shape.amf"), amfDocument(shape))};
    workspace()->openFiles(three, false);
    ASSERT_TRUE(waitFor([&] { return models() == 3 && idle(); }));
    expectApart(manager().instanceRecordList());
    // The first file got a place; the other two share a single box instead of raising one each.
    ASSERT_EQ(reports.size(), 1) << "one box names the models the tray has no room for";
    EXPECT_TRUE(reports.first().contains(QStringLiteral("shape.3mf")));
    EXPECT_TRUE(reports.first().contains(QStringLiteral("shape.amf")));
    reports.clear();

    manager().removeInstances(manager().instanceRecordList());
    // The answer 1 takes this cube as inches: 4 x 25.4 = 101.6 mm, the width checked below.
    const QString inch = cube(QStringLiteral("inch.stl"), 4.0f);
    // 300 mm on a tray 192 mm wide needs a factor of 0.64 or less. At 0.64 the box is 192 x 64 mm,
    // which leaves 56 mm of depth, too little for the inch cube.
    const QString box = writeFile(dir, QStringLiteral("box.stl"),
                                  binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(300, 100, 50))));
    // The order matters: the box comes first and takes the tray, so the inch cube is the one
    // without room.
    workspace()->openFiles({box, inch}, false);
    ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); }));
    const OrvoInstanceRecordList records = manager().instanceRecordList();
    EXPECT_NEAR(records.last()->instance->getBound().xMax() - records.last()->instance->getBound().xMin(), 101.6f,
                0.01f);
    expectApart(records);
    ASSERT_EQ(reports.size(), 1) << "the tray has no room left for the inch cube";
    EXPECT_TRUE(reports.first().contains(QStringLiteral("inch.stl")));
    // A model without room is still loaded. It stands past the right edge of the box and does not
    // overlap it.
    EXPECT_GT(records.last()->instance->getBound().xMin(), records.first()->instance->getBound().xMax());
}

// A file handed over by a later start while the load's own inch box is open,
// and the dialog's files that come back while a hand-over loads, wait and
// load in order once the job has ended; no second box is stacked on the first.
TEST_F(FilesIntoScene, HandOversWaitForTheJobAndLoadInOrder)
{
    window = OrvoStartup::startMainWindow(nullptr, {});
    // Small enough to raise the question about inches, which gives the test a box that is open
    // during a job.
    const QString small = cube(QStringLiteral("small.stl"), 4.0f);
    const QString handed = cube(QStringLiteral("handed.stl"), 20.0f);
    QStringList shown;
    OrvoMessageBox::setAnswerProvider([&](OrvoMessageBox& box) {
        QStringList texts;
        for (QLabel* label : box.findChildren<QLabel*>())
            texts << label->text();
        shown << texts.join(QLatin1Char('|'));
        // Only the first box hands the file over, so the message arrives while that box still
        // waits for its answer. A further box would just be recorded and fail the count below.
        if (shown.size() == 1)
            window->handleMessage(OrvoInstanceMessage::join({handed}));
        return 3;  // No: the small cube stays in millimetres
    });
    workspace()->openFiles({small}, false);
    ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); }));
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown.first().contains(workspace()->texts().inchQuestion));
    EXPECT_EQ(manager().instanceRecordList().at(0)->sourcePath, small);
    EXPECT_EQ(manager().instanceRecordList().at(1)->sourcePath, handed);

    const QString second = cube(QStringLiteral("second.stl"), 12.0f);
    const QString chosen = cube(QStringLiteral("chosen.stl"), 14.0f);
    // Stands in for the file dialog. The message comes in while the dialog is still open, so
    // `second` is handed over before `chosen` is returned and has to load first.
    OrvoOpenDialog::setAsker([&](QWidget*, const QString&, const QString&, const QString&) {
        window->handleMessage(OrvoInstanceMessage::join({second}));
        return QList<QUrl>{QUrl::fromLocalFile(chosen)};
    });
    workspace()->onOpenButtonClicked();
    // The lambda refers to locals of this test, so it is taken out as soon as the click has been
    // handled.
    OrvoOpenDialog::setAsker({});
    ASSERT_TRUE(waitFor([&] { return models() == 4 && idle(); }));
    EXPECT_EQ(manager().instanceRecordList().at(2)->sourcePath, second);
    EXPECT_EQ(manager().instanceRecordList().at(3)->sourcePath, chosen);
    expectApart(manager().instanceRecordList());
}

// The list operations of the job panel, from its signal, its row menu and its
// hot keys, reach the scene as one undo step each.
TEST_F(FilesIntoScene, JobPanelListOperationsReachTheScene)
{
    window = OrvoStartup::startMainWindow(nullptr, {cube(QStringLiteral("listed.stl"), 20.0f)});
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); }));
    RightTools* panel = workspace()->jobPanel();
    QUndoStack* stack = workspace()->undoStack();
    // Holding the record lets hidden() look for the same entry after each step.
    const auto record = manager().instanceRecordList().first();
    OrvoModelInstance* model = record->instance.data();
    const QVector<OrvoModelInstance*> listed{model};
    const auto emitCode = [&](int code) { Q_EMIT panel->opereteModelInstances(listed, code); };

    // `act` runs once; `done` is asked after the pending events have run and tells whether the
    // scene has the expected state.
    struct Step
    {
        const char* name;
        std::function<void()> act;
        std::function<bool()> done;
    };
    const auto hidden = [&] { return manager().hiddenRecords().contains(record); };
    const auto key = [&](int k) {
        // `k` is captured by value because the returned function runs long after key() has
        // returned; a reference to the parameter would dangle.
        return [&, k] {
            QKeyEvent press(QEvent::KeyPress, k, Qt::ControlModifier | Qt::ShiftModifier);
            QCoreApplication::sendEvent(window.get(), &press);
        };
    };
    // The row's menu, opened by a right press on the row, with one action taken.
    const auto fromRowMenu = [&](const char* text) {
        return [&, text] {
            int taken = 0;
            // Takes the place of showing the menu, which would wait for a user. It triggers the
            // enabled action with this text and counts it, so a missing or disabled action leaves
            // `taken` at 0.
            RightTools::setMenuRunner([&](QMenu& menu) {
                for (QAction* action : menu.actions())
                    if (action->text() == QLatin1String(text) && action->isEnabled()) {
                        action->trigger();
                        ++taken;
                    }
            });
            QListWidget* list = panel->form()->listWidget;
            // Row 0 is the only row, as one model is loaded.
            auto* row = qobject_cast<OrvoModelItemWidget*>(list->itemWidget(list->item(0)));
            ASSERT_NE(row, nullptr);
            QTest::mouseClick(row->nameLabel(), Qt::RightButton);
            RightTools::setMenuRunner({});
            EXPECT_EQ(taken, 1) << text;
        };
    };
    // Moved aside and lifted outside the undo stack, so only the step counts.
    const auto displaced = [&](const std::function<void()>& act) {
        return [&, act] {
            // The lift of 7 and the shift of 15 and -12 make sure the step has something to undo;
            // a model already in place could pass without the operation doing anything.
            model->setPosition(model->getPosition() + QVector3D(15.0f, -12.0f, 7.0f));
            act();
        };
    };
    const auto bound = [&] { return model->getBound(); };
    const auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    float xBefore = 0.0f;
    float yBefore = 0.0f;
    const auto toPlatform = [&] {
        // Read after displaced() has moved the model, so the check means that x and y stay where
        // they were and only the height changes.
        xBefore = bound().center().x();
        yBefore = bound().center().y();
        fromRowMenu("To Platform")();
    };
    // The steps build on one another. The mirror flags are bits, x = 1, y = 2 and z = 4: the
    // panel's codes set 1, 3, 7 and the keys clear them again through 6 and 4 to 0. Delete comes
    // last because the other steps need the model.
    const Step steps[] = {
        {"to platform from the row menu", displaced(toPlatform),
         [&] {
             return near(bound().zMin(), 0.0f) && near(bound().center().x(), xBefore) &&
                    near(bound().center().y(), yBefore);
         }},
        {"centred from the row menu", displaced(fromRowMenu("Centered")),
         [&] {
             return near(bound().zMin(), 0.0f) && near(bound().center().x(), 0.0f) &&
                    near(bound().center().y(), 0.0f);
         }},
        {"hide (unchecked)", [&] { emitCode(RightTools::Uncheck); }, hidden},
        {"show (checked)", [&] { emitCode(RightTools::Check); }, [&] { return !hidden(); }},
        {"mirror x", [&] { emitCode(RightTools::MirrorX); }, [&] { return model->getMirrorFlags() == 1; }},
        {"mirror y", [&] { emitCode(RightTools::MirrorY); }, [&] { return model->getMirrorFlags() == 3; }},
        {"mirror z", [&] { emitCode(RightTools::MirrorZ); }, [&] { return model->getMirrorFlags() == 7; }},
        {"mirror x key", key(Qt::Key_X), [&] { return model->getMirrorFlags() == 6; }},
        {"mirror y key", key(Qt::Key_Y), [&] { return model->getMirrorFlags() == 4; }},
        {"mirror z key", key(Qt::Key_Z), [&] { return model->getMirrorFlags() == 0; }},
        {"delete", [&] { emitCode(RightTools::Delete); }, [&] { return models() == 0; }},
    };
    for (const Step& step : steps) {
        // Emptying the stack before each step makes a count of 1 mean that exactly this step
        // pushed one command.
        stack->clear();
        step.act();
        QCoreApplication::processEvents();
        EXPECT_TRUE(step.done()) << step.name;
        EXPECT_EQ(stack->count(), 1) << step.name;
    }
}

// At the default size on this screen, and on a screen barely larger than
// the window's smallest, the job panel's actions are inside the window and
// the tool bar's labels are not cut; the File Error box sits on the window
// in the dark theme.
TEST_F(FilesIntoScene, PanelsFitTheWindowAndBoxesItsTheme)
{
    // Set before the window is built, as the label widths and the dark colour checked below depend
    // on it.
    OrvoStartup::applyStyleSheet();
    window = OrvoStartup::startMainWindow(nullptr, {});
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(window->pos(), window->size())));
    RightToolsUi* form = workspace()->jobPanel()->form();
    const auto actionsInView = [&](const char* where) {
        // Lets pending layout work finish, since positions read before it could be those of the
        // earlier size.
        QCoreApplication::processEvents();
        const QRect inside = window->rect();
        for (QPushButton* b : {form->pushButton_slice, form->pushButton_saveSlice, form->pushButton_send_slice,
                               form->pushButton_return}) {
            // The button's place in window coordinates. The whole rectangle has to be inside, so a
            // button cut at the edge fails too.
            const QRect at(b->mapTo(window.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(inside.contains(at)) << b->objectName().toStdString() << " " << where;
            EXPECT_TRUE(b->isVisibleTo(window.get())) << b->objectName().toStdString() << " " << where;
        }
    };
    actionsInView("at the start size");
    window->fitInto(QRect(0, 0, 700, 520));
    EXPECT_LE(window->width(), 700);
    EXPECT_LE(window->height(), 520);
    actionsInView("on a small screen");

    for (QPushButton* tool : workspace()->findChild<QWidget*>(QStringLiteral("topToolWidget"))
                                 ->findChildren<QPushButton*>()) {
        // Buttons with only an icon have no label to cut, and a hidden one need not have been laid
        // out.
        if (tool->text().isEmpty() || !tool->isVisibleTo(window.get()))
            continue;
        EXPECT_LE(tool->fontMetrics().horizontalAdvance(tool->text()), tool->width())
            << tool->text().toStdString() << " is cut";
    }

    int boxes = 0;
    OrvoFileErrorBox::setPresenter([&](QMessageBox& box) {
        ++boxes;
        EXPECT_EQ(box.parentWidget(), window.get());
        // The box is not on the screen here, so the style has to be applied by hand before its
        // palette can be read. Lightness runs from 0 to 255, and below 80 counts as dark.
        box.ensurePolished();
        EXPECT_LT(box.palette().color(QPalette::Window).lightness(), 80) << "the dark theme";
    });
    // An ASCII STL that breaks off inside its first facet, which makes the load end in the error
    // box.
    workspace()->openFiles({writeFile(dir, QStringLiteral("broken.stl"), "solid x\nfacet")}, false);
    EXPECT_TRUE(waitFor([&] { return boxes == 1 && idle(); }));
    OrvoFileErrorBox::setPresenter({});
}

// Slice is clicked while the worker's thread is busy, and the scene is edited
// before and while the slice runs: the slice is of the scene as it was at the
// click, and nothing the worker reads is the live scene.
TEST_F(FilesIntoScene, SlicingTakesTheSceneAsItWasAtTheClick)
{
    window = OrvoStartup::startMainWindow(nullptr, {cube(QStringLiteral("sliced.stl"), 10.0f)});
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); }));
    RightToolsUi* form = workspace()->jobPanel()->form();
    // Picks a fixed profile, so that the thickness read next is the one the slice uses.
    form->comboBox_profile->setCurrentIndex(0);
    const double thickness = workspace()->jobPanel()->currentProfile().thickness;
    ASSERT_GT(thickness, 0.0);
    OrvoSliceWoker* worker = nullptr;
    for (QObject* w : workspace()->workThreadWorkers()) {
        if (auto* slicer = qobject_cast<OrvoSliceWoker*>(w))
            worker = slicer;
    }
    ASSERT_NE(worker, nullptr);
    // -1 means no answer yet, 0 a failed slice, and anything above it the number of layers.
    int layers = -1;
    // It lives in the test's thread, so the worker's signals are queued and the lambdas run here
    // during event processing; `layers` therefore needs no lock. Being declared after `layers`, it
    // is destroyed first and takes the connections with it.
    QObject receiver;
    QObject::connect(worker, &OrvoSliceWoker::sliceWorkFinished, &receiver,
                     [&](const SliceInfo& info) { layers = info.layerCount; });
    QObject::connect(worker, &OrvoSliceWoker::sliceWorkFailed, &receiver, [&](int) { layers = 0; });

    // Keeps the worker's thread occupied, so the slice asked for by the click cannot start before
    // the scene has been changed.
    ThreadHold busy(worker);
    form->pushButton_slice->click();
    OrvoModelInstance* model = manager().instanceRecordList().first()->instance.data();
    // Were the live scene sliced, the cube would be 25 mm high: at a thickness of 0.1 mm that is
    // 250 layers instead of 100, far outside the tolerance of one.
    model->setScale(QVector3D(1, 1, 2.5f));
    busy.release();
    // Goes on moving the model while the worker slices, at most 40 times or until an answer comes.
    // The short event runs between the moves let that answer through.
    for (int i = 0; i < 40 && layers < 0; ++i) {
        model->setPosition(model->getPosition() + QVector3D(0.5f, 0, 0));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // A failure ends the wait as well, since it sets 0; the layer count below then fails instead
    // of the timeout.
    ASSERT_TRUE(waitFor([&] { return layers >= 0; }, 120000));
    EXPECT_NEAR(layers, 10.0 / thickness, 1.0) << "the 10 mm cube as it stood at the click";
}

}  // namespace

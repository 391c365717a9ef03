// The real main window, built by the start-up code with a binary STL among
// its arguments, on a real display: the file, a drop, undo, a cancelled large
// load and the release of the meshes.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"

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
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"
#include "view/OrvoWorldView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QEventLoop>
#include <QComboBox>
#include <QFrame>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QUndoStack>
#include <QWeakPointer>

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
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return double(differing) / (double(a.width()) * a.height());
}

class FilesIntoScene : public MainWindowGLFixture
{
protected:
    QString cube(const QString& name, float size)
    {
        return writeFile(dir, name, binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(size, size, size))));
    }

    // The window pixel (top-left origin) of a scene point.
    QPoint pixelOf(const QVector3D& point, int height) const
    {
        const QVector3D p = workspace()->worldView()->windowMatrix().map(point);
        return QPoint(int(p.x()), height - 1 - int(p.y()));
    }

    void drop(const QString& file)
    {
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
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the argument's model arrives";
    EXPECT_EQ(manager().instanceRecordList().first()->sourcePath, first);
    ASSERT_NE(workspace()->worldView(), nullptr) << "a GL display gives the real view";
    const QImage withFirst = frame();
    const OrvoBoundingBox firstBound = manager().instanceRecordList().first()->instance->getBound();

    drop(cube(QStringLiteral("dropped.stl"), 30.0f));
    ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); })) << "the dropped model arrives";
    QUndoStack* stack = workspace()->undoStack();
    EXPECT_EQ(stack->count(), 2);
    const QImage withTwo = frame();
    EXPECT_GT(differingShare(withFirst, withTwo), 0.001) << "the dropped model is drawn";

    QList<QWeakPointer<OrvoNode>> meshes;
    for (const auto& record : manager().instanceRecordList())
        meshes << record->instance->getChild(0).toWeakRef();

    // Cancel from the progress bar's button during a large load.
    const int index = stack->index();
    const QString big = writeFile(dir, QStringLiteral("big.stl"), binaryStl(sphereFacets(2000000, 50.0f)));
    workspace()->openFiles({big}, false);
    QPushButton* cancel = OrvoProgressBar::instance()->cancelButton();
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(waitFor([&] { return cancel->isVisible() || idle(); }, 20000));
    ASSERT_FALSE(idle()) << "the load ended before it could be cancelled";
    cancel->click();
    ASSERT_TRUE(waitFor([&] { return idle(); }, 20000));
    EXPECT_EQ(models(), 2);
    EXPECT_EQ(stack->index(), index);
    QPushButton* open = workspace()->findChild<QPushButton*>(QStringLiteral("TopToolOpen"));
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_LT(differingShare(frame(), withTwo), 0.002) << "the cancelled load draws nothing";

    workspace()->openFiles({cube(QStringLiteral("small.stl"), 10.0f)}, false);
    ASSERT_TRUE(waitFor([&] { return models() == 3 && idle(); })) << "a small load after the cancel";
    meshes << manager().instanceRecordList().last()->instance->getChild(0).toWeakRef();

    // Each undo removes one model and brings the earlier frame back.
    const QImage* earlier[] = {&withTwo, &withFirst};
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
    const QPoint centre = pixelOf(firstBound.center(), h);
    ASSERT_TRUE(empty.rect().contains(centre));
    int changed = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx)
            changed += withFirst.pixel(centre + QPoint(dx, dy)) != empty.pixel(centre + QPoint(dx, dy));
    }
    EXPECT_GE(changed, 20) << "the model covers its projected centre";
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        EXPECT_EQ(withFirst.pixel(corner), empty.pixel(corner));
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
    layerImageStore()->clear();
    Q_EMIT workspace()->jobPanel()->savePreviewImage(QString());
    const QList<LayerImageEntry> stored = layerImageStore()->takeSorted();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().name, QStringLiteral("preview.png"));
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
    ASSERT_GE(form->comboBox_profile->currentIndex(), 0) << "the built-in printers give TOLK a profile";
    OrvoSliceView* preview = workspace()->sliceView();
    QWidget* left = workspace()->toolBars()->leftFrame();
    QWidget* top = workspace()->findChild<QWidget*>(QStringLiteral("topToolWidget"));
    ASSERT_NE(top, nullptr);
    const auto shown = [&](QWidget* w) { return w->isVisibleTo(window.get()); };
    ASSERT_TRUE(shown(view));
    ASSERT_FALSE(shown(preview));
    ASSERT_TRUE(form->pushButton_slice->isEnabled()) << "a model on the tray can be sliced";

    QSignalSpy sliced(panel, &RightTools::updateUI_afterSlicing);
    QSignalSpy menus(workspace(), &OrvoMainWidget::menuBarEnabled);
    form->pushButton_slice->click();
    ASSERT_TRUE(waitFor([&] { return !sliced.isEmpty(); }, 120000)) << "the slicing worker answers";
    ASSERT_TRUE(sliced.first().first().toBool());
    QCoreApplication::processEvents();

    EXPECT_TRUE(shown(preview));
    EXPECT_FALSE(shown(view));
    EXPECT_FALSE(shown(left));
    EXPECT_FALSE(shown(top)) << "the main window's tool bar goes with the 3D view";
    EXPECT_EQ(preview->viewerRecords().size(), 1) << "the preview has the scene's model";
    EXPECT_FALSE(form->pushButton_slice->isEnabled());
    EXPECT_TRUE(form->pushButton_saveSlice->isEnabled());
    EXPECT_TRUE(form->pushButton_return->isEnabled());
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_FALSE(menus.last().first().toBool());
    EXPECT_TRUE(view->isMouseEditing());

    form->pushButton_return->click();
    EXPECT_FALSE(shown(preview));
    EXPECT_TRUE(shown(view));
    EXPECT_TRUE(shown(left));
    EXPECT_TRUE(shown(top));
    EXPECT_TRUE(preview->viewerRecords().isEmpty()) << "the layers are dropped";
    EXPECT_TRUE(form->pushButton_slice->isEnabled());
    EXPECT_FALSE(form->pushButton_saveSlice->isEnabled());
    EXPECT_FALSE(form->pushButton_return->isEnabled());
    EXPECT_TRUE(menus.last().first().toBool());
    for (const char* tool : {"LeftToolMove", "TopToolSave", "TopToolExportSTL", "TopToolNew"})
        EXPECT_TRUE(workspace()->toolBars()->button(QLatin1String(tool))->isEnabled()) << tool;
}

}  // namespace

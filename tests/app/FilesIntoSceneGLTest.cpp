// The real main window, built by the start-up code with a binary STL among
// its arguments, on a real display: the file, a drop, undo, a cancelled large
// load and the release of the meshes.
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoStartup.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMimeData>
#include <QPushButton>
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

bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class FilesIntoScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestEnvironment::hasGlDisplay())
            GTEST_SKIP() << "needs a display";
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        // Any prompt (inch, shrink, OpenGL) is answered No.
        OrvoMessageBox::setAnswerProvider([](OrvoMessageBox&) { return 3; });
        dir = TestEnvironment::makeTempDir(QStringLiteral("scene"));
    }

    void TearDown() override
    {
        OrvoMessageBox::setAnswerProvider({});
        if (window) {
            manager().removeInstances(manager().instanceRecordList());
            OrvoSceneInfoManager::instance()->clearDirty();
        }
        window.reset();
    }

    QString cube(const QString& name, float size)
    {
        return writeFile(dir, name, binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(size, size, size))));
    }

    OrvoMainWidget* workspace() const { return window->mainWidget(); }
    bool idle() const { return !workspace()->jobUiStates()->jobRunning(); }
    int models() const { return int(manager().instanceRecordList().size()); }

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

    QString dir;
    std::unique_ptr<OrvoMainWindow> window;
};

TEST_F(FilesIntoScene, ArgumentDropUndoCancelAndRelease)
{
    const QString first = cube(QStringLiteral("first.stl"), 20.0f);
    window = OrvoStartup::startMainWindow(nullptr, {first});
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the argument's model arrives";
    EXPECT_EQ(manager().instanceRecordList().first()->sourcePath, first);

    drop(cube(QStringLiteral("dropped.stl"), 30.0f));
    ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); })) << "the dropped model arrives";
    QUndoStack* stack = workspace()->undoStack();
    EXPECT_EQ(stack->count(), 2);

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

    workspace()->openFiles({cube(QStringLiteral("small.stl"), 10.0f)}, false);
    ASSERT_TRUE(waitFor([&] { return models() == 3 && idle(); })) << "a small load after the cancel";
    meshes << manager().instanceRecordList().last()->instance->getChild(0).toWeakRef();

    // Each undo removes one model.
    for (int expected = 2; expected >= 0; --expected) {
        stack->undo();
        EXPECT_EQ(models(), expected);
    }
    stack->clear();
    QCoreApplication::processEvents();
    for (const auto& mesh : meshes)
        EXPECT_TRUE(mesh.isNull()) << "no second owner keeps a mesh alive";
}

}  // namespace

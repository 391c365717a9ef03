// Generate in the real main window: the job on the worker thread in a context
// shared with the 3D view, its supports drawn, one Undo step, and Cancel from
// the progress bar.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "SupportShapes.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "supportedit/OrvoSupportManager.h"
#include "view/OrvoWorldView.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QUndoStack>

namespace {

using namespace MeshFileHelpers;

class GenerateSupportsInWindow : public MainWindowGLFixture
{
protected:
    void open(const IndexedMesh& mesh)
    {
        const QString file = writeFile(dir, QStringLiteral("model.stl"), binaryStl(mesh.facets()));
        window = OrvoStartup::startMainWindow(nullptr, {file});
        ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the model arrives";
        OrvoModelInstanceManager::instance().selectAllWithUndo();
        frame();
    }
    QPushButton* generateButton() const
    {
        return window->findChild<QPushButton*>(QStringLiteral("m_pBtnGenerateSupport"));
    }
    static int supportedModels() { return int(OrvoSupportManager::instance().supportGroups().size()); }
    bool generateReady() const { return generateButton()->isEnabled() && idle(); }
};

int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST_F(GenerateSupportsInWindow, GenerateDrawsSupportsAndOneUndoTakesThemAway)
{
    open(SupportShapes::tSlab(3, 10, 15, 3, 12));
    QUndoStack* undo = workspace()->undoStack();
    ASSERT_NE(undo, nullptr);
    const int index = undo->index();
    const QImage before = frame();
    QPushButton* generate = generateButton();
    ASSERT_NE(generate, nullptr);
    ASSERT_TRUE(generate->isEnabled());
    generate->click();
    ASSERT_TRUE(waitFor([&] { return supportedModels() == 1 && generateReady(); }, 120000));
    EXPECT_EQ(undo->index(), index + 1) << "one step for the run";
    const QImage with = frame();
    ASSERT_EQ(with.size(), before.size());
    const QRect whole = before.rect();
    EXPECT_GT(differingPixels(before, with, whole), 50) << "the supports are drawn";
    const QRect corner(0, 0, whole.width() / 10, whole.height() / 10);
    EXPECT_EQ(differingPixels(before, with, corner), 0);

    undo->undo();
    EXPECT_EQ(supportedModels(), 0);
    EXPECT_EQ(differingPixels(before, frame(), whole), 0) << "the frame without supports again";
    undo->redo();
    EXPECT_EQ(supportedModels(), 1);
    EXPECT_EQ(differingPixels(with, frame(), whole), 0);
    // The manager outlives the window: leave it without this run's supports.
    undo->undo();
}

TEST_F(GenerateSupportsInWindow, CancelFromTheProgressBarAddsNothingAndASecondRunWorks)
{
    IndexedMesh sphere = sphereMesh(120000, 15.0f);
    for (QVector3D& v : sphere.vertices)
        v += QVector3D(0, 0, 20);
    open(sphere);
    // Loading put it on the tray: lift it so that it needs supports.
    OrvoModelInstance* model = OrvoModelInstanceManager::instance().instanceRecordList()[0]->instance.data();
    model->setPosition(model->getPosition() + QVector3D(0, 0, 5));
    QUndoStack* undo = workspace()->undoStack();
    const int index = undo->index();
    OrvoProgressBar* bar = OrvoProgressBar::instance();
    ASSERT_NE(bar, nullptr);
    bool cancelled = false;
    const QMetaObject::Connection cancelling = QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) {
        if (!cancelled && v > 0 && v < 50) {
            cancelled = true;
            bar->calcelJob();
        }
    });
    generateButton()->click();
    ASSERT_TRUE(waitFor([&] { return cancelled && generateReady(); }, 120000));
    QObject::disconnect(cancelling);
    QTest::qWait(200);
    EXPECT_EQ(supportedModels(), 0) << "nothing of the cancelled run is kept";
    EXPECT_EQ(undo->index(), index);
    EXPECT_TRUE(generateButton()->isEnabled());

    generateButton()->click();
    ASSERT_TRUE(waitFor([&] { return supportedModels() == 1 && generateReady(); }, 120000));
    EXPECT_EQ(undo->index(), index + 1);
    undo->undo();
}

}  // namespace

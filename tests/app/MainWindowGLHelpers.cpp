/*
 * Gives the window tests their common ground: a clean start and end, pictures of the view, and
 * pointer input at scene points. SetUp leaves the window unset; a test has to create it before
 * using the accessors, which go through it without a null check. Coordinates run from scene to
 * widget pixel, and the hover event is then delivered at that pixel.
 */
#include "MainWindowGLHelpers.h"

#include "common/TestEnvironment.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoSceneInfoManager.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "view/OrvoWorldView.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

void MainWindowGLFixture::SetUp()
{
    if (!TestEnvironment::hasGlDisplay())
        GTEST_SKIP() << "needs a display";
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    // Any prompt (inch, shrink, OpenGL) is answered No.
    OrvoMessageBox::setAnswerProvider([](OrvoMessageBox&) { return 3; });
    dir = TestEnvironment::makeTempDir(QStringLiteral("window"));
}

void MainWindowGLFixture::TearDown()
{
    OrvoMessageBox::setAnswerProvider({});
    if (window) {
        OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
        // Hidden models are not in the visible list, so they are added to leave the shared manager
        // empty.
        manager.removeInstances(manager.instanceRecordList() + manager.hiddenRecords());
        OrvoSceneInfoManager::instance()->clearDirty();
    }
    window.reset();
}

OrvoMainWidget* MainWindowGLFixture::workspace() const
{
    return window->mainWidget();
}

bool MainWindowGLFixture::idle() const
{
    return !workspace()->jobUiStates()->jobRunning();
}

int MainWindowGLFixture::models() const
{
    return int(OrvoModelInstanceManager::instance().instanceRecordList().size());
}

QImage MainWindowGLFixture::frame()
{
    OrvoWorldView* view = workspace()->worldView();
    // The condition is never true, so this simply runs for the full 400 ms. The first picture is
    // dropped and the second returned, without alpha, so comparisons see colours only.
    waitFor([] { return false; }, 400);
    view->grabFramebuffer();
    return view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

OrvoWorldView* MainWindowGLFixture::view() const
{
    return workspace()->worldView();
}

QPoint MainWindowGLFixture::widgetPointOf(const QVector3D& scene) const
{
    const QVector3D w = view()->windowMatrix().map(scene);
    // Window y grows upwards and widget y downwards: at height 600, a y of 150.5 becomes 449.
    return QPoint(int(std::floor(w.x())), int(std::floor(float(view()->height()) - w.y())));
}

void MainWindowGLFixture::hoverAt(const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view()->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view(), &move);
}

void MainWindowGLFixture::recordBoxes(int answer)
{
    OrvoMessageBox::setAnswerProvider([this, answer](OrvoMessageBox& box) {
        QStringList texts;
        for (QLabel* label : box.findChildren<QLabel*>())
            texts << label->text();
        boxes << texts.join(QLatin1Char('|'));
        return answer;
    });
}

bool MainWindowGLFixture::waitFor(const std::function<bool()>& done, int ms)
{
    return TestEnvironment::waitFor(done, ms);
}


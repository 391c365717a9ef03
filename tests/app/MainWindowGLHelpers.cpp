#include "MainWindowGLHelpers.h"

#include "common/TestEnvironment.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoSceneInfoManager.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "view/OrvoWorldView.h"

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
    waitFor([] { return false; }, 400);
    view->grabFramebuffer();
    return view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

bool MainWindowGLFixture::waitFor(const std::function<bool()>& done, int ms)
{
    return TestEnvironment::waitFor(done, ms);
}


// A process that ends with models still in the scene (the user closed the
// window and did not save) ends cleanly, also when they are hidden: the
// models' GPU buffers are not freed after Qt itself is gone.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"

#include "app/OrvoStartup.h"
#include "instances/OrvoModelInstanceManager.h"
#include "common/TestEnvironment.h"
#include "common/TestProcess.h"

#include <gtest/gtest.h>

namespace {

using namespace MeshFileHelpers;

class ExitWithScene : public MainWindowGLFixture
{
};

// Run by the case below in a process of its own: its end is what is tested.
TEST_F(ExitWithScene, DISABLED_ChildDrawsAModelAndEndsWithItInTheScene)
{
    const QString cube =
        writeFile(dir, QStringLiteral("cube.stl"), binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(20, 20, 20))));
    window = OrvoStartup::startMainWindow(nullptr, {cube});
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the cube arrives";
    frame();  // the cube's buffers are made by drawing it
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    manager.hideInstances(manager.instanceRecordList());
    // The window goes as at the program's end; the scene stays where it is.
    window.reset();
}

TEST(ExitWithAScene, TheProcessEndsCleanlyWithADrawnModelStillInTheScene)
{
    if (!TestEnvironment::hasGlDisplay())
        GTEST_SKIP() << "needs a display";
    EXPECT_EQ(TestProcess::runChildTest(
                  QStringLiteral("ExitWithScene.DISABLED_ChildDrawsAModelAndEndsWithItInTheScene"), {}, 120000),
              0);
}

}  // namespace

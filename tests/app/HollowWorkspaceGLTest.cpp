// Hollowing from the hollow panel in the built workspace: the job runs on the
// worker thread, the new model takes the sphere's place in one undo step, and
// a model too thin for an interior is refused with a warning.
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "boolOperation/HollowIndexedMesh.h"
#include "boolOperation/OrvoHollowUI.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoCollectModelVisitor.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QUndoStack>

#include <memory>

namespace {

OrvoModelInstanceManager& hollowScene()
{
    return OrvoModelInstanceManager::instance();
}

// The shells of an instance's mesh, counted through shared edges.
std::size_t shellCountOf(OrvoModelInstance& instance)
{
    // Collects the instance's vertices and triangles and lets splitIntoParts separate them: 1 for
    // a plain sphere, 2 for a hollow one.
    OrvoCollectModelVisitor find;
    instance.accept(find);
    hollowing::IndexedMesh mesh;
    for (const QVector3D& v : *find.getModelData()->vertexArray())
        mesh.vertices.push_back({v.x(), v.y(), v.z()});
    const auto& idx = *find.getModelData()->indexArray();
    for (qsizetype t = 0; t + 2 < idx.size(); t += 3)
        mesh.faces.push_back({std::int32_t(idx[t]), std::int32_t(idx[t + 1]), std::int32_t(idx[t + 2])});
    return hollowing::splitIntoParts(mesh).size();
}

// Drives the panel in a window built directly, with one model in the scene per test. Boxes are
// answered without being displayed, and their texts are kept for the checks.
class HollowWorkspace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        // hollowAt waits for the panel to be visible, and a child widget is visible only once its
        // window is shown.
        window->show();
        workspace = window->mainWidget();
        dir = TestEnvironment::makeTempDir(QStringLiteral("hollow"));
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            QStringList texts;
            for (QLabel* label : box.findChildren<QLabel*>())
                texts << label->text();
            // All labels are joined, so the checks do not depend on which one holds the message.
            // The question about inches is answered with 0 and not recorded, which lets a test
            // demand an empty `boxes` after loading.
            const QString said = texts.join(QLatin1Char('|'));
            // The small cube stays in millimetres.
            if (said.contains(QLatin1String("inches")))
                return 0;
            boxes << said;
            return 1;
        });
    }

    void TearDown() override
    {
        // The provider is static and captures this fixture, so it must be gone before the fixture
        // is.
        OrvoMessageBox::setAnswerProvider({});
        // The scene belongs to the process, and load() in the next test expects to find exactly
        // one model.
        hollowScene().removeInstances(hollowScene().instanceRecordList());
        OrvoSceneInfoManager::instance()->clearDirty();
        window.reset();
    }

    // Needs an empty scene. The loaded model must end up selected, as the panel works on the
    // selection. A failed ASSERT leaves only this helper, not the test that called it.
    void load(const QString& name, const std::vector<MeshFileHelpers::Facet>& facets)
    {
        workspace->openFiles({MeshFileHelpers::writeFile(dir, name, MeshFileHelpers::binaryStl(facets))}, false);
        ASSERT_TRUE(TestEnvironment::waitFor([this] { return !workspace->jobUiStates()->jobRunning(); }, 60000));
        ASSERT_EQ(hollowScene().instanceRecordList().size(), 1);
        ASSERT_EQ(hollowScene().selectedRecords().size(), 1);
    }

    // Opens the hollow tool and presses Hollow at the thickness; true once the panel has closed.
    bool hollowAt(double thickness)
    {
        QPushButton* tool = workspace->findChild<QPushButton*>(QStringLiteral("LeftToolHollow"));
        OrvoHollowUI* panel = workspace->hollowPanel();
        if (!tool || !panel)
            return false;
        // Enabled by hand, so the click works whatever state the tool bar is in.
        tool->setEnabled(true);
        tool->click();
        if (!TestEnvironment::waitFor([panel] { return panel->isVisible(); }, 5000))
            return false;
        panel->findChild<QDoubleSpinBox*>(QStringLiteral("_hollowValue"))->setValue(thickness);
        QPushButton* apply = panel->findChild<QPushButton*>(QStringLiteral("_apply"));
        apply->click();
        // Read before any further wait, while the run cannot yet have been reported as finished.
        buttonOffWhileRunning = !apply->isEnabled();
        const bool ended = TestEnvironment::waitFor([panel] { return !panel->isVisible(); }, 120000);
        // The panel closes after a refusal as well, so true means that the run ended, not that a
        // hollow was made. The button has to be usable again by then.
        return ended && apply->isEnabled();
    }

    std::unique_ptr<OrvoMainWindow> window;
    OrvoMainWidget* workspace = nullptr;
    QString dir;
    QStringList boxes;
    bool buttonOffWhileRunning = false;
};

TEST_F(HollowWorkspace, SphereIsReplacedByItsHollowInOneUndoStep)
{
    load(QStringLiteral("sphere.stl"), MeshFileHelpers::sphereFacets(200000, 15.0f));
    const spOrvoModelInstance sphere = hollowScene().instanceRecordList().first()->instance;
    const QVector3D where = sphere->getPosition();
    const QString sourcePath = hollowScene().instanceRecordList().first()->sourcePath;
    // The baseline for the step count: removing the sphere and adding its hollow has to raise it
    // by one, not two.
    const int steps = workspace->undoStack()->count();
    ASSERT_TRUE(hollowAt(2.0));
    EXPECT_TRUE(buttonOffWhileRunning);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(hollowScene().instanceRecordList().size(), 1);
    const spOrvoModelInstance hollow = hollowScene().instanceRecordList().first()->instance;
    EXPECT_NE(hollow, sphere);
    EXPECT_EQ(hollowScene().instanceRecordList().first()->sourcePath, sourcePath);
    EXPECT_NEAR((hollow->getPosition() - where).length(), 0.0f, 1e-3f);
    // The outer surface and the cavity's surface, which share no edge.
    EXPECT_EQ(shellCountOf(*hollow), 2u);
    EXPECT_EQ(workspace->undoStack()->count(), steps + 1);

    workspace->undoStack()->undo();
    ASSERT_EQ(hollowScene().instanceRecordList().size(), 1);
    // The same instance returns, not a model loaded again.
    EXPECT_EQ(hollowScene().instanceRecordList().first()->instance, sphere);
    EXPECT_NEAR((sphere->getPosition() - where).length(), 0.0f, 1e-3f);
}

// Two walls of 3 mm need 6 mm, but the cube is only 4 mm wide, so nothing is left for an interior.
TEST_F(HollowWorkspace, CubeTooThinForItsWallIsRefusedAndLeftAsItWas)
{
    load(QStringLiteral("cube.stl"), MeshFileHelpers::cubeFacets(QVector3D(0, 0, 0), QVector3D(4, 4, 4)));
    const spOrvoModelInstance cube = hollowScene().instanceRecordList().first()->instance;
    const int steps = workspace->undoStack()->count();
    ASSERT_TRUE(hollowAt(3.0));
    // The warning may come after the panel has closed, so it gets a wait of its own.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !boxes.isEmpty(); }, 5000));
    // The warning has to name the thickness that was asked for.
    EXPECT_TRUE(boxes.first().contains(QLatin1String("3 mm"))) << boxes.first().toStdString();
    ASSERT_EQ(hollowScene().instanceRecordList().size(), 1);
    EXPECT_EQ(hollowScene().instanceRecordList().first()->instance, cube);
    // A refusal must not leave an empty undo step behind.
    EXPECT_EQ(workspace->undoStack()->count(), steps);
}

}  // namespace

// The repair panel: its buttons follow the selection, its request carries
// the hole size and check state, a second press waits for the end, and
// inverting twice gives the faces back.
#include "MeshFileHelpers.h"

#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoRepairModelWnd.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QUndoStack>

namespace {

// Runs the repair panel against the shared instance manager, with cubes placed in a fresh root
// group. Selections are made through the manager, and the panel turns them into button states when
// asked to update. Clicks on the panel's own buttons then either send a repair request, whose end
// the test announces by hand, or invert the selected mesh directly. The manager outlives each
// test, so the fixture must attach its stack and panel first and detach them afterwards.
class RepairPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager().setUndoStack(&stack);
        manager().setRootGroup(QSharedPointer<OrvoGroup>::create());
        manager().addUIDelegate(&panel);
        apply = panel.findChild<QPushButton*>(QStringLiteral("_apply"));
        invert = panel.findChild<QPushButton*>(QStringLiteral("btn_invert"));
        onlySmall = panel.findChild<QCheckBox*>(QStringLiteral("checkBox"));
        holeSize = panel.findChild<QDoubleSpinBox*>(QStringLiteral("holeDiam"));
        // A fatal failure in SetUp makes the framework skip the test body, so the tests use these
        // pointers without checking them again.
        ASSERT_TRUE(apply && invert && onlySmall && holeSize);
    }
    // Order matters: the selection and models go while the stack is still attached, then the stack
    // is emptied and detached. The stack and the panel are members of the fixture, so the manager
    // must let go of both before they are destroyed.
    void TearDown() override
    {
        manager().clearSelectionWithUndo();
        manager().deleteAllWithUndo();
        stack.clear();
        manager().setUndoStack(nullptr);
        manager().removeUIDelegate(&panel);
    }
    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }

    // Adds one cube with the given repair mark and leaves nothing selected, so each test picks its
    // own selection. The raw pointer returned does not own the model and is good only while
    // something else holds it, here until TearDown deletes the models.
    OrvoModelInstance* place(bool defective)
    {
        const MeshFileHelpers::IndexedMesh cube = MeshFileHelpers::cubeMesh();
        auto data = QSharedPointer<OrvoModelData>::create();
        data->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(cube.vertices));
        data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(cube.indices));
        // One normal per index, all along +z whatever the face, so a change of sign is easy to
        // read off the first entry.
        data->setNormalArray(QSharedPointer<OrvoModelData::NormalList>::create(cube.indices.size(), QVector3D(0, 0, 1)));
        auto instance = QSharedPointer<OrvoModelInstance>::create();
        instance->addChild(data);
        instance->setDefective(defective);
        auto record = spOrvoInstanceRecord::create();
        record->instance = instance;
        record->sourcePath = QStringLiteral("cube.stl");
        manager().addInstancesInPlace({record});
        manager().clearSelectionWithUndo();
        return instance.data();
    }

    QUndoStack stack;
    OrvoRepairModelWnd panel;
    QPushButton* apply = nullptr;
    QPushButton* invert = nullptr;
    QCheckBox* onlySmall = nullptr;
    QDoubleSpinBox* holeSize = nullptr;
};

TEST_F(RepairPanel, ButtonsFollowTheSelectionAndItsRepairMarks)
{
    const OrvoModelInstance* sound = place(false);
    OrvoModelInstance* broken = place(true);
    panel.updateButtonState();
    EXPECT_FALSE(invert->isEnabled()) << "nothing selected";
    EXPECT_FALSE(apply->isEnabled());
    manager().selectRecordsWithUndo({const_cast<OrvoModelInstance*>(sound)});
    panel.updateButtonState();
    EXPECT_TRUE(invert->isEnabled());
    EXPECT_FALSE(apply->isEnabled()) << "a sound model needs no repair";
    // One marked model in a mixed selection is enough to turn Repair on.
    manager().selectRecordsWithUndo({const_cast<OrvoModelInstance*>(sound), broken});
    panel.updateButtonState();
    EXPECT_TRUE(invert->isEnabled());
    EXPECT_TRUE(apply->isEnabled());
    panel.disablePanel();
    EXPECT_FALSE(invert->isEnabled());
    EXPECT_FALSE(apply->isEnabled());
}

// The request carries the hole size and the check state (0 or 2); the
// button stays off until the repair ends, so a second press asks nothing.
TEST_F(RepairPanel, RepairAsksOnceWithHoleSizeAndCheckState)
{
    manager().selectRecordsWithUndo({place(true)});
    panel.updateButtonState();
    panel.show();
    QSignalSpy asked(&panel, &OrvoRepairModelWnd::sigCGALRepairModel);
    QSignalSpy own(&panel, &OrvoRepairModelWnd::sigRepairModel);
    QSignalSpy ended(&panel, &OrvoRepairModelWnd::finishRepairModel);
    // isHidden reads the box's own hidden state, so it still answers correctly later, when the
    // whole panel is closed.
    EXPECT_TRUE(holeSize->isHidden());
    onlySmall->click();
    EXPECT_FALSE(holeSize->isHidden()) << "the size shows with the check";
    holeSize->setValue(3.5);
    apply->click();
    apply->click();
    // Calling the slot directly gets past the disabled button, which already swallows the second
    // click, so the panel itself must also refuse while a repair is pending.
    panel.applybtn_clicked();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_DOUBLE_EQ(asked.at(0).at(0).toDouble(), 3.5);
    EXPECT_EQ(asked.at(0).at(1).toInt(), int(Qt::Checked));
    EXPECT_EQ(own.count(), 0) << "Repair goes to the kernel repair";
    EXPECT_FALSE(apply->isEnabled());

    panel.onRepairModel_Finished();
    ASSERT_EQ(ended.count(), 1);
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_FALSE(panel.isVisible());

    onlySmall->click();
    EXPECT_TRUE(holeSize->isHidden());
    // A second request goes out only because the end of the first one cleared the pending state.
    apply->click();
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked.at(1).at(1).toInt(), int(Qt::Unchecked));
}

TEST_F(RepairPanel, InvertTwiceGivesTheFacesBack)
{
    OrvoModelInstance* model = place(false);
    manager().selectRecordsWithUndo({model});
    OrvoModelData* data = OrvoMeshInput::modelDataOf(*model);
    // This is a copy of the list, not the shared pointer, so it keeps the old order even if
    // inverting writes into the same array.
    const OrvoModelData::IndexList before = *data->indexArray();
    QSignalSpy redraw(&panel, &OrvoRepairModelWnd::updateWorldView);
    invert->click();
    EXPECT_NE(*data->indexArray(), before);
    // Inverting must negate the normals as well as reorder the indices: (0, 0, 1) becomes (0, 0,
    // -1), and the second press turns it back.
    EXPECT_EQ(data->normalArray()->first(), QVector3D(0, 0, -1));
    invert->click();
    EXPECT_EQ(*data->indexArray(), before);
    EXPECT_EQ(data->normalArray()->first(), QVector3D(0, 0, 1));
    EXPECT_EQ(redraw.count(), 2);
}

}  // namespace

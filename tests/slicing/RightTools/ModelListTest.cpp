// The job panel's model list driven by the real instance manager: rows,
// ticks, the row menu, selection both ways and the repair marker.
#include "JobPanelTestHelpers.h"

#include "InstancesTestHelpers.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/RightTools/OrvoModelItemWidget.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using namespace JobPanelTest;

// Drives the job panel's model list through the process-wide instance manager. The fixture
// attaches a panel and an undo stack to the manager, then adds three records, so row i, records[i]
// and instances[i] start as the same model. Tests change one side, manager or list, and watch the
// other: signal spies on the panel show what the list sends towards the scene, and a replaced menu
// runner inspects row menus. Since the manager outlives each test, teardown takes models, panel
// and stack out of it again. The last test checks a row widget by itself.
OrvoModelInstanceManager& manager()
{
    return OrvoModelInstanceManager::instance();
}

class ModelList : public ::testing::Test
{
protected:
    // The panel is attached before the records go in, so the rows come from the add itself.
    void SetUp() override
    {
        resetPrinterState();
        panel = makePanel();
        manager().setUndoStack(&stack);
        manager().setRightTools(panel.get());
        records = InstancesTest::makeRecords(3);
        manager().addInstancesWithUndo(records, false);
        for (const auto& record : records)
            instances << record->instance.data();
        list = panel->form()->listWidget;
    }
    // The models leave while panel and stack are still attached. The manager's pointers are then
    // cleared before the panel is destroyed, because the singleton lives on into the next test.
    void TearDown() override
    {
        RightTools::setMenuRunner({});
        manager().removeInstances(manager().instanceRecordList());
        manager().setRightTools(nullptr);
        manager().setUndoStack(nullptr);
        panel.reset();
        resetPrinterState();
    }
    // Null when the item's widget is of another class.
    OrvoModelItemWidget* row(int i) const
    {
        return qobject_cast<OrvoModelItemWidget*>(list->itemWidget(list->item(i)));
    }
    // Texts and enabled states of the menu a row opens.
    QList<QPair<QString, bool>> menuOf(int i)
    {
        QList<QPair<QString, bool>> entries;
        RightTools::setMenuRunner([&](QMenu& menu) {
            for (QAction* action : menu.actions())
                entries.append({action->text(), action->isEnabled()});
        });
        // The right press has to come first: procItemClicked() alone opens no menu, and `entries`
        // would come back empty.
        panel->procCheckBoxRightButtonPress();
        panel->procItemClicked(list->item(i));
        return entries;
    }

    QUndoStack stack;
    std::unique_ptr<RightTools> panel;
    OrvoInstanceRecordList records;
    // Borrowed from `records`, which keeps the instances alive after the manager has removed one,
    // so a removed model can still be looked up.
    QList<OrvoModelInstance*> instances;
    QListWidget* list = nullptr;
};

TEST_F(ModelList, RowsComeInOrderTickedAndGoWithTheirModel)
{
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(row(i), nullptr);
        EXPECT_TRUE(row(i)->isChecked());
        EXPECT_EQ(list->item(i)->sizeHint(), QSize(253, 30));
        // Checks the two directions of the link: model to list item here, row widget to list item
        // next.
        EXPECT_EQ(panel->modelItem(instances[i]), list->item(i));
        EXPECT_EQ(row(i)->listItem(), list->item(i));
    }
    // Removing a selected row sends nothing back to the scene.
    QSignalSpy select(panel.get(), &RightTools::selectOrNotSelectModelItem);
    list->item(1)->setSelected(true);
    // Drops what selecting the row has sent, so the count below covers the removal alone.
    select.clear();
    manager().removeInstances({records[1]});
    EXPECT_EQ(select.count(), 0);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(panel->modelItem(instances[1]), nullptr);
    EXPECT_EQ(panel->modelItem(instances[0]), list->item(0));
    // The rows close up: the third model moves from index 2 to 1.
    EXPECT_EQ(panel->modelItem(instances[2]), list->item(1));
}

TEST_F(ModelList, AnUntickSendsCodeOneForThatModelAlone)
{
    // Two rows are selected so that a request for the whole selection would differ from one for
    // the unticked model.
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    QSignalSpy operate(panel.get(), &RightTools::opereteModelInstances);
    // click() takes the user's path through the check box, so the change is reported.
    row(1)->checkBox()->click();
    ASSERT_EQ(operate.count(), 1);
    EXPECT_EQ(operate.first().at(0).value<QVector<OrvoModelInstance*>>(), QVector<OrvoModelInstance*>({instances[1]}));
    EXPECT_EQ(operate.first().at(1).toInt(), int(RightTools::Uncheck));
    EXPECT_EQ(panel->selectedInstancesForMenu(), QList<OrvoModelInstance*>({instances[1]}));

    // The scene hiding and showing the model ticks the row without a request.
    operate.clear();
    manager().hideInstancesWithUndo({instances[2]});
    EXPECT_FALSE(row(2)->isChecked());
    EXPECT_EQ(operate.count(), 0);
}

TEST_F(ModelList, TheRowMenuListsItsActionsInOrderAndOffersNothingForAHiddenModel)
{
    const QStringList order = {"To Platform", "Centered", "Duplicate", "Mirror X", "Mirror Y", "Mirror Z", "Delete"};
    const auto shown = menuOf(0);
    ASSERT_EQ(shown.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(shown[i].first, order[i]);
        EXPECT_TRUE(shown[i].second) << order[i].toStdString();
    }
    panel->setModelItemsVisible({instances[0]}, Qt::Unchecked);
    // Opens a new menu, so the entries follow the visibility just set.
    for (const auto& entry : menuOf(0))
        EXPECT_FALSE(entry.second) << entry.first.toStdString();
    // Without a right press first, a press opens no menu.
    bool opened = false;
    RightTools::setMenuRunner([&](QMenu&) { opened = true; });
    // The right press inside menuOf() has been used up by its own menu, so none is pending here.
    panel->procItemClicked(list->item(0));
    EXPECT_FALSE(opened);
}

TEST_F(ModelList, AMenuActionAppliesToTheScenesSelection)
{
    // Rows 0 and 2 are selected but the menu opens on row 0 alone; the request must carry both
    // models.
    manager().selectRecordsWithUndo({instances[0], instances[2]});
    QSignalSpy operate(panel.get(), &RightTools::opereteModelInstances);
    // The last entry is Delete, as the order in the previous test shows.
    RightTools::setMenuRunner([](QMenu& menu) { menu.actions().last()->trigger(); });
    panel->procCheckBoxRightButtonPress();
    panel->procItemClicked(list->item(0));
    ASSERT_EQ(operate.count(), 1);
    const auto sent = operate.first().at(0).value<QVector<OrvoModelInstance*>>();
    EXPECT_EQ(QList<OrvoModelInstance*>(sent.begin(), sent.end()), manager().selectedInstances());
    EXPECT_EQ(operate.first().at(1).toInt(), int(RightTools::Delete));
}

TEST_F(ModelList, SelectionInTheSceneIsMirroredAndNotSentBack)
{
    QSignalSpy select(panel.get(), &RightTools::selectOrNotSelectModelItem);
    manager().selectRecordsWithUndo({instances[1]});
    EXPECT_EQ(select.count(), 0);
    EXPECT_FALSE(list->item(0)->isSelected());
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_TRUE(row(1)->styleSheet().contains(QStringLiteral("rgb(101,101,101)")));

    // The user's selection in the list goes to the scene with code 9.
    list->item(2)->setSelected(true);
    // The number of signals is left open, so the last one is read.
    ASSERT_FALSE(select.isEmpty());
    const auto sent = select.last().at(0).value<QVector<OrvoModelInstance*>>();
    EXPECT_TRUE(sent.contains(instances[2]));
    EXPECT_EQ(select.last().at(1).toInt(), 9);
}

TEST_F(ModelList, SelectModelRowKeepsTheFirstSelectedRow)
{
    // Clears any selection left from the setup, so that row 1 is the first selected one.
    list->clearSelection();
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    panel->selectModelRow(0);
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_FALSE(list->item(2)->isSelected());
    // The current row and the selected row differ on purpose: 0 is current while 1 stays selected.
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(ModelList, RepairedModelsLoseTheirMarker)
{
    instances[0]->setDefective(true);
    // A new row starts with the marker. The refresh keeps it for the defective model and takes it
    // from the other.
    panel->refresh_NeedRetopo({instances[0], instances[1]});
    EXPECT_TRUE(row(0)->needsRepairShown());
    EXPECT_EQ(row(0)->repairMarker()->toolTip(), QStringLiteral("Needs Repair"));
    EXPECT_FALSE(row(1)->needsRepairShown());
}

TEST(ModelItemWidget, SetCheckedIsSilentAndTheBoxReportsItsItem)
{
    OrvoModelItemWidget row;
    EXPECT_TRUE(row.needsRepairShown()) << "a new row shows the marker";
    EXPECT_FALSE(row.repairMarker()->pixmap().isNull());
    QList<QPair<QListWidgetItem*, int>> changed;
    QObject::connect(&row, &OrvoModelItemWidget::StateChanged,
                     [&](QListWidgetItem* item, int state) { changed.append({item, state}); });
    row.procStateChanged(2);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first, nullptr) << "no item before setText";
    changed.clear();
    QListWidgetItem item;
    row.setText(QStringLiteral("part"), &item);
    // The first call changes the box and is reported, the second changes nothing: one entry in
    // total.
    row.setCheckedState(true);
    row.setCheckedState(true);
    EXPECT_EQ(changed.size(), 1) << "only a change is reported";
    // setChecked() changes the box without a report, unlike setCheckedState().
    row.setChecked(false);
    EXPECT_FALSE(row.isChecked());
    EXPECT_EQ(changed.size(), 1);
    // The box was just unticked silently, so the click ticks it and reports 2, which is
    // Qt::Checked.
    row.checkBox()->click();
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.last().first, &item);
    EXPECT_EQ(changed.last().second, 2);
}

}  // namespace

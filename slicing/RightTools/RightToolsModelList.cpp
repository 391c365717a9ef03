// The job panel's model list: one row per placed model, following the scene.
#include "slicing/RightTools/RightTools.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/OrvoSlicingLog.h"
#include "slicing/RightTools/OrvoModelItemWidget.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

namespace {

// One runner serves the whole program and is built on first use. setMenuRunner() writes through
// this reference and openRowMenu() reads it; while it is empty, the menu runs its own exec().
RightTools::MenuRunner& rowMenuRunner()
{
    static RightTools::MenuRunner runner;
    return runner;
}

const QSize ModelRowSize(253, 30);
constexpr int SelectCode = 9;
constexpr int MenuOffsetX = 50;
constexpr int MenuOffsetY = 26;

// Gives null for a null item, for an item with no widget and for a widget of another type, so
// callers have one pointer to test.
OrvoModelItemWidget* rowWidget(QListWidget* list, QListWidgetItem* item)
{
    return item ? qobject_cast<OrvoModelItemWidget*>(list->itemWidget(item)) : nullptr;
}

}  // namespace

void RightTools::setMenuRunner(MenuRunner runner)
{
    rowMenuRunner() = std::move(runner);
}

// UniqueConnection keeps repeated calls from stacking up handlers. Calls are not counted, so the
// first connect after several disconnects turns the handler back on.
void RightTools::connectListSelection()
{
    connect(ui->listWidget, &QListWidget::itemSelectionChanged, this, &RightTools::procSelectionChanged,
            Qt::UniqueConnection);
}

void RightTools::disconnectListSelection()
{
    disconnect(ui->listWidget, &QListWidget::itemSelectionChanged, this, &RightTools::procSelectionChanged);
}

// Searches the map by value, so the cost grows with the number of models. An item that is not in
// the map gives null.
OrvoModelInstance* RightTools::instanceOf(QListWidgetItem* item) const
{
    for (auto it = m_modelItems.cbegin(); it != m_modelItems.cend(); ++it)
        if (it.value() == item)
            return it.key();
    return nullptr;
}

void RightTools::addModelItem(const QString& name, OrvoModelInstance* instance)
{
    disconnectListSelection();
    auto* item = new QListWidgetItem;
    item->setSizeHint(ModelRowSize);
    ui->listWidget->addItem(item);
    auto* row = new OrvoModelItemWidget;
    row->setText(name, item);
    row->setCheckedState(true);
    row->setNeedsRepair(instance && instance->isDefective());
    ui->listWidget->setItemWidget(item, row);
    // The row's signals are connected only after its text, tick and repair mark are set, so
    // filling it in cannot reach procStateChanged().
    connect(row, &OrvoModelItemWidget::rightButtonPress, this, &RightTools::procCheckBoxRightButtonPress);
    connect(row, &OrvoModelItemWidget::StateChanged, this, &RightTools::procStateChanged);
    m_modelItems.insert(instance, item);
    connectListSelection();
}

void RightTools::removeModelItem(const QString& /*name*/, OrvoModelInstance* instance)
{
    QListWidgetItem* item = m_modelItems.value(instance, nullptr);
    if (!item)
        return;
    // Deselecting here must not be taken for the user's selection.
    disconnectListSelection();
    if (item->isSelected())
        item->setSelected(false);
    ui->listWidget->removeItemWidget(item);
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete ui->listWidget->takeItem(ui->listWidget->row(item));
    m_modelItems.remove(instance);
    connectListSelection();
}

void RightTools::setModelItemsVisible(const QList<OrvoModelInstance*>& instances, int checkState)
{
    disconnectListSelection();
    for (OrvoModelInstance* instance : instances)
        if (OrvoModelItemWidget* row = rowWidget(ui->listWidget, m_modelItems.value(instance, nullptr)))
            row->setChecked(checkState == Qt::Checked);
    connectListSelection();
}

// Carries a selection made elsewhere into the list. procSelectionChanged() is off meanwhile, so
// the change is not sent out again, and the row style it would have set is set here instead.
void RightTools::syncModelSelection(OrvoModelInstance* instance, bool selected)
{
    QListWidgetItem* item = m_modelItems.value(instance, nullptr);
    if (!item)
        return;
    disconnectListSelection();
    item->setSelected(selected);
    if (OrvoModelItemWidget* row = rowWidget(ui->listWidget, item)) {
        if (selected)
            row->setSelectedStyle();
        else
            row->setNormalStyle();
    }
    connectListSelection();
}

void RightTools::refresh_NeedRetopo(QList<OrvoModelInstance*> instances)
{
    for (OrvoModelInstance* instance : instances)
        if (OrvoModelItemWidget* row = rowWidget(ui->listWidget, m_modelItems.value(instance, nullptr)))
            row->setNeedsRepair(instance->isDefective());
}

void RightTools::selectModelRow(int index)
{
    // selectedItems() returns a list of its own, so deselecting inside the loop does not change
    // what is being walked. The selection handler is not switched off here and hears these
    // changes.
    QList<QListWidgetItem*> selected = ui->listWidget->selectedItems();
    for (QListWidgetItem* item : selected)
        item->setSelected(false);
    if (index >= 0 && index < selected.size()) {
        selected.at(index)->setSelected(true);
        ui->listWidget->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    } else if (index > selected.size() && !selected.isEmpty()) {
        selected.first()->setSelected(true);
        ui->listWidget->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    } else {
        ui->listWidget->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    }
}

// Resets the style of each row first and then marks the selected ones, so no record of the
// previous selection is needed.
void RightTools::procSelectionChanged()
{
    for (int i = 0; i < ui->listWidget->count(); ++i)
        if (OrvoModelItemWidget* row = rowWidget(ui->listWidget, ui->listWidget->item(i)))
            row->setNormalStyle();
    QVector<OrvoModelInstance*> instances;
    for (QListWidgetItem* item : ui->listWidget->selectedItems()) {
        if (OrvoModelItemWidget* row = rowWidget(ui->listWidget, item))
            row->setSelectedStyle();
        instances.append(instanceOf(item));
    }
    // Sends the whole selection, not the difference; an empty list means that nothing is selected.
    Q_EMIT selectOrNotSelectModelItem(instances, SelectCode);
}

// Acts on the row whose tick changed, even when others are selected. If that row is itself
// selected, it becomes the sole entry of m_selectedInstances.
void RightTools::procStateChanged(QListWidgetItem* item, int state)
{
    OrvoModelInstance* instance = instanceOf(item);
    if (item && item->isSelected())
        m_selectedInstances = {instance};
    Q_EMIT opereteModelInstances({instance}, state == Qt::Checked ? Check : Uncheck);
}

// Only notes that a menu is wanted. It opens in procItemClicked(), which is given the item that
// this slot does not receive.
void RightTools::procCheckBoxRightButtonPress()
{
    getSelectItems();
    m_contextMenuPending = true;
}

void RightTools::procItemClicked(QListWidgetItem* item)
{
    if (!m_contextMenuPending)
        return;
    // Cleared before the menu opens, since exec() runs its own event loop and a click handled
    // there must not open a second menu.
    m_contextMenuPending = false;
    openRowMenu(item);
}

void RightTools::procInstancesDelete()
{
    getSelectItems();
    qCDebug(lcSlicing) << "selectInstance" << m_selectedInstances.size();
    Q_EMIT opereteModelInstances(QVector<OrvoModelInstance*>(m_selectedInstances.begin(), m_selectedInstances.end()),
                                 Delete);
}

// The manager's selection is what counts here, not the list's; the log shows both sizes, so a
// mismatch can be seen.
void RightTools::getSelectItems()
{
    m_selectedInstances = OrvoModelInstanceManager::instance().selectedInstances();
    qCDebug(lcSlicing) << "RightTools::getSelectItems() of list size = " << ui->listWidget->selectedItems().size()
                       << m_selectedInstances.size();
}

void RightTools::openRowMenu(QListWidgetItem* item)
{
    OrvoModelItemWidget* row = rowWidget(ui->listWidget, item);
    if (!row)
        return;
    QMenu menu;
    const QPoint at = row->mapToGlobal(QPoint(0, 0));
    // For a row at screen position (1000, 200) with a height of 30, the menu is placed at (1050,
    // 256).
    menu.setGeometry(at.x() + MenuOffsetX, at.y() + row->height() + MenuOffsetY, 50, 20);
    auto* duplicate = new QAction(tr("Duplicate"), this);
    auto* remove = new QAction(tr("Delete"), this);
    auto* mirrorX = new QAction(tr("Mirror X"), this);
    auto* mirrorY = new QAction(tr("Mirror Y"), this);
    auto* mirrorZ = new QAction(tr("Mirror Z"), this);
    auto* toPlatform = new QAction(tr("To Platform"), this);
    auto* centered = new QAction(tr("Centered"), this);
    const QList<QAction*> actions = {toPlatform, centered, duplicate, mirrorX, mirrorY, mirrorZ, remove};
    for (QAction* action : actions) {
        action->setParent(&menu);  // they go with the menu
        // An unticked row still gets its menu, but with the actions greyed out.
        action->setEnabled(row->isChecked());
        menu.addAction(action);
    }
    connect(duplicate, &QAction::triggered, this, &RightTools::procInstancesCopy);
    connect(remove, &QAction::triggered, this, &RightTools::procInstancesDelete);
    connect(mirrorX, &QAction::triggered, this, &RightTools::procInstancesMirror_x);
    connect(mirrorY, &QAction::triggered, this, &RightTools::procInstancesMirror_y);
    connect(mirrorZ, &QAction::triggered, this, &RightTools::procInstancesMirror_z);
    connect(toPlatform, &QAction::triggered, this, &RightTools::procInstancesToPlatform);
    connect(centered, &QAction::triggered, this, &RightTools::procInstancesCentered);
    // The menu lives on this stack frame and takes its actions with it, so a runner has to be done
    // with it before returning.
    if (MenuRunner& runner = rowMenuRunner())
        runner(menu);
    else
        menu.exec();
}

/*
 * Gives the editor windows their look, their list and their message boxes. A derived form calls
 * setUpWindow and the add methods first, because addList creates the list that the item methods
 * work on. An item carries its visible text and, under kStoredNameRole, the last accepted name.
 * When an in-place edit closes, renamedItem compares the two and the form answers with
 * refuseRename or acceptRename. Selection made from code goes out through the same itemClicked
 * signal as a mouse click, so one handler serves both.
 */
#include "printer/OrvoPrinterEditForm.h"

#include "core/OrvoMessageBox.h"
#include "printer/OrvoPrinterConfigManager.h"

#include <QAbstractItemDelegate>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The name an item was built with or last renamed to.
constexpr int kStoredNameRole = Qt::UserRole + 1;

const char* const kWindowStyle = "color: #A6A6A6;\nbackground-color: rgb(51, 51, 51);\nborder:0px;";
const char* const kTitleStyle =
    "QLabel{margin:10px;font: bold 22px \"Calibri\";color:#00A3E0;background-color:rgb(64,64,64);}";
const char* const kCloseStyle = "QPushButton{border-image:url(:/image/msb_close.png);}"
                                "QPushButton:hover{border-image:url(:/image/msb_close_hover.png);}";

}  // namespace

// The store is kept as a plain pointer and is not deleted here, so a store passed in must outlive
// the form.
OrvoPrinterEditForm::OrvoPrinterEditForm(QWidget* parent, OrvoPrinterConfigManager* store)
    : QWidget(parent), m_store(store ? store : OrvoPrinterConfigManager::instance())
{
}

void OrvoPrinterEditForm::setUpWindow(int width, int height)
{
    // Without a system frame there is no title bar to drag, which is why the mouse handlers below
    // move the window.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(width, height);
    setStyleSheet(QString::fromLatin1(kWindowStyle));
    // Qt applies a changed modality only when the window is next shown, so this belongs in the
    // set-up.
    setWindowModality(Qt::ApplicationModal);
}

QLabel* OrvoPrinterEditForm::addTitle(const QString& objectName, const QRect& geometry)
{
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    label->setStyleSheet(QString::fromLatin1(kTitleStyle));
    return label;
}

QPushButton* OrvoPrinterEditForm::addCloseButton(const QRect& geometry)
{
    auto* button = new QPushButton(this);
    // A derived form that calls connectSlotsByName gets its on_btn_close_clicked slot connected
    // through this exact name.
    button->setObjectName(QStringLiteral("btn_close"));
    button->setGeometry(geometry);
    button->setFlat(true);
    button->setStyleSheet(QString::fromLatin1(kCloseStyle));
    return button;
}

// Call it once and before any item method: those use m_list without a null check. Only the press
// handler allows for a missing list.
QListWidget* OrvoPrinterEditForm::addList(const QString& objectName, const QRect& geometry)
{
    m_list = new QListWidget(this);
    m_list->setObjectName(objectName);
    m_list->setGeometry(geometry);
    m_list->setFont(QFont(QStringLiteral("Calibri")));
    m_list->setCursor(Qt::PointingHandCursor);
    // Right-to-left layout puts an item's icon on the right of its text. It also mirrors
    // AlignLeft, so callers add Qt::AlignAbsolute to keep text on the left.
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows stay in the order they were appended; clickLastItem and lastItemNamed depend on that
    // order.
    m_list->setSortingEnabled(false);
    m_list->setFocusPolicy(Qt::ClickFocus);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setStyleSheet(QStringLiteral("QListWidget{color:rgb(166,166,166);background-color:rgb(64,64,64);}"));
    return m_list;
}

QString OrvoPrinterEditForm::textButtonStyle()
{
    return QStringLiteral(
        "QPushButton{min-width:65px;max-width:200px;min-height:32px;max-height:32px;color:#FFFFFF;"
        "font: bold 16px \"Calibri\";background-color:#00A3E0;border-radius:2px;}"
        "QPushButton:hover{background-color:#5CCEF9;}"
        "QPushButton:pressed{background-color:#0096CF;}"
        "QPushButton:disabled{color:#A6A6A6;background-color:#595959;}"
        "QPushButton:checked{color:#A6A6A6;background-color:#0096CF;border-style:inset;border-width:1px;}");
}

QPushButton* OrvoPrinterEditForm::addTextButton(QWidget* parent, const QString& objectName, const QRect& geometry)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    button->setStyleSheet(textButtonStyle());
    return button;
}

QListWidgetItem* OrvoPrinterEditForm::appendItem(const QString& name, Qt::Alignment alignment)
{
    // Constructing the item with the list as parent appends it as the last row and gives the list
    // ownership.
    auto* item = new QListWidgetItem(name, m_list);
    item->setTextAlignment(alignment);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setStoredName(item, name);
    return item;
}

void OrvoPrinterEditForm::clearList()
{
    m_list->clear();
}

// Scans to the end instead of stopping at the first match, so of two rows with the same text the
// lower one is returned.
QListWidgetItem* OrvoPrinterEditForm::lastItemNamed(const QString& name) const
{
    QListWidgetItem* found = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == name)
            found = m_list->item(i);
    }
    return found;
}

QListWidgetItem* OrvoPrinterEditForm::editedItem(const QWidget* editor, QString& oldName) const
{
    // The editor is a child of the list's viewport, so its geometry is already in the coordinates
    // itemAt expects. The current item is the fallback when there is no editor or no row under its
    // centre.
    QListWidgetItem* item = editor ? m_list->itemAt(editor->geometry().center()) : nullptr;
    if (!item)
        item = m_list->currentItem();
    // With no item at all, oldName is left as the caller had it.
    if (item)
        oldName = item->data(kStoredNameRole).toString();
    return item;
}

void OrvoPrinterEditForm::setStoredName(QListWidgetItem* item, const QString& name)
{
    item->setData(kStoredNameRole, name);
}

QListWidgetItem* OrvoPrinterEditForm::renamedItem(const QWidget* editor)
{
    QListWidgetItem* item = editedItem(editor, m_oldName);
    if (!item)
        return nullptr;
    // Only the comparison uses the trimmed text. With "Resin A" stored, an edit to "Resin A "
    // counts as unchanged and the item gets "Resin A" back. A blank edit gives an empty m_newName
    // and is returned as a change, so the caller has to reject it.
    m_newName = item->text().trimmed();
    if (m_newName != m_oldName)
        return item;
    item->setText(m_oldName);
    return nullptr;
}

void OrvoPrinterEditForm::refuseRename(QListWidgetItem* item, const QString& title, const QString& text,
                                       const QString& button)
{
    // Relies on m_oldName from the preceding renamedItem call, and restores the text before the
    // box appears.
    item->setText(m_oldName);
    warn(title, text, button);
}

void OrvoPrinterEditForm::acceptRename(QListWidgetItem* item)
{
    item->setText(m_newName);
    // The stored name has to follow the text, or the next rename would start from an outdated old
    // name.
    setStoredName(item, m_newName);
}

QListWidgetItem* OrvoPrinterEditForm::itemToDelete(const QString& title, const QString& lastOne,
                                                   const QString& button)
{
    QListWidgetItem* item = m_list->currentItem();
    // The count is checked only when an item is current, so no warning appears when there is
    // nothing to delete.
    if (item && m_list->count() == 1) {
        warn(title, lastOne, button);
        return nullptr;
    }
    return item;
}

bool OrvoPrinterEditForm::clickLastItem()
{
    // For an empty list this asks for row -1, for which QListWidget returns null.
    QListWidgetItem* last = m_list->item(m_list->count() - 1);
    if (!last)
        return false;
    m_list->setCurrentItem(last);
    clickItem(last);
    return true;
}

void OrvoPrinterEditForm::clickItem(QListWidgetItem* item)
{
    // Handlers connected directly run inside this emit, and the item is used again afterwards, so
    // a click handler must not delete it or rebuild the list.
    Q_EMIT m_list->itemClicked(item);
    item->setSelected(true);
}

// Callers read a result of 1 as the first button and 2 as the second, and take other values as a
// refusal.
int OrvoPrinterEditForm::ask(const QString& title, const QString& text, const QString& first,
                             const QString& second) const
{
    return OrvoMessageBox::showChoice(parentWidget(), title, text, first, second);
}

void OrvoPrinterEditForm::warn(const QString& title, const QString& text, const QString& button) const
{
    OrvoMessageBox::showWarning(parentWidget(), title, text, button);
}

void OrvoPrinterEditForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // Keeps the distance from the window's corner to the cursor. Pressing at (500, 300) on a
    // window at (400, 250) stores (100, 50); moving the cursor to (520, 310) then puts the window
    // at (420, 260).
    m_dragOffset = event->globalPosition().toPoint() - pos();
    if (m_list)
        m_list->clearFocus();
    event->accept();
}

void OrvoPrinterEditForm::mouseMoveEvent(QMouseEvent* event)
{
    // The comparison is exact, so the window stops following while a second button is held down
    // with the left one.
    if (m_dragging && event->buttons() == Qt::LeftButton) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void OrvoPrinterEditForm::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

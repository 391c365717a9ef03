#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class OrvoPrinterConfigManager;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// What the profile and manufacturer editor windows share: the printer model,
// serial and manufacturer the job panel sets, a frameless application-modal
// window dragged by its background, a list whose items are renamed in place,
// and the boxes they ask and warn with. Every change goes at once into the
// user's printer configuration through the store.
class OrvoPrinterEditForm : public QWidget
{
    Q_OBJECT
public:
    // A null store means the process-wide one.
    explicit OrvoPrinterEditForm(QWidget* parent = nullptr, OrvoPrinterConfigManager* store = nullptr);

    void setDeviceType(const QString& type) { m_printerType = type; }
    void setPrinterSn(const QString& sn) { m_printerSn = sn; }
    void setCompanyName(const QString& name) { m_company = name; }
    // The entry to select whenever the list is rebuilt.
    void setSelectName(const QString& name) { m_selectName = name; }
    void setProfileName(const QString& name) { setSelectName(name); }
    QString deviceType() const { return m_printerType; }
    QString printerSn() const { return m_printerSn; }
    QString companyName() const { return m_company; }
    QString selectName() const { return m_selectName; }
    QString profileName() const { return m_selectName; }

    QListWidget* listWidget() const { return m_list; }

protected:
    // The window's shared look and parts; the list is the one renamed in place.
    void setUpWindow(int width, int height);
    QLabel* addTitle(const QString& objectName, const QRect& geometry);
    QPushButton* addCloseButton(const QRect& geometry);
    QListWidget* addList(const QString& objectName, const QRect& geometry);
    static QPushButton* addTextButton(QWidget* parent, const QString& objectName, const QRect& geometry);
    static QString textButtonStyle();

    // Appends an item carrying the name it was built with.
    QListWidgetItem* appendItem(const QString& name, Qt::Alignment alignment);
    // Deletes every item.
    void clearList();
    // The last item whose text is the name; null when none.
    QListWidgetItem* lastItemNamed(const QString& name) const;
    // The item whose in-place edit just closed, and the name it had before.
    // A rename started with the edit key has no double click before it, so
    // both come from the closed editor's item.
    QListWidgetItem* editedItem(const QWidget* editor, QString& oldName) const;
    static void setStoredName(QListWidgetItem* item, const QString& name);
    // The item of a closed in-place edit whose trimmed text differs from the
    // name it had, with m_oldName and m_newName set; null otherwise (an
    // unchanged text is put back).
    QListWidgetItem* renamedItem(const QWidget* editor);
    // Puts the old name back on the item and warns.
    void refuseRename(QListWidgetItem* item, const QString& title, const QString& text, const QString& button);
    // The item shows and keeps the new name.
    void acceptRename(QListWidgetItem* item);
    // The current item when Delete may remove it: null without one, and null
    // after the warning when it is the only one.
    QListWidgetItem* itemToDelete(const QString& title, const QString& lastOne, const QString& button);
    // Makes the last item current and clicks it; false when the list is empty.
    bool clickLastItem();
    // Emits the list's click for the item and selects it.
    void clickItem(QListWidgetItem* item);

    int ask(const QString& title, const QString& text, const QString& first, const QString& second) const;
    void warn(const QString& title, const QString& text, const QString& button) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    OrvoPrinterConfigManager* m_store = nullptr;
    QString m_printerType;
    QString m_printerSn;
    QString m_company;
    QString m_selectName;
    QString m_oldName;
    QString m_newName;
    bool m_listRebuilt = true;

private:
    QListWidget* m_list = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

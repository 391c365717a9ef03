/*
 * Lets the user add, rename, delete and import the manufacturers of one printer, which
 * m_printerType and m_printerSn select in the store. New, delete and import change the store first
 * and the list afterwards, while a rename is typed into the list and then accepted or refused.
 * After a successful change m_companies is read again and editCompanyFinished is emitted. The list
 * is drawn from m_companies, so updateCurrentCompany has to run before refreshCompanyList.
 */
#include "printer/OrvoCompanyEditForm.h"

#include "core/OrvoOpenDialog.h"
#include "printer/OrvoPrinterConfigManager.h"

#include <QAbstractItemDelegate>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>

namespace {

const Qt::Alignment kItemAlignment = Qt::AlignLeft | Qt::AlignAbsolute;

}  // namespace

OrvoCompanyEditForm::OrvoCompanyEditForm(QWidget* parent, OrvoPrinterConfigManager* store)
    : OrvoPrinterEditForm(parent, store)
{
    // This comes first because the connections below need the list and the button it creates.
    setupUi();
    translateTexts();
    QListWidget* list = listWidget();
    list->setMouseTracking(false);
    // closeEditor is emitted when an inline edit ends, whether it was committed or cancelled, so
    // editFinishSlot has to sort out which edits count.
    connect(list->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget* editor) { editFinishSlot(editor); });
    connect(list, &QListWidget::itemClicked, this, &OrvoCompanyEditForm::onItemClickedSlot);
    // Delete acts on the manufacturer current in the list when it is pressed.
    connect(m_btnRemove, &QPushButton::pressed, this, &OrvoCompanyEditForm::deleteCurrent);
}

void OrvoCompanyEditForm::setupUi()
{
    setObjectName(QStringLiteral("OrvoCompanyEditForm"));
    setUpWindow(315, 633);
    m_title = addTitle(QStringLiteral("CompanySettings"), QRect(0, 0, 926, 51));
    addCloseButton(QRect(290, 20, 16, 16));
    addList(QStringLiteral("listWidget_companys"), QRect(10, 60, 321, 521));
    m_btnNew = addTextButton(this, QStringLiteral("btn_new"), QRect(20, 590, 75, 32));
    m_btnRemove = addTextButton(this, QStringLiteral("btn_remove"), QRect(120, 590, 75, 32));
    m_btnImport = addTextButton(this, QStringLiteral("btn_import"), QRect(220, 590, 75, 32));
    retranslateUi();
    // Connects the on_<object>_<signal> slots by object name, so the children must already exist
    // and renaming one silently cuts its slot off.
    QMetaObject::connectSlotsByName(this);
}

void OrvoCompanyEditForm::retranslateUi()
{
    setWindowTitle(tr("Profile Settings"));
    m_title->setText(tr("Manufacturer Settings"));
    m_btnNew->setText(tr("New"));
    m_btnRemove->setText(tr("Delete"));
    m_btnImport->setText(tr("Import"));
}

void OrvoCompanyEditForm::translateTexts()
{
    // tr() translates at the moment of the call; these stored texts keep the old language until
    // retranslate() fills them again.
    m_texts.warning = tr("Warning");
    m_texts.ok = tr("OK");
    m_texts.open = tr("Open");
    m_texts.filter = tr("Config file (*.ocfg)");
    m_texts.lastOne = tr("The Manufacturer cannot be deleted. At least one Manufacturer is required.");
    m_texts.invalidName = tr("The Manufacturer name is not valid.");
    m_texts.noManufacturer =
        tr("The imported profile does not contain any manufacturer,please import it in Profile Settings.");
}

void OrvoCompanyEditForm::retranslate()
{
    translateTexts();
    retranslateUi();
}

void OrvoCompanyEditForm::updateContents()
{
    updateCurrentCompany();
    refreshCompanyList();
}

void OrvoCompanyEditForm::updateCurrentCompany()
{
    m_companies.clear();
    // Reloading first picks up changes made outside this form. A printer type the user does not
    // have leaves m_companies empty.
    m_store->reload();
    if (m_store->hasUserDeviceType(m_printerType))
        m_companies = m_store->getPrinterPropertyBySn(m_printerType, m_printerSn).companies;
}

void OrvoCompanyEditForm::refreshCompanyList()
{
    m_listRebuilt = true;
    clearList();
    for (const CompanyEntry& c : m_companies)
        appendItem(c.name, kItemAlignment);
    // When no row carries m_selectName, nothing is selected or clicked.
    if (QListWidgetItem* selected = lastItemNamed(m_selectName)) {
        listWidget()->setCurrentItem(selected);
        clickItem(selected);
    }
}

void OrvoCompanyEditForm::onItemClickedSlot(QListWidgetItem* item)
{
    if (!item)
        return;
    Q_EMIT editCompanyFinished(item->text());
    m_listRebuilt = false;
}

void OrvoCompanyEditForm::on_listWidget_companys_itemDoubleClicked(QListWidgetItem* item)
{
    // The old name has to be kept before editing starts, because the item's text changes with the
    // edit and updateCompany needs both names.
    if (item)
        m_oldName = item->text();
}

void OrvoCompanyEditForm::editFinishSlot(QWidget* editor)
{
    QListWidgetItem* item = renamedItem(editor);
    if (!item)
        return;
    CompanyEntry existing;
    const bool taken = m_store->findCompany(m_printerType, m_printerSn, m_newName, existing);
    // The order matters: the empty test guards at(0), and updateCompany stands last so that the
    // store is written only for a name that passed the other tests. "3D Works" is refused for its
    // leading digit, "Works 3D" is not.
    if (taken || m_newName.isEmpty() || m_newName.at(0).isDigit() ||
        !m_store->updateCompany(m_printerType, m_printerSn, m_oldName, m_newName)) {
        refuseRename(item, m_texts.warning, m_texts.invalidName, m_texts.ok);
        return;
    }
    acceptRename(item);
    // Only m_companies is read again; the row already exists, so the list is not rebuilt.
    updateCurrentCompany();
    Q_EMIT editCompanyFinished(m_newName);
}

void OrvoCompanyEditForm::on_btn_new_clicked()
{
    listWidget()->clearSelection();
    const QString name = m_store->uniqueCompanyName(m_printerType, m_printerSn, tr("New Manufacturer"));
    // Leaving here keeps the list free of a row that the store did not take.
    if (name.isEmpty() || !m_store->addCompany(m_printerType, m_printerSn, name))
        return;
    updateCurrentCompany();
    Q_EMIT editCompanyFinished(name);
    QListWidgetItem* item = appendItem(name, kItemAlignment);
    listWidget()->setCurrentItem(item);
    item->setSelected(true);
}

void OrvoCompanyEditForm::deleteCurrent()
{
    QListWidgetItem* item = itemToDelete(m_texts.warning, m_texts.lastOne, m_texts.ok);
    if (!item)
        return;
    listWidget()->clearSelection();
    // Copied because the name is still needed for the store and the signal, and the item is
    // deleted below.
    const QString name = item->text();
    if (!m_store->deleteCompany(m_printerType, m_printerSn, name))
        return;
    updateCurrentCompany();
    // Here the signal carries the name that has just gone, so a receiver cannot assume that the
    // manufacturer still exists.
    Q_EMIT editCompanyFinished(name);
    // Deleting the item also takes its row out of the list, so that clickLastItem then chooses
    // among the remaining rows.
    delete item;
    clickLastItem();
}

void OrvoCompanyEditForm::on_btn_import_clicked()
{
    const QList<QUrl> chosen = OrvoOpenDialog::ask(this, m_texts.open, m_texts.filter);
    if (chosen.isEmpty())
        return;
    // Only the first chosen file is imported.
    const QString path = chosen.first().toLocalFile();
    listWidget()->clearSelection();
    const ProfileImportResult r =
        m_store->importProfiles(path, m_printerType, m_printerSn, m_company, ProfileImportMode::Skip);
    if (r.kind == ProfileImportResult::Kind::Failed) {
        warn(m_texts.warning, m_texts.noManufacturer + QStringLiteral("\n\n") + path + QStringLiteral(": ") + r.reason,
             m_texts.ok);
        return;
    }
    // An import can change more than one entry, so the whole list is rebuilt, and the signal
    // carries an empty name instead of a particular manufacturer.
    updateCurrentCompany();
    refreshCompanyList();
    Q_EMIT editCompanyFinished(QString());
}

void OrvoCompanyEditForm::on_btn_close_clicked()
{
    // The form is kept with its contents and can be shown again; updateContents brings it up to
    // date.
    hide();
}

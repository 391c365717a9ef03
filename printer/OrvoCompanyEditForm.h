#pragma once

#include "printer/CompanyEntry.h"
#include "printer/OrvoPrinterEditForm.h"

#include <QList>

class QAbstractItemDelegate;

// The manufacturer editor: the manufacturers of one printer with New,
// Delete, in-place rename and Import of a manufacturer exchange file into
// the printer. Each change is announced with editCompanyFinished.
class OrvoCompanyEditForm : public OrvoPrinterEditForm
{
    Q_OBJECT
public:
    explicit OrvoCompanyEditForm(QWidget* parent = nullptr, OrvoPrinterConfigManager* store = nullptr);

    // Re-reads the printer's manufacturers and rebuilds the list.
    void updateContents();
    QList<CompanyEntry> companies() const { return m_companies; }

    QPushButton* newButton() const { return m_btnNew; }
    QPushButton* removeButton() const { return m_btnRemove; }
    QPushButton* importButton() const { return m_btnImport; }

public Q_SLOTS:
    void retranslate();
    void onItemClickedSlot(QListWidgetItem* item);
    void on_listWidget_companys_itemDoubleClicked(QListWidgetItem* item);
    void editFinishSlot(QWidget* editor);
    void on_btn_new_clicked();
    void on_btn_import_clicked();
    void on_btn_close_clicked();
    void deleteCurrent();

Q_SIGNALS:
    void editCompanyFinished(const QString& name);

private:
    void setupUi();
    void retranslateUi();
    void translateTexts();
    void updateCurrentCompany();
    void refreshCompanyList();

    QList<CompanyEntry> m_companies;
    QLabel* m_title = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QPushButton* m_btnImport = nullptr;

    struct Texts
    {
        QString warning, ok, open, filter, lastOne, invalidName, noManufacturer;
    } m_texts;
};

#pragma once

#include "printer/OrvoPrinterEditForm.h"

// The company editor window as the job panel drives it: it is told the
// device type, printer serial, manufacturer and company, refreshed and shown,
// and reports a save by its signals.
class OrvoCompanyEditForm : public OrvoPrinterEditForm
{
    Q_OBJECT
public:
    explicit OrvoCompanyEditForm(QWidget* parent = nullptr);

public Q_SLOTS:
    void retranslateUi();

Q_SIGNALS:
    void editCompanyFinished(const QString& name);
    void editProfileFinishedNew(const QString& name);
};

#pragma once

#include "printer/OrvoPrinterEditForm.h"

// The profile editor window as the job panel drives it: it is told the
// device type, printer serial, manufacturer and profile, refreshed and shown,
// and reports a save by its signals.
class OrvoProfileEditForm : public OrvoPrinterEditForm
{
    Q_OBJECT
public:
    explicit OrvoProfileEditForm(QWidget* parent = nullptr);

public Q_SLOTS:
    void retranslateUi();

Q_SIGNALS:
    void editProfileFinished(const QString& name);
    void editProfileFinishedNew(const QString& name);
};

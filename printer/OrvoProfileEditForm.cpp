#include "printer/OrvoProfileEditForm.h"

OrvoProfileEditForm::OrvoProfileEditForm(QWidget* parent) : OrvoPrinterEditForm(parent)
{
    retranslateUi();
}

void OrvoProfileEditForm::retranslateUi()
{
    setWindowTitle(tr("Profile Settings"));
}

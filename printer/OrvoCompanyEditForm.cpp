#include "printer/OrvoCompanyEditForm.h"

OrvoCompanyEditForm::OrvoCompanyEditForm(QWidget* parent) : OrvoPrinterEditForm(parent)
{
    retranslateUi();
}

void OrvoCompanyEditForm::retranslateUi()
{
    setWindowTitle(tr("Company Settings"));
}

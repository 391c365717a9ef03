#include "printer/OrvoCompanyEditForm.h"

OrvoCompanyEditForm::OrvoCompanyEditForm(QWidget* parent) : QWidget(parent)
{
    retranslateUi();
}

void OrvoCompanyEditForm::updateContents()
{
    ++m_updates;
}

void OrvoCompanyEditForm::retranslateUi()
{
    setWindowTitle(tr("Company Settings"));
}

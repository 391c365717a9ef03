#include "printer/OrvoProfileEditForm.h"

OrvoProfileEditForm::OrvoProfileEditForm(QWidget* parent) : QWidget(parent)
{
    retranslateUi();
}

void OrvoProfileEditForm::updateContents()
{
    ++m_updates;
}

void OrvoProfileEditForm::retranslateUi()
{
    setWindowTitle(tr("Profile Settings"));
}

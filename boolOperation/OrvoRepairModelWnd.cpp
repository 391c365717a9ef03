#include "boolOperation/OrvoRepairModelWnd.h"

OrvoRepairModelWnd::OrvoRepairModelWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RepairModel"));
}

void OrvoRepairModelWnd::updateButtonState() {}

void OrvoRepairModelWnd::retranslateUi() {}

void OrvoRepairModelWnd::onRepairModel_Finished()
{
    Q_EMIT finishRepairModel(true);
    hide();
}

#include "boolOperation/OrvoHollowUI.h"

OrvoHollowUI::OrvoHollowUI(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HollowUI"));
}

void OrvoHollowUI::retranslateUi() {}

void OrvoHollowUI::on_hollow_finished()
{
    Q_EMIT finishHollow(true);
    hide();
}

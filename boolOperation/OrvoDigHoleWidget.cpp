#include "boolOperation/OrvoDigHoleWidget.h"

OrvoDigHoleWidget::OrvoDigHoleWidget(QWidget* parent) : QWidget(parent)
{
    connect(this, &OrvoDigHoleWidget::sig_depth_changed, this, [this](double depth) { m_depth = depth; });
}

void OrvoDigHoleWidget::retranslateUi() {}

#include "boolOperation/OrvoSpliteView.h"

OrvoSpliteView::OrvoSpliteView(QWidget* parent) : QWidget(parent)
{
}

void OrvoSpliteView::resetValues()
{
    m_planePosition = QVector3D();
}

void OrvoSpliteView::retranslateUi() {}

void OrvoSpliteView::onSetClipPlane(bool set)
{
    Q_EMIT clipPlaneSet(set);
}

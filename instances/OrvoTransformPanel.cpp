/*
 * Sets up the shared side panel base: named, sized and hidden until something shows it.
 */
#include "instances/OrvoTransformPanel.h"

OrvoTransformPanel::OrvoTransformPanel(QWidget* parent, const QString& objectName, QSize size)
    : OrvoFrameWidget(parent)
{
    setObjectName(objectName);
    resize(size);
    hide();
}

OrvoTransformPanel::~OrvoTransformPanel() = default;

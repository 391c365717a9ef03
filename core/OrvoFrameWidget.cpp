/*
 * Passes the parent through to OrvoWidget and adds no state.
 */
#include "core/OrvoFrameWidget.h"

OrvoFrameWidget::OrvoFrameWidget(QWidget* parent)
    : OrvoWidget(parent)
{
}

OrvoFrameWidget::~OrvoFrameWidget() = default;

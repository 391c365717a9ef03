#pragma once

#include "core/OrvoWidget.h"

// Common base of the workspace's tool panels.
class OrvoFrameWidget : public OrvoWidget
{
    Q_OBJECT
public:
    explicit OrvoFrameWidget(QWidget* parent = nullptr);
    ~OrvoFrameWidget() override;
};

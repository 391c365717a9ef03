#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

// Common base of the side panels that edit the selection: a tool panel that
// the instance manager enables, disables and fills through its delegate part.
class OrvoTransformPanel : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    explicit OrvoTransformPanel(QWidget* parent, const QString& objectName, QSize size);
    ~OrvoTransformPanel() override;

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }
};

#pragma once

#include "instances/OrvoUIDelegate.h"

#include <QWidget>

// The repair panel: the own repair, the geometry-kernel repair and the face
// inversion of the selection. Only its signals and slots exist so far.
class OrvoRepairModelWnd : public QWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    explicit OrvoRepairModelWnd(QWidget* parent = nullptr);

    // Enables the panel's controls from the selection.
    void updateButtonState();
    void retranslateUi();

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }

Q_SIGNALS:
    void sigRepairModel();
    void sigCGALRepairModel(double holeSize, int mode);
    void finishRepairModel(bool ok);
    void updateWorldView();

public Q_SLOTS:
    // The repair has ended: the panel reports it and closes.
    void onRepairModel_Finished();
};

#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;

// The repair panel: repairs the selected models by the geometry kernel (all
// holes, or only those up to a size) and inverts their faces.
class OrvoRepairModelWnd : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    explicit OrvoRepairModelWnd(QWidget* parent = nullptr);

    static constexpr double kMinHoleSize = 0.5;
    static constexpr double kStartHoleSize = 10.0;

    // Invert with any selected model, Repair with a selected model that
    // needs repair.
    void updateButtonState();
    void retranslateUi();

    void enablePanel() override { updateButtonState(); }
    void disablePanel() override;
    void onSelectionChanged(const OrvoSelectionInfo& /*info*/) override { updateButtonState(); }
    void onSelectionCleared() override { updateButtonState(); }

Q_SIGNALS:
    void sigRepairModel();
    void sigCGALRepairModel(double holeSize, int checkState);
    void finishRepairModel(bool ok);
    void updateWorldView();

public Q_SLOTS:
    // Asks for the repair; Repair stays off until the repair ends.
    void applybtn_clicked();
    // The repair has ended: the panel reports it, opens Repair again and closes.
    void onRepairModel_Finished();
    void on_checkBox_clicked(bool checked);
    void on_btn_invert_clicked();
    // Reached by the automatic connection of "_apply"; applybtn_clicked does the work.
    void on__apply_clicked() {}

private:
    void buildForm();

    QPushButton* m_apply = nullptr;
    QDoubleSpinBox* m_holeSize = nullptr;
    QCheckBox* m_onlySmall = nullptr;
    QPushButton* m_invert = nullptr;
};

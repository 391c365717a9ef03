/*
 * Declares a form whose edits leave it as signals. Touch-point size, head length and body radius
 * each have a start signal, a changing signal that carries the new value as a float, and an end
 * signal. The value slots take the double of a spin box, and each has an editingFinished slot
 * beside it. updateUIParam overrides a base-class virtual, so it can be called without knowing the
 * concrete panel.
 */
#pragma once

#include "core/OrvoFrameWidget.h"
#include "supports/OrvoSupportParam.h"

// Forward declarations are enough here because the class holds these controls by pointer; code
// that uses them must include the Qt headers.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// The panel shown while supports are edited by hand: the diameter, head
// length and touch-point size of the selected supports, applied live, Remove
// All and Apply (which ends editing).
class OrvoEditSupportUI : public OrvoFrameWidget, public OrvoSupportParam::OrvoSupportParamDelegate
{
    Q_OBJECT
public:
    static constexpr int kPanelKind = 6;
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 260;

    explicit OrvoEditSupportUI(QWidget* parent = nullptr);
    ~OrvoEditSupportUI() override;

    int panelKind() const { return kPanelKind; }

Q_SIGNALS:
    void sig_ChangeEditMode(QString mode);
    void sig_EditFinished();
    void sig_removeAllSupport();
    void sig_editedParam();
    void sig_startEditTouchPoint();
    void sig_touchPointSupportChanging(float touchPointSize);
    void sig_endEditTouchPoint();
    void sig_startEditSupportHeadLength();
    void sig_supportHeadLengthChanging(float length);
    void sig_endEditSupportHeadLength();
    void sig_startEditSupportBodyRadius();
    void sig_supportBodyRadiusChanging(float radius);
    void sig_endEditSupportBodyRadius();
    void sig_editTouchHeadRate(float oldRate, float newRate);
    void sig_editCustomerGenetateChange();

public Q_SLOTS:
    void updateUIParam() override;
    void retranslateUi();
    void on_m_Diameter_valueChanged(double value);
    void on_m_TouchPointSize_valueChanged(double value);
    void on_m_HeadLength_valueChanged(double value);
    void on_m_Diameter_editingFinished();
    void on_m_TouchPointSize_editingFinished();
    void on_m_HeadLength_editingFinished();
    void on_m_pBtnApplyEditSupport_clicked();
    void on_m_pBtnDeleteAllSupports_clicked();
    void disconnectSigSlot();
    void connectSigSlot();
    void on_m_pCBLittleSupport_clicked(bool checked);
    // Takes a string rather than an index, so the signal connected to it must carry the item text.
    void on_m_mode_currentIndexChanged(const QString& text);

private:
    void buildForm();

    // The control pointers start null and must be assigned before any method dereferences them.
    QComboBox* m_mode = nullptr;
    QLabel* m_modeLabel = nullptr;
    QDoubleSpinBox* m_diameter = nullptr;
    QLabel* m_diameterLabel = nullptr;
    QDoubleSpinBox* m_headLength = nullptr;
    QLabel* m_headLengthLabel = nullptr;
    QDoubleSpinBox* m_touchPointSize = nullptr;
    QLabel* m_touchPointSizeLabel = nullptr;
    QCheckBox* m_littleSupport = nullptr;
    QPushButton* m_deleteAll = nullptr;
    QPushButton* m_apply = nullptr;
    bool m_connected = false;
};

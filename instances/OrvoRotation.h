#pragma once

#include "instances/OrvoTransformPanel.h"

class IRotateModifyObserver;
class OrvoTextButton;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// Rotation panel. Its three fields are increments: each change turns the
// selection by the difference to the field's last value, and the fields go
// back to 0 when editing ends. "Align Bottom Plane" switches face picking:
// checked, the user picks the face to lay on the tray (mode 9); unchecked,
// the view is back in mode 3 without changing the panel.
class OrvoRotation : public OrvoTransformPanel
{
    Q_OBJECT
public:
    static constexpr int kSelectFaceMode = 9;
    static constexpr int kRotateMode = 3;

    explicit OrvoRotation(QWidget* parent);
    ~OrvoRotation() override;

    void setRotateObserver(IRotateModifyObserver* observer) { m_observer = observer; }
    QPushButton* faceSelectButton() const;
    QDoubleSpinBox* field(int axis) const { return m_fields[axis]; }

    void onSelectionChanged(const OrvoSelectionInfo& info) override;
    void onSelectionCleared() override;

Q_SIGNALS:
    void changeOperationMode(int mode);
    void onlychangeOperationMode(int mode);

public Q_SLOTS:
    void onOperationModeChanged(int mode);
    void retranslateUi();
    void onXLineEditChanged(double q);
    void onYLineEditChanged(double q);
    void onZLineEditChanged(double q);
    void onLineEditClear();
    void onResetBtnClicked();
    void onSelectFaceBtnClicked(bool checked);

private:
    void fieldChanged(int axis, double q);
    void setControlsEnabled(bool enabled);

    IRotateModifyObserver* m_observer = nullptr;
    QLabel* m_title = nullptr;
    QDoubleSpinBox* m_fields[3] = {};
    float m_last[3] = {0.0f, 0.0f, 0.0f};
    OrvoTextButton* m_faceSelect = nullptr;
    QPushButton* m_reset = nullptr;
};

#pragma once

#include "instances/OrvoTransformPanel.h"

class IRotateModifyObserver;
class QPushButton;

// Rotation panel with its face-select switch: checked, the user picks the
// face to lay on the tray (mode 9); unchecked, the panel is back in mode 3
// without moving.
class OrvoRotation : public OrvoTransformPanel
{
    Q_OBJECT
public:
    static constexpr int kSelectFaceMode = 9;
    static constexpr int kRotateMode = 3;

    explicit OrvoRotation(QWidget* parent);
    ~OrvoRotation() override;

    void setRotateObserver(IRotateModifyObserver* observer) { m_observer = observer; }
    QPushButton* faceSelectButton() const { return m_faceSelect; }

Q_SIGNALS:
    void changeOperationMode(int mode);
    void onlychangeOperationMode(int mode);

public Q_SLOTS:
    void onOperationModeChanged(int mode);
    void retranslateUi();

private:
    void onFaceSelectToggled(bool checked);

    IRotateModifyObserver* m_observer = nullptr;
    QPushButton* m_faceSelect = nullptr;
};

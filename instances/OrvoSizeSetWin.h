#pragma once

#include "instances/OrvoTransformPanel.h"

#include <QVector3D>

class IScaleModifyObserver;
class OrvoPushButton;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Size panel: the selection's size along X, Y, Z in its unit, one scale
// factor for all axes, the unit (millimetres or inches) and a reset. Values
// the manager shows are never sent back as requests.
class OrvoSizeSetWin : public OrvoTransformPanel
{
    Q_OBJECT
public:
    explicit OrvoSizeSetWin(QWidget* parent);
    ~OrvoSizeSetWin() override;

    void setScaleObserver(IScaleModifyObserver* observer) { m_observer = observer; }
    // Sizes in millimetres, shown in the panel's unit.
    void setSizes(const QVector3D& size);
    void setScaleValue(float factor);

    void onSelectionChanged(const OrvoSelectionInfo& info) override;
    void onSelectionCleared() override;
    void onSizeChanged(const OrvoSelectionSize& size) override;

    QDoubleSpinBox* field(int axis) const { return m_fields[axis]; }
    QDoubleSpinBox* scaleField() const { return m_scale; }
    QRadioButton* millimetreButton() const { return m_mm; }
    QRadioButton* inchButton() const { return m_in; }
    bool uniformLock() const { return m_lock; }

public Q_SLOTS:
    void retranslateUi();
    void onFinishEditX(double x);
    void onFinishEditY(double y);
    void onFinishEditZ(double z);
    void onFinishEditScale(double scale);
    void onResetBtnClicked();
    void onLockBtnClicked();
    void push_unitmm();
    void push_unitin();

private:
    void sendSize(int axis, double value);
    void sendUnit(int kind, const QString& unit);
    void setUnitText(const QString& unit);
    void setControlsEnabled(bool enabled);
    QString unitText() const;

    IScaleModifyObserver* m_observer = nullptr;
    bool m_lock = false;
    QLabel* m_title = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QLabel* m_unitsLabel = nullptr;
    QDoubleSpinBox* m_fields[3] = {};
    QDoubleSpinBox* m_scale = nullptr;
    OrvoPushButton* m_lockButton = nullptr;
    QPushButton* m_reset = nullptr;
    QRadioButton* m_mm = nullptr;
    QRadioButton* m_in = nullptr;
    QRadioButton* m_mixed = nullptr;
};

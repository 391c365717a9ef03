#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;

// The hollow panel: the wall thickness and the button that hollows the
// selected model.
class OrvoHollowUI : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    explicit OrvoHollowUI(QWidget* parent = nullptr);

    static constexpr double kMinThickness = 0.5;
    static constexpr double kStartThickness = 3.0;
    static constexpr double kDefaultThickness = 1.0;

    void retranslateUi();

    // A selection enables the thickness and the button, none disables them.
    void enablePanel() override;
    void disablePanel() override;

Q_SIGNALS:
    void sigHollow(double thickness = kDefaultThickness);
    void finishHollow(bool ok);

public Q_SLOTS:
    // Asks for the hollowing at the box's thickness; the button stays off
    // until the hollowing ends.
    void applybtn_clicked();
    // The hollowing has ended: the panel reports it, opens the button again and closes.
    void on_hollow_finished();

private:
    void buildForm();
    void setControlsEnabled(bool enabled);

    QPushButton* m_apply = nullptr;
    QLabel* m_label = nullptr;
    QDoubleSpinBox* m_thickness = nullptr;
};

#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

#include <functional>

class OrvoTextButton;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// Dental layout panel: the spacing and start/cancel button of the general
// automatic arrangement, and the lying / upright choice with the Apply button
// of the dental arrangement. Apply calls the arrangement function its owner
// gives it, with the chosen mode.
class OrvoDentalWin : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    static constexpr int kNoMode = -1;
    static constexpr int kLying = 0;
    static constexpr int kUpright = 1;
    static constexpr int kWidth = 330;
    static constexpr int kPanelKind = 9;

    explicit OrvoDentalWin(QWidget* parent);
    ~OrvoDentalWin() override;

    int panelType() const { return kPanelKind; }

    void setArrangeFunction(std::function<void(int)> arrange) { m_arrange = std::move(arrange); }
    int mode() const { return m_mode; }
    // True when the next "Auto Arrange" press starts an arrangement.
    bool arrangeNext() const { return m_arrangeNext; }

    QDoubleSpinBox* spacingBox() const { return m_spacing; }
    QPushButton* autoArrangeButton() const;
    QPushButton* lyingButton() const { return m_lying; }
    QPushButton* uprightButton() const { return m_upright; }
    QPushButton* applyButton() const { return m_apply; }

Q_SIGNALS:
    void ClickBtnDental(int mode);
    void autoArrange();
    void cancelLayout();
    void postModelSpaceValue(double spacing);
    void reloadLanguage(QString scope);

public Q_SLOTS:
    void onHBtnClick(bool checked);
    void onVBtnClick(bool checked);
    void onStandBtnClicked(bool checked);
    void autoArrangeBtnClick();
    // The general arrangement ended (finished or cancelled): the next press
    // starts a new one instead of cancelling one that is over.
    void onAutoArrangeEnded();
    void retranslateUi();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildSpacingRow();
    void buildModeRow();
    void chooseMode(int mode, bool checked);

    QLabel* m_spacingLabel = nullptr;
    QDoubleSpinBox* m_spacing = nullptr;
    OrvoTextButton* m_autoArrange = nullptr;
    QLabel* m_dentalLabel = nullptr;
    QPushButton* m_lying = nullptr;
    QPushButton* m_upright = nullptr;
    QPushButton* m_apply = nullptr;
    std::function<void(int)> m_arrange;
    int m_mode = kLying;
    bool m_arrangeNext = true;
};

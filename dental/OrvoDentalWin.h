#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

#include <functional>

class QPushButton;

// Dental layout panel: the general auto-arrange button and the apply button
// of the dental arrangement. Apply calls the arrangement function its owner
// gives it, with the chosen mode.
class OrvoDentalWin : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    static constexpr int kNoMode = -1;
    static constexpr int kWidth = 330;

    explicit OrvoDentalWin(QWidget* parent);
    ~OrvoDentalWin() override;

    void setArrangeFunction(std::function<void(int)> arrange) { m_arrange = std::move(arrange); }
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    // True while no arrangement runs.
    bool isReady() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

Q_SIGNALS:
    void ClickBtnDental(int mode);
    void autoArrange();
    void cancelLayout();
    void postModelSpaceValue(double spacing);
    void reloadLanguage(QString scope);

public Q_SLOTS:
    void onStandBtnClicked(bool checked);
    void autoArrangeBtnClick();
    void retranslateUi();

private:
    QPushButton* m_autoArrange = nullptr;
    QPushButton* m_apply = nullptr;
    std::function<void(int)> m_arrange;
    double m_spacing = 2.0;
    int m_mode = 0;
    bool m_arrangeNext = true;
    bool m_ready = true;
};

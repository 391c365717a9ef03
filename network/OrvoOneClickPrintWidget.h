#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

class QHBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The floating "One Click Print" panel. Its one button asks for a one-click
// print and stays ticked and disabled until the workspace hands it back with
// resetButton when that job ends. Enabled only while the tray holds a model.
class OrvoOneClickPrintWidget : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 160;

    explicit OrvoOneClickPrintWidget(QWidget* parent);
    ~OrvoOneClickPrintWidget() override;

    // true: the button unticked and usable; false: ticked and disabled.
    void resetButton(bool enable);
    QPushButton* okButton() const { return pushButton_OK; }

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }

Q_SIGNALS:
    void reloadLanguage(QString scope);
    void OkBtnClicked();
    void CancelLayout();

public Q_SLOTS:
    void startOneClickPrint();
    void retranslateUi();

private:
    void setupUi();

    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* title_label = nullptr;
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* pushButton_OK = nullptr;
};

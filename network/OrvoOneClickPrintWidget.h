#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

class QPushButton;

// The one-click print panel: its OK button starts a one-click print.
class OrvoOneClickPrintWidget : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    explicit OrvoOneClickPrintWidget(QWidget* parent);
    ~OrvoOneClickPrintWidget() override;

    // Enabled: OK unchecked and usable; otherwise checked and disabled.
    void resetButton(bool enabled);
    QPushButton* okButton() const { return m_ok; }

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }

Q_SIGNALS:
    void reloadLanguage(QString scope);
    void OkBtnClicked();
    void CancelLayout();

public Q_SLOTS:
    void retranslateUi();

private:
    QPushButton* m_ok = nullptr;
};

#pragma once

#include "instances/OrvoTransformPanel.h"

class QLabel;
class QPushButton;
class QSpinBox;

// Duplicate panel: a number of copies (1 to 10) and a button that asks for
// them; the workspace runs the duplication that many times.
class OrvoCopyUI : public OrvoTransformPanel
{
    Q_OBJECT
public:
    explicit OrvoCopyUI(QWidget* parent);
    ~OrvoCopyUI() override;

    void onSelectionChanged(const OrvoSelectionInfo& info) override;
    void onSelectionCleared() override;

    QSpinBox* countField() const { return m_count; }
    QPushButton* copyButton() const { return m_copy; }

Q_SIGNALS:
    void sendCopyModelNumber(int m_Mum);

public Q_SLOTS:
    void retranslateUi();
    void on_btn_Copy_clicked();

private:
    QLabel* m_label = nullptr;
    QSpinBox* m_count = nullptr;
    QPushButton* m_copy = nullptr;
};

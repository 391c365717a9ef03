#pragma once

#include "instances/OrvoTransformPanel.h"

class QPushButton;
class QSpinBox;

// Duplicate panel: a number of copies and a button that asks for them.
class OrvoCopyUI : public OrvoTransformPanel
{
    Q_OBJECT
public:
    explicit OrvoCopyUI(QWidget* parent);
    ~OrvoCopyUI() override;

Q_SIGNALS:
    void sendCopyModelNumber(int copies);

public Q_SLOTS:
    void retranslate();

private:
    QSpinBox* m_count = nullptr;
    QPushButton* m_apply = nullptr;
};

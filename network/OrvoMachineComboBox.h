#pragma once

#include <QComboBox>

// The job panel's printer selector: a combo box that also reports left clicks.
class OrvoMachineComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit OrvoMachineComboBox(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

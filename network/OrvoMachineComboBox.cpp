/*
 * Emits clicked before the combo box handles a left press, so directly connected receivers run
 * before its list opens.
 */
#include "network/OrvoMachineComboBox.h"

#include <QMouseEvent>

OrvoMachineComboBox::OrvoMachineComboBox(QWidget* parent) : QComboBox(parent) {}

void OrvoMachineComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QComboBox::mousePressEvent(event);
}

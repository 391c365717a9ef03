/*
 * Supplies the shared button style sheet and builds preconfigured numeric fields. Both functions
 * are stateless, so callers may use them in any order.
 */
#include "instances/OrvoPanelStyle.h"

#include <QDoubleSpinBox>

QString OrvoPanelStyle::blueButton()
{
    return QStringLiteral(
        "QPushButton{background-color:#00A3E0;color:white;font:bold 16px \"Calibri\";border-radius:2px;"
        "border:none;border-style:outset;}"
        "QPushButton:hover{background-color:#5CCEF9;}"
        "QPushButton:checked{background-color:#0096CF;border-style:inset;color:#A6A6A6;}"
        "QPushButton:pressed{background-color:rgb(55,200,255);color:#595959;}"
        "QPushButton:disabled{background-color:grey;}");
}

QDoubleSpinBox* OrvoPanelStyle::field(QWidget* parent, double minimum, double maximum, double step, int decimals)
{
    auto* box = new QDoubleSpinBox(parent);
    // Decimals come before the range because setRange rounds its bounds to the current precision:
    // with the default two decimals, a minimum of 0.001 would become 0.
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setKeyboardTracking(false);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->setFixedSize(120, 30);
    box->setStyleSheet(QStringLiteral(
        "QDoubleSpinBox{border:none;color:#A6A6A6;background-color:rgb(64,64,64);}"));
    return box;
}

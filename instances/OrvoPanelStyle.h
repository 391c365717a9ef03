#pragma once

#include <QString>

class QDoubleSpinBox;
class QWidget;

// Looks and field settings the side panels share.
class OrvoPanelStyle
{
public:
    // The blue action button of the panels.
    static QString blueButton();
    // A numeric field: the range, step and decimals given, keyboard tracking
    // off (a typed value is sent once, on Enter or focus loss), 120 x 30 px.
    static QDoubleSpinBox* field(QWidget* parent, double minimum, double maximum, double step, int decimals);
};

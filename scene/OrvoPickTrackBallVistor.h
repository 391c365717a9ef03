#pragma once

#include "scene/OrvoPickPassVistor.h"

class QColor;

// Draws the gizmos of a subtree in their picking colours.
class OrvoPickTrackBallVistor : public OrvoPickPassVistor
{
public:
    OrvoPickTrackBallVistor();
    ~OrvoPickTrackBallVistor() override;

    using OrvoPickPassVistor::apply;
    void apply(OrvoTrackBall& node) override;

    // The axis a read-back pixel stands for: red first, then green, then
    // blue at 255 give 0, 1, 2; anything else 3.
    static int axisForColor(const QColor& color);
};

#include "boolOperation/orvoHollow.h"

orvoHollow* orvoHollow::instance()
{
    static orvoHollow worker;
    return &worker;
}

void orvoHollow::start_hollow(double /*thickness*/)
{
    Q_EMIT sig_hollowFinished();
}

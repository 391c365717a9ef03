#include "supports/OrvoCreateSupports.h"

OrvoCreateSupports::OrvoCreateSupports(QObject* parent) : QObject(parent) {}

OrvoCreateSupports::~OrvoCreateSupports() = default;

// A cancel raised before the queued run started belongs to an earlier run.
void OrvoCreateSupports::createSupport()
{
    m_cancel.store(0);
    Q_EMIT sig_generateFinish();
}

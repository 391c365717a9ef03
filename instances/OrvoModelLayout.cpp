#include "instances/OrvoModelLayout.h"

OrvoModelLayout::OrvoModelLayout(QObject* parent) : QObject(parent) {}

OrvoModelLayout::~OrvoModelLayout() = default;

void OrvoModelLayout::retranslate() {}

void OrvoModelLayout::startAutoArrange(int /*oneClickPrint*/)
{
    m_cancel.store(false);
    m_result.clear();
    Q_EMIT emitRedirectedProgress(100);
    if (m_cancel.load()) {
        Q_EMIT cancelTask();
        return;
    }
    Q_EMIT emitStartLayoutInstances();
}

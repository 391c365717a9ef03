#include "network/OrvoSoftUpdate.h"

OrvoSoftUpdate::OrvoSoftUpdate() = default;

OrvoSoftUpdate::~OrvoSoftUpdate() = default;

void OrvoSoftUpdate::setQuery(const QString& type, const QString& system, const QString& version,
                              const QString& region)
{
    m_query.addQueryItem(QStringLiteral("type"), type);
    m_query.addQueryItem(QStringLiteral("system"), system);
    m_query.addQueryItem(QStringLiteral("version"), version);
    m_query.addQueryItem(QStringLiteral("region"), region);
}

void OrvoSoftUpdate::run() {}

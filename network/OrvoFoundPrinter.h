#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One printer a network search found: its service name, the host name it
// resolved to, its IPv4 address (empty when none was found) and the
// identification it gave (the greeting's, else the simplified host name).
struct OrvoFoundPrinter
{
    QString service;
    QString hostTarget;
    QString ip;
    QString identification;
};

Q_DECLARE_METATYPE(OrvoFoundPrinter)
Q_DECLARE_METATYPE(QList<OrvoFoundPrinter>)

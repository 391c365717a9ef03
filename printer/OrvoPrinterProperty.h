#pragma once

#include "printer/CompanyEntry.h"
#include "printer/Profile.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVector3D>

#include <optional>

// One printer of one printer model: the light-engine geometry of the model,
// the printer's identity, its manufacturers and one manufacturer's profiles.
// A plain value; the lists are copy-on-write.
struct OrvoPrinterProperty
{
    QString type;                    // printer model name
    int width = 0;                   // pixels along X
    int height = 0;                  // pixels along Y
    int z = 0;                       // build height, mm
    float pixelSize = 0.0f;          // pixel pitch, micrometres
    bool rotation = false;
    QString alias;
    QString sn;
    std::optional<QString> company;  // set only by a filtered read
    QString ip;
    QList<Profile> profiles;
    QList<CompanyEntry> companies;

    // Build volume in millimetres: (width x pitch, height x pitch, z).
    QVector3D buildArea() const;
};

Q_DECLARE_METATYPE(OrvoPrinterProperty)

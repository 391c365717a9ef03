/*
 * Bundles the placed meshes with the printer settings, profile and two text fields, passed around
 * as one value.
 */
#pragma once

#include "io/OrvoProjectModel.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"

#include <QList>
#include <QString>

// Everything one project file holds.
struct OrvoProjectData
{
    QList<OrvoProjectModel> models;
    OrvoPrinterProperty printerProperty;
    Profile profile;
    QString printModelType;
    QString manufacturer;
};

/*
 * Fills one fixed set of print values in which only the layer thickness varies; fields not set
 * here keep Profile's own defaults.
 */
#include "BenchExportProfile.h"

Profile benchExportProfile(double thickness)
{
    Profile profile;
    profile.name = QStringLiteral("bench");
    profile.thickness = thickness;
    profile.bottomLayers = 4;
    profile.exposure = 2000;
    profile.exposureBottom = 20000;
    profile.speed = 60.0f;
    profile.speedBottom = 30.0f;
    profile.height = 5.0f;
    profile.heightBottom = 6.0f;
    profile.ledPower = 85;
    return profile;
}

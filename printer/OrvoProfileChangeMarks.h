#pragma once

#include "printer/Profile.h"

#include <QList>
#include <QString>

// The markers of the profile editor that flag values differing from the
// downloaded version of the same profile: one per value field, one for the
// anti-aliasing row and one for the blur row; the cool-down point has none.
class OrvoProfileChangeMarks
{
public:
    struct Mark
    {
        QString marker;   // object name of the marker button
        bool set = false;
        QString toolTip;  // the downloaded value; meaningful only when set
    };

    // The markers for the shown profile against the downloaded one, in a
    // fixed order. Numbers differ when unequal; real values also when
    // either side is NaN.
    static QList<Mark> compare(const Profile& shown, const Profile& downloaded);
    // Every marker name, in the order compare() gives them.
    static QStringList markerNames();
};

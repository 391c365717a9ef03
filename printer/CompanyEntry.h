#pragma once

#include <QMetaType>
#include <QString>

// A manufacturer listed for a printer, with its deletion mark exactly as
// stored ("0" or empty for every entry that reaches a printer's list).
struct CompanyEntry
{
    QString name;
    QString isDel;

    bool operator==(const CompanyEntry& other) const
    {
        return name == other.name && isDel == other.isDel;
    }
    bool operator!=(const CompanyEntry& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(CompanyEntry)

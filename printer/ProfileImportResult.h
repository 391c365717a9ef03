#pragma once

#include <QString>

// What reading or importing a profile exchange file came to. The editors turn
// it into questions and messages; nothing in it is parsed back from text.
struct ProfileImportResult
{
    enum class Kind {
        ProfileList,        // a profile-list file was read into the caller's list
        Duplicates,         // count: profiles of the file whose names the manufacturer has
        NoDuplicates,       // the file's manufacturer is the selected one; no name exists yet
        OtherManufacturer,  // name: the file's first manufacturer, not the selected one
        Imported,           // the user's configuration was written
        Failed,             // reason: nothing was read or written
    };

    Kind kind = Kind::Failed;
    int count = 0;
    QString name;
    QString reason;

    static ProfileImportResult failed(const QString& reason)
    {
        ProfileImportResult r;
        r.reason = reason;
        return r;
    }
    static ProfileImportResult of(Kind kind)
    {
        ProfileImportResult r;
        r.kind = kind;
        return r;
    }
};

// How an import treats profiles whose names the target manufacturer has.
enum class ProfileImportMode {
    Replace,  // their Slice values are overwritten (offset_z stays); new names are added
    Skip,     // they stay as they are; new names are added
    Count,    // nothing changes; the names that exist are counted
};

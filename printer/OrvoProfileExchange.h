#pragma once

#include "printer/ProfileImportResult.h"
#include "printer/Profile.h"

#include <QDomDocument>
#include <QList>
#include <QString>

// Profile exchange files (".ocfg"): a profile list ("Profiles" root, written
// here) or a manufacturer file ("Printer" root holding "Company" elements,
// made elsewhere). Everything works on documents, so the store and the fuzz
// target share it; files are read and written by the store.
//
// The files come from outside. A file is refused whole, before anything is
// taken from it, when it holds more than MaxProfiles profiles, a numeric
// Slice, Resin or Supports value that is not a finite number, a profile or
// manufacturer name that is empty after trimming or longer than
// MaxNameLength, text XML cannot hold, or a manufacturer without its profile
// list. Values the configuration reader would limit are taken as it reads
// them, and only known parts of a profile reach the user's configuration.
class OrvoProfileExchange
{
public:
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
    static constexpr int MaxProfiles = 10000;
    static constexpr int MaxNameLength = 128;

    // The profile-list file of the profiles, in order: name, visibility and
    // the 24 Slice values, no resin; indented by 4. Empty, with the reason,
    // when a name holds text XML cannot hold.
    static QByteArray profileListBytes(const QList<Profile>& profiles, QString* error = nullptr);

    // Why the file is refused; empty when it may be read.
    static QString refusal(const QDomDocument& file);

    // Opens a file for the profile editor. A profile list is appended to
    // `profiles`; for a manufacturer file the first manufacturer decides:
    // another one gives its name, the selected one (`company`) the count of
    // its profiles whose names exist on the printer (type, sn) of `user`.
    // Reads only.
    static ProfileImportResult check(const QDomDocument& file, const QDomDocument& user, QList<Profile>& profiles,
                                     const QString& type, const QString& sn, const QString& company);

    // Merges every manufacturer of a manufacturer file into the printer
    // (type, sn) of `user`: a manufacturer the printer lists gets the
    // profiles of new names (and, by the mode, its existing ones replaced); a
    // manufacturer it lacks is added. Names stay unique: a second profile of
    // one name in the file counts as existing. `user` changes only when the
    // result is Imported; Count never changes it.
    static ProfileImportResult merge(QDomDocument& user, const QDomDocument& file, const QString& type,
                                     const QString& sn, ProfileImportMode mode);
};

#pragma once

#include <QDomDocument>
#include <QList>
#include <QString>

#include <optional>

// Folds the built-in catalogue and a downloaded configuration into the user's
// configuration document. Both merges reach their fixed point in one call: a
// second call on the result changes nothing. Only the maker's own
// manufacturer "Orvo" gains or loses profiles; what the user made stays.
class OrvoPrinterConfigMerger
{
public:
    static const QString MakerCompany;    // "Orvo"
    static const QString BuiltinSuffix;   // names of built-in profiles end in it

    // Gives every printer of a catalogue model the built-in profiles under
    // "Orvo" and every such device the virtual printer, once per file (root
    // sign "1"). True when the document changed.
    static bool mergeDefaultProfiles(QDomDocument& user, const QDomDocument& builtin);

    // Merges a downloaded configuration by the root versions of both files.
    // True when the document changed.
    static bool importNewConfig(QDomDocument& user, const QDomDocument& downloaded);

    // A dotted version ("1.10") as its numbers; none for other text.
    static std::optional<QList<qulonglong>> parseVersion(const QString& text);
    // Compares dotted versions numerically; missing fields count as 0.
    static int compareVersions(const QList<qulonglong>& a, const QList<qulonglong>& b);
};

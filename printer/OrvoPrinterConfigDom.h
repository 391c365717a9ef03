#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QSet>
#include <QString>

// Lookups and small edits on a printer configuration document, shared by the
// store's edits, checks and merges. Every match is by exact, case-sensitive
// text; each lookup returns the first match in document order, or a null
// element.
class OrvoPrinterConfigDom
{
public:
    // The child elements (of one tag, when given), listed before the caller
    // moves or removes any of them.
    static QList<QDomElement> childElements(const QDomElement& parent, const QString& tag = QString());

    static QDomElement findDevice(const QDomElement& root, const QString& type);
    static QDomElement findPrinter(const QDomElement& device, const QString& sn);
    // A manufacturer of any tag (every child of a printer reads as one).
    static QDomElement findManufacturer(const QDomElement& printer, const QString& name);
    // A manufacturer tagged Company.
    static QDomElement findCompany(const QDomElement& printer, const QString& name);
    // The first Profiles child of a manufacturer or of an old-layout printer;
    // an old-layout list read as a nameless manufacturer is its own list.
    static QDomElement profileList(const QDomElement& parent);
    static QDomElement ensureProfileList(QDomDocument& doc, QDomElement& manufacturer);
    static QDomElement findProfile(const QDomElement& list, const QString& name);
    static QSet<QString> profileNames(const QDomElement& list);
    // The Slice the reader takes: the last one.
    static QDomElement sliceOf(const QDomElement& profile);

    // Sets an attribute; true when the element changed.
    static bool setAttribute(QDomElement& e, const QString& name, const QString& value);

    // A new Profile in doc with the source's name, the given visibility and
    // one Slice holding the Slice values the source has (none it lacks), so
    // that the copy reads back as its source; no Resin, Supports or version.
    static QDomElement profileCopy(QDomDocument& doc, const QDomElement& source, const QString& visible);
    // The source's visibility as the reader sees it: "1" where it is absent.
    static QString sourceVisibility(const QDomElement& source);
};

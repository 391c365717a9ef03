/*
 * Writes profiles out as an XML profile list, and checks and merges XML files of profiles into the
 * user's printer configuration document. An import begins with check, which returns listed
 * profiles or says which question to settle, and a manufacturer file is then written by merge in
 * the chosen mode. Both run refusal over the whole tree first, so the merging code relies on names
 * and numbers already vetted. Both then share mergeChecked, which counts or writes by mode. Nodes
 * of the file are not moved across: records are rebuilt in the user's document from known
 * attributes, so anything else in the file is dropped.
 */
#include "printer/OrvoProfileExchange.h"

#include "core/OrvoConstants.h"
#include "printer/OrvoPrinterConfigDom.h"
#include "printer/OrvoPrinterConfigFormat.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <QXmlStreamWriter>

#include <cmath>

using namespace OrvoConst;
using Format = OrvoPrinterConfigFormat;
using Dom = OrvoPrinterConfigDom;
using Kind = ProfileImportResult::Kind;

namespace {

// Free functions have no tr(), so the translation context is named here. Qt returns the source
// text itself when no translation is loaded.
QString exchangeText(const char* text)
{
    return QCoreApplication::translate("OrvoProfileExchange", text);
}

const QStringList& resinNumbers()
{
    static const QStringList names = {AttrDensity, AttrPrice};
    return names;
}

const QStringList& supportsFloats()
{
    static const QStringList names = {AttrDiameter, AttrHeadLength, AttrTouchpointSize, AttrLiftHeight,
                                      AttrSpacing};
    return names;
}

const QStringList& supportsStates()
{
    static const QStringList names = {Format::ConnectiorAttr, Format::InternalAttr};
    return names;
}

const QStringList& supportsTexts()
{
    static const QStringList names = {AttrHeadType, AttrBaseType};
    return names;
}

// The texts an import copies into the user's configuration as they stand.
const QStringList& copiedTexts()
{
    // An attribute that some import function copies verbatim has to be listed here, because
    // elementRefusal checks just these for characters XML cannot hold. Numbers are parsed and
    // written anew instead, so they need no entry.
    static const QStringList names = {AttrName, AttrVisiable, AttrCurrency, AttrHeadType, AttrBaseType};
    return names;
}

// The attributes of `e` that must hold numbers, by its tag.
QStringList numericAttributes(const QString& tag)
{
    // These lists are the same ones the import functions loop over, so a number added there is
    // checked here too. Attributes of other tags are not checked as numbers.
    if (tag == XmlSlice)
        return Format::sliceAttributeNames();
    if (tag == XmlResin)
        return resinNumbers();
    if (tag == Format::SupportsTag)
        return supportsFloats() + supportsStates();
    return QStringList();
}

bool isFiniteNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

QString nameRefusal(const QDomElement& e)
{
    const QString name = e.attribute(AttrName);
    // Trimming serves this test alone: a name of blanks is refused, but surrounding blanks in a
    // longer name stay and count when names are compared.
    if (name.trimmed().isEmpty())
        return exchangeText("A %1 has no name.").arg(e.tagName());
    if (name.size() > OrvoProfileExchange::MaxNameLength)
        return exchangeText("The %1 name \"%2...\" is longer than %3 characters.")
            .arg(e.tagName(), name.left(32))
            .arg(OrvoProfileExchange::MaxNameLength);
    return QString();
}

// Returns the reason to refuse this element, or an empty string when it passes. The caller keeps
// the profiles counter across the whole walk, so the limit holds for the file and not for each
// manufacturer.
QString elementRefusal(const QDomElement& e, int& profiles)
{
    // Only the texts an import copies are looked at; numbers are checked below.
    for (const QString& attr : copiedTexts()) {
        if (e.hasAttribute(attr) && !Format::isXmlText(e.attribute(attr)))
            return exchangeText("The file holds characters XML cannot hold.");
    }
    for (const QString& attr : numericAttributes(e.tagName())) {
        if (e.hasAttribute(attr) && !isFiniteNumber(e.attribute(attr)))
            return exchangeText("The value \"%1\" of %2 is not a number.").arg(e.attribute(attr).left(32), attr);
    }
    if (e.tagName() == XmlProfile) {
        // Counted before the name is looked at, so exactly MaxProfiles records pass and the next
        // one ends the walk.
        if (++profiles > OrvoProfileExchange::MaxProfiles)
            return exchangeText("The file holds more than %1 profiles.").arg(OrvoProfileExchange::MaxProfiles);
        return nameRefusal(e);
    }
    if (e.tagName() == Format::CompanyTag) {
        const QString reason = nameRefusal(e);
        if (!reason.isEmpty())
            return reason;
        // The list has to be the first child element. A manufacturer without child elements fails
        // here too, since a null element has an empty tag name.
        if (e.firstChildElement().tagName() != XmlProfiles)
            return exchangeText("The manufacturer \"%1\" has no profile list.").arg(e.attribute(AttrName));
    }
    return QString();
}

QString nodeRefusal(const QDomNode& n, int& profiles)
{
    if (n.isElement())
        return elementRefusal(n.toElement(), profiles);
    // Text, comments and other non-element nodes are checked by their value.
    if (!Format::isXmlText(n.nodeValue()))
        return exchangeText("The file holds characters XML cannot hold.");
    return QString();
}

// The next node after n in document order within root; null at the end.
QDomNode nextInTree(QDomNode n, const QDomNode& root)
{
    // Goes down first, then to the next sibling, then up until an ancestor has one. Meeting root
    // on the way up ends the walk, so siblings of root are not visited. With root holding a and b,
    // and a holding c, the order is root, a, c, b.
    if (!n.firstChild().isNull())
        return n.firstChild();
    while (n != root) {
        if (!n.nextSibling().isNull())
            return n.nextSibling();
        n = n.parentNode();
    }
    return QDomNode();
}

// A profile record as a profile list carries it: name, visibility and the
// Slice values, nothing else.
Profile listedProfile(const QDomElement& e)
{
    Profile read;
    Format::readProfileElement(e, read);
    // The reader may fill more than a list carries, so the resin fields and visiableNew are put
    // back to the defaults of a fresh Profile.
    const Profile fresh;
    read.density = fresh.density;
    read.price = fresh.price;
    read.currency = fresh.currency;
    read.visiableNew = fresh.visiableNew;
    return read;
}

// The Slice values the source holds, as the reader reads them.
QList<QPair<QString, QString>> readSliceTexts(const QDomElement& source)
{
    // Going through a Profile rewrites each text in the form the configuration uses. Since the
    // Profile also holds defaults for absent attributes, the filter below keeps just those the
    // source states; otherwise defaults would be stored as if the file had given them.
    Profile read;
    Format::readSlice(source, read);
    QList<QPair<QString, QString>> present;
    for (const auto& value : Format::sliceValues(read)) {
        if (source.hasAttribute(value.first))
            present.append(value);
    }
    return present;
}

QDomElement importedSlice(QDomDocument& doc, const QDomElement& source)
{
    QDomElement slice = doc.createElement(XmlSlice);
    for (const auto& [name, text] : readSliceTexts(source))
        slice.setAttribute(name, text);
    return slice;
}

// A profile of a new name: its name, its visibility when it states one and
// its Slice values.
QDomElement importedProfile(QDomDocument& doc, const QDomElement& source)
{
    QDomElement e = doc.createElement(XmlProfile);
    e.setAttribute(AttrName, source.attribute(AttrName));
    // Any non-zero number counts as visible. Without the attribute nothing is written, which
    // leaves the choice to the reader's default.
    if (source.hasAttribute(AttrVisiable))
        e.setAttribute(AttrVisiable, Format::visibleText(Format::readInteger(source, AttrVisiable, 1) != 0));
    e.appendChild(importedSlice(doc, Dom::sliceOf(source)));
    return e;
}

// Overwrites the Slice values of a stored profile from the source's, except
// the Z factor; values the source lacks are left out, so the reader's
// defaults apply as they do to the source.
void replaceSlice(QDomDocument& doc, QDomElement& stored, const QDomElement& source)
{
    QList<QDomElement> slices = Dom::childElements(stored, XmlSlice);
    // A stored profile without a Slice gets an empty one to fill. If it has several, all are given
    // the same values, so it does not matter which one is read.
    if (slices.isEmpty())
        slices.append(stored.appendChild(doc.createElement(XmlSlice)).toElement());
    const QDomElement from = Dom::sliceOf(source);
    const QList<QPair<QString, QString>> texts = readSliceTexts(from);
    for (QDomElement slice : slices) {
        // Old values go first, so one the source lacks does not survive beside the new ones.
        // AttrOffsetZ is skipped in both loops: the stored Z factor stays even when the source
        // states another. The loop variable is a copy, but QDomElement copies share their node, so
        // the document itself changes.
        for (const QString& attr : Format::sliceAttributeNames()) {
            if (attr != AttrOffsetZ)
                slice.removeAttribute(attr);
        }
        for (const auto& [name, text] : texts) {
            if (name != AttrOffsetZ)
                slice.setAttribute(name, text);
        }
    }
}

QDomElement importedResin(QDomDocument& doc, const QDomElement& source)
{
    QDomElement resin = doc.createElement(XmlResin);
    for (const QString& attr : resinNumbers()) {
        if (source.hasAttribute(attr))
            resin.setAttribute(attr, Format::decimalText(Format::readFloat(source, attr)));
    }
    if (source.hasAttribute(AttrCurrency))
        resin.setAttribute(AttrCurrency, source.attribute(AttrCurrency));
    return resin;
}

QDomElement importedSupports(QDomDocument& doc, const QDomElement& source)
{
    QDomElement supports = doc.createElement(Format::SupportsTag);
    for (const QString& attr : supportsFloats()) {
        if (source.hasAttribute(attr))
            supports.setAttribute(attr, Format::shortestFloatText(Format::readFloat(source, attr)));
    }
    for (const QString& attr : supportsStates()) {
        if (source.hasAttribute(attr))
            supports.setAttribute(attr, Format::integerText(Format::readInteger(source, attr)));
    }
    for (const QString& attr : supportsTexts()) {
        if (source.hasAttribute(attr))
            supports.setAttribute(attr, source.attribute(attr));
    }
    return supports;
}

// A manufacturer the printer lacks, rebuilt from the parts the configuration
// knows: its name and each profile of a new name with its Slice, Resin and
// Supports.
QDomElement importedCompany(QDomDocument& doc, const QDomElement& source)
{
    QDomElement company = doc.createElement(Format::CompanyTag);
    company.setAttribute(AttrName, source.attribute(AttrName));
    QDomElement list = company.appendChild(doc.createElement(XmlProfiles)).toElement();
    QSet<QString> names;
    // When a name occurs twice in a new manufacturer's list, the first record is kept and later
    // ones are dropped.
    for (const QDomElement& p : Dom::childElements(Dom::profileList(source), XmlProfile)) {
        if (names.contains(p.attribute(AttrName)))
            continue;
        names.insert(p.attribute(AttrName));
        QDomElement profile = list.appendChild(importedProfile(doc, p)).toElement();
        const QDomElement resin = p.lastChildElement(XmlResin);
        if (!resin.isNull())
            profile.appendChild(importedResin(doc, resin));
        const QDomElement supports = p.firstChildElement(Format::SupportsTag);
        if (!supports.isNull())
            profile.appendChild(importedSupports(doc, supports));
    }
    return company;
}

// Type and serial number must both match exactly. More than one element can match, and the merge
// then treats each of them.
QList<QDomElement> targetPrinters(const QDomDocument& user, const QString& type, const QString& sn)
{
    QList<QDomElement> printers;
    for (const QDomElement& device : Dom::childElements(user.documentElement(), XmlDevice)) {
        if (device.attribute(AttrType) != type)
            continue;
        for (const QDomElement& printer : Dom::childElements(device, XmlPrinter)) {
            if (printer.attribute(AttrSn) == sn)
                printers.append(printer);
        }
    }
    return printers;
}

// existing counts imported profiles whose name was already taken; changes counts records appended
// or overwritten, so it stays 0 while counting.
struct MergeCounts
{
    int existing = 0;
    int changes = 0;
};

// The profiles of one imported list into one stored manufacturer.
MergeCounts mergeProfiles(QDomDocument& doc, QDomElement& manufacturer, const QDomElement& imported,
                          ProfileImportMode mode)
{
    MergeCounts counts;
    // Counting must leave the document as it is, so a missing list is created just for the writing
    // modes.
    QDomElement list = mode == ProfileImportMode::Count ? Dom::profileList(manufacturer)
                                                        : Dom::ensureProfileList(doc, manufacturer);
    QSet<QString> names = Dom::profileNames(list);
    for (const QDomElement& p : Dom::childElements(Dom::profileList(imported), XmlProfile)) {
        const QString name = p.attribute(AttrName);
        if (names.contains(name)) {
            ++counts.existing;
            if (mode != ProfileImportMode::Replace)
                continue;
            // Each stored record of that name is overwritten, and each adds to changes. Just its
            // Slice values are replaced; visibility, Resin and Supports stay.
            for (QDomElement stored : Dom::childElements(list, XmlProfile)) {
                if (stored.attribute(AttrName) == name) {
                    replaceSlice(doc, stored, p);
                    ++counts.changes;
                }
            }
            continue;
        }
        // Recorded in every mode, so a name repeated within the file counts as existing from its
        // second record on. With B stored once and a file listing A, A, B, counting gives existing
        // 2. Replace appends A, overwrites it with the second A and overwrites B, giving changes
        // 3; a mode that neither counts nor replaces appends A once, giving changes 1.
        names.insert(name);
        if (mode == ProfileImportMode::Count)
            continue;
        list.appendChild(importedProfile(doc, p));
        ++counts.changes;
    }
    return counts;
}

// All checks that can fail come before the first edit, so a failed result means the user's
// document is unchanged. Keep that order when adding a check.
ProfileImportResult mergeChecked(QDomDocument& user, const QDomDocument& file, const QString& type,
                                 const QString& sn, ProfileImportMode mode)
{
    const QDomElement root = file.documentElement();
    if (root.tagName() != XmlPrinter)
        return ProfileImportResult::failed(exchangeText("The file is a profile list, not a manufacturer file."));
    const QList<QDomElement> companies = Dom::childElements(root);
    if (companies.isEmpty())
        return ProfileImportResult::failed(exchangeText("The file holds no manufacturer."));
    for (const QDomElement& c : companies) {
        if (c.tagName() != Format::CompanyTag)
            return ProfileImportResult::failed(
                exchangeText("The file holds \"%1\" where a manufacturer belongs.").arg(c.tagName().left(32)));
    }
    const QList<QDomElement> printers = targetPrinters(user, type, sn);
    if (printers.isEmpty())
        return ProfileImportResult::failed(
            exchangeText("The printer %1 (%2) is not in the printer configuration.").arg(type, sn));

    int changes = 0;
    for (const QDomElement& company : companies) {
        for (QDomElement printer : printers) {
            QDomElement manufacturer = Dom::findManufacturer(printer, company.attribute(AttrName));
            if (manufacturer.isNull()) {
                if (mode != ProfileImportMode::Count) {
                    printer.appendChild(importedCompany(user, company));
                    // A whole new manufacturer is one change, however many profiles it brings.
                    ++changes;
                }
                continue;
            }
            const MergeCounts counts = mergeProfiles(user, manufacturer, company, mode);
            changes += counts.changes;
            // Counting stops at the first manufacturer with a name clash, so the count and name in
            // the result describe that one alone and not the whole file.
            if (mode == ProfileImportMode::Count && counts.existing > 0) {
                ProfileImportResult r = ProfileImportResult::of(Kind::Duplicates);
                r.count = counts.existing;
                r.name = company.attribute(AttrName);
                return r;
            }
        }
    }
    if (mode == ProfileImportMode::Count)
        return ProfileImportResult::of(Kind::NoDuplicates);
    ProfileImportResult r = ProfileImportResult::of(Kind::Imported);
    r.count = changes;
    return r;
}

}  // namespace

// Returns empty bytes at the first name XML cannot hold, dropping what was written so far. error
// may be null and is left untouched on success. An empty list still gives a document with an empty
// root.
QByteArray OrvoProfileExchange::profileListBytes(const QList<Profile>& profiles, QString* error)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    w.writeStartDocument();
    w.writeStartElement(XmlProfiles);
    for (const Profile& p : profiles) {
        if (!Format::isXmlText(p.name)) {
            if (error)
                *error = exchangeText("The profile name \"%1\" holds characters XML cannot hold.").arg(p.name);
            return QByteArray();
        }
        w.writeStartElement(XmlProfile);
        w.writeAttribute(AttrName, p.name);
        w.writeAttribute(AttrVisiable, Format::visibleText(p.visiable));
        // The attributes written next belong to this empty element. It needs no end call, so the
        // writeEndElement below closes the profile.
        w.writeEmptyElement(XmlSlice);
        for (const auto& [name, text] : Format::sliceValues(p))
            w.writeAttribute(name, text);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

QString OrvoProfileExchange::refusal(const QDomDocument& file)
{
    const QDomElement root = file.documentElement();
    if (root.isNull())
        return exchangeText("The file holds no XML document.");
    int profiles = 0;
    for (QDomNode n = root; !n.isNull(); n = nextInTree(n, root)) {
        const QString reason = nodeRefusal(n, profiles);
        if (!reason.isEmpty())
            return reason;
    }
    return QString();
}

ProfileImportResult OrvoProfileExchange::check(const QDomDocument& file, const QDomDocument& user,
                                               QList<Profile>& profiles, const QString& type, const QString& sn,
                                               const QString& company)
{
    const QString reason = refusal(file);
    if (!reason.isEmpty())
        return ProfileImportResult::failed(reason);
    const QDomElement root = file.documentElement();
    if (root.tagName() != XmlPrinter) {
        // Profiles are added to whatever the caller's list already holds. Reading ends at the
        // first sibling element with another tag.
        for (QDomNode n = root.firstChild(); n.isElement() && n.toElement().tagName() == XmlProfile;
             n = n.nextSiblingElement())
            profiles.append(listedProfile(n.toElement()));
        return ProfileImportResult::of(Kind::ProfileList);
    }
    const QDomNode first = root.firstChild();
    if (!first.isElement())
        return ProfileImportResult::failed(exchangeText("The file holds no manufacturer."));
    const QString name = first.toElement().attribute(AttrName);
    // Just the first manufacturer's name is compared. On a mismatch its name goes back to the
    // caller and no duplicates are counted.
    if (name != company) {
        ProfileImportResult r = ProfileImportResult::of(Kind::OtherManufacturer);
        r.name = name;
        return r;
    }
    // Counting changes nothing, so the caller's document may be shared.
    QDomDocument counted = user;
    return mergeChecked(counted, file, type, sn, ProfileImportMode::Count);
}

ProfileImportResult OrvoProfileExchange::merge(QDomDocument& user, const QDomDocument& file, const QString& type,
                                               const QString& sn, ProfileImportMode mode)
{
    // Repeated here because merge takes the document on its own and does not depend on an earlier
    // check call.
    const QString reason = refusal(file);
    if (!reason.isEmpty())
        return ProfileImportResult::failed(reason);
    return mergeChecked(user, file, type, sn, mode);
}

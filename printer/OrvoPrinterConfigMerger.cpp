/*
 * Edits the user's printer configuration in place as a DOM tree, from two sources. The catalogue
 * merge runs once per document, guarded by a sign on the root, and gives devices of a catalogue
 * type the built-in profiles and a virtual printer. The import compares dotted root versions,
 * upgrades a "1.0" tree first and then adds what a newer download brings. Devices are matched by
 * type, and where an existing list is extended, a set of taken names decides what it still lacks.
 * Nothing is saved here: the returned bool tells the caller whether the tree changed.
 */
#include "printer/OrvoPrinterConfigMerger.h"

#include "core/OrvoConstants.h"
#include "printer/OrvoPrinterConfigDom.h"
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterLog.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace OrvoConst;
using Dom = OrvoPrinterConfigDom;
using Format = OrvoPrinterConfigFormat;

const QString OrvoPrinterConfigMerger::MakerCompany = QStringLiteral("Orvo");
const QString OrvoPrinterConfigMerger::BuiltinSuffix = QStringLiteral("_default");

namespace {

const QString kUpgradeVersion = QStringLiteral("1.0");
const QString kUpgradedVersion = QStringLiteral("1.1");
// The first profile of a list that still is the old built-in one.
const QString kOldFirstBuiltin = QStringLiteral("Graphy S-100M(Gray) 0.05_default");
const QStringList kUpgradedTypes = {QStringLiteral("TOLK S"), QStringLiteral("KARDO 3 ULTRA"),
                                    QStringLiteral("KARDO 3R ULTRA")};

QDomElement makerCompany(const QDomElement& printer)
{
    return Dom::findManufacturer(printer, OrvoPrinterConfigMerger::MakerCompany);
}

QDomElement newCompany(QDomDocument& doc, const QString& name)
{
    QDomElement company = doc.createElement(Format::CompanyTag);
    company.setAttribute(AttrName, name);
    return company;
}

// Appends copies of the source list's profiles whose names the target lacks.
void addMissingCopies(QDomDocument& doc, QDomElement& target, const QDomElement& sourceList)
{
    // The set is read once and extended by hand below, so a name that occurs twice in the source
    // is added only at its first occurrence. Profiles the target already holds are not touched,
    // even if the source has other values for them.
    QSet<QString> names = Dom::profileNames(target);
    for (const QDomElement& p : Dom::childElements(sourceList, XmlProfile)) {
        const QString name = p.attribute(AttrName);
        if (names.contains(name))
            continue;
        target.appendChild(Dom::profileCopy(doc, p, Dom::sourceVisibility(p)));
        names.insert(name);
    }
}

// ---- built-in catalogue ----

void giveBuiltinPrinter(QDomDocument& doc, QDomElement& device, const QDomElement& builtinPrinter)
{
    // The shallow import copies the printer's attributes but not its children. The catalogue keeps
    // the profile list directly under the printer, so the list is imported on its own and wrapped
    // in a new "Orvo" element.
    QDomElement printer = doc.importNode(builtinPrinter, false).toElement();
    QDomElement company = newCompany(doc, OrvoPrinterConfigMerger::MakerCompany);
    company.appendChild(doc.importNode(builtinPrinter.firstChildElement(), true));
    printer.appendChild(company);
    device.appendChild(printer);
}

// An old-layout printer: its Profiles element is its first child.
void mergeOldLayoutPrinter(QDomDocument& doc, QDomElement& printer, QDomElement list,
                           const QDomElement& builtinList)
{
    // The bare list is filled first, so that both ways of moving it below carry the built-in
    // profiles along with the user's.
    addMissingCopies(doc, list, builtinList);
    QDomElement maker = makerCompany(printer);
    if (maker.isNull()) {
        // With no "Orvo" manufacturer to merge into, the whole list can become its list. QDom's
        // appendChild takes a node away from its old parent, so no bare list stays behind.
        QDomElement company = newCompany(doc, OrvoPrinterConfigMerger::MakerCompany);
        printer.appendChild(company);
        company.appendChild(list);  // moves it
        return;
    }
    // The printer has both layouts: fold the bare list into "Orvo" by name
    // and keep what would otherwise be a second profile of one name.
    QDomElement target = Dom::ensureProfileList(doc, maker);
    QSet<QString> names = Dom::profileNames(target);
    // The loop runs over a separate QList, so moving profiles out of the element does not disturb
    // it. With A and B in the bare list and B and C in the target, A moves and the target becomes
    // B, C, A, while B stays in the bare list.
    for (QDomElement p : Dom::childElements(list, XmlProfile)) {
        if (names.contains(p.attribute(AttrName)))
            continue;
        names.insert(p.attribute(AttrName));
        target.appendChild(p);
    }
    // An emptied list has to go: as first child it would make mergePrinter take the printer for an
    // old-layout one again.
    if (list.firstChildElement().isNull())
        printer.removeChild(list);
}

void mergePrinter(QDomDocument& doc, QDomElement& printer, const QDomElement& builtinList)
{
    // The first child element alone decides the layout. Anything but a Profiles element there,
    // including no child at all, takes the manufacturer path.
    const QDomElement first = printer.firstChildElement();
    if (first.tagName() == XmlProfiles) {
        mergeOldLayoutPrinter(doc, printer, first, builtinList);
        return;
    }
    QDomElement maker = makerCompany(printer);
    if (maker.isNull()) {
        maker = printer.appendChild(newCompany(doc, OrvoPrinterConfigMerger::MakerCompany)).toElement();
        maker.appendChild(doc.createElement(XmlProfiles));
    }
    QDomElement target = Dom::ensureProfileList(doc, maker);
    addMissingCopies(doc, target, builtinList);
}

void mergeBuiltinDevice(QDomDocument& doc, QDomElement& device, const QDomElement& builtinPrinter)
{
    const QList<QDomElement> printers = Dom::childElements(device, XmlPrinter);
    // This asks for any child element, not just printers. An empty device gets the catalogue
    // printer, which already brings its profiles, so no merge has to follow.
    if (device.firstChildElement().isNull()) {
        giveBuiltinPrinter(doc, device, builtinPrinter);
        return;
    }
    const QDomElement builtinList = builtinPrinter.firstChildElement();
    const QString virtualSn = builtinPrinter.attribute(AttrSn);
    bool hasVirtual = false;
    for (QDomElement printer : printers) {
        // Either mark is enough, so a virtual printer that was given another alias but kept the
        // catalogue's sn does not lead to a second one.
        hasVirtual = hasVirtual || printer.attribute(AttrAlias) == VirtualPrinterAlias ||
                     printer.attribute(AttrSn) == virtualSn;
        mergePrinter(doc, printer, builtinList);
    }
    if (!hasVirtual)
        giveBuiltinPrinter(doc, device, builtinPrinter);
}

// ---- downloaded configuration ----

// The profile list of a downloaded device: its first printer's first
// manufacturer's list.
QDomElement downloadedList(const QDomElement& device)
{
    // QDom returns a null element for a missing child and accepts further calls on it, so the
    // chain itself needs no checks.
    return Dom::profileList(device.firstChildElement().firstChildElement());
}

// A download may hold several devices of one type, so all matches are returned. Both callers leave
// the user's device alone when there are none.
QList<QDomElement> downloadedDevices(const QDomDocument& downloaded, const QString& type)
{
    QList<QDomElement> result;
    for (const QDomElement& d : Dom::childElements(downloaded.documentElement(), XmlDevice)) {
        if (d.attribute(AttrType) == type)
            result.append(d);
    }
    return result;
}

// Replaces the built-in entries of an old "1.0" list with the download's
// list; the user's own profiles stay, after the new ones.
void replaceBuiltinEntries(QDomDocument& doc, QDomElement& list, const QDomElement& source)
{
    for (QDomElement p : Dom::childElements(list, XmlProfile)) {
        if (p.attribute(AttrName).endsWith(OrvoPrinterConfigMerger::BuiltinSuffix))
            list.removeChild(p);
    }
    // Names are collected after the removal, so a new entry may reuse the name of a removed one,
    // while a profile that stayed blocks a download of the same name. Example: the list A_default,
    // Mine and the download A_default, Mine, B_default give A_default, B_default and the user's
    // own Mine.
    QSet<QString> names = Dom::profileNames(list);
    const QDomElement anchor = list.firstChildElement();
    for (const QDomElement& p : Dom::childElements(source, XmlProfile)) {
        if (names.contains(p.attribute(AttrName)))
            continue;
        names.insert(p.attribute(AttrName));
        list.insertBefore(doc.importNode(p, true), anchor);
    }
}

void upgradeOldVersion(QDomDocument& user, const QDomDocument& downloaded)
{
    for (const QDomElement& device : Dom::childElements(user.documentElement(), XmlDevice)) {
        const QString type = device.attribute(AttrType);
        if (!kUpgradedTypes.contains(type))
            continue;
        const QList<QDomElement> sources = downloadedDevices(downloaded, type);
        if (sources.isEmpty())
            continue;
        for (const QDomElement& printer : Dom::childElements(device, XmlPrinter)) {
            QDomElement list = Dom::profileList(makerCompany(printer));
            // The exact name of the first profile is the only sign of an old list. A list without
            // profiles gives an empty name here and is skipped too.
            if (list.firstChildElement(XmlProfile).attribute(AttrName) != kOldFirstBuiltin)
                continue;
            // Only the first downloaded device of the type supplies the new entries, whereas
            // mergeVersion draws on all of them.
            replaceBuiltinEntries(user, list, downloadedList(sources.first()));
        }
    }
}

// Profiles the download introduced in its version N, by name.
void addProfilesOfVersion(QDomDocument& user, QDomElement& device, const QList<QDomElement>& sources,
                          const QString& version)
{
    for (const QDomElement& printer : Dom::childElements(device, XmlPrinter)) {
        QDomElement maker = makerCompany(printer);
        if (maker.isNull())
            continue;
        QDomElement list = Dom::ensureProfileList(user, maker);
        // One set per printer spans all sources, so two downloaded devices of the same type cannot
        // add one name twice.
        QSet<QString> names = Dom::profileNames(list);
        for (const QDomElement& source : sources) {
            for (const QDomElement& p : Dom::childElements(downloadedList(source), XmlProfile)) {
                // The mark is compared as text with the download's root version, not by number.
                // Profiles marked with another version are passed over, so one of those that the
                // user has removed does not come back this way.
                if (p.attribute(XmlVersion) != version || names.contains(p.attribute(AttrName)))
                    continue;
                names.insert(p.attribute(AttrName));
                list.appendChild(Dom::profileCopy(user, p, Dom::sourceVisibility(p)));
            }
        }
    }
}

// A device without printers gets the downloaded printers with all profiles.
void addDownloadedPrinters(QDomDocument& user, QDomElement& device, const QList<QDomElement>& sources)
{
    for (const QDomElement& source : sources) {
        const QDomElement printer = source.firstChildElement();
        const QDomElement company = printer.firstChildElement();
        if (printer.isNull() || company.isNull())
            continue;  // nothing to add: an empty printer would only clutter the lists
        // Printers appended in earlier rounds are found as well, so of two sources with the same
        // sn only the first is added.
        if (!Dom::findPrinter(device, printer.attribute(AttrSn)).isNull())
            continue;
        // The printer is rebuilt rather than imported: its sn, ip and alias, the name of its first
        // manufacturer and that manufacturer's profiles are all that come across.
        QDomElement newPrinter = user.createElement(XmlPrinter);
        newPrinter.setAttribute(AttrSn, printer.attribute(AttrSn));
        newPrinter.setAttribute(AttrIp, printer.attribute(AttrIp));
        newPrinter.setAttribute(AttrAlias, printer.attribute(AttrAlias));
        QDomElement newCompanyElement = newCompany(user, company.attribute(AttrName));
        // These profiles are copied with "1" as their visibility, while addProfilesOfVersion uses
        // the value that sourceVisibility gives for the source.
        QDomElement list = user.createElement(XmlProfiles);
        for (const QDomElement& p : Dom::childElements(Dom::profileList(company), XmlProfile))
            list.appendChild(Dom::profileCopy(user, p, QStringLiteral("1")));
        newCompanyElement.appendChild(list);
        newPrinter.appendChild(newCompanyElement);
        device.appendChild(newPrinter);
    }
}

// A file never merged before takes every downloaded profile it lacks, whole.
void addAllMissingProfiles(QDomDocument& user, QDomElement& device, const QList<QDomElement>& sources)
{
    // Only the device's first printer is filled up. Further printers get no more than
    // addProfilesOfVersion gave them.
    QDomElement maker = makerCompany(device.firstChildElement(XmlPrinter));
    if (maker.isNull())
        return;
    QDomElement list = Dom::ensureProfileList(user, maker);
    QSet<QString> names = Dom::profileNames(list);
    for (const QDomElement& source : sources) {
        for (const QDomElement& p : Dom::childElements(downloadedList(source), XmlProfile)) {
            if (names.contains(p.attribute(AttrName)))
                continue;
            names.insert(p.attribute(AttrName));
            list.appendChild(user.importNode(p, true));
        }
    }
}

void mergeVersion(QDomDocument& user, const QDomDocument& downloaded, const QString& version, bool neverMerged)
{
    for (QDomElement device : Dom::childElements(user.documentElement(), XmlDevice)) {
        const QList<QDomElement> sources = downloadedDevices(downloaded, device.attribute(AttrType));
        if (sources.isEmpty())
            continue;
        // The choice is made before anything is added, so printers created here do not pass
        // through addProfilesOfVersion as well; they arrive with their full list.
        if (device.firstChildElement(XmlPrinter).isNull())
            addDownloadedPrinters(user, device, sources);
        else
            addProfilesOfVersion(user, device, sources, version);
        // This comes second on purpose of order: names added just above are already in the list by
        // now and are not added again.
        if (neverMerged)
            addAllMissingProfiles(user, device, sources);
    }
}

}  // namespace

bool OrvoPrinterConfigMerger::mergeDefaultProfiles(QDomDocument& user, const QDomDocument& builtin)
{
    QDomElement root = user.documentElement();
    if (root.attribute(Format::SignAttr) == QLatin1String("1"))
        return false;
    const QList<QDomElement> builtinDevices = Dom::childElements(builtin.documentElement(), XmlDevice);
    for (QDomElement device : Dom::childElements(root, XmlDevice)) {
        for (const QDomElement& builtinDevice : builtinDevices) {
            if (builtinDevice.attribute(AttrType) != device.attribute(AttrType))
                continue;
            const QDomElement builtinPrinter = builtinDevice.firstChildElement(XmlPrinter);
            if (!builtinPrinter.isNull())
                mergeBuiltinDevice(user, device, builtinPrinter);
        }
    }
    // The sign is set even when no device matched, so a device that enters the document later gets
    // nothing from the catalogue while the sign stands.
    root.setAttribute(Format::SignAttr, QStringLiteral("1"));
    return true;
}

bool OrvoPrinterConfigMerger::importNewConfig(QDomDocument& user, const QDomDocument& downloaded)
{
    const QString offered = downloaded.documentElement().attribute(XmlVersion);
    // The offered version is checked before any change, so a download with an unusable version
    // leaves the tree as it was.
    const auto offeredVersion = parseVersion(offered);
    if (!offeredVersion) {
        qCWarning(lcPrinter) << "downloaded printer configuration not merged: its version is not a dotted number:"
                             << offered;
        return false;
    }
    QDomElement root = user.documentElement();
    // Only a missing attribute counts as never merged. An empty one also skips the comparison
    // below and is merged, but without addAllMissingProfiles.
    const bool neverMerged = !root.hasAttribute(XmlVersion);
    bool changed = false;
    // Example: a "1.0" tree and a "1.1" download. The upgrade sets "1.1", the comparison then
    // finds both equal, and the call returns true without mergeVersion. With a "1.2" download the
    // same tree is upgraded and then also gets the profiles marked "1.2".
    if (root.attribute(XmlVersion) == kUpgradeVersion) {
        upgradeOldVersion(user, downloaded);
        root.setAttribute(XmlVersion, kUpgradedVersion);
        changed = true;
    }
    const QString current = root.attribute(XmlVersion);
    if (!current.isEmpty()) {
        const auto currentVersion = parseVersion(current);
        if (!currentVersion) {
            qCWarning(lcPrinter) << "downloaded printer configuration not merged: the user file's version"
                                 << current << "is not a dotted number";
            return changed;
        }
        // An equal or newer user version ends the merge here. The result is changed, not false,
        // because the upgrade above may already have altered the tree.
        if (compareVersions(*currentVersion, *offeredVersion) >= 0)
            return changed;
    }
    mergeVersion(user, downloaded, offered, neverMerged);
    root.setAttribute(XmlVersion, offered);
    // A file left at the version that selects the one-time upgrade takes it
    // now, or the next merge of the same download would change it again.
    if (offered == kUpgradeVersion) {
        // Example: a tree without a version that takes a "1.0" download ends at "1.1", so the same
        // download counts as older next time and changes nothing.
        upgradeOldVersion(user, downloaded);
        root.setAttribute(XmlVersion, kUpgradedVersion);
    }
    return true;
}

std::optional<QList<qulonglong>> OrvoPrinterConfigMerger::parseVersion(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QList<qulonglong> numbers;
    // The split keeps empty parts, so "1..2" and "1." contain an empty field and are refused. A
    // number too large for 64 bits clears ok and is refused as well.
    for (const QString& field : text.split(QLatin1Char('.'))) {
        bool ok = false;
        const qulonglong value = field.toULongLong(&ok);
        // toULongLong accepts signs and spaces; a version field is digits only.
        const bool digitsOnly = std::all_of(field.cbegin(), field.cend(),
                                            [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        if (!ok || field.isEmpty() || !digitsOnly)
            return std::nullopt;
        numbers.append(value);
    }
    return numbers;
}

int OrvoPrinterConfigMerger::compareVersions(const QList<qulonglong>& a, const QList<qulonglong>& b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Fields are compared as numbers: for "1.10" and "1.9" the first fields are equal and 10
        // against 9 gives 1, where a text comparison would say the opposite. "1" and "1.0" come
        // out equal.
        const qulonglong x = i < a.size() ? a[i] : 0;
        const qulonglong y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

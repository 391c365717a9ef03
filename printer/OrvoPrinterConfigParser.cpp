/*
 * Turns a printer configuration document into printer records keyed by device type. The full path
 * reads each device with its measurements and makes aliases unique within a type. The filtered
 * path picks printers by type and, if wanted, by sn, and loads the profiles of one named
 * manufacturer. The file variants read the document first and then run the same code as the
 * document variants. The document is only read, and nothing is kept between calls.
 */
#include "printer/OrvoPrinterConfigParser.h"

#include "core/OrvoConstants.h"
#include "printer/OrvoPrinterConfigFormat.h"

#include <QDomDocument>
#include <QSet>

using namespace OrvoConst;
using Format = OrvoPrinterConfigFormat;

namespace {

// The profiles of every Profiles child of the element; the last one wins.
QList<Profile> profilesOfChildren(const QDomElement& parent)
{
    // A later Profiles element replaces the result instead of adding to it. A null parent, as for
    // a printer without children, gives an empty list.
    QList<Profile> result;
    for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == XmlProfiles)
            result = OrvoPrinterConfigParser::parseProfiles(c);
    }
    return result;
}

}  // namespace

PrinterPropertyMap OrvoPrinterConfigParser::parseConfigFile(const QString& path)
{
    QDomDocument doc;
    // An unreadable file gives an empty map, just as a document without devices does, so the
    // result alone does not tell the two apart.
    if (!Format::readDocument(path, doc))
        return PrinterPropertyMap();
    return parseDocument(doc);
}

PrinterPropertyMap OrvoPrinterConfigParser::parseDocument(const QDomDocument& doc)
{
    PrinterPropertyMap map;
    const QDomElement root = doc.documentElement();
    for (QDomElement d = root.firstChildElement(); !d.isNull(); d = d.nextSiblingElement())
        parseDeviceElement(d, map);
    return map;
}

void OrvoPrinterConfigParser::parseDeviceElement(const QDomElement& device, PrinterPropertyMap& into)
{
    if (device.tagName() != XmlDevice)
        return;
    // Type and measurements belong to the device, so they are read once and copied into the record
    // of each of its printers.
    OrvoPrinterProperty base;
    base.type = device.attribute(AttrType);
    base.width = Format::readInteger(device, AttrWidth);
    base.height = Format::readInteger(device, AttrHeight);
    base.z = Format::readInteger(device, AttrZ);
    base.pixelSize = Format::readFloat(device, AttrPixelSize);
    base.rotation = Format::readRotation(device);

    for (QDomElement p = device.firstChildElement(XmlPrinter); !p.isNull();
         p = p.nextSiblingElement(XmlPrinter)) {
        OrvoPrinterProperty record = base;
        readPrinterIdentity(p, record);
        // The alias is settled before the insert, while the map holds only the printers handled
        // earlier. After it, the printer would meet its own alias and be renamed.
        record.alias = uniqueAlias(into, base.type, record.alias);
        // Only the first manufacturer's profiles are loaded.
        record.profiles = profilesOfChildren(p.firstChildElement());
        record.companies = parseCompanyList(p);
        into.insert(base.type, record);
    }
}

QList<Profile> OrvoPrinterConfigParser::parseProfiles(const QDomElement& profiles)
{
    QList<Profile> result;
    for (QDomElement c = profiles.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        Profile p;
        // An element that readProfileElement refuses is left out without ending the loop.
        if (Format::readProfileElement(c, p))
            result.append(p);
    }
    return result;
}

QList<CompanyEntry> OrvoPrinterConfigParser::parseCompanyList(const QDomElement& printer)
{
    QList<CompanyEntry> result;
    for (QDomElement c = printer.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        // A missing attribute reads as empty and counts like "0". Any other value keeps the
        // manufacturer out of the list.
        const QString isDel = c.attribute(Format::IsDelAttr);
        if (isDel.isEmpty() || isDel == QLatin1String("0"))
            result.append(CompanyEntry{c.attribute(AttrName), isDel});
    }
    return result;
}

QString OrvoPrinterConfigParser::uniqueAlias(const PrinterPropertyMap& map, const QString& model,
                                             const QString& alias)
{
    QSet<QString> taken;
    // Entries with the same key lie next to each other, so the walk stops at the first other key.
    // Aliases compete only within one model.
    for (auto it = map.constFind(model); it != map.cend() && it.key() == model; ++it)
        taken.insert(it.value().alias);
    if (!taken.contains(alias))
        return alias;
    // The taken set is finite, so a free number is found. Printers aliased Lab, Lab and Lab1, in
    // this order, become Lab, Lab1 and Lab11.
    for (int n = 1;; ++n) {
        const QString candidate = alias + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

PrinterPropertyMap OrvoPrinterConfigParser::parseConfigFileForPrinter(const QString& path, const QString& model,
                                                                      const QString& sn, const QString& company)
{
    // Passing the address switches the sn filter on, even for an empty sn, which then matches
    // printers whose sn is empty or missing.
    return parseFiltered(path, model, &sn, company, -1);
}

PrinterPropertyMap OrvoPrinterConfigParser::parseDocumentForPrinter(const QDomDocument& doc, const QString& model,
                                                                    const QString& sn, const QString& company)
{
    return parseFilteredDocument(doc, model, &sn, company);
}

PrinterPropertyMap OrvoPrinterConfigParser::parseConfigFileForCompany(const QString& path, const QString& model,
                                                                      const QString& company, qint64 maxBytes)
{
    // A null pointer switches the sn filter off, so all printers of the model are returned.
    return parseFiltered(path, model, nullptr, company, maxBytes);
}

PrinterPropertyMap OrvoPrinterConfigParser::parseFiltered(const QString& path, const QString& model,
                                                          const QString* sn, const QString& company,
                                                          qint64 maxBytes)
{
    QDomDocument doc;
    if (!Format::readDocument(path, doc, nullptr, maxBytes))
        return PrinterPropertyMap();
    return parseFilteredDocument(doc, model, sn, company);
}

PrinterPropertyMap OrvoPrinterConfigParser::parseFilteredDocument(const QDomDocument& doc, const QString& model,
                                                                  const QString* sn, const QString& company)
{
    PrinterPropertyMap map;
    const QDomElement root = doc.documentElement();
    for (QDomElement d = root.firstChildElement(); !d.isNull(); d = d.nextSiblingElement()) {
        if (d.attribute(AttrType) != model)
            continue;
        for (QDomElement p = d.firstChildElement(); !p.isNull(); p = p.nextSiblingElement()) {
            if (sn && p.attribute(AttrSn) != *sn)
                continue;
            // The record starts fresh, without the device's measurements, and its alias stays as
            // written in the document, since uniqueAlias is not called on this path.
            OrvoPrinterProperty record;
            readPrinterIdentity(p, record);
            for (QDomElement c = p.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                // The loop does not stop at a match, so of several manufacturers with this name
                // the last one supplies the profiles.
                if (c.attribute(AttrName) != company)
                    continue;
                record.companies = parseCompanyList(p);
                record.company = company;
                record.profiles = profilesOfChildren(c);
            }
            // The insert happens even when no manufacturer matched. Such a record carries only sn,
            // ip and alias, so an entry in the map does not prove that the company was found.
            map.insert(model, record);
        }
    }
    return map;
}

void OrvoPrinterConfigParser::readPrinterIdentity(const QDomElement& printer, OrvoPrinterProperty& record)
{
    record.sn = printer.attribute(AttrSn);
    record.ip = printer.attribute(AttrIp);
    record.alias = printer.attribute(AttrAlias);
}

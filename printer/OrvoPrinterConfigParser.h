#pragma once

#include "printer/CompanyEntry.h"
#include "printer/PrinterPropertyMap.h"
#include "printer/Profile.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

// Reads printer configuration files into printer records. A file that cannot
// be opened or parsed gives an empty map; nothing here throws or asserts on
// file contents.
class OrvoPrinterConfigParser
{
public:
    // Every printer of every Device, aliases made unique within a model.
    static PrinterPropertyMap parseConfigFile(const QString& path);
    static PrinterPropertyMap parseDocument(const QDomDocument& doc);
    // The printers with this serial, with the given manufacturer's profiles.
    static PrinterPropertyMap parseConfigFileForPrinter(const QString& path, const QString& model,
                                                        const QString& sn, const QString& company);
    static PrinterPropertyMap parseDocumentForPrinter(const QDomDocument& doc, const QString& model,
                                                      const QString& sn, const QString& company);
    // Every printer of the model, with the given manufacturer's profiles.
    // A file larger than maxBytes (when >= 0) gives an empty map.
    static PrinterPropertyMap parseConfigFileForCompany(const QString& path, const QString& model,
                                                        const QString& company, qint64 maxBytes = -1);

    // Files the printers of one Device element into the map; skips any other tag.
    static void parseDeviceElement(const QDomElement& device, PrinterPropertyMap& into);
    // The profiles of a Profiles element, in order.
    static QList<Profile> parseProfiles(const QDomElement& profiles);
    // The listed (not deleted) manufacturers of a Printer element, in order.
    static QList<CompanyEntry> parseCompanyList(const QDomElement& printer);

    // The alias itself when no printer of the model has it, else the alias
    // followed by the smallest number that makes it unique.
    static QString uniqueAlias(const PrinterPropertyMap& map, const QString& model, const QString& alias);

private:
    static PrinterPropertyMap parseFiltered(const QString& path, const QString& model,
                                            const QString* sn, const QString& company, qint64 maxBytes);
    static PrinterPropertyMap parseFilteredDocument(const QDomDocument& doc, const QString& model,
                                                    const QString* sn, const QString& company);
    static void readPrinterIdentity(const QDomElement& printer, OrvoPrinterProperty& record);
};

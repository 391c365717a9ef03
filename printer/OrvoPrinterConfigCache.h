#pragma once

#include "printer/PrinterPropertyMap.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <map>
#include <tuple>

// The parsed user configuration file, kept between reads. Every read looks
// at the file's bytes and parses again only when they differ from the last
// parse, so a write by the store and a change made outside it are both seen
// by the next read. The printer views parsed from one content are kept too.
class OrvoPrinterConfigCache
{
public:
    explicit OrvoPrinterConfigCache(QString path) : m_path(std::move(path)) {}

    // The parsed file; null when it cannot be read or parsed. Valid until the
    // next call on the cache. Never edited through (see editableDocument).
    const QDomDocument* document(QString* error = nullptr);
    // Every printer of the file, as OrvoPrinterConfigParser::parseDocument gives them.
    PrinterPropertyMap printers();
    PrinterPropertyMap printersFor(const QString& model, const QString& sn, const QString& company);
    // The parsed file for an edit in place; null when it cannot be read or
    // parsed. After changing it the caller either adopts what it wrote or
    // invalidates the cache.
    QDomDocument* editableDocument(QString* error = nullptr);
    // The file now holds these bytes, which are this document's text.
    void adopt(const QByteArray& bytes, const QDomDocument& doc);
    // Forgets the last parse; the next read parses the file again.
    void invalidate();

    // How many times the file was parsed; for tests and benchmarks.
    int parseCount() const { return m_parses; }

private:
    using FilterKey = std::tuple<QString, QString, QString>;
    static constexpr size_t kMaxFilteredViews = 64;

    bool refresh(QString* error);
    void forgetContent();

    QString m_path;
    QByteArray m_bytes;
    QDomDocument m_doc;
    bool m_parsed = false;
    bool m_hasPrinters = false;
    PrinterPropertyMap m_printers;
    std::map<FilterKey, PrinterPropertyMap> m_filtered;
    int m_parses = 0;
};

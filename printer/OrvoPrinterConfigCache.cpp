/*
 * Serves the configuration file's DOM tree and the printer maps built from it, reading the file on
 * each request but parsing only when its bytes changed. The request methods go through refresh()
 * first; a change or a failure there drops the tree and the maps together, so no stored map
 * outlives the content it came from. Maps are built on first demand and handed out by value.
 */
#include "printer/OrvoPrinterConfigCache.h"

#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigParser.h"

#include <QFile>

const QDomDocument* OrvoPrinterConfigCache::document(QString* error)
{
    return refresh(error) ? &m_doc : nullptr;
}

PrinterPropertyMap OrvoPrinterConfigCache::printers()
{
    if (!refresh(nullptr))
        return PrinterPropertyMap();
    if (!m_hasPrinters) {
        m_printers = OrvoPrinterConfigParser::parseDocument(m_doc);
        m_hasPrinters = true;
    }
    return m_printers;
}

PrinterPropertyMap OrvoPrinterConfigCache::printersFor(const QString& model, const QString& sn,
                                                       const QString& company)
{
    if (!refresh(nullptr))
        return PrinterPropertyMap();
    const FilterKey key{model, sn, company};
    const auto it = m_filtered.find(key);
    if (it != m_filtered.end())
        return it->second;
    // At 64 stored views the next new combination empties the map before adding its own, which
    // bounds memory without tracking use; callers hold copies and are unaffected.
    if (m_filtered.size() >= kMaxFilteredViews)
        m_filtered.clear();
    const PrinterPropertyMap view = OrvoPrinterConfigParser::parseDocumentForPrinter(m_doc, model, sn, company);
    m_filtered.emplace(key, view);
    return view;
}

QDomDocument* OrvoPrinterConfigCache::editableDocument(QString* error)
{
    return refresh(error) ? &m_doc : nullptr;
}

void OrvoPrinterConfigCache::adopt(const QByteArray& bytes, const QDomDocument& doc)
{
    forgetContent();
    m_bytes = bytes;
    m_doc = doc;
    m_parsed = true;
}

void OrvoPrinterConfigCache::invalidate()
{
    // An edited tree whose text never reached the file would otherwise still pass refresh(), since
    // the file's bytes equal m_bytes.
    forgetContent();
}

void OrvoPrinterConfigCache::forgetContent()
{
    m_bytes.clear();
    m_doc = QDomDocument();
    m_parsed = false;
    m_hasPrinters = false;
    m_printers.clear();
    m_filtered.clear();
}

// Reading the bytes costs a small part of parsing them; comparing them, not
// the size and time stamp, also catches a rewrite of equal size within the
// clock's resolution.
bool OrvoPrinterConfigCache::refresh(QString* error)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        forgetContent();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (m_parsed && bytes == m_bytes)
        return true;
    forgetContent();
    ++m_parses;
    // m_parsed stays false on failure, so a broken file is parsed, and counted, again on each read
    // until its content parses.
    if (!OrvoPrinterConfigFormat::parseBytes(bytes, m_doc, error))
        return false;
    m_bytes = bytes;
    m_parsed = true;
    return true;
}

// The printer configuration as the program meets it: a user file and a
// downloaded catalogue, both untrusted. The input holds both, split at the
// first form feed (the catalogue alone when there is none). Each is parsed;
// the built-in catalogue and the download are merged into the user file
// twice, and the second merge must change nothing; the result is written
// and must parse back to the same text; the printers of every stage are read.
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigMerger.h"
#include "printer/OrvoPrinterConfigParser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#ifndef KESTOVA_BUILTIN_CATALOGUE
#error "the build names the built-in catalogue"
#endif

namespace {

using Format = OrvoPrinterConfigFormat;
using Merger = OrvoPrinterConfigMerger;

constexpr std::size_t kMaxInput = 256 * 1024;

const QDomDocument& builtinCatalogue()
{
    static const QDomDocument doc = [] {
        QDomDocument d;
        QFile file(QStringLiteral(KESTOVA_BUILTIN_CATALOGUE));
        if (!file.open(QIODevice::ReadOnly) || !Format::parseBytes(file.readAll(), d))
            std::abort();
        return d;
    }();
    return doc;
}

void readPrinters(const QDomDocument& doc)
{
    const PrinterPropertyMap printers = OrvoPrinterConfigParser::parseDocument(doc);
    for (auto it = printers.cbegin(); it != printers.cend(); ++it)
        (void)it.value().buildArea();
}

// Written and parsed again, the document must give the same text.
void checkRoundTrip(const QDomDocument& doc)
{
    const QByteArray written = Format::toBytes(doc);
    QDomDocument again;
    if (!Format::parseBytes(written, again))
        return;  // text XML cannot hold: the store's write refuses it, the old file stays
    if (Format::toBytes(again) != written)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (size > kMaxInput)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\f');
    const QByteArray userBytes = split < 0 ? QByteArray() : input.left(split);
    const QByteArray downloadedBytes = split < 0 ? input : input.mid(split + 1);

    QDomDocument user;
    if (userBytes.isEmpty() || !Format::parseBytes(userBytes, user))
        user = Format::newDocument();
    QDomDocument downloaded;
    const bool haveDownload = Format::parseBytes(downloadedBytes, downloaded);
    readPrinters(user);

    Merger::mergeDefaultProfiles(user, builtinCatalogue());
    if (Merger::mergeDefaultProfiles(user, builtinCatalogue()))
        std::abort();
    if (haveDownload) {
        readPrinters(downloaded);
        Merger::importNewConfig(user, downloaded);
        if (Merger::importNewConfig(user, downloaded))
            std::abort();
    }
    readPrinters(user);
    checkRoundTrip(user);
    return 0;
}

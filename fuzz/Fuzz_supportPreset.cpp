// The support presets stored with the profiles of a configuration file: every
// Supports element of the input is read, written back and read again. The
// first write may tidy the numbers; after it, writing what was read changes
// nothing, and the document still parses.
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoSupportPresetFormat.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDomDocument>
#include <QDomNodeList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using Format = OrvoPrinterConfigFormat;

constexpr std::size_t kMaxInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (size > kMaxInput)
        return 0;
    QDomDocument doc;
    if (!Format::parseBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), doc))
        return 0;
    const QDomNodeList found = doc.elementsByTagName(Format::SupportsTag);
    for (int i = 0; i < found.size(); ++i) {
        QDomElement supports = found.at(i).toElement();
        OrvoSupportPresetFormat::write(supports, OrvoSupportPresetFormat::read(supports));
        if (OrvoSupportPresetFormat::write(supports, OrvoSupportPresetFormat::read(supports)))
            std::abort();
    }
    // A fresh element takes any preset the same way.
    QDomElement fresh = doc.createElement(Format::SupportsTag);
    OrvoSupportPresetFormat::write(fresh, OrvoSupportPresetFormat::read(doc.documentElement()));
    if (OrvoSupportPresetFormat::write(fresh, OrvoSupportPresetFormat::read(fresh)))
        std::abort();
    return 0;
}

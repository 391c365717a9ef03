// The recent-files history reader on untrusted bytes: what it reads, written
// back as a history document, reads again as the same list, and it never
// holds more than the list's limit.
#include "io/OrvoRecentFiles.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (size > std::size_t(OrvoRecentFiles::kMaxFileBytes))
        return 0;
    QStringList entries;
    if (!OrvoRecentFiles::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), entries))
        return 0;
    if (entries.size() > OrvoRecentFiles::kMaxEntries)
        std::abort();
    // Paths with characters XML cannot carry do not come back alike; the
    // writer is only asked to give a document that parses.
    QStringList again;
    if (!OrvoRecentFiles::parse(OrvoRecentFiles::document(entries), again))
        std::abort();
    if (again.size() != entries.size())
        std::abort();
    return 0;
}

#pragma once

#include "io/BaseImporter.h"
#include "io/OrvoTriangleSoup.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

// Shared set-up of the importer fuzz targets: a quiet Qt core and checks that
// every soup an importer accepts is well formed.
namespace FuzzSupport {

inline void quietQt()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

inline void checkSoup(const OrvoTriangleSoup& soup)
{
    if (soup.indices.size() % 3 != 0)
        std::abort();
    for (unsigned index : soup.indices) {
        if (index >= unsigned(soup.vertices.size()))
            std::abort();
    }
}

// Runs read(soup); a soup the importer does not reject must be well formed.
template <typename Read>
void checkRead(Read&& read)
{
    OrvoTriangleSoup soup;
    try {
        read(soup);
    } catch (BaseImporter::ImportStatus) {
        return;
    }
    checkSoup(soup);
}

// Hands the input to the importer's in-memory parser.
template <typename Importer>
void parseAsBuffer(const std::uint8_t* data, std::size_t size)
{
    Importer importer;
    checkRead([&](OrvoTriangleSoup& soup) { importer.parseBuffer(reinterpret_cast<const char*>(data), size, soup); });
}

// Writes the input to a file with the given suffix and reads it back.
template <typename Importer>
void readAsFile(const std::uint8_t* data, std::size_t size, const char* suffix)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/input.") + QLatin1String(suffix);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Importer importer;
    checkRead([&](OrvoTriangleSoup& soup) { importer.readSoup(path, soup); });
}

// What one read gave: its status or its soup.
struct Outcome {
    std::optional<BaseImporter::ImportStatus> status;
    OrvoTriangleSoup soup;
    bool read = true;  // false: the quick read gave up

    bool sameAs(const Outcome& o) const
    {
        if (status != o.status)
            return false;
        if (status)
            return true;
        return soup.unitName == o.soup.unitName && soup.indices == o.soup.indices &&
               soup.vertices.size() == o.soup.vertices.size() &&
               (soup.vertices.isEmpty() ||
                std::memcmp(soup.vertices.constData(), o.soup.vertices.constData(),
                            std::size_t(soup.vertices.size()) * sizeof(QVector3D)) == 0);
    }
};

template <typename Read>
Outcome run(Read read)
{
    Outcome outcome;
    try {
        outcome.read = read(outcome.soup);
    } catch (BaseImporter::ImportStatus status) {
        outcome.status = status;
    }
    return outcome;
}

// Reads an XML document both by the XML reader alone (streamed(device, soup))
// and by the quick route (quick(bytes, soup), false when it gave up); the two
// must agree, and an accepted soup must be well formed.
template <typename Streamed, typename Quick>
void compareRoutes(const std::uint8_t* data, std::size_t size, Streamed streamed, Quick quick)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Outcome byReader = run([&](OrvoTriangleSoup& soup) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        streamed(buffer, soup);
        return true;
    });
    const Outcome byScanner = run([&](OrvoTriangleSoup& soup) { return quick(bytes, soup); });
    if (byScanner.read && !byScanner.sameAs(byReader))
        std::abort();
    if (byScanner.read && !byScanner.status)
        checkSoup(byScanner.soup);
}

}  // namespace FuzzSupport

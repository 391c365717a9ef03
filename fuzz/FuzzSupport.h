#pragma once

#include "io/BaseImporter.h"
#include "io/OrvoTriangleSoup.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

}  // namespace FuzzSupport

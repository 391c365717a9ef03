#pragma once

#include "io/BaseImporter.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

// Binary and ASCII STL.  Facets never share vertices here; welding is the
// loader's job.
class OrvoSTLImporter : public BaseImporter {
public:
    OrvoSTLImporter() = default;

    bool canRead(const QString& path) const override;
    void load(const QString& path, OrvoModelData& modelData) override;
    void readSoup(const QString& path, OrvoTriangleSoup& soup) override;

    // Parses file contents already in memory; `name` only labels log lines.
    void parseBuffer(const char* data, std::size_t size, OrvoTriangleSoup& soup,
                     const QString& name = QString());

    // True when the exact binary size rule holds: 84 + 50 x facet count.
    static bool isBinaryStl(const char* data, std::size_t size);
    // True when "facet" is among the first 50 words.
    static bool isAsciiStl(const char* data, std::size_t size);

private:
    void readAscii(const char* data, std::size_t size, OrvoTriangleSoup& soup, const QString& name);
    class FacetWriter;
    void readBinary(const char* data, std::size_t size, OrvoTriangleSoup& soup);
    void readBinaryFile(std::size_t size, OrvoTriangleSoup& soup, const QString& name);
    void decodeFacets(const char* facets, std::size_t count, FacetWriter& writer);

    QFile m_file;
    std::uint32_t m_fileSize = 0;
};

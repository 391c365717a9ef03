#include "FuzzSupport.h"
#include "io/Orvo3MFImporter.h"

#include <QBuffer>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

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
               std::memcmp(soup.vertices.constData(), o.soup.vertices.constData(),
                           std::size_t(soup.vertices.size()) * sizeof(QVector3D)) == 0;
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

}  // namespace

// Inputs starting with "PK" are read as whole packages.  Others are model
// parts, read both by the XML reader alone and by the quick route; the two
// must agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        FuzzSupport::readAsFile<Orvo3MFImporter>(data, size, "3mf");
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Outcome streamed = run([&](OrvoTriangleSoup& soup) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        Orvo3MFImporter importer;
        importer.readModelPart(buffer, soup);
        return true;
    });
    const Outcome quick = run([&](OrvoTriangleSoup& soup) {
        Orvo3MFImporter importer;
        return importer.readModelDocument(bytes, soup);
    });
    if (quick.read && !quick.sameAs(streamed))
        std::abort();
    if (quick.read && !quick.status)
        FuzzSupport::checkSoup(quick.soup);
    return 0;
}

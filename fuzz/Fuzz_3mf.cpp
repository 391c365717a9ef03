#include "FuzzSupport.h"
#include "io/Orvo3MFImporter.h"

#include <QBuffer>

// Inputs starting with "PK" are read as whole packages; others as the model
// part alone, so the XML reader gets most of the attention.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        FuzzSupport::readAsFile<Orvo3MFImporter>(data, size, "3mf");
        return 0;
    }
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Orvo3MFImporter importer;
    FuzzSupport::checkRead([&](OrvoTriangleSoup& soup) { importer.readModelPart(buffer, soup); });
    return 0;
}

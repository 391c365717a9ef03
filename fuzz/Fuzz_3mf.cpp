#include "FuzzSupport.h"
#include "io/Orvo3MFImporter.h"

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
    FuzzSupport::compareRoutes(
        data, size,
        [](QIODevice& device, OrvoTriangleSoup& soup) {
            Orvo3MFImporter importer;
            importer.readModelPart(device, soup);
        },
        [](const QByteArray& bytes, OrvoTriangleSoup& soup) {
            Orvo3MFImporter importer;
            return importer.readModelDocument(bytes, soup);
        });
    return 0;
}

#include "FuzzSupport.h"
#include "io/OrvoAMFImporter.h"

// Inputs starting with "PK" are read as zipped files.  Others are AMF XML,
// read both by the XML reader alone and by the quick route; the two must agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        FuzzSupport::readAsFile<OrvoAMFImporter>(data, size, "amf");
        return 0;
    }
    FuzzSupport::compareRoutes(
        data, size,
        [](QIODevice& device, OrvoTriangleSoup& soup) {
            OrvoAMFImporter importer;
            importer.readAmf(device, soup);
        },
        [](const QByteArray& bytes, OrvoTriangleSoup& soup) {
            OrvoAMFImporter importer;
            return importer.readAmfDocument(bytes, soup);
        });
    return 0;
}

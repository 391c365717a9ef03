#include "FuzzSupport.h"
#include "io/OrvoOBJImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    OrvoOBJImporter importer;
    OrvoTriangleSoup soup;
    try {
        importer.parseBuffer(reinterpret_cast<const char*>(data), size, soup);
    } catch (BaseImporter::ImportStatus) {
        return 0;
    }
    FuzzSupport::checkSoup(soup);
    return 0;
}

#include "FuzzSupport.h"
#include "io/OrvoSTLImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    OrvoSTLImporter importer;
    OrvoTriangleSoup soup;
    try {
        importer.parseBuffer(reinterpret_cast<const char*>(data), size, soup);
    } catch (BaseImporter::ImportStatus) {
        return 0;
    }
    FuzzSupport::checkSoup(soup);
    return 0;
}

#include "FuzzSupport.h"
#include "io/OrvoAMFImporter.h"

// Covers both the plain XML and the zipped form (the importer tells them apart).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    FuzzSupport::readAsFile<OrvoAMFImporter>(data, size, "amf");
    return 0;
}

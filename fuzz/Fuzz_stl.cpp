/*
 * Hands each input to the STL importer through the shared buffer helper.
 */
#include "FuzzSupport.h"
#include "io/OrvoSTLImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    FuzzSupport::parseAsBuffer<OrvoSTLImporter>(data, size);
    return 0;
}

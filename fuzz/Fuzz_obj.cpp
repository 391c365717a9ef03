/*
 * Hands each input to the OBJ importer through the shared buffer helper.
 */
#include "FuzzSupport.h"
#include "io/OrvoOBJImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    FuzzSupport::parseAsBuffer<OrvoOBJImporter>(data, size);
    return 0;
}

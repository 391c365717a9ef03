// Counts calls of the global operator new made by this test program.
#pragma once

#include <cstddef>

namespace exact::test {

std::size_t heapAllocations();

}  // namespace exact::test

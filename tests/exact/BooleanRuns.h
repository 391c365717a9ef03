// Running the engine's booleans on test soups: the operation by its
// test name, and a result record that frees its arrays.
#pragma once

#include "SoupOracle.h"
#include "SoupShapes.h"

#include "exact/ExactTriangleSoup.h"

#include <ostream>

namespace exact::test {

struct OwnedSoup
{
    ExactTriangleSoup soup{0, 0, nullptr, nullptr};
    OwnedSoup() = default;
    OwnedSoup(const OwnedSoup&) = delete;
    OwnedSoup& operator=(const OwnedSoup&) = delete;
    ~OwnedSoup();
};

const char* opName(BoolOp op);
// Test lists and failures name the operation, not its bytes.
void PrintTo(BoolOp op, std::ostream* os);

// The engine's boolean of the two soups into `out`.
void runBoolean(BoolOp op, const SoupMesh& a, const SoupMesh& b, ExactTriangleSoup* out);

double largerVolume(const SoupMesh& a, const SoupMesh& b);

}  // namespace exact::test

// An output record whose arrays this object owns and frees, unless it hands
// them on.
#pragma once

#include "exact/ExactTriangleSoup.h"

namespace exact {

struct OwnedExactSoup
{
    ExactTriangleSoup soup{};

    OwnedExactSoup() = default;
    OwnedExactSoup(const OwnedExactSoup&) = delete;
    OwnedExactSoup& operator=(const OwnedExactSoup&) = delete;
    ~OwnedExactSoup()
    {
        delete[] soup.triangleIndices;
        delete[] soup.vertexCoords;
    }
    bool isEmpty() const { return soup.triangleCount == 0; }
    // Gives the arrays to *out, which then frees them.
    void handTo(ExactTriangleSoup* out)
    {
        *out = soup;
        soup = ExactTriangleSoup{};
    }
};

}  // namespace exact

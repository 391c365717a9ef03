// An exact-engine soup whose arrays this object owns and frees.
#pragma once

#include "boolOperation/ExactMeshBridge.h"

struct OrvoOwnedExactSoup
{
    ExactTriangleSoup soup{0, 0, nullptr, nullptr};

    OrvoOwnedExactSoup() = default;
    OrvoOwnedExactSoup(const OrvoOwnedExactSoup&) = delete;
    OrvoOwnedExactSoup& operator=(const OrvoOwnedExactSoup&) = delete;
    ~OrvoOwnedExactSoup()
    {
        delete[] soup.triangleIndices;
        delete[] soup.vertexCoords;
    }
    bool isEmpty() const { return soup.triangleCount == 0; }
};

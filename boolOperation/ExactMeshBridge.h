// Model data to and from the exact engine's triangle soups, and the
// dispatcher from operation codes to the engine's five operations.
#pragma once

#include "exact/ExactEntry.h"
#include "exact/ExactTriangleSoup.h"

class OrvoModelData;

using ExactTriangleSoup = exact::ExactTriangleSoup;

class ExactMeshBridge
{
public:
    enum Operation { Union = 0, Difference = 1, Intersection = 2, SymmetricDifference = 3, ResolveIntersections = 4 };

    // Fills soup with new arrays (the caller releases them with delete[]):
    // the indices as they are, every vertex widened to double. No matrix is
    // applied; callers hand over world-space data.
    void modelDataToExactMesh(const OrvoModelData& data, ExactTriangleSoup* soup) const;
    // Replaces the model data's vertex, index and picked lists by the soup's
    // mesh, vertices narrowed to float and picked flags cleared.
    void exactMeshToModelData(const ExactTriangleSoup* soup, OrvoModelData& data) const;
    // 0 union, 1 in0 minus in1, 2 intersection, 3 symmetric difference,
    // 4 both cut along their intersections; any other code does nothing.
    // The engine's errors (all std::runtime_error) pass to the caller.
    void exactBoolean(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out, int type) const;
    // in0 minus in1 and their intersection, from one cut where the engine
    // can: the results of the two booleans, for the price of about one.
    void exactDifferenceAndIntersection(const ExactTriangleSoup& in0, const ExactTriangleSoup& in1,
                                        ExactTriangleSoup* difference, ExactTriangleSoup* intersection) const;

    // The engine's intersection attempts per operation; a small limit lets a
    // caller reach the engine's exhaustion error.
    void setAttemptLimit(int limit) { m_attemptLimit = limit; }
    int attemptLimit() const { return m_attemptLimit; }

private:
    int m_attemptLimit = exact::kExactAttemptLimit;
};

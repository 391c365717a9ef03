// The engine's doorway: five operations on two triangle soups, each writing
// one result soup, and the conversions between soup and engine mesh.
//
// Every operation takes the engine mutex, so calls from several threads run
// one after the other. Bad input is reported and thrown as ExactInputError;
// an empty operand is the empty set. The booleans (all but the resolving of
// intersections) refuse, in the same way, an operand that is not closed, not
// consistently oriented, inside out, self-intersecting or with duplicate
// triangles, naming the operand and the fault, and a result that stays
// unsound; every result they give is closed (the symmetric difference
// aside) and keeps free of self-intersection and zero-area triangles when
// narrowed to float. An operand that is, triangle for triangle, one of the
// last closed results given is not checked again. Broken invariants throw ExactInternalError. The
// output record is written only on success.
#pragma once

#include "exact/ExactTriangleSoup.h"
#include "exact/mesh/Mesh.h"

#include <cstdint>
#include <mutex>

namespace exact {

// Intersection attempts before an operation gives up with "Ran out of
// tries to perturb the mesh".
constexpr int kExactAttemptLimit = 300;

enum class ExactOperation { Union, Difference, Intersection, SymmetricDifference, Resolve };

void runExactUnion(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out);
void runExactDifference(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out);
void runExactIntersection(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out);
void runExactSymmetricDifference(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out);
void runExactResolveIntersections(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out);
// Any of the five with its own attempt limit (a small one lets a caller
// reach the exhaustion error).
void runExactOperation(ExactOperation op, const ExactTriangleSoup& in0, const ExactTriangleSoup& in1,
                       ExactTriangleSoup* out, int attemptLimit = kExactAttemptLimit);

// in0 minus in1 and the intersection of the two, cut once where the
// window near the smaller operand gives both: the same results, triangle
// for triangle, as the two operations run one after the other, each judged
// and stored as its own operation judges and stores it. Neither record is
// written unless both results are given.
void runExactDifferenceAndIntersection(const ExactTriangleSoup& in0, const ExactTriangleSoup& in1,
                                       ExactTriangleSoup* difference, ExactTriangleSoup* intersection,
                                       int attemptLimit = kExactAttemptLimit);

// Booleans whose result came from CGAL's exact corefinement since the
// process started: where neither of the engine's own ways gave a sound one.
std::uint64_t exactCorefinementCount();
// Booleans the engine resolved by moving the second operand out of its
// contacts since the process started: operands with triangles that have no
// area on the engine's grid.
std::uint64_t perturbedBooleanCount();
// Booleans of a small operand with a much larger one that were cut near the
// small one alone since the process started (the larger one's far triangles
// passing through as they are).
std::uint64_t windowedBooleanCount();
// Differences and intersections given together from one cut since the
// process started.
std::uint64_t sharedCutBooleanCount();

// Replaces mesh by the soup's mesh, all labels 0. An empty soup is reported
// and gives the empty mesh; triangles with a repeated corner are dropped.
// Throws ExactInputError (after its report) for input the engine cannot use.
void loadExactTriangleSoup(const ExactTriangleSoup& soup, ExactMesh& mesh);

// Writes mesh into out with new arrays, also for an empty mesh.
void storeExactTriangleSoup(const ExactMesh& mesh, ExactTriangleSoup* out);

// Held by every operation for its whole run: the engine's process-wide
// state (quantisation, counters, pools, generator) is not otherwise guarded.
std::mutex& exactEngineMutex();

}  // namespace exact

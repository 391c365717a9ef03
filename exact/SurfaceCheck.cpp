/*
 * Judges whether a triangle mesh can serve as a boolean's operand and whether a result survives
 * being stored in floats. Both paths rest on crossingPairs, which puts triangles in a box tree and
 * runs PairTest on those whose boxes overlap. checkOperand leaves the mesh alone and returns the
 * first fault it meets. checkStoredResult may move vertices: narrowApart nudges them through
 * moveApart, and where that fails snapToFloats merges short sides and another round begins. Points
 * and corners travel as flat arrays with three entries per vertex or triangle.
 */
#include "exact/SurfaceCheck.h"

#include "exact/ExactRandom.h"
#include "exact/FloatNarrowing.h"
#include "exact/HugePages.h"
#include "exact/ParallelChunks.h"
#include "exact/accel/AABVH.h"
#include "exact/mesh/FlatFold.h"
#include "exact/mesh/TrianglePairCheck.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

namespace exact {

// Sides grouped by their lower vertex with a counting sort; for each edge
// the sides running each way are counted.
EdgeFaults countEdgeFaults(const ExactMesh& mesh)
{
    // Counts go in two slots late, at v + 2, so that after the running sum start[v + 1] is where
    // the group of v begins. Filling then advances that slot to the group's end, which leaves
    // start[v] and start[v + 1] as the bounds of group v without a second array.
    const std::size_t vertexCount = mesh.vertexArray.size();
    std::vector<std::uint32_t> start;
    resizeAdvised(start, vertexCount + 2);
    for (const auto& t : mesh.triangleArray) {
        const std::uint32_t c[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k)
            ++start[std::size_t(std::min(c[k], c[(k + 1) % 3])) + 2];
    }
    for (std::size_t v = 2; v < start.size(); ++v)
        start[v] += start[v - 1];
    std::vector<std::uint64_t> sides;
    resizeAdvised(sides, 3 * mesh.triangleArray.size());
    for (const auto& t : mesh.triangleArray) {
        const std::uint32_t c[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = c[k], to = c[(k + 1) % 3];
            // The key holds the higher vertex above one direction bit, so sorting a group puts the
            // sides of one edge next to each other. Side 7 to 3 goes into group 3 as 7 × 2 + 1 =
            // 15, side 3 to 7 as 14.
            sides[start[std::size_t(std::min(from, to)) + 1]++] = std::uint64_t(std::max(from, to)) << 1 | (from > to);
        }
    }
    EdgeFaults faults;
    for (std::size_t v = 0; v < vertexCount; ++v) {
        std::uint64_t* group = sides.data() + start[v];
        const std::size_t count = start[v + 1] - start[v];
        std::sort(group, group + count);
        for (std::size_t i = 0; i < count;) {
            std::size_t j = i, backward = 0;
            for (; j < count && group[j] >> 1 == group[i] >> 1; ++j)
                backward += group[j] & 1;
            const std::size_t forward = (j - i) - backward;
            // An edge counts once at most, under the first class that fits. One or three sides
            // make it open; two sides running the same way give forward 2 and backward 0, so
            // misoriented; four sides, two each way, are crowded.
            if ((j - i) % 2 != 0)
                ++faults.open;
            else if (forward != backward)
                ++faults.misoriented;
            else if (j - i > 2)
                ++faults.crowded;
            i = j;
        }
    }
    return faults;
}

namespace {

// Corners are sorted within each key, so copies match whatever their winding or first corner: 4,
// 9, 2 and 9, 4, 2 both become 2, 4, 9. Each copy after the first counts, so three equal triangles
// give 2.
std::size_t countDuplicateTriangles(const ExactMesh& mesh)
{
    std::vector<std::array<std::uint32_t, 3>> keys;
    reserveAdvised(keys, mesh.triangleArray.size());
    for (const auto& t : mesh.triangleArray) {
        std::array<std::uint32_t, 3> k{t.a, t.b, t.c};
        std::sort(k.begin(), k.end());
        keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    std::size_t duplicates = 0;
    for (std::size_t i = 1; i < keys.size(); ++i)
        duplicates += keys[i] == keys[i - 1] ? 1 : 0;
    return duplicates;
}

// Six times the enclosed volume, about the first vertex for precision.
double sixTimesVolume(const ExactMesh& mesh)
{
    if (mesh.vertexArray.empty())
        return 0.0;
    // Over a closed, consistently wound surface the sum is the same about any origin, and a vertex
    // of the mesh keeps the products small when the model lies far from zero. On an open surface
    // the value would depend on this choice, so edge faults have to be ruled out first.
    const ExactVertex& o = mesh.vertexArray.front();
    double sum = 0.0;
    for (const auto& t : mesh.triangleArray) {
        const ExactVertex& a = mesh.vertexArray[t.a];
        const ExactVertex& b = mesh.vertexArray[t.b];
        const ExactVertex& c = mesh.vertexArray[t.c];
        const double u[3] = {a.x - o.x, a.y - o.y, a.z - o.z};
        const double v[3] = {b.x - o.x, b.y - o.y, b.z - o.z};
        const double w[3] = {c.x - o.x, c.y - o.y, c.z - o.z};
        // The term is the determinant of u, v and w, six times the signed volume of the
        // tetrahedron between the triangle and o. It is positive where the triangle winds
        // counterclockwise seen from the side away from o.
        sum += u[0] * (v[1] * w[2] - v[2] * w[1]) + u[1] * (v[2] * w[0] - v[0] * w[2])
               + u[2] * (v[0] * w[1] - v[1] * w[0]);
    }
    return sum;
}

std::vector<double> coordinatesOf(const ExactMesh& mesh, bool narrowed)
{
    std::vector<double> points;
    resizeAdvised(points, 3 * mesh.vertexArray.size());
    for (std::size_t i = 0; i < mesh.vertexArray.size(); ++i) {
        const ExactVertex& v = mesh.vertexArray[i];
        const double p[3] = {v.x, v.y, v.z};
        // Distinct vertices may land on the same three floats here; PairTest then treats them as
        // one corner unless it compares by index.
        for (int k = 0; k < 3; ++k)
            points[3 * i + std::size_t(k)] = narrowed ? nearestFloat(p[k]) : p[k];
    }
    return points;
}

std::vector<std::uint32_t> cornersOf(const ExactMesh& mesh)
{
    std::vector<std::uint32_t> corners;
    reserveAdvised(corners, 3 * mesh.triangleArray.size());
    for (const auto& t : mesh.triangleArray)
        corners.insert(corners.end(), {t.a, t.b, t.c});
    return corners;
}

bool samePoint(const double* p, const double* q) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; }

// Corners are the same where their coordinates are equal, or (`byIndex`)
// where they are the same vertex.
class PairTest
{
public:
    // Points and corners are held by reference: both must outlive the test, and a change to the
    // points shows in the next call. moveApart depends on this when it moves a vertex and asks
    // again with the same object.
    PairTest(const std::vector<double>& points, const std::vector<std::uint32_t>& corners, bool byIndex = false)
        : m_points(points)
        , m_corners(corners)
        , m_byIndex(byIndex)
    {
    }

    bool sameCorner(std::uint32_t s, int i, std::uint32_t t, int j) const
    {
        const std::uint32_t u = m_corners[3 * std::size_t(s) + std::size_t(i)];
        const std::uint32_t v = m_corners[3 * std::size_t(t) + std::size_t(j)];
        return u == v || (!m_byIndex && samePoint(&m_points[3 * std::size_t(u)], &m_points[3 * std::size_t(v)]));
    }

    const double* corner(std::uint32_t t, int k) const
    {
        return &m_points[3 * std::size_t(m_corners[3 * std::size_t(t) + std::size_t(k)])];
    }

    bool degenerate(std::uint32_t t) const { return collinearPoints(corner(t, 0), corner(t, 1), corner(t, 2)); }

    BBox3d box(std::uint32_t t) const
    {
        BBox3d b;
        for (int k = 0; k < 3; ++k)
            b.expand(corner(t, k));
        return b;
    }

    // `touching` is set for corners shared by coordinates alone.
    bool clean(std::uint32_t s, std::uint32_t t, bool* touching = nullptr) const
    {
        const double* a[3] = {corner(s, 0), corner(s, 1), corner(s, 2)};
        const double* b[3] = {corner(t, 0), corner(t, 1), corner(t, 2)};
        // Matching lists: corner sharedA[n] of s lies on corner sharedB[n] of t. They hold three
        // entries, which is enough for triangles with three distinct corners; callers leave out
        // degenerate ones beforehand.
        int sharedA[3], sharedB[3], shared = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (sameCorner(s, i, t, j) && shared < 3) {
                    sharedA[shared] = i;
                    sharedB[shared] = j;
                    ++shared;
                    // The flag is set but never cleared, so the caller must start it at false.
                    // With byIndex it cannot be set, as corners then match only by vertex number.
                    if (touching && m_corners[3 * std::size_t(s) + std::size_t(i)] != m_corners[3 * std::size_t(t) + std::size_t(j)])
                        *touching = true;
                }
        return trianglesMeetCleanly(a, b, sharedA, sharedB, shared);
    }

private:
    const std::vector<double>& m_points;
    const std::vector<std::uint32_t>& m_corners;
    bool m_byIndex;
};

// Pairs of triangles that meet other than in shared corners: all of them,
// or up to `limit` in a fixed order (the first ones of each run of
// triangles, runs in order); with a limit of one, whichever is found first.
// Degenerate triangles take no part, or (`flatPairs`) count as a pair with
// themselves. With a `focus` (per triangle), only pairs with a triangle in
// it are tested.
std::vector<std::pair<std::uint32_t, std::uint32_t>> crossingPairs(const std::vector<double>& points,
                                                                   const std::vector<std::uint32_t>& corners,
                                                                   std::size_t limit, bool* touching = nullptr,
                                                                   bool byIndex = false, bool flatPairs = false,
                                                                   const std::vector<std::uint8_t>* focus = nullptr,
                                                                   const std::atomic<bool>* stop = nullptr)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    const auto count = std::uint32_t(corners.size() / 3);
    const PairTest test(points, corners, byIndex);
    const auto focused = [&](std::uint32_t t) { return !focus || (*focus)[t] != 0; };
    // live takes the triangles that are not degenerate, held those of them in the focus, which go
    // into the tree. Without a focus the two lists are equal.
    std::vector<std::uint32_t> live, held;
    reserveAdvised(live, count);
    BBox3d reach;
    for (std::uint32_t t = 0; t < count; ++t) {
        if (test.degenerate(t)) {
            if (flatPairs && focused(t) && pairs.size() < limit)
                pairs.emplace_back(t, t);
            continue;
        }
        live.push_back(t);
        if (focused(t)) {
            held.push_back(t);
            reach.expand(test.box(t));
        }
    }
    // This return leaves *touching as the caller set it, so it needs a value before the call.
    if (held.empty() || live.size() < 2 || pairs.size() >= limit)
        return pairs;
    // Only triangles near the focus ask the tree over it.
    if (focus) {
        // reach encloses the focused triangles, so each held triangle passes this test too and
        // still asks the tree. The order is kept, so live stays ascending.
        std::vector<std::uint32_t> near;
        for (const std::uint32_t t : live)
            if (test.box(t).overlaps(reach))
                near.push_back(t);
        live.swap(near);
    }
    // Its own generator: a check must not shift the engine's sequence.
    ExactRandom random(0x5e1f);
    const AABVH<std::uint32_t> tree(
        std::uint32_t(held.size()),
        [&](std::uint32_t i) {
            GeomBlob<std::uint32_t> blob;
            blob.box = test.box(held[i]);
            for (int k = 0; k < 3; ++k)
                blob.point[k] = 0.5 * (blob.box.minp[k] + blob.box.maxp[k]);
            // The id is the triangle's number, not its place in held, so what a query reports can
            // go straight to the pair test and be compared with s.
            blob.id = held[i];
            return blob;
        },
        random);
    constexpr std::size_t kChunk = 8192;
    // Rounds up: 20000 triangles give (20000 + 8191) / 8192 = 3 chunks, the last with 3616.
    const std::size_t chunks = (live.size() + kChunk - 1) / kChunk;
    // Each chunk writes to its own list, so no lock is needed, and joining the lists in chunk
    // order keeps thread timing out of the result when more than one pair is wanted.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> perChunk(chunks);
    // A chunk cannot know what earlier ones will find, so each may fill the whole room; the join
    // below cuts the total to limit.
    const std::size_t room = limit - pairs.size();
    std::atomic<bool> found{false};
    std::atomic<bool> touches{false};
    // Where any one pair will do over the whole surface, the tree is
    // walked against itself, which opens far fewer nodes than a query
    // from the root for every triangle.
    if (!focus && limit == 1) {
        std::mutex firstMutex;
        // pairs is still empty here, as a flat pair would have met the limit above. The exchange
        // lets in the first crossing alone and drops any reported after it. stop is read only in
        // this branch, which checkOperand takes, and a walk it ends may return nothing although a
        // crossing exists, so the caller must ask stop again before using an empty answer.
        tree.forEachOverlappingPair(
            [&](std::size_t, std::uint32_t s, std::uint32_t t) {
                bool contact = false;
                const bool clean = test.clean(s, t, &contact);
                if (contact)
                    touches = true;
                if (clean)
                    return;
                std::lock_guard<std::mutex> lock(firstMutex);
                if (!found.exchange(true))
                    pairs.emplace_back(std::min(s, t), std::max(s, t));
            },
            [&] { return found.load(std::memory_order_relaxed) || (stop && stop->load(std::memory_order_relaxed)); });
        if (touching)
            *touching = touches;
        return pairs;
    }
    runParallelChunks(chunks, [&](std::size_t chunk) {
        auto& mine = perChunk[chunk];
        const std::size_t end = std::min(live.size(), (chunk + 1) * kChunk);
        const auto done = [&] { return mine.size() >= room || (room == 1 && found.load(std::memory_order_relaxed)); };
        for (std::size_t i = chunk * kChunk; i < end && !done(); ++i) {
            const std::uint32_t s = live[i];
            // A pair of two focused triangles is met from its lower one.
            const bool sFocused = focused(s);
            tree.query(test.box(s), [&](std::uint32_t t) {
                bool contact = false;
                // Triangles 4 and 9, both in the focus, are met from 4; the query for 9 skips 4
                // and itself. A triangle outside the focus is not in the tree, so its pairs come
                // up only from its own query and must not be skipped, whatever the numbers. done()
                // is asked here as well because one query can report several triangles.
                if ((sFocused && t <= s) || done())
                    return;
                const bool clean = test.clean(s, t, &contact);
                if (contact)
                    touches = true;
                if (clean)
                    return;
                mine.emplace_back(std::min(s, t), std::max(s, t));
                found = true;
            });
        }
    });
    for (const auto& mine : perChunk)
        for (const auto& pair : mine)
            if (pairs.size() < limit)
                pairs.push_back(pair);
    if (touching)
        *touching = touches;
    return pairs;
}

// Per triangle: whether a corner is flagged.
std::vector<std::uint8_t> trianglesOn(const std::vector<std::uint32_t>& corners, const std::vector<std::uint8_t>& flagged)
{
    // One flagged corner is enough, so the focus takes in each triangle that changes shape when a
    // flagged vertex moves.
    std::vector<std::uint8_t> on(corners.size() / 3, 0);
    for (std::size_t t = 0; t < on.size(); ++t)
        for (int k = 0; k < 3; ++k)
            on[t] = on[t] || flagged[corners[3 * t + std::size_t(k)]];
    return on;
}

}  // namespace

bool surfaceIntersectsItself(const std::vector<double>& points, const std::vector<std::uint32_t>& corners)
{
    // By the defaults of crossingPairs, corners with equal coordinates count as shared and
    // degenerate triangles are left out.
    return !crossingPairs(points, corners, 1).empty();
}

// Works in rounds: find up to 64 faulty pairs, give each of their movable vertices in turn the
// first of its places that leaves its triangles clean, then search again. True means that the last
// search found no pair. On false, points may still hold moves made before the failure, so a caller
// that needs the old positions must keep its own copy.
bool moveApart(std::vector<double>& points, const std::vector<std::uint32_t>& corners, const MovePlan& plan,
               std::vector<std::uint32_t>* moved)
{
    constexpr std::size_t kPairsPerRound = 64;
    const auto triangleCount = std::uint32_t(corners.size() / 3);
    std::vector<std::uint8_t> wasMoved(points.size() / 3, 0);
    const std::vector<std::uint8_t> focus = plan.focus ? trianglesOn(corners, *plan.focus) : std::vector<std::uint8_t>();
    const std::vector<std::uint8_t>* focusOrAll = plan.focus ? &focus : nullptr;
    for (int round = 0; round < plan.rounds; ++round) {
        const auto pairs = crossingPairs(points, corners, kPairsPerRound, nullptr, plan.sharedByIndex,
                                         plan.flatIsFault, focusOrAll);
        if (pairs.empty())
            return true;
        std::vector<std::uint32_t> movable;
        for (const auto& [s, t] : pairs)
            for (const std::uint32_t tri : {s, t})
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t v = corners[3 * std::size_t(tri) + std::size_t(k)];
                    if (plan.movable(v))
                        movable.push_back(v);
                }
        // Sorted and without repeats, so that lower_bound below can turn a vertex into its
        // position, which is also its index in around, and so that vertices move in a fixed order.
        std::sort(movable.begin(), movable.end());
        movable.erase(std::unique(movable.begin(), movable.end()), movable.end());
        // None of the found pairs has a vertex that may move, so another round would only find the
        // same pairs.
        if (movable.empty())
            return false;
        const PairTest test(points, corners, plan.sharedByIndex);
        std::vector<std::vector<std::uint32_t>> around(movable.size());
        BBox3d reach;
        for (std::uint32_t t = 0; t < triangleCount; ++t)
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = corners[3 * std::size_t(t) + std::size_t(k)];
                const auto it = std::lower_bound(movable.begin(), movable.end(), v);
                if (it != movable.end() && *it == v) {
                    // A triangle is listed under each of its movable corners, since moving any one
                    // of them changes it.
                    around[std::size_t(it - movable.begin())].push_back(t);
                    reach.expand(test.box(t));
                }
            }
        // The triangles around the movable vertices, and all near them, in a
        // tree; its boxes predate this round's moves, so queries reach as
        // far as the moves went.
        double spread = 0.0;
        // The box grows on every side by its own longest extent: one of 2 × 1 × 0.5 gains 2 each
        // way. A vertex that moves no further than that has the triangles it could come to meet in
        // the tree.
        for (int k = 0; k < 3; ++k)
            spread = std::max(spread, reach.maxp[k] - reach.minp[k]);
        for (int k = 0; k < 3; ++k) {
            reach.minp[k] -= spread;
            reach.maxp[k] += spread;
        }
        std::vector<std::uint32_t> near;
        for (std::uint32_t t = 0; t < triangleCount; ++t)
            if (test.box(t).overlaps(reach))
                near.push_back(t);
        ExactRandom random(0x6d0e);
        const AABVH<std::uint32_t> tree(
            std::uint32_t(near.size()),
            [&](std::uint32_t i) {
                GeomBlob<std::uint32_t> blob;
                blob.box = test.box(near[i]);
                for (int k = 0; k < 3; ++k)
                    blob.point[k] = 0.5 * (blob.box.minp[k] + blob.box.maxp[k]);
                blob.id = near[i];
                return blob;
            },
            random);
        // The largest coordinate change tried so far in this round, refused places included. A
        // neighbour that moved by up to slack has a tree box that is off by no more than slack, so
        // a query grown by that much still finds it.
        double slack = 0.0;
        const auto cleanAround = [&](std::size_t i) {
            for (const std::uint32_t t : around[i]) {
                // Unless flatIsFault is set, a triangle gone flat passes, which lets a sliver
                // collapse instead of crossing its neighbours.
                if (test.degenerate(t)) {
                    if (plan.flatIsFault)
                        return false;
                    continue;
                }
                BBox3d box = test.box(t);
                for (int k = 0; k < 3; ++k) {
                    box.minp[k] -= slack;
                    box.maxp[k] += slack;
                }
                bool clean = true;
                tree.query(box, [&](std::uint32_t u) {
                    // The test reads the current points, so vertices placed earlier in this round
                    // count at their new positions; only the tree's boxes are old.
                    if (clean && u != t && !test.degenerate(u) && !test.clean(t, u))
                        clean = false;
                });
                if (!clean)
                    return false;
            }
            return true;
        };
        const auto note = [&](std::uint32_t v) {
            // A vertex may be placed again in a later round; wasMoved keeps it from being listed
            // twice.
            if (!wasMoved[v] && moved)
                moved->push_back(v);
            wasMoved[v] = 1;
        };
        bool stuck = false;
        // Vertices are placed one after another, each against the positions as they stand. The
        // first that fits nowhere ends the pass, while those before it keep their new places.
        for (std::size_t i = 0; i < movable.size() && !stuck; ++i) {
            const std::uint32_t v = movable[i];
            double* p = &points[3 * std::size_t(v)];
            const double at[3] = {p[0], p[1], p[2]};
            bool placed = false;
            // Places are tried in the order given, and the present position counts only if it is
            // among them. A vertex accepted where it already stood is still noted as moved. An
            // empty list leaves the vertex unplaced and ends the pass.
            for (const auto& place : plan.places(v)) {
                for (int k = 0; k < 3; ++k) {
                    p[k] = place[std::size_t(k)];
                    slack = std::max(slack, std::fabs(p[k] - at[k]));
                }
                if (cleanAround(i)) {
                    placed = true;
                    break;
                }
            }
            if (placed) {
                note(v);
                continue;
            }
            // Without this the last refused place would stay in points, and later tests would read
            // it.
            for (int k = 0; k < 3; ++k)
                p[k] = at[k];
            stuck = true;
        }
        if (!stuck)
            continue;
        // Vertices that must move together: all of the crossing pairs' go to
        // their last places at once.
        if (!plan.lastTogether)
            return false;
        // No test is made between these moves, and vertices placed above are moved again; the next
        // round's search, or the final one, judges the outcome. A vertex without places stays
        // where it is.
        for (const std::uint32_t v : movable) {
            const auto places = plan.places(v);
            if (places.empty())
                continue;
            for (int k = 0; k < 3; ++k)
                points[3 * std::size_t(v) + std::size_t(k)] = places.back()[std::size_t(k)];
            note(v);
        }
    }
    // Moves of the last round have not been searched yet. With zero rounds this line is the whole
    // test.
    return crossingPairs(points, corners, 1, nullptr, plan.sharedByIndex, plan.flatIsFault, focusOrAll).empty();
}

SurfaceVerdict checkOperand(const ExactMesh& mesh, const std::atomic<bool>* stop)
{
    // This verdict carries the same default fault as a sound one, so callers have to read stopped
    // before the fault.
    SurfaceVerdict stopped;
    stopped.stopped = true;
    const auto stopAsked = [stop] { return stop && stop->load(); };
    // The counts come before the far more costly pair search, and the volume's sign means
    // something only once no edge is open or misoriented. Only a negative volume is refused; zero
    // passes.
    if (const std::size_t duplicates = countDuplicateTriangles(mesh))
        return {SurfaceFault::DuplicateTriangles, duplicates};
    if (stopAsked())
        return stopped;
    const EdgeFaults edges = countEdgeFaults(mesh);
    if (edges.open > 0)
        return {SurfaceFault::Open, edges.open};
    if (edges.misoriented > 0)
        return {SurfaceFault::Misoriented, edges.misoriented};
    if (sixTimesVolume(mesh) < 0.0)
        return {SurfaceFault::InsideOut, 0};
    if (stopAsked())
        return stopped;
    // The walk ends at the first crossing, so touching is complete only when none was found and no
    // stop came. It is read after both are ruled out.
    bool touching = false;
    const bool crossing =
        !crossingPairs(coordinatesOf(mesh, false), cornersOf(mesh), 1, &touching, false, false, nullptr, stop).empty();
    // A walk cut short has not seen every pair.
    if (stopAsked())
        return stopped;
    if (crossing)
        return {SurfaceFault::SelfIntersecting, 0};
    SurfaceVerdict sound;
    // Touching corners and crowded edges do not refuse the operand; they are passed on beside the
    // sound verdict.
    sound.touchesItself = touching;
    sound.crowdedEdges = edges.crowded > 0;
    return sound;
}

namespace {

// Narrowed, triangles may meet where vertices merge into one float, as
// where they share a vertex, but nowhere else. Vertices that are no floats
// yet may take a neighbouring float (nearest first) or a neighbour's float,
// so that a sliver narrower than a float's step flattens. True when that
// leaves no crossing; the vertices moved take their floats in `mesh` and
// are flagged in `moved`.
bool narrowApart(ExactMesh& mesh, const std::vector<std::uint32_t>& corners, std::vector<double>& narrowed,
                 const std::vector<std::uint8_t>& focus, std::vector<std::uint8_t>& moved)
{
    MovePlan plan;
    plan.rounds = 4;
    plan.sharedByIndex = false;
    plan.focus = &focus;
    // The mesh keeps its doubles until moveApart has returned, so a vertex gets the same answer in
    // every round, although narrowed already holds floats.
    plan.movable = [&](std::uint32_t v) {
        const ExactVertex& p = mesh.vertexArray[v];
        return !isFloat(p.x) || !isFloat(p.y) || !isFloat(p.z);
    };
    // Two triangles on one side both add its far end, so a neighbour can appear twice; the repeat
    // only adds an equal place.
    std::vector<std::vector<std::uint32_t>> neighbours(mesh.vertexArray.size());
    for (std::size_t t = 0; t < corners.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = corners[t + std::size_t(k)];
            if (focus[v] && plan.movable(v)) {
                neighbours[v].push_back(corners[t + std::size_t(k + 1) % 3]);
                neighbours[v].push_back(corners[t + std::size_t(k + 2) % 3]);
            }
        }
    plan.places = [&](std::uint32_t v) {
        const ExactVertex& p = mesh.vertexArray[v];
        const double at[3] = {p.x, p.y, p.z};
        std::vector<std::array<double, 3>> places;
        constexpr int kReach = 2, kSide = 2 * kReach + 1;
        // step is read as three base-5 digits, one per axis, and kReach shifts each to -2 .. 2,
        // which makes 125 candidates. Step 62 has digits 2, 2, 2 and so offsets 0, 0, 0; step 0
        // gives -2 on each axis.
        for (int step = 0; step < kSide * kSide * kSide; ++step) {
            std::array<double, 3> q;
            for (int k = 0; k < 3; ++k)
                q[std::size_t(k)] = floatStep(at[k], (step / (k == 0 ? 1 : k == 1 ? kSide : kSide * kSide)) % kSide - kReach);
            places.push_back(q);
        }
        for (const std::uint32_t n : neighbours[v]) {
            // narrowed is the very array moveApart changes, so a neighbour placed earlier offers
            // its new position. Taking it makes two corners coincide and flattens the triangles on
            // that side. The limit of two float steps per axis keeps v from jumping along a long
            // side.
            const double* q = &narrowed[3 * std::size_t(n)];
            bool near = true;
            for (int k = 0; k < 3; ++k)
                near = near && std::fabs(q[k] - nearestFloat(at[k])) <= std::fabs(floatStep(at[k], 2) - floatStep(at[k], 0));
            if (near)
                places.push_back({q[0], q[1], q[2]});
        }
        const auto distance = [&](const std::array<double, 3>& q) {
            return (q[0] - at[0]) * (q[0] - at[0]) + (q[1] - at[1]) * (q[1] - at[1]) + (q[2] - at[2]) * (q[2] - at[2]);
        };
        // Distance is measured from the exact double, so the first place that fits is the smallest
        // move among them. The stable sort leaves equal distances in the order built, which keeps
        // the outcome repeatable.
        std::stable_sort(places.begin(), places.end(), [&](const auto& x, const auto& y) { return distance(x) < distance(y); });
        return places;
    };
    std::vector<std::uint32_t> movedNow;
    const bool apart = moveApart(narrowed, corners, plan, &movedNow);
    // The mesh changes only on success. Moved vertices must be stored as the floats chosen,
    // because narrowing the old double later would give its nearest float instead. The others keep
    // their doubles.
    if (apart)
        for (const std::uint32_t v : movedNow) {
            mesh.vertexArray[v] = ExactVertex{narrowed[3 * std::size_t(v)], narrowed[3 * std::size_t(v) + 1],
                                              narrowed[3 * std::size_t(v) + 2]};
            moved[v] = 1;
        }
    return apart;
}

}  // namespace

namespace {

// How far apart two vertices are, in float steps at the magnitude of their
// largest coordinate.
double floatStepsApart(const ExactVertex& p, const ExactVertex& q)
{
    const double pa[3] = {p.x, p.y, p.z}, qa[3] = {q.x, q.y, q.z};
    double largest = 0.0, apart = 0.0;
    for (int k = 0; k < 3; ++k) {
        // The larger the coordinate, the coarser the floats, so both points are measured by the
        // coarsest step among their axes. At 1.0 a step is 2^-23, about 1.19e-7, so points 1e-6
        // apart are some 8.4 steps apart.
        largest = std::max({largest, std::fabs(pa[k]), std::fabs(qa[k])});
        apart = std::max(apart, std::fabs(pa[k] - qa[k]));
    }
    const double step = floatStep(largest, 1) - nearestFloat(largest);
    // Infinity is above the limit in snapToFloats, so a side without a usable step is never
    // shrunk.
    return step > 0.0 ? apart / step : std::numeric_limits<double>::infinity();
}

// The crossing triangles' vertices take their floats in the result itself.
// Each one's shortest side, where it spans no more than a few dozen float
// steps, shrinks to the end that was a float from the start (or the lower
// numbered one): the slivers on it, which floats cannot hold apart, go.
// Vertices that then meet become one. False when that leaves a flat
// triangle that cannot fold away.
bool snapToFloats(ExactMesh& mesh, const std::vector<std::uint32_t>& corners,
                  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs,
                  const std::vector<std::uint8_t>& wasFloat, std::vector<std::uint8_t>& moved)
{
    constexpr double kShortSideSteps = 64.0;
    // All corners of all pairs go to floats before any side is measured: triangles share vertices,
    // and the lengths below must be those of the snapped points. A vertex that was a float stays
    // put but is flagged too.
    std::vector<std::uint8_t> snapped(mesh.vertexArray.size(), 0);
    for (const auto& [s, t] : pairs)
        for (const std::uint32_t tri : {s, t})
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = corners[3 * std::size_t(tri) + std::size_t(k)];
                ExactVertex& p = mesh.vertexArray[v];
                p = ExactVertex{nearestFloat(p.x), nearestFloat(p.y), nearestFloat(p.z)};
                snapped[v] = moved[v] = 1;
            }
    std::vector<std::uint8_t> shrunk(mesh.vertexArray.size(), 0);
    for (const auto& [s, t] : pairs)
        for (const std::uint32_t tri : {s, t}) {
            double shortest = kShortSideSteps;
            std::uint32_t keep = 0, drop = 0;
            bool found = false;
            for (int k = 0; k < 3; ++k) {
                std::uint32_t a = corners[3 * std::size_t(tri) + std::size_t(k)];
                std::uint32_t b = corners[3 * std::size_t(tri) + std::size_t(k + 1) % 3];
                // Two original floats both keep their places. A vertex takes part in one shrink at
                // most, so shrinks cannot chain and drag a point further than one short side.
                if ((wasFloat[a] && wasFloat[b]) || shrunk[a] || shrunk[b])
                    continue;
                // After this a is the end that stays. If only b was a float, b stays; if neither
                // was, corners 7 and 3 swap so that 3 stays and 7 moves onto it.
                if (wasFloat[b] || (!wasFloat[a] && b < a))
                    std::swap(a, b);
                const double n = floatStepsApart(mesh.vertexArray[a], mesh.vertexArray[b]);
                // A side of exactly 64 steps still qualifies, and of two equally short sides the
                // later one wins.
                if (n <= shortest) {
                    shortest = n;
                    keep = a;
                    drop = b;
                    found = true;
                }
            }
            if (!found)
                continue;
            mesh.vertexArray[drop] = mesh.vertexArray[keep];
            shrunk[keep] = shrunk[drop] = 1;
        }
    return mergeCoincidentVertices(mesh, [&](std::uint32_t v) { return snapped[v] != 0; });
}

}  // namespace

SurfaceVerdict checkStoredResult(ExactMesh& mesh, bool intersectionFree, const std::vector<std::uint8_t>* freshVertices)
{
    const std::size_t vertexCount = mesh.vertexArray.size();
    // Without flags each vertex counts as fresh, and so the whole surface is searched.
    const auto fresh = [&](std::size_t v) { return !freshVertices || (*freshVertices)[v] != 0; };
    // Where nudging alone leaves crossings, the result snaps to floats there
    // and is checked again.
    constexpr int kSnapRounds = 3;
    // Made once and indexed by vertex in every round, so merging has to leave vertex numbers as
    // they are. wasFloat records the state on entry, before snapping turns further vertices into
    // floats.
    std::vector<std::uint8_t> wasFloat(vertexCount, 0), moved(vertexCount, 0), narrowing(vertexCount, 0);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        const ExactVertex& p = mesh.vertexArray[v];
        wasFloat[v] = isFloat(p.x) && isFloat(p.y) && isFloat(p.z);
    }
    for (int round = 0;; ++round) {
        // Read again each round, since snapping moves vertices and merging can change the
        // triangles.
        const std::vector<double> exact = coordinatesOf(mesh, false);
        const std::vector<std::uint32_t> corners = cornersOf(mesh);
        std::size_t flat = 0;
        for (std::size_t t = 0; t < corners.size(); t += 3)
            flat += collinearPoints(&exact[3 * std::size_t(corners[t])], &exact[3 * std::size_t(corners[t + 1])],
                                    &exact[3 * std::size_t(corners[t + 2])])
                        ? 1
                        : 0;
        if (flat > 0)
            return {SurfaceFault::ZeroArea, flat};
        // Without intersectionFree only flat triangles are looked for, and no vertex moves.
        if (!intersectionFree)
            return {};
        // Narrowing moves the vertices that are no floats: only their
        // triangles, and the fresh ones, can meet anything new.
        for (std::size_t v = 0; v < vertexCount; ++v) {
            const ExactVertex& p = mesh.vertexArray[v];
            narrowing[v] = fresh(v) || moved[v] || !isFloat(p.x) || !isFloat(p.y) || !isFloat(p.z);
        }
        std::vector<double> narrowed = coordinatesOf(mesh, true);
        if (narrowApart(mesh, corners, narrowed, narrowing, moved))
            break;
        constexpr std::size_t kPairsPerSnap = 256;
        const std::vector<std::uint8_t> focus = trianglesOn(corners, narrowing);
        // Rounds 0, 1 and 2 may snap; a failure in round 3 is final. The pairs come from
        // coordinates narrowed afresh from the mesh, because moveApart may have left its moves in
        // narrowed. At most 256 pairs are snapped at once, and any others wait for the next round.
        if (round == kSnapRounds
            || !snapToFloats(mesh, corners,
                             crossingPairs(coordinatesOf(mesh, true), corners, kPairsPerSnap, nullptr, false, false, &focus),
                             wasFloat, moved))
            return {SurfaceFault::SelfIntersecting, 0};
    }
    // The doubles, moved vertices included, must be free of crossings as well
    // (parts of an operand that touch in corners of their own meet cleanly).
    std::vector<std::uint8_t> changed(vertexCount, 0);
    // Triangles whose corners are neither fresh nor moved are taken to be free of crossings among
    // themselves. They are still tested against those in the focus.
    for (std::size_t v = 0; v < vertexCount; ++v)
        changed[v] = fresh(v) || moved[v];
    const std::vector<std::uint32_t> corners = cornersOf(mesh);
    const std::vector<std::uint8_t> focus = trianglesOn(corners, changed);
    if (!crossingPairs(coordinatesOf(mesh, false), corners, 1, nullptr, false, false, &focus).empty())
        return {SurfaceFault::SelfIntersecting, 0};
    return {};
}

}  // namespace exact

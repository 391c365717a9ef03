/*
 * Cuts the triangles of two operands held in one mesh along every contact between them and
 * rebuilds that mesh from the pieces. All decisions are taken on integer grid coordinates fixed at
 * construction; floating positions are written only at the end. A run copies the triangles, folds
 * those without area, tests pairs across the operands, gives equal contact points one number,
 * triangulates each touched triangle and then assembles the result. The later queries take
 * original triangle numbers or cut mesh vertex numbers and read the state a successful run leaves
 * behind.
 */
#include "exact/mesh/ContactArrangement.h"

#include "exact/ExactRandom.h"
#include "exact/HugePages.h"
#include "exact/ParallelChunks.h"
#include "exact/Quantisation.h"
#include "exact/accel/AABVH.h"
#include "exact/mesh/CutTriangulation.h"
#include "exact/mesh/FlatFold.h"
#include "exact/mesh/IsctProblem.h"
#include "exact/mesh/TriangleContact.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace exact {

namespace {

// Marks an absent point, vertex or problem. It can never be a real number, because cutTriangles
// refuses to go on when vertices and points together reach it.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// The grid cell a point rounds to, used only to choose a hash bucket. Different points can round
// to the same cell, so an equal key does not mean an equal point; samePoint settles that.
struct GridKey
{
    std::int64_t x, y, z;
    bool operator==(const GridKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct GridKeyHash
{
    std::size_t operator()(const GridKey& k) const
    {
        // The unsigned casts give negative coordinates a defined, wrapping product. Each axis has
        // its own factor, so that swapped coordinates such as (1, 2, 0) and (2, 1, 0) do not
        // collide by construction, and x equal to y does not cancel under the exclusive or.
        return std::size_t(std::uint64_t(k.x) * 0x9e3779b97f4a7c15ull ^ std::uint64_t(k.y) * 0xc2b2ae3d27d4eb4full
                           ^ std::uint64_t(k.z) * 0x165667b19e3779f9ull);
    }
};

GridKey keyOf(const RationalPoint& p)
{
    std::int64_t g[3];
    nearestGridPoint(p, g);
    return GridKey{g[0], g[1], g[2]};
}

// What one triangle learns from the pairs it belongs to.
struct Entry
{
    // A number given by numberPoints, shared by both operands; the place beside it holds only for
    // the one triangle the entry is grouped under.
    std::uint32_t point;
    Place place;
};

// Ends of a segment by their shared point numbers. They become numbers local to one triangle only
// when that triangle is cut.
struct Cut
{
    std::uint32_t a, b;
};

// A triangle of the other operand in the same plane, which may cover some of this triangle's
// pieces.
struct Partner
{
    std::uint32_t other;
    bool sameFacing;
};

// Records grouped by triangle with a counting sort.
template <class T>
class Grouped
{
public:
    // Items are only collected here; the ranges below can be read once group has run.
    void add(std::uint32_t tri, const T& item) { m_items.push_back({tri, item}); }

    // Counts are stored one place up, so that the running sum turns them into start offsets. Items
    // for triangles 0, 2 and 2 out of three give counts 0, 1, 0, 2 and starts 0, 1, 1, 3, which
    // leaves triangle 1 the empty range from 1 to 1. Items of one triangle keep the order they
    // were added in. Call it once, after the last add, since it empties the collected items.
    void group(std::size_t triangles)
    {
        m_start.assign(triangles + 1, 0);
        for (const auto& [tri, item] : m_items)
            ++m_start[tri + 1];
        for (std::size_t t = 1; t <= triangles; ++t)
            m_start[t] += m_start[t - 1];
        m_sorted.resize(m_items.size());
        std::vector<std::uint32_t> next(m_start.begin(), m_start.end() - 1);
        for (const auto& [tri, item] : m_items)
            m_sorted[next[tri]++] = item;
        // Swapping with an empty temporary gives the memory back, which clear would not do.
        std::vector<std::pair<std::uint32_t, T>>().swap(m_items);
    }

    bool any(std::uint32_t tri) const { return m_start[tri + 1] > m_start[tri]; }
    const T* begin(std::uint32_t tri) const { return m_sorted.data() + m_start[tri]; }
    const T* end(std::uint32_t tri) const { return m_sorted.data() + m_start[tri + 1]; }

private:
    std::vector<std::pair<std::uint32_t, T>> m_items;
    std::vector<std::uint32_t> m_start;
    std::vector<T> m_sorted;
};

}  // namespace

// The contacts found by one chunk of asking triangles. Offsets in a pair count within the same
// Found, so pairs cannot be moved to another one without adjusting them.
struct ContactArrangement::Found
{
    struct Pair
    {
        std::uint32_t first, second;
        // Where the pair's first point and first segment sit in the arrays below. The ends of a
        // segment count from the pair's own first point, not from the start of the array.
        std::uint32_t point, segment;
        std::uint8_t points, segments;
        bool coplanar, sameFacing;
    };
    std::vector<Pair> pairs;
    std::vector<ContactPoint> points;
    std::vector<ContactSegment> segments;
    // Parallel to points, and empty until numberPoints fills it.
    std::vector<std::uint32_t> pointIds;
    bool unexpected = false;
};

// One triangle that has at least one contact point, with the outcome of cutting it. If cut stays
// false on a sound problem, the only piece is the whole triangle.
struct ContactArrangement::Problem
{
    std::uint32_t tri = 0;
    bool cut = false;
    bool sound = true;
    // Corners of the pieces: below the original vertex count a corner of the
    // triangle, above it a point (its number past that count).
    std::vector<std::array<std::uint32_t, 3>> pieces;
    // One Facing value for each piece, in the same order.
    std::vector<std::uint8_t> facing;
};

ContactArrangement::ContactArrangement(ExactMesh& mesh, const BBox3d* gridBox)
    : m_mesh(mesh)
    , m_originalVertexCount(std::uint32_t(mesh.vertexArray.size()))
{
    // The grid has to be laid before anything below reads quantUnit or quantises a vertex, as
    // those values belong to the grid in force.
    if (gridBox)
        IsctProblem::layGridAboutCentre(*gridBox, true, m_centre);
    else
        IsctProblem::layGridAboutCentre(mesh, m_centre);
    m_unit = quantUnit;
    resizeAdvised(m_grid, 3 * std::size_t(m_originalVertexCount));
    for (std::size_t i = 0; i < m_originalVertexCount; ++i) {
        const ExactVertex& v = mesh.vertexArray[i];
        const double p[3] = {v.x - m_centre[0], v.y - m_centre[1], v.z - m_centre[2]};
        // The cast drops any fraction, so this relies on the quantised value times the scale being
        // a whole number already; 2.9 would become 2.
        for (int k = 0; k < 3; ++k)
            m_grid[3 * i + std::size_t(k)] = std::int64_t(quantise(p[k]) * quantScale);
    }
}

// Reads the saved triangles, not the mesh, so t keeps meaning a triangle from before the cut even
// after assemble has replaced the mesh's triangles.
const std::int64_t* ContactArrangement::cornerOf(std::uint32_t t, int k) const
{
    const ExactMesh::Tri& tri = m_original[t];
    return gridOf(k == 0 ? tri.a : (k == 1 ? tri.b : tri.c));
}

ContactArrangement::Outcome ContactArrangement::run()
{
    // The copy comes first because folding, cornerOf and every later step work on it, and the
    // mesh's own array is swapped out at the end.
    m_original = m_mesh.triangleArray;
    m_vertexOf.resize(m_originalVertexCount);
    for (std::uint32_t v = 0; v < m_originalVertexCount; ++v)
        m_vertexOf[v] = v;
    if (!foldFlatTriangles())
        return Outcome::ZeroAreaTriangle;
    std::vector<Found> found;
    // Outcome::Cut from this step only means that nothing forbids going on; the cutting itself is
    // still to come.
    if (findContacts(found) == Outcome::Unsound)
        return Outcome::Unsound;
    numberPoints(found);
    return cutTriangles(found);
}

ContactArrangement::Outcome ContactArrangement::findContacts(std::vector<Found>& found)
{
    std::vector<std::uint32_t> sides[2];
    for (std::uint32_t t = 0; t < m_original.size(); ++t)
        sides[m_original[t].data.boolLabel & 1].push_back(t);
    // With one operand empty there are no pairs, and found stays empty. The later steps still run,
    // and every triangle is then copied through whole.
    if (sides[0].empty() || sides[1].empty())
        return Outcome::Cut;
    // The tree holds the smaller operand; the larger one's triangles ask it.
    const int held = sides[0].size() <= sides[1].size() ? 0 : 1;
    const std::vector<std::uint32_t>& tree = sides[held];
    const std::vector<std::uint32_t>& asking = sides[1 - held];
    // Boxes are in grid units, like the exact tests. The conversion to double is exact for
    // coordinates up to 2^53 in size.
    const auto boxOf = [this](std::uint32_t t) {
        BBox3d box;
        for (int k = 0; k < 3; ++k) {
            const std::int64_t* g = cornerOf(t, k);
            const double p[3] = {double(g[0]), double(g[1]), double(g[2])};
            box.expand(p);
        }
        return box;
    };
    const AABVH<std::uint32_t> hierarchy(
        std::uint32_t(tree.size()),
        [&](std::uint32_t i) {
            GeomBlob<std::uint32_t> blob;
            blob.box = boxOf(tree[i]);
            for (int k = 0; k < 3; ++k)
                blob.point[k] = 0.5 * (blob.box.minp[k] + blob.box.maxp[k]);
            // The stored id is the triangle's number in m_original, not its position in the tree
            // list, so a query can hand it straight to cornerOf.
            blob.id = tree[i];
            return blob;
        },
        ExactRandom::engine());
    constexpr std::size_t kChunk = 4096;
    const std::size_t chunks = (asking.size() + kChunk - 1) / kChunk;
    // Sized before the chunks start, so each one writes to its own element without locking.
    // Reading them back in chunk order also keeps point numbers independent of which chunk
    // finishes first.
    found.assign(chunks, Found());
    runParallelChunks(chunks, [&](std::size_t chunk) {
        Found& out = found[chunk];
        TriangleContact contact;
        const std::size_t end = std::min(asking.size(), (chunk + 1) * kChunk);
        for (std::size_t i = chunk * kChunk; i < end; ++i) {
            const std::uint32_t t = asking[i];
            hierarchy.query(boxOf(t), [&](std::uint32_t u) {
                // Whichever operand the tree holds, first is the triangle with label bit 0 clear.
                // The places and cut flags of a contact depend on this order.
                const std::uint32_t first = held == 0 ? u : t, second = held == 0 ? t : u;
                const std::int64_t* a[3] = {cornerOf(first, 0), cornerOf(first, 1), cornerOf(first, 2)};
                const std::int64_t* b[3] = {cornerOf(second, 0), cornerOf(second, 1), cornerOf(second, 2)};
                const ContactKind kind = findContact(a, b, contact);
                // Only noted here; the loop after the parallel part turns it into a refusal of the
                // whole run.
                if (kind == ContactKind::Unexpected)
                    out.unexpected = true;
                if (kind != ContactKind::Found)
                    return;
                // The offsets are the array sizes before this contact's points and segments are
                // appended, so this has to stay ahead of the two inserts.
                out.pairs.push_back(Found::Pair{first, second, std::uint32_t(out.points.size()),
                                                std::uint32_t(out.segments.size()), std::uint8_t(contact.pointCount),
                                                std::uint8_t(contact.segmentCount), contact.coplanar,
                                                contact.sameFacing});
                out.points.insert(out.points.end(), contact.points, contact.points + contact.pointCount);
                out.segments.insert(out.segments.end(), contact.segments, contact.segments + contact.segmentCount);
            });
        }
    });
    for (const Found& f : found) {
        if (f.unexpected)
            return Outcome::Unsound;
        m_contactPairs += f.pairs.size();
    }
    return Outcome::Cut;
}

// Each grid cell heads a linked list of the points that round to it: head holds the newest number
// and next leads to older ones. Only points in the same cell are compared exactly.
void ContactArrangement::numberPoints(std::vector<Found>& found)
{
    // One number per position: points from different pairs (or different
    // constructions) that are equal exactly share it.
    std::unordered_map<GridKey, std::uint32_t, GridKeyHash> head;
    std::vector<std::uint32_t> next;
    for (Found& f : found) {
        f.pointIds.resize(f.points.size());
        for (std::size_t i = 0; i < f.points.size(); ++i) {
            const RationalPoint& p = f.points[i].at;
            const auto [it, fresh] = head.emplace(keyOf(p), kNone);
            std::uint32_t id = it->second;
            while (id != kNone && !samePoint(m_points[id], p))
                id = next[id];
            if (id == kNone) {
                id = std::uint32_t(m_points.size());
                m_points.push_back(p);
                // The new point goes in front of its cell's list, so the old head must be saved
                // before it is overwritten. If point 5 joins point 0, next[5] is 0 and the head
                // becomes 5.
                next.push_back(it->second);
                it->second = id;
            }
            f.pointIds[i] = id;
        }
    }
}

namespace {

// Whether every corner of a piece lies in (or on the border of) triangle
// `other`, which shares its plane: then the piece lies on it, as the cuts
// along other's sides leave no piece across them.
bool pieceOnTriangle(const std::array<std::uint32_t, 3>& piece, const CutInput& input,
                     const std::int64_t* const other[3], int u, int v)
{
    // Both triangles are measured from this one corner. The differences are taken in integers
    // first, which keeps the approximate coordinates small and comparable with each other.
    const std::int64_t* origin = input.corners[0];
    RationalPoint corners[3];
    double cornerXy[3][2];
    for (int k = 0; k < 3; ++k) {
        corners[k] = rationalAt(other[k]);
        cornerXy[k][0] = double(other[k][u] - origin[u]);
        cornerXy[k][1] = double(other[k][v] - origin[v]);
    }
    for (const std::uint32_t c : piece) {
        const RationalPoint p = c < 3 ? rationalAt(input.corners[c]) : input.points[c - 3];
        const double xy[2] = {approximateFrom(p, origin, u), approximateFrom(p, origin, v)};
        int positive = 0, negative = 0;
        for (int k = 0; k < 3; ++k) {
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            const RationalPoint* three[3] = {&corners[i], &corners[j], &p};
            const double* approx[3] = {cornerXy[i], cornerXy[j], xy};
            const int s = orientProjected(three, approx, u, v, 1);
            positive += s > 0;
            negative += s < 0;
        }
        // The other triangle may wind either way in this projection, so a point is outside only
        // when it has strict signs of both kinds. Signs +, +, 0 put it on the border and pass; +,
        // −, + reject the piece.
        if (positive > 0 && negative > 0)
            return false;
    }
    return true;
}

}  // namespace

ContactArrangement::Outcome ContactArrangement::cutTriangles(const std::vector<Found>& found)
{
    const std::size_t triangleCount = m_original.size();
    Grouped<Entry> entries;
    Grouped<Cut> cuts;
    Grouped<Partner> partners;
    for (const Found& f : found)
        for (const Found::Pair& pair : f.pairs) {
            // Each pair is recorded for both its triangles under the same point numbers. That is
            // what later gives the two operands common vertices along the contact.
            const std::uint32_t tris[2] = {pair.first, pair.second};
            for (int side = 0; side < 2; ++side) {
                const std::uint32_t t = tris[side];
                for (std::uint32_t i = 0; i < pair.points; ++i) {
                    const ContactPoint& p = f.points[pair.point + i];
                    entries.add(t, Entry{f.pointIds[pair.point + i], side == 0 ? p.inFirst : p.inSecond});
                }
                for (std::uint32_t i = 0; i < pair.segments; ++i) {
                    const ContactSegment& s = f.segments[pair.segment + i];
                    if (side == 0 ? s.cutsFirst : s.cutsSecond)
                        cuts.add(t, Cut{f.pointIds[pair.point + s.ends[0]], f.pointIds[pair.point + s.ends[1]]});
                }
                if (pair.coplanar)
                    partners.add(t, Partner{tris[1 - side], pair.sameFacing});
            }
        }
    entries.group(triangleCount);
    cuts.group(triangleCount);
    partners.group(triangleCount);

    std::vector<std::uint32_t> problemOf(triangleCount, kNone);
    std::vector<Problem> problems;
    for (std::uint32_t t = 0; t < triangleCount; ++t)
        if (entries.any(t)) {
            problemOf[t] = std::uint32_t(problems.size());
            problems.emplace_back();
            problems.back().tri = t;
        }
    // A point past this count stands for a cut point in the pieces.
    const std::uint64_t refs = std::uint64_t(m_originalVertexCount) + m_points.size();
    // Summed in 64 bits so that the check itself cannot wrap. Below this bound, every vertex or
    // point reference fits in 32 bits and differs from kNone.
    if (refs >= kNone)
        return Outcome::Unsound;

    constexpr std::size_t kChunk = 256;
    runParallelChunks((problems.size() + kChunk - 1) / kChunk, [&](std::size_t chunk) {
        const std::size_t end = std::min(problems.size(), (chunk + 1) * kChunk);
        for (std::size_t i = chunk * kChunk; i < end; ++i) {
            // A chunk writes only to its own problems; the points, groups and original triangles
            // are just read while chunks run.
            Problem& problem = problems[i];
            const std::uint32_t t = problem.tri;
            CutInput input;
            for (int k = 0; k < 3; ++k)
                input.corners[k] = cornerOf(t, k);
            // The triangle's points, once each, with one place each.
            std::vector<Entry> own(entries.begin(t), entries.end(t));
            // Sorting brings repeats of a point together for the check below, and leaves local in
            // ascending point order, which the binary search in localOf needs.
            std::sort(own.begin(), own.end(), [](const Entry& x, const Entry& y) { return x.point < y.point; });
            std::vector<std::pair<std::uint32_t, std::uint32_t>> local;  // point, number in the cut
            for (std::size_t e = 0; e < own.size(); ++e) {
                if (e > 0 && own[e].point == own[e - 1].point) {
                    // One point cannot be, say, on a side and inside the same triangle, so pairs
                    // that disagree about its place make the problem unsound.
                    if (own[e].place != own[e - 1].place)
                        problem.sound = false;
                    continue;
                }
                if (isCorner(own[e].place)) {
                    // A point at a corner takes that corner's number, 0 to 2, and is not added to
                    // the input. The others count up from 3, so a corner point and two side points
                    // give, for example, 1, 3 and 4.
                    local.emplace_back(own[e].point, std::uint32_t(indexOf(own[e].place)));
                    continue;
                }
                local.emplace_back(own[e].point, std::uint32_t(3 + input.points.size()));
                input.points.push_back(m_points[own[e].point]);
                input.places.push_back(own[e].place);
            }
            // The way back from local to shared numbers. Corners without a contact point keep
            // kNone, which does no harm as pieces look up only numbers from 3 upwards.
            std::vector<std::uint32_t> pointOfLocal(3 + input.points.size(), kNone);
            for (const auto& [point, number] : local)
                pointOfLocal[number] = point;
            const auto localOf = [&](std::uint32_t point) {
                // Paired with 0, the key sorts no later than any entry for the same point, so the
                // search lands on that entry if there is one.
                const auto it = std::lower_bound(local.begin(), local.end(), std::make_pair(point, std::uint32_t(0)));
                return it != local.end() && it->first == point ? it->second : kNone;
            };
            for (const Cut* c = cuts.begin(t); c != cuts.end(t); ++c) {
                const std::uint32_t a = localOf(c->a), b = localOf(c->b);
                if (a == kNone || b == kNone)
                    problem.sound = false;
                else
                    input.segments.emplace_back(a, b);
            }
            bool cutsInside = false;
            for (const auto& [a, b] : input.segments)
                cutsInside = cutsInside || !alongOneSide(a < 3 ? cornerPlace(int(a)) : input.places[a - 3],
                                                         b < 3 ? cornerPlace(int(b)) : input.places[b - 3]);
            if (!problem.sound)
                continue;
            std::vector<std::array<std::uint32_t, 3>> pieces;
            // A point on a side is enough for a cut even without a segment inside, because the
            // side must be split there. Contacts at corners alone leave the triangle whole.
            problem.cut = !input.points.empty() || cutsInside;
            if (!problem.cut)
                pieces.push_back({0, 1, 2});
            else if (!triangulateCut(input, pieces)) {
                problem.sound = false;
                continue;
            }
            std::int64_t n[3];
            normalOf(input.corners[0], input.corners[1], input.corners[2], n);
            const Projection pr = projectionOf(n);
            for (const auto& piece : pieces) {
                // A piece stays Apart unless one of the coplanar partners contains it; the first
                // that does decides its facing and ends the search.
                Facing facing = Facing::Apart;
                for (const Partner* p = partners.begin(t); p != partners.end(t) && facing == Facing::Apart; ++p) {
                    const std::int64_t* other[3] = {cornerOf(p->other, 0), cornerOf(p->other, 1), cornerOf(p->other, 2)};
                    if (pieceOnTriangle(piece, input, other, pr.u, pr.v))
                        facing = p->sameFacing ? Facing::Same : Facing::Opposite;
                }
                problem.facing.push_back(std::uint8_t(facing));
                std::array<std::uint32_t, 3> refsOf;
                const std::uint32_t corner[3] = {m_original[t].a, m_original[t].b, m_original[t].c};
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t c = piece[std::size_t(k)];
                    // References use shared point numbers, so neighbouring triangles agree on
                    // them. With 100 original vertices, point 7 becomes 107.
                    refsOf[std::size_t(k)] = c < 3 ? corner[c] : m_originalVertexCount + pointOfLocal[c];
                }
                problem.pieces.push_back(refsOf);
            }
        }
    });
    for (const Problem& p : problems)
        if (!p.sound)
            return Outcome::Unsound;

    // Corners of the operands that a point meets stand for it; the lowest
    // numbered one serves all of them.
    m_pointVertex.assign(m_points.size(), kNone);
    for (std::uint32_t t = 0; t < triangleCount; ++t)
        for (const Entry* e = entries.begin(t); e != entries.end(t); ++e)
            if (isCorner(e->place)) {
                const ExactMesh::Tri& tri = m_original[t];
                const std::uint32_t corner[3] = {tri.a, tri.b, tri.c};
                m_pointVertex[e->point] = std::min(m_pointVertex[e->point], corner[indexOf(e->place)]);
            }
    // A second pass is needed because the lowest corner of a point is known only after all
    // triangles were seen. If corners 12 and 40 meet at one point, the first pass settles on 12
    // and this one maps both to 12.
    for (std::uint32_t t = 0; t < triangleCount; ++t)
        for (const Entry* e = entries.begin(t); e != entries.end(t); ++e)
            if (isCorner(e->place)) {
                const ExactMesh::Tri& tri = m_original[t];
                const std::uint32_t corner[3] = {tri.a, tri.b, tri.c};
                m_vertexOf[corner[indexOf(e->place)]] = m_pointVertex[e->point];
            }
    assemble(problems, problemOf);
    return Outcome::Cut;
}

// Vertices are settled first, then the triangle list is rebuilt in original order, with each
// touched triangle replaced by its pieces.
void ContactArrangement::assemble(const std::vector<Problem>& problems, const std::vector<std::uint32_t>& problemOf)
{
    // Corners take their grid positions, which the cut was decided on (a
    // float's own, unless it holds bits finer than the grid, and a float
    // again); cut points that meet no corner become vertices of their own,
    // at the nearest doubles to their exact positions (the result takes
    // floats later).
    // Only the corners of triangles that meet the other operand move: the
    // others keep the floats they came with, grid or not.
    m_inputPosition.assign(m_mesh.vertexArray.begin(), m_mesh.vertexArray.begin() + m_originalVertexCount);
    m_cornerMoved.assign(m_originalVertexCount, 0);
    for (const Problem& p : problems) {
        const ExactMesh::Tri& tri = m_original[p.tri];
        for (const std::uint32_t v : {tri.a, tri.b, tri.c}) {
            const std::int64_t* g = gridOf(v);
            const ExactVertex at{double(g[0]) * m_unit + m_centre[0], double(g[1]) * m_unit + m_centre[1],
                                 double(g[2]) * m_unit + m_centre[2]};
            const ExactVertex& was = m_inputPosition[v];
            // Compared with the saved input, not the mesh: a corner shared by several touched
            // triangles is visited again, and by then the mesh already holds the moved position,
            // which would clear the flag.
            m_cornerMoved[v] = at.x != was.x || at.y != was.y || at.z != was.z;
            m_mesh.vertexArray[v] = at;
        }
    }
    for (std::uint32_t id = 0; id < m_points.size(); ++id) {
        if (m_pointVertex[id] != kNone)
            continue;
        m_pointVertex[id] = std::uint32_t(m_mesh.vertexArray.size());
        // New vertices follow the original ones without gaps, so vertex m_originalVertexCount + i
        // belongs to point m_cutPointOf[i]. The queries below depend on this, and on the mesh
        // gaining no vertices between construction and here.
        m_cutPointOf.push_back(id);
        m_mesh.vertexArray.push_back(ExactVertex{approximate(m_points[id], 0) * m_unit + m_centre[0],
                                                 approximate(m_points[id], 1) * m_unit + m_centre[1],
                                                 approximate(m_points[id], 2) * m_unit + m_centre[2]});
    }
    // Corners go through m_vertexOf as well, so a corner that met one of the other operand ends up
    // as the vertex chosen for both.
    const auto vertexOfRef = [this](std::uint32_t ref) {
        return ref < m_originalVertexCount ? m_vertexOf[ref] : m_pointVertex[ref - m_originalVertexCount];
    };
    std::vector<ExactMesh::Tri> triangles;
    // An estimate, not a limit: one point inside a triangle makes three pieces, two more than
    // before.
    reserveAdvised(triangles, m_original.size() + 2 * problems.size());
    m_parent.clear();
    m_facing.clear();
    for (std::uint32_t t = 0; t < m_original.size(); ++t) {
        const ExactMesh::Tri& tri = m_original[t];
        const std::uint8_t label = tri.data.boolLabel;
        if (problemOf[t] == kNone) {
            // Untouched triangles are also renumbered, since folding or a contact may have put
            // another vertex in place of a corner.
            ExactMesh::Tri copy{ExactTriangle{0, 0, 0, label}, m_vertexOf[tri.a], m_vertexOf[tri.b], m_vertexOf[tri.c]};
            ExactMesh::refreshRecord(copy);
            triangles.push_back(copy);
            m_parent.push_back(t);
            m_facing.push_back(std::uint8_t(Facing::Apart));
            continue;
        }
        const Problem& p = problems[problemOf[t]];
        m_cutTriangles += p.cut ? 1 : 0;
        for (std::size_t i = 0; i < p.pieces.size(); ++i) {
            const auto& piece = p.pieces[i];
            ExactMesh::Tri copy{ExactTriangle{0, 0, 0, label}, vertexOfRef(piece[0]), vertexOfRef(piece[1]),
                                vertexOfRef(piece[2])};
            ExactMesh::refreshRecord(copy);
            triangles.push_back(copy);
            // m_parent and m_facing get one entry for each triangle pushed, in step with the new
            // list, so that all three share an index.
            m_parent.push_back(t);
            m_facing.push_back(p.facing[i]);
        }
    }
    m_mesh.triangleArray.swap(triangles);
}

// A cut point is worked out again from its exact place, so the answer does not depend on what the
// mesh now holds for it; an original corner is read from the mesh.
ExactVertex ContactArrangement::exactPosition(std::uint32_t v) const
{
    if (v < m_originalVertexCount)
        return m_mesh.vertexArray[v];
    const RationalPoint& p = m_points[m_cutPointOf[v - m_originalVertexCount]];
    return ExactVertex{approximate(p, 0) * m_unit + m_centre[0], approximate(p, 1) * m_unit + m_centre[1],
                       approximate(p, 2) * m_unit + m_centre[2]};
}

// The result is in grid units, without the unit and centre applied, so it can be used with the
// other exact grid values.
RationalPoint ContactArrangement::gridPoint(std::uint32_t v) const
{
    if (v < m_originalVertexCount)
        return rationalAt(gridOf(v));
    return m_points[m_cutPointOf[v - m_originalVertexCount]];
}

bool ContactArrangement::facingOnePlane(std::uint32_t p, bool flipP, std::uint32_t q, bool flipQ) const
{
    if (p != q && !coplanar(p, q))
        return false;
    std::int64_t np[3], nq[3];
    normalOf(cornerOf(p, 0), cornerOf(p, 1), cornerOf(p, 2), np);
    normalOf(cornerOf(q, 0), cornerOf(q, 1), cornerOf(q, 2), nq);
    // Widened before multiplying, so the products of two normals are not formed in 64 bits.
    const GridInt dot = GridInt(np[0]) * nq[0] + GridInt(np[1]) * nq[1] + GridInt(np[2]) * nq[2];
    // One flip reverses the relation and two cancel out. Normals that point opposite ways with
    // just one triangle flipped compare false with false, and so count as facing the same way.
    return (dot > 0) == (flipP == flipQ);
}

Projection ContactArrangement::projectionOfParent(std::uint32_t p) const
{
    std::int64_t n[3];
    normalOf(cornerOf(p, 0), cornerOf(p, 1), cornerOf(p, 2), n);
    return projectionOf(n);
}

// The normal is the zero vector exactly when the corners lie on one line or coincide, so no
// tolerance is involved.
bool ContactArrangement::flat(std::uint32_t t) const
{
    std::int64_t n[3];
    normalOf(cornerOf(t, 0), cornerOf(t, 1), cornerOf(t, 2), n);
    return n[0] == 0 && n[1] == 0 && n[2] == 0;
}

bool ContactArrangement::foldFlatTriangles()
{
    bool any = false;
    // Stops at the first flat triangle, as one is enough to need the fold, which then takes the
    // whole list.
    for (std::uint32_t t = 0; t < m_original.size() && !any; ++t)
        any = flat(t);
    if (!any)
        return true;
    std::vector<double> points(m_grid.begin(), m_grid.end());
    std::vector<std::uint32_t> standsFor;
    // Qualified because the member function of the same name would hide the free one.
    if (!exact::foldFlatTriangles(m_original, points, standsFor))
        return false;
    m_vertexOf = standsFor;
    return true;
}

// Holds when all three corners of t lie in the plane of s. This needs s to have area, since a flat
// s spans no plane and would accept any t; folding has to come first.
bool ContactArrangement::coplanar(std::uint32_t s, std::uint32_t t) const
{
    for (int k = 0; k < 3; ++k)
        if (orient3(cornerOf(s, 0), cornerOf(s, 1), cornerOf(s, 2), cornerOf(t, k)) != 0)
            return false;
    return true;
}

// Finds the corner of t that neighbour lacks and tells which side of the given plane it is on,
// with 0 when it lies in the plane.
int ContactArrangement::sideOfFar(std::uint32_t plane, std::uint32_t t, std::uint32_t neighbour) const
{
    const ExactMesh::Tri& a = m_original[t];
    const ExactMesh::Tri& b = m_original[neighbour];
    const std::uint32_t corners[3] = {a.a, a.b, a.c};
    int far = -1, shared = 0;
    for (int k = 0; k < 3; ++k) {
        if (corners[k] == b.a || corners[k] == b.b || corners[k] == b.c)
            ++shared;
        else
            far = k;
    }
    // Without exactly two common corners there is no single far corner. With three, far would
    // still be −1, so this return also guards the index below.
    if (shared != 2)
        return 0;
    return signOf(orient3(cornerOf(plane, 0), cornerOf(plane, 1), cornerOf(plane, 2), gridOf(corners[far])));
}

bool ContactArrangement::crossAlong(std::uint32_t first0, std::uint32_t first1, std::uint32_t second0,
                                    std::uint32_t second1) const
{
    // Both operands' triangles are whole planes through the edge: they cross
    // unless they are one plane. Where one operand bends at the edge, its two
    // triangles must lie on either side of the other's plane.
    if (first0 == first1 && second0 == second1)
        return !coplanar(first0, second0);
    // The product is negative only if the two far corners are strictly on opposite sides. A
    // triangle lying in the plane gives 0, which counts as touching.
    if (first0 == first1)
        return sideOfFar(first0, second0, second1) * sideOfFar(first0, second1, second0) < 0;
    if (second0 == second1)
        return sideOfFar(second0, first0, first1) * sideOfFar(second0, first1, first0) < 0;
    return false;
}

}  // namespace exact

/*
 * Merges positions that agree within a per-axis tolerance by hashing them into cubic cells of an
 * open-addressed table. A lookup first tries a small cache of exact bit patterns, then searches
 * the position's own cell and the neighbours across any close face, and takes the lowest matching
 * index. Without a match the position joins the caller's list and becomes the head of its cell.
 * Slots hold the newest representative inline, while older ones are chained through nextInCell by
 * vertex number, so the same list has to be passed until clear().
 */
#include "scene/detail/OrvoWeldGrid.h"

#include "scene/detail/OrvoHugePages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace detail {

namespace {

// Ends a chain and also means "no match"; as the largest value it loses every "lower index"
// comparison.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// Slots keep the head index + 1 in 31 bits; the top bit says the cell holds
// older representatives too.
constexpr std::uint32_t kIndexMask = 0x7FFFFFFFu;
constexpr std::uint32_t kOlderFlag = 0x80000000u;
constexpr std::size_t kRecentSize = std::size_t(1) << 14;
// Cells are 2^-13 wide, 1024 times the tolerance: a neighbour cell can only hold
// a match when the position lies within the tolerance of a cell face.
constexpr double kCellScale = 8192.0;
constexpr double kFaceMargin = 1.0 / 1024.0;  // tolerance in cell units
// Beyond 2^40 floats are spaced far wider than the tolerance: only equal values
// can match, so their bit pattern is the cell.
constexpr double kQuantisedRange = 1099511627776.0;
// Quantised cells stay within 2^53 in magnitude (2^40 times 2^13), so tagged bit patterns, from
// 2^60 up, never collide with them.
constexpr std::int64_t kHugeTag = std::int64_t(1) << 60;

// floor() of a value well inside the int64 range, without a library call.
std::int64_t floorToInt(double x)
{
    const std::int64_t t = static_cast<std::int64_t>(x);
    // The cast rounds toward zero, which is one too high for negative fractions: -2.5 becomes -2
    // and is corrected to -3.
    return t - (double(t) > x ? 1 : 0);
}

std::int64_t quantise(float v)
{
    // NaN and infinity fail this test too, which keeps them out of the integer cast.
    if (std::fabs(double(v)) < kQuantisedRange)
        return floorToInt(double(v) * kCellScale);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return kHugeTag + bits;
}

// Cells on one axis that may hold a value within tolerance of v.
int axisCells(float v, std::int64_t q, std::int64_t out[2], double margin = kFaceMargin)
{
    // The own cell comes first; callers rely on this to skip it as combination 0, 0, 0.
    out[0] = q;
    if (q >= kHugeTag)
        return 1;
    // Position inside the cell, from 0 up to 1. The value 1.0 scales to 8192.0 and sits on the
    // lower face of cell 8192, so cell 8191 is added.
    const double frac = double(v) * kCellScale - double(q);
    if (frac <= margin) {
        out[1] = q - 1;
        return 2;
    }
    if (1.0 - frac <= margin) {
        out[1] = q + 1;
        return 2;
    }
    return 1;
}

bool withinTolerance(const QVector3D& a, const QVector3D& b)
{
    const float eps = OrvoWeldGrid::kTolerance;
    // The tolerance holds per axis, so the matching region is a cube, not a sphere.
    return std::fabs(a.z() - b.z()) <= eps && std::fabs(a.y() - b.y()) <= eps
           && std::fabs(a.x() - b.x()) <= eps;
}

}  // namespace

void OrvoWeldGrid::clear()
{
    slots.clear();
    slots.shrink_to_fit();
    nextInCell.clear();
    nextInCell.shrink_to_fit();
    recent.clear();
    recent.shrink_to_fit();
    usedSlots = 0;
}

void OrvoWeldGrid::reserve(std::size_t vertices)
{
    if (vertices > nextInCell.capacity()) {
        nextInCell.reserve(vertices);
        adviseHugePages(nextInCell.data(), nextInCell.capacity() * sizeof(std::uint32_t));
    }
    std::size_t capacity = 64;
    // Twice the vertex count keeps the table at most half full, and doubling keeps the power of
    // two that the slot masks need: 1000 vertices give 2048 slots.
    while (capacity < vertices * 2)
        capacity *= 2;
    // Allocation discards the old slots, so it is done only while none is in use.
    if (capacity > slots.size() && usedSlots == 0)
        allocateSlots(capacity);
}

void OrvoWeldGrid::allocateSlots(std::size_t capacity)
{
    std::vector<Slot> fresh;
    fresh.reserve(capacity);
    // Given between reserve and assign, before the first write touches the new memory.
    adviseHugePages(fresh.data(), capacity * sizeof(Slot));
    fresh.assign(capacity, Slot{0.0f, 0.0f, 0.0f, 0});
    slots.swap(fresh);
}

OrvoWeldGrid::Cell OrvoWeldGrid::cellOf(const QVector3D& p)
{
    return Cell{quantise(p.x()), quantise(p.y()), quantise(p.z())};
}

std::uint64_t OrvoWeldGrid::hashOf(const Cell& c)
{
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<std::uint64_t>(c.z) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}

// Returns the slot of cell c, or the free slot where it would go. The table must not be empty and
// needs a free slot to end the loop; callers that insert grow it beforehand.
std::size_t OrvoWeldGrid::probe(const Cell& c, std::uint64_t hash, const QVector3D& p) const
{
    const std::size_t mask = slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (slots[i].headPlusOne != 0) {
        const Slot& s = slots[i];
        // An equal position lies in the same cell; only others need the cell.
        if ((s.x == p.x() && s.y == p.y() && s.z == p.z()) || cellOf(QVector3D(s.x, s.y, s.z)) == c)
            return i;
        i = (i + 1) & mask;
    }
    return i;
}

void OrvoWeldGrid::grow()
{
    std::vector<Slot> old;
    old.swap(slots);
    allocateSlots(std::max<std::size_t>(64, old.size() * 2));
    const std::size_t mask = slots.size() - 1;
    for (const Slot& s : old) {
        if (s.headPlusOne == 0)
            continue;
        // Slots store no cell, so it is recomputed from the head position. Each cell owns one
        // slot, so the first free one will do without comparing cells.
        std::size_t i = static_cast<std::size_t>(hashOf(cellOf(QVector3D(s.x, s.y, s.z)))) & mask;
        while (slots[i].headPlusOne != 0)
            i = (i + 1) & mask;
        slots[i] = s;
    }
}

// Returns the lowest index among `best` and the matches in this cell: the earliest vertex, not the
// closest one.
std::uint32_t OrvoWeldGrid::nearestInChain(std::size_t slot, const QVector3D& p,
                                           const QList<QVector3D>& vertices, std::uint32_t best) const
{
    const Slot& s = slots[slot];
    if (s.headPlusOne == 0)
        return best;
    const std::uint32_t head = (s.headPlusOne & kIndexMask) - 1;
    if (head < best && withinTolerance(p, QVector3D(s.x, s.y, s.z)))
        best = head;
    if ((s.headPlusOne & kOlderFlag) == 0)
        return best;
    // Chains run from the last inserted vertex back to the first, so a match does not end the
    // walk; an earlier one may follow.
    for (std::uint32_t v = nextInCell[head]; v != kNone; v = nextInCell[v]) {
        if (v < best && withinTolerance(p, vertices[v]))
            best = v;
    }
    return best;
}

std::size_t OrvoWeldGrid::recentSlotOf(const std::uint32_t bits[3])
{
    const std::uint64_t key = (std::uint64_t(bits[0]) * 0x9E3779B1u) ^ (std::uint64_t(bits[1]) * 0x85EBCA77u)
                              ^ (std::uint64_t(bits[2]) * 0xC2B2AE3Du);
    return std::size_t((key ^ (key >> 17)) & (kRecentSize - 1));
}

void OrvoWeldGrid::prefetch(const QVector3D& p) const
{
    if (slots.empty() || recent.empty())
        return;
    std::uint32_t bits[3];
    std::memcpy(bits, &p, sizeof bits);
    const RecentEntry& entry = recent[recentSlotOf(bits)];
    // The cache will answer this position, so its slot will not be read.
    if (entry.indexPlusOne != 0 && entry.bits[0] == bits[0] && entry.bits[1] == bits[1]
        && entry.bits[2] == bits[2])
        return;
    const std::size_t i = static_cast<std::size_t>(hashOf(cellOf(p))) & (slots.size() - 1);
    __builtin_prefetch(&slots[i]);
}

unsigned int OrvoWeldGrid::findOrInsert(const QVector3D& p, QList<QVector3D>& vertices)
{
    std::uint32_t bits[3];
    std::memcpy(bits, &p, sizeof bits);
    if (recent.empty())
        recent.assign(kRecentSize, RecentEntry{{0, 0, 0}, 0});
    RecentEntry& entry = recent[recentSlotOf(bits)];
    // A zero indexPlusOne marks an unused entry; without that check the origin, whose bits are all
    // zero, would match it.
    if (entry.indexPlusOne != 0 && entry.bits[0] == bits[0] && entry.bits[1] == bits[1]
        && entry.bits[2] == bits[2])
        return entry.indexPlusOne - 1;
    // The result can be cached for good, since vertices appended later get higher indices and
    // cannot become the earliest match.
    const unsigned int index = resolve(p, vertices);
    std::memcpy(entry.bits, bits, sizeof bits);
    entry.indexPlusOne = index + 1;
    return index;
}

unsigned int OrvoWeldGrid::resolve(const QVector3D& p, QList<QVector3D>& vertices)
{
    // Growth has to come before the probe, because ownSlot is used again for the insertion. With
    // 64 slots, the table doubles once 32 are used.
    if (slots.empty() || (usedSlots + 1) * 2 > slots.size())
        grow();

    const Cell own = cellOf(p);
    const std::uint64_t ownHash = hashOf(own);
    const std::size_t ownSlot = probe(own, ownHash, p);
    std::uint32_t best = nearestInChain(ownSlot, p, vertices, kNone);

    std::int64_t xs[2], ys[2], zs[2];
    const int nx = axisCells(p.x(), own.x, xs);
    const int ny = axisCells(p.y(), own.y, ys);
    const int nz = axisCells(p.z(), own.z, zs);
    // Up to seven neighbours are searched even after a match in the own cell, as one of them may
    // hold an earlier vertex.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                if (i == 0 && j == 0 && k == 0)
                    continue;
                const Cell c{xs[i], ys[j], zs[k]};
                best = nearestInChain(probe(c, hashOf(c), p), p, vertices, best);
            }
    if (best != kNone)
        return best;

    const std::uint32_t index = static_cast<std::uint32_t>(vertices.size());
    vertices.append(p);
    insertAt(ownSlot, p, index);
    return index;
}

// Makes the vertex the new head of its cell and links it to the previous head. Indices must arrive
// in ascending order, because push_back has to land on entry `index`: a first insertion with index
// 5 pads entries 0 to 4.
void OrvoWeldGrid::insertAt(std::size_t slotIndex, const QVector3D& p, std::uint32_t index)
{
    Slot& slot = slots[slotIndex];
    // Vertices already in the list before the weld are not representatives.
    if (nextInCell.size() < index)
        nextInCell.resize(index, kNone);
    const bool occupied = slot.headPlusOne != 0;
    nextInCell.push_back(occupied ? (slot.headPlusOne & kIndexMask) - 1 : kNone);
    if (!occupied)
        ++usedSlots;
    slot.x = p.x();
    slot.y = p.y();
    slot.z = p.z();
    slot.headPlusOne = (index + 1) | (occupied ? kOlderFlag : 0u);
}

// Registers a vertex that is already in the list, without looking for a match; the caller decides
// that it is a representative.
void OrvoWeldGrid::adopt(const QVector3D& p, unsigned int index)
{
    if (slots.empty() || (usedSlots + 1) * 2 > slots.size())
        grow();
    const Cell own = cellOf(p);
    insertAt(probe(own, hashOf(own), p), p, index);
}

std::uint64_t OrvoWeldGrid::cellHashOf(const QVector3D& p)
{
    return hashOf(cellOf(p));
}

// Lists the neighbour cells under twice the margin that resolve uses, so it covers each neighbour
// searched there. Two cells per axis at most give 2 * 2 * 2 - 1 = 7 hashes, the own cell being
// left out.
int OrvoWeldGrid::neighbourCellHashes(const QVector3D& p, std::uint64_t out[7])
{
    const Cell own = cellOf(p);
    std::int64_t cells[3][2];
    int counts[3];
    const std::int64_t q[3] = {own.x, own.y, own.z};
    for (int axis = 0; axis < 3; ++axis)
        counts[axis] = axisCells(p[axis], q[axis], cells[axis], 2.0 * kFaceMargin);
    int n = 0;
    for (int i = 0; i < counts[0]; ++i)
        for (int j = 0; j < counts[1]; ++j)
            for (int k = 0; k < counts[2]; ++k) {
                if (i == 0 && j == 0 && k == 0)
                    continue;
                out[n++] = hashOf(Cell{cells[0][i], cells[1][j], cells[2][k]});
            }
    return n;
}

bool OrvoWeldGrid::withinTolerance(const QVector3D& a, const QVector3D& b)
{
    return detail::withinTolerance(a, b);
}

}  // namespace detail

#include "scene/detail/OrvoSortedWeld.h"

#include "scene/detail/OrvoHugePages.h"
#include "scene/detail/OrvoWeldGrid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace detail {

namespace {

constexpr std::uint32_t kUnsetValue = 0xFFFFFFFFu;
constexpr std::size_t kCheckpointMask = (std::size_t(1) << 16) - 1;

// One corner as the grouping passes carry it, so that no pass has to look
// the position up again in the soup.
struct GroupedCorner
{
    std::uint32_t corner;
    float x, y, z;
};

// A corner with the distinct position it carries, in bucket order.
struct CornerAndDistinct
{
    std::uint32_t corner;
    std::uint32_t distinct;
};

// Buckets of a few thousand corners fit the core's own cache.
int bucketBitsFor(std::size_t corners)
{
    int bits = 0;
    while (bits < 12 && (corners >> (bits + 12)) > 0)
        ++bits;
    return bits;
}

std::size_t bucketOf(std::uint64_t cellHash, int bits)
{
    return bits == 0 ? 0 : static_cast<std::size_t>(cellHash >> (64 - bits));
}

template <typename T>
std::unique_ptr<T[]> uninitialised(std::size_t count)
{
    std::unique_ptr<T[]> block(new T[count]);
    adviseHugePages(block.get(), count * sizeof(T));
    return block;
}

// Positions of one bucket by their exact bits: equal bits always weld alike.
class ExactPositionTable
{
public:
    void reset(std::size_t expected)
    {
        // At most half full even when no position repeats.
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        m_entries.assign(capacity, Entry{{0, 0, 0}, kUnsetValue});
        m_mask = capacity - 1;
    }

    // The value stored for the bits, kUnsetValue when they are new (then set it).
    std::uint32_t& valueFor(const std::uint32_t bits[3])
    {
        std::uint64_t h = std::uint64_t(bits[0]) * 0x9E3779B97F4A7C15ull;
        h ^= std::uint64_t(bits[1]) * 0xC2B2AE3D27D4EB4Full;
        h ^= std::uint64_t(bits[2]) * 0x165667B19E3779F9ull;
        h ^= h >> 31;
        for (std::size_t i = static_cast<std::size_t>(h) & m_mask;; i = (i + 1) & m_mask) {
            Entry& e = m_entries[i];
            if (e.value == kUnsetValue) {
                std::memcpy(e.bits, bits, sizeof e.bits);
                return e.value;
            }
            if (e.bits[0] == bits[0] && e.bits[1] == bits[1] && e.bits[2] == bits[2])
                return e.value;
        }
    }

private:
    struct Entry
    {
        std::uint32_t bits[3];
        std::uint32_t value;
    };
    std::vector<Entry> m_entries;
    std::size_t m_mask = 0;
};

// The distinct positions of the run, in the order the buckets are visited.
struct DistinctPositions
{
    std::vector<std::uint32_t> firstCorner;
    std::vector<QVector3D> position;
    // Set where another distinct position lies within tolerance: only those
    // can weld to anything but themselves.
    std::vector<std::uint8_t> hasPartner;
    // Per bucket, sorted by cell: (cell hash, distinct position), the bucket's
    // positions taking the same range as in the lists above.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byCell;
    std::vector<std::uint32_t> bucketStart;

    std::uint32_t size() const { return static_cast<std::uint32_t>(firstCorner.size()); }
    void add(std::uint32_t corner, const QVector3D& p)
    {
        firstCorner.push_back(corner);
        position.push_back(p);
        hasPartner.push_back(0);
    }
    void pairIfClose(std::uint32_t u, std::uint32_t w)
    {
        if (OrvoWeldGrid::withinTolerance(position[u], position[w])) {
            hasPartner[u] = 1;
            hasPartner[w] = 1;
        }
    }
};

// A neighbour cell that a position near a face of its own cell reaches into.
struct NeighbourQuery
{
    std::uint64_t cellHash;
    std::uint32_t position;
};

// Entries of the one scratch block the weld works in: grouped corners
// (16 bytes each) that are read in order and replaced, entry by entry, by
// their corner-and-distinct pairs (8 bytes each) in the block's first half,
// the second half then sorting those pairs. Fresh memory costs a page fault
// per page, which for a mesh this size outweighs the passes themselves.
class ScratchBlock
{
public:
    explicit ScratchBlock(std::size_t corners)
        : m_bytes(uninitialised<unsigned char>(corners * sizeof(GroupedCorner))), m_corners(corners)
    {
    }

    template <typename T>
    T get(std::size_t offset) const
    {
        T value;
        std::memcpy(&value, m_bytes.get() + offset, sizeof value);
        return value;
    }
    template <typename T>
    void set(std::size_t offset, const T& value)
    {
        std::memcpy(m_bytes.get() + offset, &value, sizeof value);
    }

    GroupedCorner grouped(std::size_t k) const { return get<GroupedCorner>(k * sizeof(GroupedCorner)); }
    void setGrouped(std::size_t k, const GroupedCorner& c) { set(k * sizeof(GroupedCorner), c); }
    // Pair k may only be written once grouped corner k has been read.
    CornerAndDistinct found(std::size_t k) const { return get<CornerAndDistinct>(k * sizeof(CornerAndDistinct)); }
    void setFound(std::size_t k, const CornerAndDistinct& f) { set(k * sizeof(CornerAndDistinct), f); }
    CornerAndDistinct sorted(std::size_t k) const { return get<CornerAndDistinct>(secondHalf() + k * sizeof(CornerAndDistinct)); }
    void setSorted(std::size_t k, const CornerAndDistinct& f) { set(secondHalf() + k * sizeof(CornerAndDistinct), f); }

private:
    std::size_t secondHalf() const { return m_corners * sizeof(CornerAndDistinct); }

    std::unique_ptr<unsigned char[]> m_bytes;
    std::size_t m_corners;
};

static_assert(sizeof(GroupedCorner) == 2 * sizeof(CornerAndDistinct), "pairs fill half the grouped corners");

// Groups the corners by bucket of their cell, keeping corner order within a
// bucket. `bucketOfCorner` is a scratch list of one entry per corner.
void groupByCell(const OrvoSortedWeld::Corners& corners, int bits, std::vector<std::size_t>& bucketStart,
                 std::uint32_t* bucketOfCorner, ScratchBlock& block, const std::function<void()>& checkpoint)
{
    const std::size_t n = corners.size();
    const std::size_t buckets = std::size_t(1) << bits;
    bucketStart.assign(buckets + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if ((i & kCheckpointMask) == 0)
            checkpoint();
        const std::size_t b = bucketOf(OrvoWeldGrid::cellHashOf(corners[i]), bits);
        bucketOfCorner[i] = static_cast<std::uint32_t>(b);
        ++bucketStart[b + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b)
        bucketStart[b + 1] += bucketStart[b];

    std::vector<std::size_t> fill(bucketStart.begin(), bucketStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if ((i & kCheckpointMask) == 0)
            checkpoint();
        const QVector3D& p = corners[i];
        block.setGrouped(fill[bucketOfCorner[i]]++, GroupedCorner{static_cast<std::uint32_t>(i), p.x(), p.y(), p.z()});
    }
}

using CellEntry = std::pair<std::uint64_t, std::uint32_t>;

std::uint64_t cellHashOfEntry(const CellEntry& e)
{
    return e.first;
}

std::uint64_t cellHashOfEntry(const NeighbourQuery& q)
{
    return q.cellHash;
}

// Sorts a bucket's entries by cell hash, keeping the order of equal hashes.
// The hashes are uniform, so one counting pass on the bits below the
// bucket's leaves runs of one or two entries for an insertion sort to
// finish, without the mispredicted compares of a comparison sort.
template <typename Entry>
class BucketSorter
{
public:
    explicit BucketSorter(int bucketBits) : m_bucketBits(bucketBits) {}

    void sort(Entry* begin, Entry* end)
    {
        const std::size_t size = static_cast<std::size_t>(end - begin);
        if (size < kSmall) {
            insertionSort(begin, end);
            return;
        }
        int digitBits = 4;
        while (digitBits < kMaxDigitBits && (std::size_t(1) << digitBits) < size)
            ++digitBits;
        const int shift = 64 - m_bucketBits - digitBits;
        const std::uint64_t mask = (std::uint64_t(1) << digitBits) - 1;
        auto digit = [&](const Entry& e) { return static_cast<std::size_t>((cellHashOfEntry(e) >> shift) & mask); };
        m_counts.assign((std::size_t(1) << digitBits) + 1, 0);
        for (const Entry* e = begin; e != end; ++e)
            ++m_counts[digit(*e) + 1];
        for (std::size_t d = 1; d < m_counts.size(); ++d)
            m_counts[d] += m_counts[d - 1];
        m_scratch.resize(size);
        for (const Entry* e = begin; e != end; ++e)
            m_scratch[m_counts[digit(*e)]++] = *e;
        std::copy(m_scratch.begin(), m_scratch.end(), begin);
        insertionSort(begin, end);
    }

private:
    static constexpr std::size_t kSmall = 32;
    static constexpr int kMaxDigitBits = 14;

    static void insertionSort(Entry* begin, Entry* end)
    {
        for (Entry* i = begin + (begin != end ? 1 : 0); i < end; ++i) {
            const Entry e = *i;
            Entry* j = i;
            for (; j != begin && cellHashOfEntry(e) < cellHashOfEntry(*(j - 1)); --j)
                *j = *(j - 1);
            *j = e;
        }
    }

    int m_bucketBits;
    std::vector<std::uint32_t> m_counts;
    std::vector<Entry> m_scratch;
};

// Sorts one bucket's distinct positions (from `first` on) by cell, pairs
// those that share a cell, and asks about the neighbour cells of those near
// a cell face.
void examineBucket(DistinctPositions& distinct, std::uint32_t first, BucketSorter<CellEntry>& sorter,
                   std::vector<NeighbourQuery>& queries)
{
    const std::uint32_t end = distinct.size();
    for (std::uint32_t u = first; u < end; ++u)
        distinct.byCell.emplace_back(OrvoWeldGrid::cellHashOf(distinct.position[u]), u);
    sorter.sort(distinct.byCell.data() + first, distinct.byCell.data() + end);
    for (std::uint32_t k = first; k < end;) {
        std::uint32_t runEnd = k + 1;
        while (runEnd < end && distinct.byCell[runEnd].first == distinct.byCell[k].first)
            ++runEnd;
        for (std::uint32_t i = k; i < runEnd; ++i)
            for (std::uint32_t j = i + 1; j < runEnd; ++j)
                distinct.pairIfClose(distinct.byCell[i].second, distinct.byCell[j].second);
        k = runEnd;
    }
    std::uint64_t neighbours[7];
    for (std::uint32_t u = first; u < end; ++u) {
        const int count = OrvoWeldGrid::neighbourCellHashes(distinct.position[u], neighbours);
        for (int i = 0; i < count; ++i)
            queries.push_back(NeighbourQuery{neighbours[i], u});
    }
}

// Pairs positions near a cell face with those of the neighbour cells they
// reach, bucket by bucket.
void answerNeighbourQueries(DistinctPositions& distinct, const std::vector<NeighbourQuery>& queries, int bits,
                            const std::function<void()>& checkpoint)
{
    const std::size_t buckets = std::size_t(1) << bits;
    std::vector<std::size_t> start(buckets + 1, 0);
    for (const NeighbourQuery& q : queries)
        ++start[bucketOf(q.cellHash, bits) + 1];
    for (std::size_t b = 0; b < buckets; ++b)
        start[b + 1] += start[b];
    const std::unique_ptr<NeighbourQuery[]> grouped = uninitialised<NeighbourQuery>(queries.size());
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (const NeighbourQuery& q : queries)
        grouped[fill[bucketOf(q.cellHash, bits)]++] = q;

    // Sorted by cell like the bucket's positions, the queries meet their
    // cells in one walk along both.
    BucketSorter<NeighbourQuery> sorter(bits);
    for (std::size_t b = 0; b < buckets; ++b) {
        checkpoint();
        sorter.sort(grouped.get() + start[b], grouped.get() + start[b + 1]);
        auto cell = distinct.byCell.cbegin() + distinct.bucketStart[b];
        const auto cellsEnd = distinct.byCell.cbegin() + distinct.bucketStart[b + 1];
        for (std::size_t k = start[b]; k < start[b + 1]; ++k) {
            const NeighbourQuery& q = grouped[k];
            while (cell != cellsEnd && cell->first < q.cellHash)
                ++cell;
            for (auto it = cell; it != cellsEnd && it->first == q.cellHash; ++it)
                distinct.pairIfClose(q.position, it->second);
        }
    }
}

// Writes the distinct position of every corner in corner order, through
// blocks of corners that fit the cache rather than one miss per corner.
void scatterToCorners(ScratchBlock& block, std::size_t n, std::uint32_t* cornerToDistinct)
{
    constexpr int kBlockShift = 14;
    const std::size_t blocks = (n >> kBlockShift) + 1;
    std::vector<std::size_t> start(blocks + 1, 0);
    for (std::size_t k = 0; k < n; ++k)
        ++start[(block.found(k).corner >> kBlockShift) + 1];
    for (std::size_t b = 0; b < blocks; ++b)
        start[b + 1] += start[b];
    for (std::size_t k = 0; k < n; ++k) {
        const CornerAndDistinct f = block.found(k);
        block.setSorted(start[f.corner >> kBlockShift]++, f);
    }
    for (std::size_t k = 0; k < n; ++k) {
        const CornerAndDistinct f = block.sorted(k);
        cornerToDistinct[f.corner] = f.distinct;
    }
}

// Finds the distinct positions, and for every corner the one it carries.
DistinctPositions findDistinct(const OrvoSortedWeld::Corners& corners, std::uint32_t* cornerToDistinct,
                               const std::function<void()>& checkpoint)
{
    const int bits = bucketBitsFor(corners.size());
    std::vector<std::size_t> bucketStart;
    ScratchBlock block(corners.size());
    // The corners' distinct positions are written last; until then the list
    // holds their buckets.
    groupByCell(corners, bits, bucketStart, cornerToDistinct, block, checkpoint);

    DistinctPositions distinct;
    // Lists this large go on huge pages, or every small page would fault on
    // its first write; room reserved but never written costs nothing.
    const std::size_t expected = corners.size() / 4 + 16;
    reserveAdvised(distinct.firstCorner, expected);
    reserveAdvised(distinct.position, expected);
    reserveAdvised(distinct.hasPartner, expected);
    reserveAdvised(distinct.byCell, expected);
    distinct.bucketStart.reserve(bucketStart.size());
    ExactPositionTable table;
    BucketSorter<CellEntry> sorter(bits);
    // A flat face on a cell boundary sends a query for each of its positions.
    std::vector<NeighbourQuery> queries;
    reserveAdvised(queries, expected);
    for (std::size_t b = 0; b + 1 < bucketStart.size(); ++b) {
        checkpoint();
        table.reset(bucketStart[b + 1] - bucketStart[b]);
        const std::uint32_t first = distinct.size();
        distinct.bucketStart.push_back(first);
        for (std::size_t k = bucketStart[b]; k < bucketStart[b + 1]; ++k) {
            const GroupedCorner c = block.grouped(k);
            std::uint32_t bitsOf[3];
            std::memcpy(&bitsOf[0], &c.x, sizeof(float));
            std::memcpy(&bitsOf[1], &c.y, sizeof(float));
            std::memcpy(&bitsOf[2], &c.z, sizeof(float));
            std::uint32_t& u = table.valueFor(bitsOf);
            if (u == kUnsetValue) {
                u = distinct.size();
                distinct.add(c.corner, QVector3D(c.x, c.y, c.z));
            }
            block.setFound(k, CornerAndDistinct{c.corner, u});
        }
        examineBucket(distinct, first, sorter, queries);
    }
    distinct.bucketStart.push_back(distinct.size());
    checkpoint();
    scatterToCorners(block, corners.size(), cornerToDistinct);
    answerNeighbourQueries(distinct, queries, bits, checkpoint);
    return distinct;
}

// For every distinct position the one that represents its vertex: itself,
// unless the grid, fed in corner order, welds it to an earlier one.
std::vector<std::uint32_t> representatives(const DistinctPositions& distinct)
{
    std::vector<std::uint32_t> rep(distinct.size());
    for (std::uint32_t u = 0; u < distinct.size(); ++u)
        rep[u] = u;
    std::vector<std::uint32_t> order;
    for (std::uint32_t u = 0; u < distinct.size(); ++u) {
        if (distinct.hasPartner[u])
            order.push_back(u);
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return distinct.firstCorner[a] < distinct.firstCorner[b];
    });
    OrvoWeldGrid grid;
    grid.reserve(order.size());
    QList<QVector3D> met;
    std::vector<std::uint32_t> owner;
    for (std::uint32_t u : order) {
        const unsigned int found = grid.findOrInsert(distinct.position[u], met);
        if (found == owner.size())
            owner.push_back(u);
        rep[u] = owner[found];
    }
    return rep;
}

}  // namespace

void OrvoSortedWeld::weld(const Corners& corners, QList<QVector3D>& vertices,
                          QList<unsigned int>& indices, const std::function<void()>& checkpoint)
{
    const std::size_t n = corners.size();
    if (n == 0)
        return;
    const qsizetype firstVertex = vertices.size();
    const qsizetype firstIndex = indices.size();
    try {
        weldInto(corners, vertices, indices, checkpoint);
    } catch (...) {
        // A stopped weld adds nothing.
        vertices.resize(firstVertex);
        indices.resize(firstIndex);
        throw;
    }
}

void OrvoSortedWeld::weldInto(const Corners& corners, QList<QVector3D>& vertices,
                              QList<unsigned int>& indices, const std::function<void()>& checkpoint)
{
    const std::size_t n = corners.size();
    // The new indices first hold each corner's distinct position, then its
    // vertex: the output is the corner map, and no fresh block is needed.
    const qsizetype firstIndex = indices.size();
    reserveMore(indices, qsizetype(n));
    indices.resize(firstIndex + qsizetype(n));
    std::uint32_t* const cornerToDistinct = indices.data() + firstIndex;
    DistinctPositions distinct = findDistinct(corners, cornerToDistinct, checkpoint);
    checkpoint();
    const std::vector<std::uint32_t> rep = representatives(distinct);

    // Vertices are numbered in the order their first corner comes.
    std::vector<std::uint8_t> startsVertex(n, 0);
    std::size_t vertexCount = 0;
    for (std::uint32_t u = 0; u < distinct.size(); ++u) {
        if (rep[u] == u) {
            startsVertex[distinct.firstCorner[u]] = 1;
            ++vertexCount;
        }
    }
    const qsizetype firstVertex = vertices.size();
    reserveMore(vertices, qsizetype(vertexCount));
    vertices.resize(firstVertex + qsizetype(vertexCount));
    QVector3D* const vertexOut = vertices.data() + firstVertex;
    std::vector<std::uint32_t> number(distinct.size());
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!startsVertex[i])
            continue;
        const std::uint32_t u = cornerToDistinct[i];
        vertexOut[next] = distinct.position[u];
        number[u] = static_cast<std::uint32_t>(firstVertex) + next++;
    }
    for (std::uint32_t u = 0; u < distinct.size(); ++u) {
        if (rep[u] != u)
            number[u] = number[rep[u]];
    }
    checkpoint();
    for (std::size_t i = 0; i < n; ++i)
        cornerToDistinct[i] = number[cornerToDistinct[i]];
}

}  // namespace detail

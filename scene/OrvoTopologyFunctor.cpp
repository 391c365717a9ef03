/*
 * Turns a stream of triangles into linked half-edge records, three per accepted triangle, where a
 * record's position is also its corner number. A caller sets the output, may preview the indices,
 * then calls prepareRun, feeds triangles through operator() and ends with finishRun or abandonRun.
 * Twins are found through a table of directed edges or, for a whole run, linked from the finished
 * records. Until a run ends some twin fields may still be unset, so isClosed should be asked
 * afterwards.
 */
#include "scene/OrvoTopologyFunctor.h"

#include "scene/detail/OrvoHugePages.h"
#include "scene/detail/OrvoRangeTwinLinker.h"
#include "scene/detail/OrvoTwinWriter.h"

#include <QtGlobal>

#include <algorithm>

// Leaves corner, the consistent flag and the edge table alone. For a fresh vector call reset
// first, not after, since reset also drops both output pointers.
void OrvoTopologyFunctor::setOutput(std::vector<OrvoEdgeRecord>* edgeRecords,
                                    QMultiMap<unsigned int, int>* repeated)
{
    records = edgeRecords;
    extraTopology = repeated;
    // Links noted for earlier records belong to those.
    inRun = false;
    wholeRun = false;
    shuffledRun = false;
    pendingTwins.clear();
}

void OrvoTopologyFunctor::reset()
{
    records = nullptr;
    extraTopology = nullptr;
    corner = 0;
    consistent = true;
    edgeMap.clear();
    inRun = false;
    wholeRun = false;
    shuffledRun = false;
    tableBehind = false;
    pendingTwins.clear();
    pendingTwins.shrink_to_fit();
}

bool OrvoTopologyFunctor::indicesComeInFileOrder(std::size_t count, const unsigned int* indices)
{
    // A few windows spread over the run, each through a small table of the
    // vertices met last: in file order most corners meet a vertex again soon.
    constexpr std::size_t kWindow = std::size_t(1) << 14;
    constexpr int kWindows = 4;
    std::vector<unsigned int> recent(kWindow);
    std::size_t sampled = 0, met = 0;
    for (int w = 0; w < kWindows; ++w) {
        const std::size_t begin = count * std::size_t(w) / kWindows;
        const std::size_t end = std::min(count, begin + kWindow);
        std::fill(recent.begin(), recent.end(), ~0u);
        for (std::size_t i = begin; i < end; ++i) {
            // Each slot holds the last vertex with the same low 14 bits, so a hit means that no
            // other vertex sharing those bits came in between.
            unsigned int& slot = recent[indices[i] & (kWindow - 1)];
            met += slot == indices[i] ? 1 : 0;
            slot = indices[i];
            ++sampled;
        }
    }
    // More than half must hit: of 65536 sampled corners, at least 32769. An empty run has no hits
    // and counts as not in file order.
    return met * 2 > sampled;
}

void OrvoTopologyFunctor::previewIndexRun(std::size_t count, const unsigned int* indices)
{
    shuffledRun = corner == 0 && records && records->empty() && !indicesComeInFileOrder(count, indices);
}

void OrvoTopologyFunctor::prepareRun(std::size_t triangles)
{
    linkEarlierTwins();
    const bool shuffled = shuffledRun;
    shuffledRun = false;
    // The conditions are tested again because triangles may have been added since the preview.
    // Clearing shuffledRun above limits a preview to one run.
    wholeRun = shuffled && corner == 0 && records && records->empty();
    if (wholeRun) {
        // Only the records are written during the run.
        vertexEnd = 0;
        records->reserve(triangles * 3);
        detail::adviseHugePages(records->data(), records->capacity() * sizeof(OrvoEdgeRecord));
        return;
    }
    // Triangles of this run look for their twins in the edge table, so the edges of the earlier
    // whole run must be in it first.
    if (tableBehind)
        adoptWholeRunEdges();
    reserve(triangles);
    // About half the corners find their twin already met.
    pendingTwins.reserve(triangles * 3 / 2 + 16);
    inRun = true;
}

void OrvoTopologyFunctor::linkEarlierTwins()
{
    inRun = false;
    if (records && !pendingTwins.empty())
        detail::writeTwinsInBlocks(pendingTwins, *records);
    pendingTwins.clear();
}

void OrvoTopologyFunctor::abandonRun()
{
    if (!wholeRun) {
        linkEarlierTwins();
        return;
    }
    // The triangles met so far read as if linked one at a time.
    wholeRun = false;
    linkOneByOne(0);
}

void OrvoTopologyFunctor::linkWholeRun(const std::function<void()>& checkpoint)
{
    wholeRun = false;
    try {
        // A false result means that the records could not be linked as a group, and linkOneByOne
        // below then handles repeated edges. After success the edge table is still empty of these
        // edges, which tableBehind records.
        if (detail::OrvoRangeTwinLinker::link(*records, vertexEnd, checkpoint)) {
            tableBehind = true;
            return;
        }
    } catch (...) {
        // Stopped before any link is certain: as if stopped before the first triangle.
        records->clear();
        // corner must go back together with the records, as operator() drops triangles when the
        // two disagree.
        corner = 0;
        throw;
    }
    linkOneByOne(0);
}

// Reads the vertices back from the records, so it can run after the input indices are gone. The
// start must be a multiple of 3.
void OrvoTopologyFunctor::linkOneByOne(int from)
{
    const std::size_t triangles = std::size_t(corner - from) / 3;
    edgeMap.reserve(vertexEnd, std::size_t(corner));
    pendingTwins.reserve(triangles * 3 / 2 + 16);
    inRun = true;
    for (int base = from; base < corner; base += 3) {
        const unsigned int v[3] = {static_cast<unsigned int>((*records)[std::size_t(base)].vertex),
                                   static_cast<unsigned int>((*records)[std::size_t(base) + 1].vertex),
                                   static_cast<unsigned int>((*records)[std::size_t(base) + 2].vertex)};
        linkTriangle(base, v);
    }
    linkEarlierTwins();
}

void OrvoTopologyFunctor::adoptWholeRunEdges()
{
    tableBehind = false;
    if (!records || records->size() < std::size_t(corner))
        return;
    edgeMap.reserve(vertexEnd, std::size_t(corner));
    for (int base = 0; base < corner; base += 3) {
        for (int k = 0; k < 3; ++k) {
            const auto to = static_cast<std::uint32_t>((*records)[std::size_t(base + k)].vertex);
            // The edge of corner k starts at the corner before it: for k = 0 that is (0 + 2) % 3 =
            // 2.
            const auto from = static_cast<std::uint32_t>((*records)[std::size_t(base + (k + 2) % 3)].vertex);
            edgeMap.insert(from, to, base + k);
        }
    }
}

void OrvoTopologyFunctor::reserve(std::size_t triangles)
{
    if (records && records->size() + triangles * 3 > records->capacity()) {
        // At least doubling keeps many small runs from copying the records each time: 300 full
        // records and 10 more triangles give room for 600, not 330.
        records->reserve(std::max(records->size() + triangles * 3, records->capacity() * 2));
        detail::adviseHugePages(records->data() + records->size(),
                                (records->capacity() - records->size()) * sizeof(OrvoEdgeRecord));
    }
    // A closed mesh has about half as many vertices as triangles.
    edgeMap.reserve(triangles / 2 + 16, std::size_t(corner) + triangles * 3);
}

bool OrvoTopologyFunctor::isClosed() const
{
    if (!consistent)
        return false;
    if (!records)
        return true;
    return std::none_of(records->begin(), records->end(),
                        [](const OrvoEdgeRecord& r) { return r.twin == -1; });
}

void OrvoTopologyFunctor::operator()(unsigned int a, unsigned int b, unsigned int c)
{
    // A skipped triangle does not advance corner, so after one the corner numbers no longer follow
    // the input's triangle numbers.
    if (a == b || b == c || a == c || !records)
        return;
    // Records hold vertex numbers as int32.
    constexpr unsigned int kMaxVertex = 0x7FFFFFFFu;
    if (a > kMaxVertex || b > kMaxVertex || c > kMaxVertex)
        return;
    // Record numbers are corner numbers, so the records must start empty.
    Q_ASSERT(records->size() == static_cast<std::size_t>(corner));
    if (records->size() != static_cast<std::size_t>(corner))
        return;
    const int base = corner;
    const unsigned int v[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        records->push_back(OrvoEdgeRecord{static_cast<std::int32_t>(v[k]), -1, base + (k + 1) % 3, 0});
    corner += 3;
    if (wholeRun) {
        // Triangle (4, 9, 2) raises the bound to 10. The vertex limit above keeps the + 1 from
        // overflowing.
        vertexEnd = std::max(vertexEnd, std::max({a, b, c}) + 1);
        return;
    }
    if (tableBehind)
        adoptWholeRunEdges();
    linkTriangle(base, v);
}

// Triangles (0, 1, 2) and (0, 2, 3) share an edge: record 0 runs from 2 to 0 and record 4 from 0
// to 2, so linking record 4 makes the two twins.
void OrvoTopologyFunctor::linkTriangle(int base, const unsigned int (&v)[3])
{
    for (int k = 0; k < 3; ++k) {
        const unsigned int to = v[k];
        const unsigned int from = v[(k + 2) % 3];
        const int here = base + k;
        const int earlier = edgeMap.insert(from, to, here);
        if (earlier >= 0) {
            if (extraTopology)
                extraTopology->insert(static_cast<unsigned int>(earlier), here);
            // The first corner keeps its claim on the edge; the repeat is left without a twin
            // here.
            consistent = false;
            continue;
        }
        const int reverse = edgeMap.find(to, from);
        if (reverse >= 0) {
            (*records)[static_cast<std::size_t>(here)].twin = reverse;
            // A record far back has left the cache: note the link for later.
            constexpr int kCachedCorners = 1 << 14;
            if (inRun && here - reverse > kCachedCorners)
                pendingTwins.push_back(detail::PendingTwin{reverse, here});
            else
                (*records)[static_cast<std::size_t>(reverse)].twin = here;
        }
    }
}

#include "scene/OrvoTopologyFunctor.h"

#include "scene/detail/OrvoHugePages.h"
#include "scene/detail/OrvoTwinWriter.h"

#include <QtGlobal>

#include <algorithm>

void OrvoTopologyFunctor::setOutput(std::vector<OrvoEdgeRecord>* edgeRecords,
                                    QMultiMap<unsigned int, int>* repeated)
{
    records = edgeRecords;
    extraTopology = repeated;
    // Links noted for earlier records belong to those.
    inRun = false;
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
    pendingTwins.clear();
    pendingTwins.shrink_to_fit();
}

void OrvoTopologyFunctor::prepareRun(std::size_t triangles)
{
    reserve(triangles);
    linkEarlierTwins();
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

void OrvoTopologyFunctor::reserve(std::size_t triangles)
{
    if (records && records->size() + triangles * 3 > records->capacity()) {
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
    for (int k = 0; k < 3; ++k) {
        const unsigned int to = v[k];
        const unsigned int from = v[(k + 2) % 3];
        const int here = base + k;
        const int earlier = edgeMap.insert(from, to, here);
        if (earlier >= 0) {
            if (extraTopology)
                extraTopology->insert(static_cast<unsigned int>(earlier), here);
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
    corner += 3;
}

/*
 * Turns loose triangles into shared vertices and indices, either at once through a grid or by
 * staging a whole run and welding it at its end. A run goes through previewRun, prepareRun, the
 * call operator per triangle and finishRun; the preview decides the route and prepareRun consumes
 * that decision. Both routes append to the same caller-owned lists, and adoptFrom marks vertices
 * the grid still has to learn.
 */
#include "scene/OrvoUnifyVertFunctor.h"

#include "scene/detail/OrvoHugePages.h"
#include "scene/detail/OrvoSortedWeld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

float edgeLength(const QVector3D& p, const QVector3D& q)
{
    // Doubles keep the squares from overflowing: a difference of 1e30 squares to 1e60, far beyond
    // the float range.
    const double dx = double(q.x()) - p.x(), dy = double(q.y()) - p.y(), dz = double(q.z()) - p.z();
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

bool isFinite(const QVector3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

}  // namespace

void OrvoUnifyVertFunctor::setOutput(QList<QVector3D>* vertexList, QList<unsigned int>* indexList)
{
    vertices = vertexList;
    indices = indexList;
    clear();
}

void OrvoUnifyVertFunctor::clear()
{
    weldMap.clear();
    staged.offsets.clear();
    staged.offsets.shrink_to_fit();
    fresh = true;
    wholeRun = false;
    adoptFrom = -1;
}

void OrvoUnifyVertFunctor::prepareRun(std::size_t triangles)
{
    // A run that was aborted left its corners behind.
    staged.offsets.clear();
    wholeRun = false;
    if (!vertices || !indices)
        return;
    detail::reserveMore(*indices, qsizetype(triangles * 3));
    // The preview's verdict counts for one run only; a later run without a preview must not reuse
    // its base pointer.
    const bool shuffled = shuffledRun;
    shuffledRun = false;
    // Checked again because a triangle welded since the preview would already have put vertices
    // into the grid.
    if (fresh && shuffled) {
        wholeRun = true;
        staged.base = previewBase;
        staged.offsets.reserve(triangles * 3);
        detail::adviseHugePages(staged.offsets.data(), staged.offsets.capacity() * sizeof(std::int32_t));
        return;
    }
    // A closed mesh has about half as many vertices as triangles.
    detail::reserveMore(*vertices, qsizetype(triangles / 2 + 16));
    weldMap.reserve(std::max(reservedVertices, std::size_t(vertices->size()) + triangles / 2 + 16));
}

bool OrvoUnifyVertFunctor::cornersComeInFileOrder(std::size_t count,
                                                  const std::function<const QVector3D&(std::size_t)>& cornerAt)
{
    // A few windows spread over the run, each through a small table of the
    // positions met last, like the grid's own cache of recent positions.
    constexpr std::size_t kWindow = std::size_t(1) << 14;
    constexpr int kWindows = 4;
    std::vector<std::array<std::uint32_t, 3>> recent(kWindow);
    std::size_t sampled = 0, met = 0;
    for (int w = 0; w < kWindows; ++w) {
        // With 1,000,000 corners the windows start at 0, 250,000, 500,000 and 750,000 and take
        // 16,384 corners each. In short runs they overlap: 8,000 corners give 20,000 samples.
        const std::size_t begin = count * std::size_t(w) / kWindows;
        const std::size_t end = std::min(count, begin + kWindow);
        // All bits set is a NaN pattern, so an empty slot matches no finite position. Refilling
        // per window keeps hits from an earlier window out of the count.
        std::fill(recent.begin(), recent.end(), std::array<std::uint32_t, 3>{~0u, ~0u, ~0u});
        for (std::size_t i = begin; i < end; ++i) {
            std::array<std::uint32_t, 3> bits;
            std::memcpy(bits.data(), &cornerAt(i), sizeof bits);
            const std::uint64_t h = (std::uint64_t(bits[0]) * 0x9E3779B1u) ^ (std::uint64_t(bits[1]) * 0x85EBCA77u)
                                    ^ (std::uint64_t(bits[2]) * 0xC2B2AE3Du);
            // A newer position simply overwrites the slot, so a collision can only lose a hit,
            // which is good enough for an estimate.
            std::array<std::uint32_t, 3>& slot = recent[(h ^ (h >> 17)) & (kWindow - 1)];
            met += slot == bits ? 1 : 0;
            slot = bits;
            ++sampled;
        }
    }
    return met * 2 > sampled;
}

void OrvoUnifyVertFunctor::previewRun(std::size_t count,
                                      const std::function<const QVector3D&(std::size_t)>& cornerAt)
{
    shuffledRun = fresh && count > 0 && !cornersComeInFileOrder(count, cornerAt);
    // Every corner of the run lies in the array of its first one.
    previewBase = shuffledRun ? &cornerAt(0) : nullptr;
}

void OrvoUnifyVertFunctor::weldWholeRun(const std::function<void()>& checkpoint)
{
    wholeRun = false;
    fresh = false;
    const qsizetype first = vertices->size();
    detail::OrvoSortedWeld::weld(staged, *vertices, *indices, checkpoint);
    // The grid learns these vertices only when another triangle arrives, so a mesh made of a
    // single run never pays for it.
    adoptFrom = first;
    staged.offsets.clear();
    staged.offsets.shrink_to_fit();
}

void OrvoUnifyVertFunctor::adoptWholeRunVertices()
{
    weldMap.reserve(std::max(reservedVertices, std::size_t(vertices->size()) * 2));
    // The position in the list is the vertex's index, so grid hits continue the numbering of the
    // whole-run weld.
    for (qsizetype v = adoptFrom; v < vertices->size(); ++v)
        weldMap.adopt((*vertices)[v], static_cast<unsigned int>(v));
    adoptFrom = -1;
}

bool OrvoUnifyVertFunctor::keepsTriangle(const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    // A non-finite corner would poison the bound box and the centring of the
    // whole mesh, so such triangles go with the degenerate ones.
    if (!isFinite(a) || !isFinite(b) || !isFinite(c))
        return false;
    return edgeLength(a, b) >= kMinEdgeLength && edgeLength(a, c) >= kMinEdgeLength
           && edgeLength(b, c) >= kMinEdgeLength;
}

void OrvoUnifyVertFunctor::operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    if (!vertices || !indices || !keepsTriangle(a, b, c))
        return;
    if (wholeRun) {
        // Staged corners are element offsets from the base, four bytes each instead of a
        // twelve-byte position, which is why all corners must lie in one array.
        staged.offsets.push_back(static_cast<std::int32_t>(&a - staged.base));
        staged.offsets.push_back(static_cast<std::int32_t>(&b - staged.base));
        staged.offsets.push_back(static_cast<std::int32_t>(&c - staged.base));
        return;
    }
    fresh = false;
    // Has to happen before the first lookup, or positions already in the list would be added a
    // second time.
    if (adoptFrom >= 0)
        adoptWholeRunVertices();
    indices->append(weldMap.findOrInsert(a, *vertices));
    indices->append(weldMap.findOrInsert(b, *vertices));
    indices->append(weldMap.findOrInsert(c, *vertices));
}

#include "scene/OrvoUnifyVertFunctor.h"

#include "scene/detail/OrvoHugePages.h"
#include "scene/detail/OrvoSortedWeld.h"

#include <algorithm>
#include <cmath>

namespace {

float edgeLength(const QVector3D& p, const QVector3D& q)
{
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
    staged.clear();
    staged.shrink_to_fit();
    fresh = true;
    wholeRun = false;
    adoptFrom = -1;
}

void OrvoUnifyVertFunctor::prepareRun(std::size_t triangles)
{
    // A run that was aborted left its corners behind.
    staged.clear();
    wholeRun = false;
    if (!vertices || !indices)
        return;
    detail::reserveMore(*indices, qsizetype(triangles * 3));
    if (fresh) {
        wholeRun = true;
        staged.reserve(triangles * 3);
        detail::adviseHugePages(staged.data(), staged.capacity() * sizeof(const QVector3D*));
        return;
    }
    // A closed mesh has about half as many vertices as triangles.
    detail::reserveMore(*vertices, qsizetype(triangles / 2 + 16));
    weldMap.reserve(std::max(reservedVertices, std::size_t(vertices->size()) + triangles / 2 + 16));
}

void OrvoUnifyVertFunctor::weldWholeRun(const std::function<void()>& checkpoint)
{
    wholeRun = false;
    fresh = false;
    const qsizetype first = vertices->size();
    detail::OrvoSortedWeld::weld(staged, *vertices, *indices, checkpoint);
    staged.clear();
    staged.shrink_to_fit();
    adoptFrom = first;
}

void OrvoUnifyVertFunctor::adoptWholeRunVertices()
{
    weldMap.reserve(std::max(reservedVertices, std::size_t(vertices->size()) * 2));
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
        staged.push_back(&a);
        staged.push_back(&b);
        staged.push_back(&c);
        return;
    }
    fresh = false;
    if (adoptFrom >= 0)
        adoptWholeRunVertices();
    indices->append(weldMap.findOrInsert(a, *vertices));
    indices->append(weldMap.findOrInsert(b, *vertices));
    indices->append(weldMap.findOrInsert(c, *vertices));
}

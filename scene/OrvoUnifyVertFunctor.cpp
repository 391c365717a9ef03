#include "scene/OrvoUnifyVertFunctor.h"

#include "scene/detail/OrvoHugePages.h"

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
    weldMap.clear();
}

void OrvoUnifyVertFunctor::prepareRun(std::size_t triangles)
{
    if (!vertices || !indices)
        return;
    // A closed mesh has about half as many vertices as triangles.
    detail::reserveMore(*indices, qsizetype(triangles * 3));
    detail::reserveMore(*vertices, qsizetype(triangles / 2 + 16));
    weldMap.reserve(std::size_t(vertices->size()) + triangles / 2 + 16);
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
    indices->append(weldMap.findOrInsert(a, *vertices));
    indices->append(weldMap.findOrInsert(b, *vertices));
    indices->append(weldMap.findOrInsert(c, *vertices));
}

/*
 * Filters the index list in place: kept triples move forward over dropped ones and the tail is cut
 * off. The vertex list is left alone, so the remaining indices stay valid.
 */
#include "io/OrvoTriangleSoup.h"

#include <cmath>
#include <vector>

namespace {

bool isFinite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

}  // namespace

std::size_t OrvoTriangleSoup::dropInvalidTriangles()
{
    const std::size_t vertexCount = std::size_t(vertices.size());
    const QVector3D* points = vertices.constData();
    std::vector<char> finite(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i)
        finite[i] = isFinite(points[i]) ? 1 : 0;

    const std::size_t triangles = triangleCount();
    unsigned int* base = indices.data();
    std::size_t kept = 0;
    for (std::size_t t = 0; t < triangles; ++t) {
        const unsigned int a = base[3 * t], b = base[3 * t + 1], c = base[3 * t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount || !finite[a] || !finite[b] || !finite[c])
            continue;
        // kept never exceeds t, so no unread triple is overwritten; with one earlier drop, the
        // triple at 6 to 8 moves to 3 to 5.
        base[3 * kept] = a;
        base[3 * kept + 1] = b;
        base[3 * kept + 2] = c;
        ++kept;
    }
    if (std::size_t(indices.size()) != 3 * kept)
        indices.resize(qsizetype(3 * kept));
    return triangles - kept;
}

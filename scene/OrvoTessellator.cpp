/*
 * Feeds index contours to GLU and gathers the primitives it hands back through static callbacks,
 * which find the object through the polygon data pointer. A run goes through clear, feedContour
 * for each usable contour, and collect once GLU has finished. In between, vertices are known by
 * their addresses in two deques, and collect turns those addresses into indices. Elements of the
 * deques must therefore stay in place for the whole run.
 */
#include "scene/OrvoTessellator.h"

#include <GL/glu.h>

namespace {

void deleteTessellator(GLUtesselator* tess)
{
    if (tess)
        gluDeleteTess(tess);
}

// GLU takes every callback as one generic function pointer. The cast drops the signature, so the
// compiler cannot check that a handler's parameters match its callback type.
template <typename F>
_GLUfuncptr callback(F* f)
{
    return reinterpret_cast<_GLUfuncptr>(f);
}

}  // namespace

OrvoTessellator::OrvoTessellator()
    : tessellator(gluNewTess(), &deleteTessellator)
{
    if (!tessellator)
        return;
    GLUtesselator* tess = tessellator.get();
    // No edge-flag callback is registered, so GLU may emit fans and strips as well as separate
    // triangles; readers must look at each primitive's mode.
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, callback(&OrvoTessellator::beginData));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, callback(&OrvoTessellator::vertexData));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, callback(&OrvoTessellator::combineData));
    gluTessCallback(tess, GLU_TESS_END_DATA, callback(&OrvoTessellator::endData));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, callback(&OrvoTessellator::errorData));
}

OrvoTessellator::~OrvoTessellator() = default;

QString OrvoTessellator::lastErrorString() const
{
    if (errorCode == 0)
        return QString();
    const GLubyte* text = gluErrorString(errorCode);
    if (!text)
        return QStringLiteral("GLU error %1").arg(errorCode);
    return QString::fromLatin1(reinterpret_cast<const char*>(text));
}

void OrvoTessellator::clear()
{
    primitiveRecords.clear();
    vertexCopies.clear();
    combinedVertices.clear();
    primitiveList.clear();
    errorCode = 0;
}

// A null vertex list counts as an empty run and succeeds with no primitives. Contours that are
// null or have fewer than three indices are skipped.
bool OrvoTessellator::tessellate(const QSharedPointer<QList<QVector3D>>& vertices,
                                 const QList<QSharedPointer<QList<unsigned int>>>& contours)
{
    clear();
    if (!tessellator)
        return false;
    if (!vertices)
        return true;
    GLUtesselator* tess = tessellator.get();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, windingRule);
    gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, boundaryOnly ? GL_TRUE : GL_FALSE);
    gluTessBeginPolygon(tess, this);
    for (const auto& contour : contours) {
        if (contour && contour->size() > 2)
            feedContour(*vertices, *contour);
    }
    gluTessEndPolygon(tess);
    // Runs after an error too, so the caller's list can grow even when the result is false.
    collect(*vertices);
    return errorCode == 0;
}

void OrvoTessellator::feedContour(const QList<QVector3D>& vertices, const QList<unsigned int>& contour)
{
    GLUtesselator* tess = tessellator.get();
    gluTessBeginContour(tess);
    for (const unsigned int e : contour) {
        // An index past the vertex list names no point; it is left out.
        if (e >= static_cast<unsigned int>(vertices.size()))
            continue;
        // A deque keeps existing elements in place when it grows at the end, which keeps the
        // pointers already given to GLU valid. A vector could move them.
        TessVertex& copy = vertexCopies.emplace_back();
        const QVector3D& p = vertices.at(e);
        copy.coords[0] = p.x();
        copy.coords[1] = p.y();
        copy.coords[2] = p.z();
        copy.position = p;
        copy.index = e;
        gluTessVertex(tess, copy.coords, &copy);
    }
    gluTessEndContour(tess);
}

void OrvoTessellator::collect(QList<QVector3D>& vertices)
{
    // Combined vertices join the list in creation order after the caller's own.
    for (TessVertex& v : combinedVertices) {
        // With 4 vertices in the list, the first combined one gets index 4. This must come before
        // the loop below, which reads the indices.
        v.index = static_cast<unsigned int>(vertices.size());
        vertices.append(v.position);
    }
    primitiveList.reserve(static_cast<qsizetype>(primitiveRecords.size()));
    for (const PrimitiveRecord& record : primitiveRecords) {
        Primitive primitive;
        primitive.mode = record.mode;
        primitive.indices = QSharedPointer<QList<unsigned int>>::create();
        primitive.indices->reserve(record.vertexData.size());
        for (const TessVertex* v : record.vertexData)
            primitive.indices->append(v->index);
        primitiveList.append(primitive);
    }
}

void OrvoTessellator::beginData(unsigned int mode, void* self)
{
    auto* t = static_cast<OrvoTessellator*>(self);
    t->primitiveRecords.emplace_back().mode = static_cast<int>(mode);
}

void OrvoTessellator::vertexData(void* vertex, void* self)
{
    auto* t = static_cast<OrvoTessellator*>(self);
    if (t->primitiveRecords.empty() || !vertex)
        return;
    t->primitiveRecords.back().vertexData.append(static_cast<TessVertex*>(vertex));
}

// GLU passes the address stored in out back to vertexData as the new point's data. The index stays
// 0 until collect appends the point to the caller's list.
void OrvoTessellator::combineData(double coords[3], void*[4], float[4], void** out, void* self)
{
    auto* t = static_cast<OrvoTessellator*>(self);
    TessVertex& v = t->combinedVertices.emplace_back();
    v.coords[0] = coords[0];
    v.coords[1] = coords[1];
    v.coords[2] = coords[2];
    v.position = QVector3D(static_cast<float>(coords[0]), static_cast<float>(coords[1]),
                           static_cast<float>(coords[2]));
    v.combined = true;
    *out = &v;
}

void OrvoTessellator::endData(void*) {}

void OrvoTessellator::errorData(unsigned int code, void* self)
{
    auto* t = static_cast<OrvoTessellator*>(self);
    // The first error explains the run; later ones follow from it.
    if (t->errorCode == 0)
        t->errorCode = code;
}

/*
 * Turns binary STL facets or preset arrays into a drawable triangle mesh. Loading reads three
 * separate corners per facet, and finishing then welds them, centres the result and derives pick
 * colours, normals and edge links from the welded indices, so welding has to come first. Functors
 * do the per-triangle work, except that small meshes are welded and linked by local scans. Drawing
 * uploads on first use and expands the indices into plain triangles. Copies share the arrays and
 * any existing GL buffers by pointer, so an in-place edit of an array reaches every holder.
 */
#include "scene/OrvoSupportData.h"

#include "scene/CollectVertexesFunctor.h"
#include "scene/OrvoGenNormalFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/OrvoUnifyVertFunctor.h"
#include "scene/PrimitiveFunctor.h"
#include "scene/PrimitiveIndexFunctor.h"
#include "scene/TriangleFunctor.h"
#include "scene/TriangleIndexFunctor.h"
#include "scene/detail/OrvoMeshBuffers.h"
#include "scene/detail/OrvoSceneLog.h"
#include "scene/detail/OrvoWeldGrid.h"

#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr qint64 kStlHeaderBytes = 80;
constexpr qint64 kStlFacetBytes = 50;
// Meshes up to this size are welded and linked by plain scans: the grid and
// edge table of big meshes cost more to set up than a head or resource needs.
constexpr int kSmallMeshTriangles = 128;

// Compares axis by axis, so the tolerance region is a cube around the point, not a sphere.
bool withinWeldTolerance(const QVector3D& a, const QVector3D& b)
{
    const float eps = detail::OrvoWeldGrid::kTolerance;
    return std::fabs(a.z() - b.z()) <= eps && std::fabs(a.y() - b.y()) <= eps
           && std::fabs(a.x() - b.x()) <= eps;
}

// The first match in list order wins and keeps its own position, so the result depends on input
// order. With tolerance e, points at 0, 0.8e and 1.6e along one axis give two vertices: the second
// joins the first, while the third is compared with 0 and appended.
uint findOrAppend(const QVector3D& p, QList<QVector3D>& vertices)
{
    for (qsizetype i = 0; i < vertices.size(); ++i)
        if (withinWeldTolerance(vertices[i], p))
            return uint(i);
    vertices.append(p);
    return uint(vertices.size() - 1);
}

// Vertices enter the output only through a kept triangle, so unreferenced ones vanish. Triangles
// with an index outside the input are skipped before any lookup.
void weldSmall(const QList<QVector3D>& in, const QList<uint>& indices, QList<QVector3D>& outVertices,
               QList<uint>& outIndices)
{
    const uint limit = uint(in.size());
    outVertices.reserve(std::min<qsizetype>(in.size(), indices.size()));
    outIndices.reserve(indices.size());
    for (qsizetype t = 0; t + 2 < indices.size(); t += 3) {
        const uint ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
        if (ia >= limit || ib >= limit || ic >= limit)
            continue;
        // The test sees the positions before welding, so a kept triangle may still end up with two
        // equal indices; linkSmall skips those.
        if (!OrvoUnifyVertFunctor::keepsTriangle(in[ia], in[ib], in[ic]))
            continue;
        outIndices.append(findOrAppend(in[ia], outVertices));
        outIndices.append(findOrAppend(in[ib], outVertices));
        outIndices.append(findOrAppend(in[ic], outVertices));
    }
}

// The half-edge rules of OrvoTopologyFunctor, with the directed edges of a
// small mesh kept in per-vertex chains of two plain arrays.
void linkSmall(const QList<uint>& indices, uint vertexCount, std::vector<OrvoEdgeRecord>& records)
{
    std::vector<int> firstFrom(vertexCount, -1);
    std::vector<int> nextFrom(std::size_t(indices.size()), -1);
    std::vector<uint> toOf(std::size_t(indices.size()), 0);
    records.reserve(std::size_t(indices.size()));
    const auto find = [&](uint from, uint to) {
        for (int c = firstFrom[from]; c >= 0; c = nextFrom[std::size_t(c)])
            if (toOf[std::size_t(c)] == to)
                return c;
        return -1;
    };
    for (qsizetype t = 0; t + 2 < indices.size(); t += 3) {
        const uint v[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2] || v[0] >= vertexCount || v[1] >= vertexCount
            || v[2] >= vertexCount)
            continue;
        // Taken from the record count, not from t, because skipped triangles add no records and
        // the next links must stay contiguous.
        const int base = int(records.size());
        for (int k = 0; k < 3; ++k)
            records.push_back(OrvoEdgeRecord{std::int32_t(v[k]), -1, base + (k + 1) % 3, 0});
        for (int k = 0; k < 3; ++k) {
            const uint to = v[k], from = v[(k + 2) % 3];
            const int here = base + k;
            // A directed edge that occurs again is not entered in the chains and keeps twin -1.
            // Only its first record can be paired, so twin links stay mutual where three or more
            // triangles meet at an edge.
            if (find(from, to) >= 0)
                continue;
            toOf[std::size_t(here)] = to;
            nextFrom[std::size_t(here)] = firstFrom[from];
            firstFrom[from] = here;
            const int reverse = find(to, from);
            if (reverse >= 0) {
                records[std::size_t(here)].twin = reverse;
                records[std::size_t(reverse)].twin = here;
            }
        }
    }
}

// Returns the number of elements the buffer now holds. QOpenGLBuffer takes its size as an int, so
// a larger array leaves an empty buffer and a count of 0, which makes draw() stop if it is the
// position buffer.
template <typename T>
int fillSupportBuffer(QOpenGLBuffer& buffer, const T* data, qsizetype count)
{
    const qint64 bytes = qint64(count) * qint64(sizeof(T));
    buffer.bind();
    if (bytes > std::numeric_limits<int>::max()) {
        buffer.allocate(0);
        buffer.release();
        return 0;
    }
    buffer.allocate(data, int(bytes));
    buffer.release();
    return int(count);
}

bool isFinite(float v)
{
    return std::isfinite(v);
}

}  // namespace

OrvoSupportData::OrvoSupportData() = default;

// The GL function table is set up afresh and m_glReady is not copied, so a copy resolves its
// functions in its own first draw. The built flag travels with the buffers, which spares a second
// upload.
OrvoSupportData::OrvoSupportData(const OrvoSupportData& other)
    : OrvoDrawable(other)
    , QOpenGLFunctions()
    , m_vertices(other.m_vertices)
    , m_normals(other.m_normals)
    , m_indices(other.m_indices)
    , m_colors(other.m_colors)
    , m_topology(other.m_topology)
    , m_buffers(other.m_buffers)
    , m_boundBox(other.m_boundBox)
    , m_buffersBuilt(other.m_buffersBuilt)
{
}

OrvoSupportData::~OrvoSupportData() = default;

void OrvoSupportData::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

OrvoBoundingBox OrvoSupportData::computeBound(const QMatrix4x4& matrix) const
{
    OrvoBoundingBox box;
    if (!m_vertices)
        return box;
    // Mapping every vertex gives a tighter box under rotation than mapping the corners of the
    // local box would.
    for (const QVector3D& v : std::as_const(*m_vertices))
        box.expandBy(matrix.map(v));
    return box;
}

// Normals, colours and topology are not recomputed here; finishMesh() rebuilds them to match new
// vertices.
void OrvoSupportData::setVertexArray(QSharedPointer<VertexList> vertices)
{
    m_vertices = std::move(vertices);
    dirtyBound();
}

void OrvoSupportData::setNormalArray(QSharedPointer<NormalList> normals)
{
    m_normals = std::move(normals);
}

void OrvoSupportData::setIndexArray(QSharedPointer<IndexList> indices)
{
    m_indices = std::move(indices);
}

void OrvoSupportData::setColorArray(QSharedPointer<ColorList> colors)
{
    m_colors = std::move(colors);
}

void OrvoSupportData::setTopology(QSharedPointer<EdgeTopology> topology)
{
    m_topology = std::move(topology);
}

// Every failure returns before the arrays are replaced, so the mesh keeps what it held.
bool OrvoSupportData::loadStl(const QString& path)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (!opened)
        qCWarning(lcScene) << "open support File is error!" << path;
    const qint64 size = file.size();
    uchar countBytes[4];
    if (!opened || !file.seek(kStlHeaderBytes) || file.read(reinterpret_cast<char*>(countBytes), 4) != 4) {
        qCWarning(lcScene) << "ModelLoader: error reading binary header triangle count" << path;
        return false;
    }
    const quint32 count = qFromLittleEndian<quint32>(countBytes);
    qCDebug(lcScene) << "ModelLoader: binary header triangle count: " << count;
    // 64-bit arithmetic: a forged count must not wrap into a small size.
    const qint64 needed = qint64(count) * kStlFacetBytes + kStlHeaderBytes + 4;
    // Twelve facets need 12 * 50 + 84 = 684 bytes; extra bytes at the end are tolerated. Testing
    // this before the read and the reserves keeps a huge count from causing a huge allocation.
    if (size < needed) {
        qCWarning(lcScene) << "support attachment not legal!" << path;
        return false;
    }
    qCDebug(lcScene) << "support attachment file is legal!";

    const QByteArray facets = file.read(qint64(count) * kStlFacetBytes);
    if (facets.size() != qint64(count) * kStlFacetBytes) {
        qCWarning(lcScene) << "ModelLoader: end of file before triangle done reading" << path;
        return false;
    }
    auto vertices = QSharedPointer<VertexList>::create();
    auto indices = QSharedPointer<IndexList>::create();
    vertices->reserve(qsizetype(count) * 3);
    indices->reserve(qsizetype(count) * 3);
    const char* facet = facets.constData();
    for (quint32 f = 0; f < count; ++f, facet += kStlFacetBytes) {
        for (int corner = 0; corner < 3; ++corner) {
            float c[3];
            for (int axis = 0; axis < 3; ++axis) {
                // The first 12 bytes of a facet, its stored normal, are skipped since normals are
                // computed later. Corner 2, axis 1 lies at 12 + 24 + 4 = 40; the two bytes after
                // the last corner are ignored.
                const quint32 bits = qFromLittleEndian<quint32>(facet + 12 + 12 * corner + 4 * axis);
                std::memcpy(&c[axis], &bits, sizeof(float));
                if (!isFinite(c[axis])) {
                    qCWarning(lcScene) << "support attachment holds a non-finite coordinate" << path;
                    return false;
                }
            }
            indices->append(uint(vertices->size()));
            vertices->append(QVector3D(c[0], c[1], c[2]));
        }
    }
    qCDebug(lcScene) << "read support File is finished";
    setVertexArray(vertices);
    setIndexArray(indices);
    finishMesh();
    return true;
}

// Builds new lists and leaves the old ones untouched for other holders. Both arrays are non-null
// afterwards, even from null input, and finishMesh() relies on that when it reads their sizes.
void OrvoSupportData::weld()
{
    auto vertices = QSharedPointer<VertexList>::create();
    auto indices = QSharedPointer<IndexList>::create();
    if (m_vertices && m_indices) {
        // Exactly 128 triangles still take the plain scan; 129 go to the functor.
        if (m_indices->size() / 3 <= kSmallMeshTriangles) {
            weldSmall(*m_vertices, *m_indices, *vertices, *indices);
        } else {
            TriangleFunctor<OrvoUnifyVertFunctor> unify;
            unify.setOutput(vertices.data(), indices.data());
            acceptFunctor(unify);
        }
    }
    setVertexArray(vertices);
    setIndexArray(indices);
}

void OrvoSupportData::finishMesh()
{
    weld();
    centerToOrigin();

    auto colors = QSharedPointer<ColorList>::create();
    TriangleIndexFunctor<OrvoGeneratePickColorFunctor> pick;
    pick.setOutput(colors.data());
    acceptFunctor(pick);
    setColorArray(colors);

    auto normals = QSharedPointer<NormalList>::create();
    TriangleFunctor<OrvoGenNormalFunctor> normal;
    normal.setOutput(normals.data());
    acceptFunctor(normal);
    setNormalArray(normals);

    auto topology = QSharedPointer<EdgeTopology>::create();
    if (m_indices->size() / 3 <= kSmallMeshTriangles) {
        linkSmall(*m_indices, uint(m_vertices->size()), *topology);
    } else {
        TriangleIndexFunctor<OrvoTopologyFunctor> link;
        link.setOutput(topology.data(), nullptr);
        acceptFunctor(link);
    }
    setTopology(topology);
}

// Shifts the vertices in place. If x runs from 2 to 6, the centre is 4 and x then runs from -2 to
// 2; the stored box is moved along with them, so no second scan is needed.
void OrvoSupportData::centerToOrigin()
{
    if (m_vertices) {
        for (const QVector3D& v : std::as_const(*m_vertices))
            m_boundBox.expandBy(v);
    }
    if (!m_boundBox.valid())
        return;
    const QVector3D centre = m_boundBox.center();
    if (m_vertices) {
        for (QVector3D& v : *m_vertices)
            v -= centre;
    }
    m_boundBox.translate(-centre);
    dirtyBound();
}

// With null or empty arrays the functor is never called, so its output list stays as it was.
void OrvoSupportData::acceptFunctor(PrimitiveFunctor& functor) const
{
    if (!m_vertices || m_vertices->isEmpty() || !m_indices || m_indices->isEmpty())
        return;
    functor.setVertexArray(unsigned(m_vertices->size()), m_vertices->constData());
    functor.drawElements(GL_TRIANGLES, int(m_indices->size()), m_indices->constData());
}

void OrvoSupportData::acceptFunctor(PrimitiveIndexFunctor& functor) const
{
    if (!m_vertices || m_vertices->isEmpty() || !m_indices || m_indices->isEmpty())
        return;
    functor.setVertexArray(unsigned(m_vertices->size()), m_vertices->constData());
    functor.drawElements(GL_TRIANGLES, int(m_indices->size()), m_indices->constData());
}

// Needs a current GL context. If the buffers can't be created the built flag stays false, and the
// next draw tries again.
void OrvoSupportData::uploadBuffers()
{
    if (!m_buffers)
        m_buffers = detail::OrvoMeshBuffers::create();
    if (!m_buffers->ensureCreated())
        return;
    // Drawing uses no index buffer, so shared vertices are repeated per triangle corner. A welded
    // cube with 8 vertices and 12 triangles uploads 36 positions, which lets neighbouring faces
    // have different normals and pick colours at a common corner.
    TriangleFunctor<CollectVertexesFunctor> expand;
    acceptFunctor(expand);
    detail::OrvoMeshBuffers& b = *m_buffers;
    b.positionCount = fillSupportBuffer(b.position, expand.vertices.constData(), expand.vertices.size());
    b.normalCount = m_normals ? fillSupportBuffer(b.normal, m_normals->constData(), m_normals->size()) : 0;
    b.colorCount = m_colors ? fillSupportBuffer(b.color, m_colors->constData(), m_colors->size()) : 0;
    m_buffersBuilt = true;
}

void OrvoSupportData::draw(const OrvoRenderInfo& info)
{
    QOpenGLShaderProgram* program = info.program;
    if (!program || !m_vertices || !QOpenGLContext::currentContext())
        return;
    // Resolved here and not in the constructor, because initializeOpenGLFunctions() needs a
    // current context and meshes may be built without one.
    if (!m_glReady) {
        initializeOpenGLFunctions();
        m_glReady = true;
    }
    if (!m_buffersBuilt)
        uploadBuffers();
    if (!m_buffers || !m_buffers->isCreated())
        return;
    detail::OrvoMeshBuffers& b = *m_buffers;
    // A draw never reads past what the position buffer holds.
    const int count = std::min(m_indices ? int(m_indices->size()) : 0, b.positionCount);
    if (count <= 0)
        return;

    int enabled[4];
    const int enabledCount = b.bindAttributes(program, count, false, enabled);
    if (enabledCount > 0 && program->attributeLocation("a_position") >= 0)
        glDrawArrays(GL_TRIANGLES, 0, count);
    // Runs even when the draw call was skipped for lack of a_position, so attributes bound above
    // don't stay enabled for the next drawable.
    detail::OrvoMeshBuffers::releaseAttributes(program, enabled, enabledCount);
}

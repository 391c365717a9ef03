#include "supports/detail/OrvoProbeMesh.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoGeneratePickColorFunctor.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>
#include <limits>

namespace detail {

namespace {

constexpr std::size_t kLeaf = 16;

struct Corner
{
    float x, y, z;
    std::uint8_t rgba[4];
};
static_assert(sizeof(Corner) == 16, "one probe corner is 16 bytes");

bool finitePoint(const QVector3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// Spreads the low 10 bits of v to every third bit.
std::uint32_t spread(std::uint32_t v)
{
    v = (v | (v << 16)) & 0x030000FFu;
    v = (v | (v << 8)) & 0x0300F00Fu;
    v = (v | (v << 4)) & 0x030C30C3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}

}  // namespace

std::vector<OrvoProbeMesh::Triangle> OrvoProbeMesh::meshTriangles(const OrvoModelData& mesh, int* skipped)
{
    std::vector<Triangle> out;
    const QSharedPointer<OrvoModelData::VertexList> vertices = mesh.vertexArrayShared();
    const QSharedPointer<OrvoModelData::EdgeTopology> edges = mesh.getEdgeTopologyShared();
    const QSharedPointer<OrvoModelData::FaceArray> faces = mesh.getFaceArrayShared();
    int bad = 0;
    if (vertices && edges && faces) {
        const auto edgeCount = std::int64_t(edges->size());
        const auto vertexCount = std::int64_t(vertices->size());
        out.reserve(faces->size());
        for (std::size_t f = 0; f < faces->size(); ++f) {
            std::int64_t h = (*faces)[f];
            Triangle t{int(f), {0, 0, 0}};
            bool ok = f < std::size_t(OrvoGeneratePickColorFunctor::kPickCodeLimit);
            for (int k = 0; ok && k < 3; ++k) {
                ok = h >= 0 && h < edgeCount;
                if (!ok)
                    break;
                const OrvoEdgeRecord& e = (*edges)[std::size_t(h)];
                ok = e.vertex >= 0 && e.vertex < vertexCount && finitePoint((*vertices)[e.vertex]);
                t.corner[k] = e.vertex;
                h = e.next;
            }
            if (!ok) {
                ++bad;
                continue;
            }
            if (mesh.isFlipped())
                std::swap(t.corner[1], t.corner[2]);
            out.push_back(t);
        }
    }
    if (skipped)
        *skipped = bad;
    return out;
}

OrvoProbeMesh::OrvoProbeMesh(QSharedPointer<const QList<QVector3D>> vertices, std::vector<Triangle> triangles,
                             const QMatrix4x4& world, bool withTree)
    : m_vertices(std::move(vertices))
    , m_triangles(std::move(triangles))
    , m_world(world)
{
    int maxFace = -1;
    for (const Triangle& t : m_triangles)
        maxFace = std::max(maxFace, t.face);
    m_slotOfFace.assign(std::size_t(maxFace + 1), -1);
    std::vector<Corner> corners(m_triangles.size() * 3);
    for (std::size_t s = 0; s < m_triangles.size(); ++s) {
        const Triangle& t = m_triangles[s];
        m_slotOfFace[std::size_t(t.face)] = int(s);
        const QVector4D colour = OrvoGeneratePickColorFunctor::pickColor(std::uint32_t(t.face));
        for (int k = 0; k < 3; ++k) {
            const QVector3D& p = (*m_vertices)[t.corner[k]];
            Corner& c = corners[3 * s + std::size_t(k)];
            c.x = p.x();
            c.y = p.y();
            c.z = p.z();
            for (int i = 0; i < 4; ++i)
                c.rgba[i] = std::uint8_t(std::lround(colour[i] * 255.0f));
        }
    }
    const qint64 bytes = qint64(corners.size()) * qint64(sizeof(Corner));
    if (bytes > std::numeric_limits<int>::max() || !m_corners.create())
        return;
    m_corners.setUsagePattern(QOpenGLBuffer::StaticDraw);
    m_corners.bind();
    m_corners.allocate(corners.data(), int(bytes));
    m_corners.release();
    if (!m_elements.create())
        return;
    m_elements.setUsagePattern(QOpenGLBuffer::StreamDraw);
    m_created = true;
    if (withTree)
        buildTree();
}

OrvoProbeMesh::~OrvoProbeMesh()
{
    m_corners.destroy();
    m_elements.destroy();
}

bool OrvoProbeMesh::worldCorners(int face, QVector3D out[3]) const
{
    if (face < 0 || face >= int(m_slotOfFace.size()) || m_slotOfFace[std::size_t(face)] < 0)
        return false;
    const Triangle& t = m_triangles[std::size_t(m_slotOfFace[std::size_t(face)])];
    for (int k = 0; k < 3; ++k)
        out[k] = m_world.map((*m_vertices)[t.corner[k]]);
    return true;
}

bool OrvoProbeMesh::Box::meets(const OrvoBoundingBox& b) const
{
    return lo[0] <= b.xMax() && hi[0] >= b.xMin() && lo[1] <= b.yMax() && hi[1] >= b.yMin() &&
           lo[2] <= b.zMax() && hi[2] >= b.zMin();
}

void OrvoProbeMesh::buildTree()
{
    const std::size_t n = m_triangles.size();
    m_triangleBoxes.resize(n);
    OrvoBoundingBox all;
    std::vector<QVector3D> centres(n);
    for (std::size_t s = 0; s < n; ++s) {
        Box& b = m_triangleBoxes[s];
        std::fill(b.lo, b.lo + 3, std::numeric_limits<float>::max());
        std::fill(b.hi, b.hi + 3, -std::numeric_limits<float>::max());
        for (int k = 0; k < 3; ++k) {
            const QVector3D p = m_world.map((*m_vertices)[m_triangles[s].corner[k]]);
            for (int a = 0; a < 3; ++a) {
                b.lo[a] = std::min(b.lo[a], p[a]);
                b.hi[a] = std::max(b.hi[a], p[a]);
            }
        }
        centres[s] = QVector3D(b.lo[0] + b.hi[0], b.lo[1] + b.hi[1], b.lo[2] + b.hi[2]) * 0.5f;
        all.expandBy(centres[s]);
    }
    std::vector<std::uint32_t> codes(n);
    const QVector3D extent = all.maximum() - all.minimum();
    for (std::size_t s = 0; s < n; ++s) {
        std::uint32_t key = 0;
        for (int a = 0; a < 3; ++a) {
            const float u = extent[a] > 0.0f ? (centres[s][a] - all.minimum()[a]) / extent[a] : 0.0f;
            key |= spread(std::uint32_t(std::clamp(u, 0.0f, 1.0f) * 1023.0f)) << a;
        }
        codes[s] = key;
    }
    m_order.resize(n);
    for (std::size_t s = 0; s < n; ++s)
        m_order[s] = std::uint32_t(s);
    std::sort(m_order.begin(), m_order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return codes[a] < codes[b] || (codes[a] == codes[b] && a < b); });

    m_levels.clear();
    std::vector<Box> leaves((n + kLeaf - 1) / kLeaf);
    for (std::size_t l = 0; l < leaves.size(); ++l) {
        Box& b = leaves[l];
        b = m_triangleBoxes[m_order[l * kLeaf]];
        for (std::size_t i = l * kLeaf + 1; i < std::min(n, (l + 1) * kLeaf); ++i) {
            const Box& t = m_triangleBoxes[m_order[i]];
            for (int a = 0; a < 3; ++a) {
                b.lo[a] = std::min(b.lo[a], t.lo[a]);
                b.hi[a] = std::max(b.hi[a], t.hi[a]);
            }
        }
    }
    m_levels.push_back(std::move(leaves));
    while (m_levels.back().size() > 1) {
        const std::vector<Box>& below = m_levels.back();
        std::vector<Box> above((below.size() + 1) / 2);
        for (std::size_t j = 0; j < above.size(); ++j) {
            above[j] = below[2 * j];
            if (2 * j + 1 < below.size()) {
                for (int a = 0; a < 3; ++a) {
                    above[j].lo[a] = std::min(above[j].lo[a], below[2 * j + 1].lo[a]);
                    above[j].hi[a] = std::max(above[j].hi[a], below[2 * j + 1].hi[a]);
                }
            }
        }
        m_levels.push_back(std::move(above));
    }
}

void OrvoProbeMesh::collect(const OrvoBoundingBox& box, std::vector<std::uint32_t>& out) const
{
    if (m_levels.empty() || m_levels.front().empty())
        return;
    // Explicit stack of (level, index).
    std::vector<std::pair<int, std::size_t>> stack;
    stack.emplace_back(int(m_levels.size()) - 1, 0);
    while (!stack.empty()) {
        const auto [level, index] = stack.back();
        stack.pop_back();
        const std::vector<Box>& boxes = m_levels[std::size_t(level)];
        if (index >= boxes.size() || !boxes[index].meets(box))
            continue;
        if (level > 0) {
            stack.emplace_back(level - 1, 2 * index + 1);
            stack.emplace_back(level - 1, 2 * index);
            continue;
        }
        const std::size_t end = std::min(m_order.size(), (index + 1) * kLeaf);
        for (std::size_t i = index * kLeaf; i < end; ++i) {
            if (m_triangleBoxes[m_order[i]].meets(box))
                out.push_back(m_order[i]);
        }
    }
}

int OrvoProbeMesh::draw(QOpenGLShaderProgram& program, const OrvoBoundingBox* viewBox)
{
    if (!m_created || m_triangles.empty())
        return 0;
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    int drawn = int(m_triangles.size());
    if (viewBox && !m_levels.empty()) {
        m_scratch.clear();
        collect(*viewBox, m_scratch);
        if (m_scratch.empty())
            return 0;
        // Triangle order, so that equal depths resolve as in a full draw.
        std::sort(m_scratch.begin(), m_scratch.end());
        m_drawIndices.resize(m_scratch.size() * 3);
        for (std::size_t i = 0; i < m_scratch.size(); ++i) {
            m_drawIndices[3 * i] = 3 * m_scratch[i];
            m_drawIndices[3 * i + 1] = 3 * m_scratch[i] + 1;
            m_drawIndices[3 * i + 2] = 3 * m_scratch[i] + 2;
        }
        drawn = int(m_scratch.size());
    }
    const int position = program.attributeLocation("a_position");
    const int colour = program.attributeLocation("a_color");
    if (position < 0)
        return 0;
    m_corners.bind();
    gl->glEnableVertexAttribArray(GLuint(position));
    gl->glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, sizeof(Corner), nullptr);
    if (colour >= 0) {
        gl->glEnableVertexAttribArray(GLuint(colour));
        gl->glVertexAttribPointer(GLuint(colour), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Corner),
                                  reinterpret_cast<const void*>(offsetof(Corner, rgba)));
    }
    if (viewBox && !m_levels.empty()) {
        m_elements.bind();
        m_elements.allocate(m_drawIndices.data(), int(m_drawIndices.size() * sizeof(std::uint32_t)));
        gl->glDrawElements(GL_TRIANGLES, GLsizei(m_drawIndices.size()), GL_UNSIGNED_INT, nullptr);
        m_elements.release();
    } else {
        gl->glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_triangles.size() * 3));
    }
    gl->glDisableVertexAttribArray(GLuint(position));
    if (colour >= 0)
        gl->glDisableVertexAttribArray(GLuint(colour));
    m_corners.release();
    return drawn;
}

}  // namespace detail

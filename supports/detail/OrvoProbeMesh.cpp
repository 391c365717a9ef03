/*
 * Extracts valid triangles from a half-edge mesh, uploads them with a pick colour per face, and
 * draws them all or only those whose boxes meet a view box. The common key is the slot, a
 * triangle's position in m_triangles: the face lookup, the boxes, the tree order and the split
 * into vertex buffers all use it, so the triangles must not be reordered after construction.
 * Vertex buffers hold model coordinates, while the tree's boxes are in world space for the matrix
 * given at construction. Creating, drawing and destroying need a current GL context.
 */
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
// Long loops poll once per this many triangles: a few milliseconds of work
// even on a large mesh.
constexpr std::size_t kPollTriangles = 1 << 15;
// The tree's codes have 30 bits, sorted 10 at a time.
constexpr int kCodeBits = 30;
constexpr int kDigitBits = 10;
constexpr std::uint32_t kDigitMask = (1u << kDigitBits) - 1;

// Fires at i = 0 as well, so even a short loop polls once.
void pollAt(const OrvoProbeMesh::Poll& poll, std::size_t i)
{
    if (poll && i % kPollTriangles == 0)
        poll();
}

// Goes to GL byte for byte: sizeof is the stride and the offset of `rgba` locates the colour, so
// bindRun() depends on this layout.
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
    // Each step halves the groups of bits and moves them apart. An input of 3 (binary 11) comes
    // out as 9 (binary 1001). The input must be below 1024.
    v = (v | (v << 16)) & 0x030000FFu;
    v = (v | (v << 8)) & 0x0300F00Fu;
    v = (v | (v << 4)) & 0x030C30C3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}

// The slots ordered by their codes, slots of one code in slot order: a stable
// radix sort, which unlike a comparison sort can be polled as it goes.
std::vector<std::uint32_t> orderByCode(const std::vector<std::uint32_t>& codes, const OrvoProbeMesh::Poll& poll)
{
    const std::size_t n = codes.size();
    std::vector<std::uint32_t> order(n);
    std::vector<std::uint32_t> sorted(n);
    for (std::size_t s = 0; s < n; ++s)
        order[s] = std::uint32_t(s);
    // Sorts from the lowest digit up. Each pass is stable, so the order from earlier passes
    // survives among equal digits.
    for (int shift = 0; shift < kCodeBits; shift += kDigitBits) {
        // Counts are stored one place up, so the running sum turns start[d] into the first
        // position for digit d. Digits 2, 0, 2 put digit 0 at position 0 and digit 2 from position
        // 1.
        std::vector<std::size_t> start(kDigitMask + 2, 0);
        for (std::uint32_t s : order)
            ++start[((codes[s] >> shift) & kDigitMask) + 1];
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (std::size_t i = 0; i < n; ++i) {
            pollAt(poll, i);
            const std::uint32_t s = order[i];
            sorted[start[(codes[s] >> shift) & kDigitMask]++] = s;
        }
        order.swap(sorted);
    }
    return order;
}

}  // namespace

std::vector<OrvoProbeMesh::Triangle> OrvoProbeMesh::meshTriangles(const OrvoModelData& mesh, int* skipped,
                                                                  const Poll& poll)
{
    std::vector<Triangle> out;
    const QSharedPointer<OrvoModelData::VertexList> vertices = mesh.vertexArrayShared();
    const QSharedPointer<OrvoModelData::EdgeTopology> edges = mesh.getEdgeTopologyShared();
    const QSharedPointer<OrvoModelData::FaceArray> faces = mesh.getFaceArrayShared();
    int bad = 0;
    // If one of the arrays is null, the result is empty and the skipped count is 0.
    if (vertices && edges && faces) {
        const auto edgeCount = std::int64_t(edges->size());
        const auto vertexCount = std::int64_t(vertices->size());
        out.reserve(faces->size());
        for (std::size_t f = 0; f < faces->size(); ++f) {
            pollAt(poll, f);
            // The face array gives one half-edge of the face; following `next` from there yields
            // its three corners.
            std::int64_t h = (*faces)[f];
            Triangle t{int(f), {0, 0, 0}};
            // A face at or past the pick code limit is left out and counted as skipped.
            bool ok = f < std::size_t(OrvoGeneratePickColorFunctor::kPickCodeLimit);
            for (int k = 0; ok && k < 3; ++k) {
                // Each link is checked before it is followed, the `next` of one round at the start
                // of the following one. A bad edge, vertex or coordinate discards the whole face.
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
            // Swapping two corners reverses the winding. The face number stays that of the mesh,
            // even where skipped faces make slots and faces differ.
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
                             const QMatrix4x4& world, bool withTree, const Poll& poll)
    : m_vertices(std::move(vertices))
    , m_triangles(std::move(triangles))
    , m_world(world)
{
    int maxFace = -1;
    for (const Triangle& t : m_triangles)
        maxFace = std::max(maxFace, t.face);
    // -1 marks faces without a triangle. If only faces 0 and 2 were kept, the table reads 0, -1,
    // 1.
    m_slotOfFace.assign(std::size_t(maxFace + 1), -1);
    for (std::size_t s = 0; s < m_triangles.size(); ++s)
        m_slotOfFace[std::size_t(m_triangles[s].face)] = int(s);
    // The tree before any GL object, so that a cancelled build leaves none.
    if (withTree)
        buildTree(poll);
    // A destructor does not run for an object whose constructor throws, so the buffers made so far
    // are destroyed here. A failed create() instead returns with m_created still false, and draw()
    // then does nothing.
    try {
        if (!uploadRuns(poll) || !m_elements.create())
            return;
    } catch (...) {
        destroyRuns();
        throw;
    }
    m_elements.setUsagePattern(QOpenGLBuffer::StreamDraw);
    m_created = true;
}

bool OrvoProbeMesh::uploadRuns(const Poll& poll)
{
    std::vector<Corner> corners;
    for (std::size_t first = 0; first < m_triangles.size(); first += kRunTriangles) {
        if (poll)
            poll();
        const std::size_t end = std::min(m_triangles.size(), first + kRunTriangles);
        corners.resize((end - first) * 3);
        for (std::size_t s = first; s < end; ++s) {
            const Triangle& t = m_triangles[s];
            // Coloured by face number, not slot, so a code read from a pixel can go straight to
            // worldCorners().
            const QVector4D colour = OrvoGeneratePickColorFunctor::pickColor(std::uint32_t(t.face));
            for (int k = 0; k < 3; ++k) {
                const QVector3D& p = (*m_vertices)[t.corner[k]];
                Corner& c = corners[3 * (s - first) + std::size_t(k)];
                c.x = p.x();
                c.y = p.y();
                c.z = p.z();
                // Rounds to the nearest byte, because a product just under a whole number would
                // otherwise be cut to the code of another face.
                for (int i = 0; i < 4; ++i)
                    c.rgba[i] = std::uint8_t(std::lround(colour[i] * 255.0f));
            }
        }
        auto buffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
        if (!buffer->create())
            return false;
        buffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
        buffer->bind();
        buffer->allocate(corners.data(), int(corners.size() * sizeof(Corner)));
        buffer->release();
        m_runs.push_back(std::move(buffer));
    }
    return true;
}

void OrvoProbeMesh::destroyRuns()
{
    for (const std::unique_ptr<QOpenGLBuffer>& run : m_runs)
        run->destroy();
    m_runs.clear();
}

OrvoProbeMesh::~OrvoProbeMesh()
{
    destroyRuns();
    m_elements.destroy();
}

bool OrvoProbeMesh::worldCorners(int face, QVector3D out[3]) const
{
    // False for a face out of range or skipped on extraction; `out` is then left alone.
    if (face < 0 || face >= int(m_slotOfFace.size()) || m_slotOfFace[std::size_t(face)] < 0)
        return false;
    const Triangle& t = m_triangles[std::size_t(m_slotOfFace[std::size_t(face)])];
    for (int k = 0; k < 3; ++k)
        out[k] = m_world.map((*m_vertices)[t.corner[k]]);
    return true;
}

bool OrvoProbeMesh::Box::meets(const OrvoBoundingBox& b) const
{
    // Touching counts as meeting, so flat boxes and triangles on the border of the view are kept.
    return lo[0] <= b.xMax() && hi[0] >= b.xMin() && lo[1] <= b.yMax() && hi[1] >= b.yMin() &&
           lo[2] <= b.zMax() && hi[2] >= b.zMin();
}

// Sorts the triangles along a space-filling curve through their box centres, so that neighbours in
// the order lie close together. Boxes around stretches of 16 become the leaves, and each level
// above joins boxes in pairs until one is left.
void OrvoProbeMesh::buildTree(const Poll& poll)
{
    const std::size_t n = m_triangles.size();
    // Reserved and filled as the loops go rather than cleared at once: the
    // first touch of so much fresh memory would be a long stretch unpolled.
    m_triangleBoxes.clear();
    m_triangleBoxes.reserve(n);
    OrvoBoundingBox all;
    std::vector<QVector3D> centres;
    centres.reserve(n);
    for (std::size_t s = 0; s < n; ++s) {
        pollAt(poll, s);
        Box& b = m_triangleBoxes.emplace_back();
        // An inside-out box: the first corner replaces both bounds.
        std::fill(b.lo, b.lo + 3, std::numeric_limits<float>::max());
        std::fill(b.hi, b.hi + 3, -std::numeric_limits<float>::max());
        for (int k = 0; k < 3; ++k) {
            const QVector3D p = m_world.map((*m_vertices)[m_triangles[s].corner[k]]);
            for (int a = 0; a < 3; ++a) {
                b.lo[a] = std::min(b.lo[a], p[a]);
                b.hi[a] = std::max(b.hi[a], p[a]);
            }
        }
        centres.push_back(QVector3D(b.lo[0] + b.hi[0], b.lo[1] + b.hi[1], b.lo[2] + b.hi[2]) * 0.5f);
        all.expandBy(centres.back());
    }
    std::vector<std::uint32_t> codes;
    codes.reserve(n);
    const QVector3D extent = all.maximum() - all.minimum();
    for (std::size_t s = 0; s < n; ++s) {
        pollAt(poll, s);
        std::uint32_t key = 0;
        for (int a = 0; a < 3; ++a) {
            // An axis along which all centres agree has no extent; it gives 0 instead of a
            // division by zero.
            const float u = extent[a] > 0.0f ? (centres[s][a] - all.minimum()[a]) / extent[a] : 0.0f;
            // Scales to 0 to 1023 and interleaves the axes, x in the lowest bit of each three.
            // Steps 1, 0, 1 give 1 | 4 = 5.
            key |= spread(std::uint32_t(std::clamp(u, 0.0f, 1.0f) * 1023.0f)) << a;
        }
        codes.push_back(key);
    }
    m_order = orderByCode(codes, poll);

    m_levels.clear();
    // Rounds up, so 40 triangles make 3 leaves, the last with 8. An empty mesh leaves one empty
    // level, which collect() checks for.
    std::vector<Box> leaves((n + kLeaf - 1) / kLeaf);
    for (std::size_t l = 0; l < leaves.size(); ++l) {
        pollAt(poll, l * kLeaf);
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
        // This reference must not be used after the push_back below, which may move the levels.
        const std::vector<Box>& below = m_levels.back();
        std::vector<Box> above((below.size() + 1) / 2);
        for (std::size_t j = 0; j < above.size(); ++j) {
            above[j] = below[2 * j];
            // With an odd count the last box has no partner and goes up unchanged: 3 leaves become
            // 2 boxes, then 1.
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
    // The last level holds the single root box.
    stack.emplace_back(int(m_levels.size()) - 1, 0);
    while (!stack.empty()) {
        const auto [level, index] = stack.back();
        stack.pop_back();
        const std::vector<Box>& boxes = m_levels[std::size_t(level)];
        // A right child may not exist: with 3 leaves, node 1 above them points to leaves 2 and 3.
        if (index >= boxes.size() || !boxes[index].meets(box))
            continue;
        if (level > 0) {
            stack.emplace_back(level - 1, 2 * index + 1);
            stack.emplace_back(level - 1, 2 * index);
            continue;
        }
        const std::size_t end = std::min(m_order.size(), (index + 1) * kLeaf);
        for (std::size_t i = index * kLeaf; i < end; ++i) {
            // A leaf's box covers up to 16 triangles, so each one is tested again. Slots come out
            // in tree order, not ascending.
            if (m_triangleBoxes[m_order[i]].meets(box))
                out.push_back(m_order[i]);
        }
    }
}

int OrvoProbeMesh::draw(QOpenGLShaderProgram& program, const OrvoBoundingBox* viewBox, const Poll& poll, int batch)
{
    if (!m_created || m_triangles.empty())
        return 0;
    // Without a tree the view box is ignored and the whole mesh is drawn.
    const bool culled = viewBox && !m_levels.empty();
    int drawn = int(m_triangles.size());
    if (culled) {
        m_scratch.clear();
        collect(*viewBox, m_scratch);
        if (m_scratch.empty())
            return 0;
        // Triangle order, so that equal depths resolve as in a full draw.
        std::sort(m_scratch.begin(), m_scratch.end());
        drawn = int(m_scratch.size());
    }
    const int position = program.attributeLocation("a_position");
    const int colour = program.attributeLocation("a_color");
    // The shader has to take a position; the colour is optional and then left unset.
    if (position < 0)
        return 0;
    QOpenGLFunctions& gl = *QOpenGLContext::currentContext()->functions();
    gl.glEnableVertexAttribArray(GLuint(position));
    if (colour >= 0)
        gl.glEnableVertexAttribArray(GLuint(colour));
    // Shared by the normal path and the catch, so a poll that throws out of drawAll() leaves no
    // attribute array enabled.
    const auto unbind = [&] {
        gl.glDisableVertexAttribArray(GLuint(position));
        if (colour >= 0)
            gl.glDisableVertexAttribArray(GLuint(colour));
        QOpenGLBuffer::release(QOpenGLBuffer::VertexBuffer);
        m_elements.release();
    };
    try {
        if (culled)
            drawCulled(gl, position, colour);
        else
            drawAll(gl, position, colour, poll, batch);
    } catch (...) {
        unbind();
        throw;
    }
    unbind();
    return drawn;
}

void OrvoProbeMesh::bindRun(QOpenGLFunctions& gl, std::size_t r, int position, int colour)
{
    m_runs[r]->bind();
    // An attribute pointer refers to the buffer bound at the time of the call, so it is set anew
    // for each run.
    gl.glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, sizeof(Corner), nullptr);
    if (colour >= 0)
        gl.glVertexAttribPointer(GLuint(colour), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Corner),
                                 reinterpret_cast<const void*>(offsetof(Corner, rgba)));
}

void OrvoProbeMesh::drawAll(QOpenGLFunctions& gl, int position, int colour, const Poll& poll, int batch)
{
    // The renderer may queue a draw and do it later; with a poll each batch
    // is finished first, so that no poll waits for more than one batch.
    const std::size_t step = std::size_t(std::max(1, batch));
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        bindRun(gl, r, position, colour);
        // The last run holds whatever remains after the full ones.
        const std::size_t count = std::min<std::size_t>(kRunTriangles, m_triangles.size() - r * kRunTriangles);
        if (!poll) {
            gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(3 * count));
            continue;
        }
        // `step` is at least 1, so a batch of zero or less still moves forward.
        for (std::size_t first = 0; first < count; first += step) {
            gl.glDrawArrays(GL_TRIANGLES, GLint(3 * first), GLsizei(3 * std::min(step, count - first)));
            gl.glFinish();
            poll();
        }
    }
}

void OrvoProbeMesh::drawCulled(QOpenGLFunctions& gl, int position, int colour)
{
    // The sorted slots, one stretch per vertex buffer, indexed within it.
    m_elements.bind();
    // Needs m_scratch in ascending order, which draw() ensures: the slots of one vertex buffer
    // then form one stretch and the buffer is bound once.
    for (std::size_t i = 0; i < m_scratch.size();) {
        const std::size_t r = m_scratch[i] / kRunTriangles;
        const std::uint32_t base = std::uint32_t(r * kRunTriangles);
        m_drawIndices.clear();
        for (; i < m_scratch.size() && m_scratch[i] / kRunTriangles == r; ++i) {
            // Indexes count from the start of the bound buffer, so slot base + 2 uses corners 6, 7
            // and 8.
            const std::uint32_t corner = 3 * (m_scratch[i] - base);
            m_drawIndices.insert(m_drawIndices.end(), {corner, corner + 1, corner + 2});
        }
        bindRun(gl, r, position, colour);
        // Replaces the indexes of the previous run, whose draw call has already been issued.
        m_elements.allocate(m_drawIndices.data(), int(m_drawIndices.size() * sizeof(std::uint32_t)));
        gl.glDrawElements(GL_TRIANGLES, GLsizei(m_drawIndices.size()), GL_UNSIGNED_INT, nullptr);
    }
}

}  // namespace detail

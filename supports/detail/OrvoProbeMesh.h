#pragma once

#include "scene/OrvoBoundingBox.h"

#include <QList>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QSharedPointer>
#include <QVector3D>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class OrvoModelData;
class QOpenGLFunctions;
class QOpenGLShaderProgram;

namespace detail {

// The triangles a probe draws, in model-space vertex buffers in triangle
// order with each triangle's face code as its colour, plus a box tree of the
// triangles in world space so that a probe can draw only those that meet its
// view. The pixels of a culled draw equal those of a full one: the triangles
// left out lie outside the view, and the rest keep their order.
//
// The vertices go in buffers of kRunTriangles triangles each: a driver may
// clear a new buffer before use, and one buffer for a large mesh would be one
// long unpolled stretch. A poll, where one is given, is called every few
// thousand triangles of the long loops (and between the batches of a full
// draw); it cancels the work by throwing, which leaves nothing made and
// nothing bound.
class OrvoProbeMesh
{
public:
    using Poll = std::function<void()>;

    // Triangles of one vertex buffer, and of one batch of a polled full draw.
    static constexpr int kRunTriangles = 1 << 15;
    static constexpr int kDrawBatch = kRunTriangles;

    struct Triangle
    {
        int face;       // face number, the code drawn
        int corner[3];  // vertex numbers in drawing order
    };

    // The faces of the mesh through its face array and half-edges, corners
    // swapped on a flipped mesh. Faces with an index outside the tables or a
    // non-finite corner are counted in `skipped` and left out.
    static std::vector<Triangle> meshTriangles(const OrvoModelData& mesh, int* skipped = nullptr,
                                               const Poll& poll = {});

    // Needs the context current; so does destruction.
    OrvoProbeMesh(QSharedPointer<const QList<QVector3D>> vertices, std::vector<Triangle> triangles,
                  const QMatrix4x4& world, bool withTree, const Poll& poll = {});
    ~OrvoProbeMesh();
    OrvoProbeMesh(const OrvoProbeMesh&) = delete;
    OrvoProbeMesh& operator=(const OrvoProbeMesh&) = delete;

    bool isCreated() const { return m_created; }
    const QMatrix4x4& world() const { return m_world; }
    int triangleCount() const { return int(m_triangles.size()); }
    // World corners of face `face`; false when the mesh does not draw it.
    bool worldCorners(int face, QVector3D out[3]) const;

    // Draws every triangle, or with a view box only those whose world boxes
    // meet it; returns the number drawn. With a poll, a full draw goes in
    // batches of at most `batch` triangles of one vertex buffer, each
    // finished before the poll; the pixels are those of one draw, since the
    // triangles keep their order.
    int draw(QOpenGLShaderProgram& program, const OrvoBoundingBox* viewBox, const Poll& poll = {},
             int batch = kDrawBatch);

private:
    struct Box
    {
        float lo[3];
        float hi[3];
        bool meets(const OrvoBoundingBox& b) const;
    };

    void buildTree(const Poll& poll);
    // False when a buffer could not be made; the runs made so far stay.
    bool uploadRuns(const Poll& poll);
    void destroyRuns();
    // Binds run r's buffer to the attribute locations (colour < 0: none).
    void bindRun(QOpenGLFunctions& gl, std::size_t r, int position, int colour);
    void drawAll(QOpenGLFunctions& gl, int position, int colour, const Poll& poll, int batch);
    void drawCulled(QOpenGLFunctions& gl, int position, int colour);
    void collect(const OrvoBoundingBox& box, std::vector<std::uint32_t>& out) const;

    QSharedPointer<const QList<QVector3D>> m_vertices;
    std::vector<Triangle> m_triangles;
    std::vector<int> m_slotOfFace;
    QMatrix4x4 m_world;
    std::vector<std::unique_ptr<QOpenGLBuffer>> m_runs;
    QOpenGLBuffer m_elements{QOpenGLBuffer::IndexBuffer};
    bool m_created = false;
    // Box tree: leaves are runs of kLeaf triangles along a Morton curve of
    // their centres; level 0 holds the leaves, each level above halves.
    std::vector<Box> m_triangleBoxes;
    std::vector<std::uint32_t> m_order;  // slots in Morton order
    std::vector<std::vector<Box>> m_levels;
    mutable std::vector<std::uint32_t> m_scratch;
    std::vector<std::uint32_t> m_drawIndices;
};

}  // namespace detail

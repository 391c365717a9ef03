/*
 * Gathers the meshes under a visited node into flat vertex, index and normal lists in world space.
 * Visiting an instance sets the mirror flags and the matrix and then traverses its children; each
 * mesh reached that way is appended under that state. The lists keep growing from mesh to mesh, so
 * an unrelated copy needs a new visitor.
 */
#include "boolOperation/OrvoModelWorldCoordVisitor.h"

#include "scene/OrvoModelInstance.h"

#include <QMatrix3x3>

// The lists exist from the start, so a visit that meets no mesh hands out empty lists. The face
// array alone stays null until a mesh provides one in Everything mode.
OrvoModelWorldCoordVisitor::OrvoModelWorldCoordVisitor(Contents contents)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_vertices(QSharedPointer<OrvoModelData::VertexList>::create())
    , m_indices(QSharedPointer<OrvoModelData::IndexList>::create())
    , m_normals(QSharedPointer<OrvoModelData::NormalList>::create())
    , m_edgeTopology(QSharedPointer<OrvoModelData::EdgeTopology>::create())
    , m_contents(contents)
{
}

OrvoModelWorldCoordVisitor::~OrvoModelWorldCoordVisitor() = default;

void OrvoModelWorldCoordVisitor::apply(OrvoModelInstance& node)
{
    m_mirrorFlags = node.getMirrorFlags();
    m_matrix = QMatrix4x4();
    node.computeLocalToWorldMatrix(m_matrix);
    traverse(node);
}

void OrvoModelWorldCoordVisitor::apply(OrvoModelData& node)
{
    const bool everything = m_contents == Everything;
    if (everything) {
        m_faceArray = node.getFaceArrayShared();
        if (const QSharedPointer<OrvoModelData::EdgeTopology> edges = node.getEdgeTopologyShared())
            m_edgeTopology->insert(m_edgeTopology->end(), edges->begin(), edges->end());
    }
    const QSharedPointer<OrvoModelData::VertexList> vertices = node.vertexArrayShared();
    const qsizetype first = m_vertices->size();
    if (vertices) {
        m_vertices->reserve(first + vertices->size());
        for (const QVector3D& v : *vertices)
            m_vertices->append(m_matrix.map(v));
    }
    // Normals are directions: the inverse transpose turns them, without the
    // translation, and scaling leaves them to be made unit again.
    if (const QSharedPointer<OrvoModelData::NormalList> normals = everything ? node.normalArrayShared() : nullptr) {
        // For a scale of (2, 1, 1) the direction (1, 1, 0) becomes (0.5, 1, 0), which is still
        // perpendicular to the scaled surface; the plain matrix would give (2, 1, 0).
        const QMatrix3x3 turn = m_matrix.normalMatrix();
        m_normals->reserve(m_normals->size() + normals->size());
        for (const QVector3D& n : *normals) {
            const QVector3D turned(turn(0, 0) * n.x() + turn(0, 1) * n.y() + turn(0, 2) * n.z(),
                                   turn(1, 0) * n.x() + turn(1, 1) * n.y() + turn(1, 2) * n.z(),
                                   turn(2, 0) * n.x() + turn(2, 1) * n.y() + turn(2, 2) * n.z());
            m_normals->append(turned.normalized());
        }
    }
    const QSharedPointer<OrvoModelData::IndexList> indices = node.indexArrayShared();
    if (!indices)
        return;
    const bool reverse = OrvoModelInstance::reversesWinding(m_mirrorFlags);
    // A mesh's indices count from its own first vertex, so they shift by the vertices collected
    // before it: after 8 vertices the triangle 0, 1, 2 is stored as 8, 9, 10, or as 8, 10, 9 when
    // the winding is reversed.
    const auto offset = static_cast<unsigned int>(first);
    // The first mesh in its own winding keeps its triangles as they are: the
    // copy shares them until either side is edited.
    if (!reverse && offset == 0 && m_indices->isEmpty() && indices->size() % 3 == 0) {
        *m_indices = *indices;
        return;
    }
    m_indices->reserve(m_indices->size() + indices->size());
    // An incomplete triangle at the end is dropped: 7 indices give two triangles.
    for (qsizetype t = 0; t + 2 < indices->size(); t += 3) {
        m_indices->append((*indices)[t] + offset);
        m_indices->append((*indices)[t + (reverse ? 2 : 1)] + offset);
        m_indices->append((*indices)[t + (reverse ? 1 : 2)] + offset);
    }
}

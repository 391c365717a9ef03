#include "scene/OrvoSupportData.h"

#include "scene/OrvoNodeVistor.h"

#include <QOpenGLShaderProgram>

#include <utility>

OrvoSupportData::OrvoSupportData() = default;

OrvoSupportData::OrvoSupportData(const OrvoSupportData& other)
    : OrvoDrawable(other)
    , QOpenGLFunctions()
    , m_vertices(other.m_vertices)
    , m_normals(other.m_normals)
    , m_indices(other.m_indices)
    , m_colors(other.m_colors)
    , m_topology(other.m_topology)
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
    for (const QVector3D& v : *m_vertices)
        box.expandBy(matrix.map(v));
    return box;
}

void OrvoSupportData::setVertices(QSharedPointer<VertexList> vertices)
{
    m_vertices = std::move(vertices);
    dirtyBound();
}

void OrvoSupportData::setNormals(QSharedPointer<VertexList> normals)
{
    m_normals = std::move(normals);
}

void OrvoSupportData::setIndices(QSharedPointer<IndexList> indices)
{
    m_indices = std::move(indices);
}

void OrvoSupportData::setColors(QSharedPointer<ColorList> colors)
{
    m_colors = std::move(colors);
}

void OrvoSupportData::setTopology(QSharedPointer<EdgeTopology> topology)
{
    m_topology = std::move(topology);
}

void OrvoSupportData::draw(const OrvoRenderInfo& info)
{
    QOpenGLShaderProgram* program = info.program;
    if (!program || !m_vertices || !m_indices || m_indices->isEmpty())
        return;
    if (!m_glReady) {
        initializeOpenGLFunctions();
        m_glReady = true;
    }
    // Client-side arrays: the compatibility context keeps no buffer bound here.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const int position = program->attributeLocation("a_position");
    const int normal = program->attributeLocation("a_normal");
    const int color = program->attributeLocation("a_color");
    const auto bindArray = [program](int location, const float* data, int size) {
        if (location < 0)
            return;
        program->enableAttributeArray(location);
        program->setAttributeArray(location, GL_FLOAT, data, size);
    };
    bindArray(position, reinterpret_cast<const float*>(m_vertices->constData()), 3);
    if (m_normals && m_normals->size() == m_vertices->size())
        bindArray(normal, reinterpret_cast<const float*>(m_normals->constData()), 3);
    if (m_colors && m_colors->size() == m_vertices->size())
        bindArray(color, reinterpret_cast<const float*>(m_colors->constData()), 4);
    glDrawElements(GL_TRIANGLES, GLsizei(m_indices->size()), GL_UNSIGNED_INT, m_indices->constData());
    for (int location : {position, normal, color})
        if (location >= 0)
            program->disableAttributeArray(location);
}

/*
 * Draws a tool mesh in one of two half-transparent styles and hands out its geometry mapped
 * through a given matrix. The constructor loads the mesh once; draw then reads two atomic flags to
 * decide whether and how to show it. collectWorldGeometry ignores both flags, so a hidden shape
 * can still be used for cutting.
 */
#include "boolOperation/OrvoBoolModel.h"

#include "io/OrvoModelLoader.h"
#include "scene/OrvoStateAttribute.h"
#include "scene/detail/OrvoStyledDraw.h"

#include <QOpenGLFunctions>

OrvoBoolModel::OrvoBoolModel(const QString& path)
    : m_plainStyle(detail::colorStyle(QVector4D(0.3f, 0.3f, 0.3f, 0.5f)))
    , m_highlightStyle(detail::colorStyle(QVector4D(0.0f, 0.0f, 0.0f, 0.5f)))
{
    OrvoModelLoader loader;
    m_model = loader.loadModelFile(path);
    // Lets the other methods use m_model without testing for null after a failed load.
    if (!m_model)
        m_model = spOrvoModelData::create();
    m_highlightStyle->setMode(GL_BLEND, OrvoStateAttribute::ON);
}

OrvoBoolModel::~OrvoBoolModel() = default;

void OrvoBoolModel::draw(const OrvoRenderInfo& info)
{
    if (!m_shown.load())
        return;
    const spOrvoStateSet& style = m_highlighted.load() ? m_highlightStyle : m_plainStyle;
    detail::drawStyled(info, style, [&] { m_model->draw(info); });
}

void OrvoBoolModel::collectWorldGeometry(const QMatrix4x4& matrix, QList<QVector3D>& vertices,
                                         QList<unsigned int>& indices) const
{
    const QSharedPointer<OrvoModelData::VertexList> own = m_model->vertexArrayShared();
    const QSharedPointer<OrvoModelData::IndexList> ownIndices = m_model->indexArrayShared();
    if (!own || !ownIndices)
        return;
    // Must be read before appending: after 8 existing vertices, this shape's index 2 becomes 10.
    const auto offset = static_cast<unsigned int>(vertices.size());
    vertices.reserve(vertices.size() + own->size());
    for (const QVector3D& v : *own)
        vertices.append(matrix.map(v));
    indices.reserve(indices.size() + ownIndices->size());
    for (unsigned int index : *ownIndices)
        indices.append(index + offset);
}

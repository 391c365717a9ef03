/*
 * Stores new end points and radii in a visited head, then traverses its children so that the mesh
 * node below triggers the build of a matching mesh. The mesh is made from the visitor's own
 * values, and the old mesh node is left unchanged.
 */
#include "supports/OrvoHeadChangedVistor.h"

#include "scene/OrvoSupportHead.h"
#include "scene/OrvoSupportHeadBuilder.h"

OrvoHeadChangedVistor::OrvoHeadChangedVistor(const QVector3D& startPoint, const QVector3D& endPoint,
                                             float startRadius, float endRadius)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_startRadius(startRadius)
    , m_endRadius(endRadius)
    , m_startPoint(startPoint)
    , m_endPoint(endPoint)
{
}

void OrvoHeadChangedVistor::apply(OrvoSupportHead& node)
{
    m_head = &node;
    node.setFirstPoint(m_startPoint);
    node.setSecondPoint(m_endPoint);
    node.setRadius(m_startRadius);
    node.setSecondRadius(m_endRadius);
    const bool editFlag = node.editFlag();
    // The edit flag is off only during the traversal and then gets back its earlier value.
    node.setEditFlag(false);
    traverse(node);
    node.setEditFlag(editFlag);
    m_head = nullptr;
}

void OrvoHeadChangedVistor::apply(OrvoSupportData&)
{
    m_result = QSharedPointer<OrvoSupportData>::create();
    OrvoSupportHeadBuilder builder;
    builder.setStartPoint(m_startPoint);
    builder.setEndPoint(m_endPoint);
    builder.setStartRadius(m_startRadius);
    builder.setEndRadius(m_endRadius);
    builder.setSupportData(m_result);
    builder.build(1);
}

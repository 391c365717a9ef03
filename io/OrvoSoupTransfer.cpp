/*
 * Moves each soup list into a newly allocated shared list, so the vertex and index buffers change
 * owner without an element-wise copy.
 */
#include "io/OrvoSoupTransfer.h"

#include "io/OrvoTriangleSoup.h"

#include "scene/OrvoModelData.h"

void OrvoSoupTransfer::moveInto(OrvoTriangleSoup& soup, OrvoModelData& modelData)
{
    modelData.setVertexArray(QSharedPointer<QList<QVector3D>>::create(std::move(soup.vertices)));
    modelData.setIndexArray(QSharedPointer<QList<unsigned int>>::create(std::move(soup.indices)));
    modelData.setUnit(soup.unitName);
    soup.vertices.clear();
    soup.indices.clear();
}

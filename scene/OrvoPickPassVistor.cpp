/*
 * Transforms met on the way down are accumulated on a matrix stack, whose top places whatever a
 * derived visitor draws.
 */
#include "scene/OrvoPickPassVistor.h"

#include "scene/OrvoTransform.h"

OrvoPickPassVistor::OrvoPickPassVistor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

OrvoPickPassVistor::~OrvoPickPassVistor() = default;

QMatrix4x4 OrvoPickPassVistor::currentMatrix() const
{
    return m_matrixStack.isEmpty() ? QMatrix4x4() : m_matrixStack.last();
}

void OrvoPickPassVistor::apply(OrvoTransform& node)
{
    QMatrix4x4 matrix = currentMatrix();
    node.computeLocalToWorldMatrix(matrix);
    m_matrixStack.append(matrix);
    traverse(node);
    // Gives the node's siblings the parent's matrix again.
    m_matrixStack.removeLast();
}

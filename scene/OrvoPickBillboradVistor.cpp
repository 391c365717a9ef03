/*
 * Picking works by colour: each billboard is drawn with a colour uniform that encodes its id, and
 * a pixel read back later is decoded to that id and looked up.
 */
#include "scene/OrvoPickBillboradVistor.h"

#include "scene/OrvoBillBoard.h"

#include <QColor>
#include <QOpenGLShaderProgram>

OrvoPickBillboradVistor::OrvoPickBillboradVistor() = default;
OrvoPickBillboradVistor::~OrvoPickBillboradVistor() = default;

void OrvoPickBillboradVistor::apply(OrvoBillBoard& node)
{
    if (!m_program)
        return;
    QMatrix4x4 modelView = m_viewMatrix * currentMatrix();
    node.computeMatrix(modelView);
    const int id = m_nextId++;
    m_idMap.insert(id, &node);
    // Red takes the low byte of the id, green the next and blue the third: id 258 gives (2, 1, 0),
    // and 2 + 1 * 256 leads back to 258.
    const QVector4D color((id & 0xFF) / 255.0f, ((id >> 8) & 0xFF) / 255.0f, ((id >> 16) & 0xFF) / 255.0f, 1.0f);
    m_program->setUniformValue("color", color);
    m_program->setUniformValue("projection", m_projection);
    m_program->setUniformValue("modelView", modelView);
    node.drawPick(m_program);
}

OrvoBillBoard* OrvoPickBillboradVistor::billboardForColor(const QColor& color) const
{
    const int key = color.red() + color.green() * 256 + color.blue() * 65536;
    return m_idMap.value(key, nullptr);
}

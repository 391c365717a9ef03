#include "dental/OrvoText3dModelInstance.h"

#include "scene/OrvoModelInstance.h"

#include <QQuaternion>

OrvoText3dModelInstance::OrvoText3dModelInstance() : QObject(nullptr) {}

OrvoText3dModelInstance::~OrvoText3dModelInstance() = default;

void OrvoText3dModelInstance::onSelectModelForAddFont(QList<orvoFontMatrixProperty>* /*poses*/,
                                                      OrvoModelInstance* /*instance*/)
{
    Q_EMIT addlabelfailed();
}

void OrvoText3dModelInstance::onChangeFontProperty(OrvoFontProperty fontProperty)
{
    m_fontProperty = fontProperty;
}

void OrvoText3dModelInstance::setBoolOperateType(bool unite)
{
    m_unite.store(unite);
}

namespace {

// Strokes carry the two sample hits first; the letters stand from entry 2 on.
constexpr int kStrokeOffset = 2;

QVector3D perpendicularTo(const QVector3D& up)
{
    const QVector3D side = QVector3D::crossProduct(up, QVector3D(0, 0, 1));
    return side.lengthSquared() > 1e-12f ? side : QVector3D::crossProduct(up, QVector3D(1, 0, 0));
}

}  // namespace

bool OrvoText3dModelInstance::layoutText(const QList<QVector3D>& strokePoints, const QList<QVector3D>& strokeNormals)
{
    for (const QSharedPointer<OrvoModelInstance>& letter : std::as_const(m_letterNodes))
        letter->setAttitude(QQuaternion());
    if (m_letterNodes.isEmpty() || strokePoints.isEmpty())
        return false;
    // Laying the letter meshes along the stroke comes with their geometry.
    Q_UNUSED(strokeNormals);
    return false;
}

void OrvoText3dModelInstance::isShowFont(bool show)
{
    m_shown = show;
    for (const QSharedPointer<OrvoModelInstance>& letter : std::as_const(m_letterNodes))
        letter->setNodeMask(show ? 1u : 0u);
}

void OrvoText3dModelInstance::orientLetters(const QList<QVector3D>& strokeNormals, const QVector3D& direction)
{
    if (strokeNormals.size() < m_letterNodes.size() + kStrokeOffset)
        return;
    for (int i = 0; i < int(m_letterNodes.size()); ++i) {
        const QVector3D up = strokeNormals[i + kStrokeOffset].normalized();
        QVector3D along = direction - QVector3D::dotProduct(direction, up) * up;
        if (along.lengthSquared() < 1e-12f)
            along = perpendicularTo(up);
        along.normalize();
        m_letterNodes[i]->setAttitude(QQuaternion::fromAxes(along, QVector3D::crossProduct(up, along), up));
    }
}

void OrvoText3dModelInstance::moveLetters(const QList<QVector3D>& strokePoints)
{
    if (m_letterNodes.isEmpty() || strokePoints.size() < m_letterNodes.size() + kStrokeOffset)
        return;
    for (int i = 0; i < int(m_letterNodes.size()); ++i)
        m_letterNodes[i]->setPosition(strokePoints[i + kStrokeOffset]);
}

QList<QSharedPointer<OrvoModelInstance>> OrvoText3dModelInstance::letterNodes()
{
    for (const QSharedPointer<OrvoModelInstance>& letter : std::as_const(m_letterNodes))
        letter->setNodeMask(1u);
    return m_letterNodes;
}

QList<orvoFontMatrixProperty>* OrvoText3dModelInstance::letterPoses()
{
    m_poses.clear();
    for (const QSharedPointer<OrvoModelInstance>& letter : std::as_const(m_letterNodes))
        m_poses.append({letter->getAttitude(), letter->getPosition(), letter->getScale()});
    return &m_poses;
}

void OrvoText3dModelInstance::deleteFont()
{
    for (const QSharedPointer<OrvoModelInstance>& letter : std::as_const(m_letterNodes)) {
        for (OrvoGroup* parent : OrvoNode::ParentList(letter->getParents()))
            parent->removeChild(letter);
    }
    m_letterNodes.clear();
}

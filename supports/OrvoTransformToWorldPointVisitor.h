#pragma once

#include "scene/OrvoNodeVistor.h"
#include "supports/OrvoCancelFlag.h"

#include <QList>
#include <QMatrix4x4>
#include <QVector3D>

class OrvoModelInstance;

// Copies every vertex of the model's mesh into world space, in vertex order,
// so that half-edge vertex numbers index the result directly.
class OrvoTransformToWorldPointVisitor : public OrvoNodeVistor
{
public:
    OrvoTransformToWorldPointVisitor();

    using OrvoNodeVistor::apply;
    void apply(OrvoModelInstance& instance) override;
    void apply(OrvoModelData& mesh) override;

    QList<QVector3D> worldPoints() const { return m_worldPoints; }
    // Stops the copy soon after the flag is set; the points are then partial.
    void setCancelFlag(const OrvoCancelFlag& flag) { m_cancel = flag; }
    bool cancelled() const { return m_cancelled; }

private:
    QList<QVector3D> m_worldPoints;
    QMatrix4x4 m_matrix;
    OrvoModelInstance* m_instance = nullptr;
    OrvoCancelFlag m_cancel;
    bool m_cancelled = false;
};

#pragma once

#include "scene/OrvoPickPassVistor.h"

#include <QList>
#include <QMatrix4x4>
#include <QVector3D>
#include <QVector4D>

class OrvoModelData;
class OrvoModelInstance;

// The ray answer of the model picks, from each mesh's ray tree: it meets the
// tree the way the colour passes draw it. Accepted by the top of the view's
// tree with the pointer's ray in that node's coordinates (depth 0 to 1 from
// the segment's start to its end).
// - First instance: the nearest hit over every model mesh reached (masks
//   apply), naming the instance entered last, clip planes ignored.
// - First triangle of a target: the nearest hit on the target instance's
//   meshes that the two clip planes keep, tested in the instance's own
//   placement as the face pass does.
// A mesh whose tree is not ready is asked to build one and makes the answer
// incomplete: the caller then uses the colour passes.
class OrvoRayCastVistor : public OrvoPickPassVistor
{
public:
    OrvoRayCastVistor(const QVector3D& segmentStart, const QVector3D& segmentEnd);
    ~OrvoRayCastVistor() override;

    void setTargetInstance(OrvoModelInstance* instance) { m_target = instance; }
    void setClipPlanes(const QVector4D& upper, const QVector4D& lower)
    {
        m_upperClip = upper;
        m_lowerClip = lower;
    }

    bool isComplete() const { return m_complete; }
    bool hasHit() const { return m_mesh != nullptr; }
    OrvoModelInstance* instance() const { return m_instance; }
    OrvoModelData* mesh() const { return m_mesh; }
    int triangle() const { return m_triangle; }
    // Every mesh met, with or without a hit.
    const QList<OrvoModelData*>& meshes() const { return m_meshes; }

    using OrvoPickPassVistor::apply;
    void apply(OrvoModelData& node) override;
    void apply(OrvoModelInstance& node) override;

private:
    bool kept(const QVector3D& instancePoint) const;

    QVector3D m_start;
    QVector3D m_end;
    OrvoModelInstance* m_target = nullptr;
    OrvoModelInstance* m_current = nullptr;
    QMatrix4x4 m_instanceMatrix;
    int m_insideTarget = 0;
    QVector4D m_upperClip;
    QVector4D m_lowerClip;
    QList<OrvoModelData*> m_meshes;
    OrvoModelInstance* m_instance = nullptr;
    OrvoModelData* m_mesh = nullptr;
    int m_triangle = -1;
    float m_best = 0.0f;
    bool m_complete = true;
};

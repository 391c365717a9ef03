#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoSupportInstance.h"
#include "scene/OrvoSupportPoint.h"
#include "supports/OrvoCollectFacePoint.h"
#include "supports/OrvoFacePoint.h"
#include "supports/OrvoSupportParam.h"
#include "supports/OrvoSupportStrategy.h"

#include <QList>
#include <QVector3D>

#include <atomic>

class OrvoProbeScope;

// Generates the supports of one model from one set of parameters: the
// model's low points and creased edges and its downward faces seen from
// below become candidate points, and each candidate a touch-head-joint-body
// chain (or a head down to the tray), checked by ray probes. The GL steps
// need the job's context current on this thread. A step throws
// OrvoCreateSupports::WorkStatus when cancelled, when the parameters are
// unusable or when the probes cannot draw.
class OrvoCreateSupportStrategy : public OrvoSupportStrategy
{
public:
    explicit OrvoCreateSupportStrategy(const OrvoSupportParam::Snapshot& parameters);
    ~OrvoCreateSupportStrategy() override;

    void setModelInstance(OrvoModelInstance* instance) override;
    void setContext(QOpenGLContext* context) override { m_context = context; }
    void setSurface(QOffscreenSurface* surface) override { m_surface = surface; }
    void collectHangLinePoints() override;
    void clusterHangLinePoints() override;
    void generateFacePoints() override;
    void buildSupportInstances(OrvoGeneralSupportFactory1* factory, bool makeBase) override;
    void collectWorldPoints() override;
    void placeSupports() override;
    void buildTreeBranches() override;
    void resolveModelCollisions() override;
    void connectSupports() override;

    void setCancel(int cancel);
    void setSupportPoints(const QList<spOrvoSupportPoint>& records) { m_records = records; }
    spOrvoGroup supportGroup() const { return m_supportGroup; }
    spSupportInstanceList supportInstances() const { return m_supportInstances; }

    // The lists of the steps so far.
    const QList<QVector3D>& worldPoints() const { return m_worldPoints; }
    const OrvoFacePointList& hangPoints() const { return m_hangPoints; }
    const OrvoFacePointList& candidatePoints() const { return m_candidates; }
    const QList<spOrvoSupportPoint>& supportPoints() const { return m_records; }
    const OrvoCollectFacePoint& facePointCollector() const { return m_collector; }
    // Whether the parameters can make supports at all.
    static bool usableParameters(const OrvoSupportParam::Snapshot& parameters);

private:
    void requireParameters() const;
    // Checks the parameters, the context and the probe program; false when
    // there is no model to work on.
    bool startGlStep(OrvoProbeScope& scope) const;
    void throwIfCancelled() const;
    void placeOne(const spOrvoFacePoint& point);

    OrvoSupportParam::Snapshot m_param;
    OrvoModelInstance* m_model = nullptr;
    QOpenGLContext* m_context = nullptr;
    QOffscreenSurface* m_surface = nullptr;
    QVector3D m_min;
    QVector3D m_max;
    OrvoCollectFacePoint m_collector;
    QList<QVector3D> m_worldPoints;
    OrvoFacePointList m_hangPoints;
    OrvoFacePointList m_candidates;
    QList<spOrvoSupportPoint> m_records;
    QList<spOrvoSupportPoint> m_removalQueue;
    spOrvoGroup m_supportGroup;
    spSupportInstanceList m_supportInstances;
    std::atomic<int> m_cancel{0};
};

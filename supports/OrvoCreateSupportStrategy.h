#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoSupportInstance.h"
#include "scene/OrvoSupportPoint.h"
#include "supports/OrvoCancelFlag.h"
#include "supports/OrvoCollectFacePoint.h"
#include "supports/OrvoFacePoint.h"
#include "supports/OrvoSupportParam.h"
#include "supports/OrvoSupportStrategy.h"

#include <QList>
#include <QVector3D>

#include <atomic>
#include <functional>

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

    // Sets the flag this strategy polls (its own unless a job shared one).
    void setCancel(int cancel);
    // Polls the job's flag from now on; the strategy and its collector hold it.
    void setCancelFlag(const OrvoCancelFlag& flag);
    void setSupportPoints(const QList<spOrvoSupportPoint>& records) { m_records = records; }

    // Whether something of the model lies in the width x width box along the
    // path from `from` to `to`: true when the path is blocked.
    bool isPathFree(const QVector3D& from, const QVector3D& to, float width) const;
    // Where a column from `start` leaning outward by `angle` degrees meets
    // the tray; false (out untouched) when it never does.
    bool tiltedFootPoint(const QVector3D& start, QVector3D& out, float angle) const;
    // Queues the body and everything above it for removal.
    void removeSupport(const spOrvoSupportPoint& body);
    void createInstancesForPoint(const spOrvoSupportPoint& record, OrvoGeneralSupportFactory1* factory);
    void buildBase(OrvoGeneralSupportFactory1* factory, bool fromParameters);
    const OrvoSupportParam::Snapshot& parameters() const { return m_param; }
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
    // The same check for the probe buffers and draws of a step; it holds the
    // flag itself, so it never outlives what it reads.
    std::function<void()> cancelPoll() const;
    void placeOne(const spOrvoFacePoint& point);
    bool branchesFree(const OrvoSupportPoint& a, const OrvoSupportPoint& b) const;
    void mergePair(const spOrvoSupportPoint& a, const spOrvoSupportPoint& b);
    void finishColumn(const spOrvoSupportPoint& body);
    void standOnTray(const spOrvoSupportPoint& body);
    void standOnModel(const spOrvoSupportPoint& body, const QVector3D& hit);
    void takeOutQueued();
    void addBraces(QVector3D p, QVector3D q, spOrvoSupportPoint a, spOrvoSupportPoint b, float u);
    void addInstance(const spOrvoSupportInstance& instance, const spOrvoSupportPoint& record, bool front);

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
    OrvoCancelFlag m_cancel = makeCancelFlag();
};

#pragma once

#include "io/OrvoModelLoader.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

#include "scene/OrvoBoundingBox.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector3D>

#include <atomic>

class OrvoModelInstance;
class OrvoSpliteView;

// The cut tool of the process. Its cut-plane transform hangs under the
// view's camera and stays hidden until a cut is set up. It lives on the
// workspace's worker thread; the cut is not built yet, so every request ends
// at once with spliteFinish(false) and leaves the scene as it was.
class OrvoModeSpliteHelper : public QObject
{
    Q_OBJECT

public:
    // Made on first call, thread-safe, destroyed at exit.
    static OrvoModeSpliteHelper* instance();

    OrvoModeSpliteHelper();
    ~OrvoModeSpliteHelper() override;

    const spOrvoPositionAttitudeTransfrom& planeTransform() const { return m_planeTransform; }

    // The view that uses the tool (not owned).
    void setView(QObject* view) { m_view = view; }
    QObject* view() const { return m_view; }
    // Keeps the cut panel.
    void connectSpliteView(OrvoSpliteView* panel);
    OrvoSpliteView* spliteView() const;
    // Set by slot_init on the worker thread.
    bool initialised() const { return m_initialised.load(); }

    // Placing the plane; the view calls these on the GUI thread.
    //
    // The models to cut; their union box bounds the cut depth.
    void setInstances(const QList<OrvoModelInstance*>& instances);
    const QList<OrvoModelInstance*>& instances() const { return m_instances; }
    // The union of the valid boxes of the kept models; empty without one.
    OrvoBoundingBox instancesBound() const;
    // Turns the plane from its normal to this one.
    void setPlaneNormal(const QVector3D& normal);
    const QVector3D& planeNormal() const { return m_planeNormal; }
    void setPlanePosition(const QVector3D& position);
    const QVector3D& planePosition() const { return m_planePosition; }
    void setPlaneScale(const QVector3D& scale);
    const QVector3D& planeScale() const { return m_planeScale; }
    // Shows or hides the plane. A plane moved by the panel that lies on a
    // face of the box (within 1e-4) is hidden again: it would cut nothing.
    void setPlaneVisible(bool visible, const QVector3D& boxMin, const QVector3D& boxMax);
    bool isPlaneVisible() const;
    // Turns the plane about world axis 1 (X), 2 (Y) or 3 (Z) to the angle
    // in degrees; axis 0 takes every turn back.
    void rotatePlane(int axis, float angle);

public Q_SLOTS:
    void slot_init() { m_initialised = true; }
    // Cuts the selected models.
    void runSplit();

Q_SIGNALS:
    void sig_update();
    void spliteFinish(bool ok);
    void cannotSplit();
    void sig_DeleteSpliteSelectInstances(QList<OrvoModelInstance*> instances);
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord);

private:
    float m_angles[3] = {0.0f, 0.0f, 0.0f};
    QVector3D m_planePosition;
    QVector3D m_planeScale{1.0f, 1.0f, 1.0f};
    QVector3D m_planeNormal{0.0f, 0.0f, -1.0f};
    QList<OrvoModelInstance*> m_instances;
    // Set by the panel's moves; the next show checks the box faces.
    bool m_faceCheckPending = false;
    spOrvoPositionAttitudeTransfrom m_planeTransform;
    QPointer<QObject> m_view;
    QPointer<OrvoSpliteView> m_panel;
    std::atomic<bool> m_initialised{false};
};

#pragma once

#include "boolOperation/OrvoBoolModel.h"
#include "io/OrvoModelLoader.h"
#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <atomic>
#include <memory>

class OrvoModelDataToOffFormat;
class OrvoModelInstance;
class OrvoSpliteView;

// The cut tool of the process: the cut plane as a node of the scene, the
// models it cuts, the panel's edits, and the cut itself by a private
// mesh-operations worker.
//
// The plane and the list of models belong to the GUI thread: the view places
// the plane there, the panel's edits reach it there (direct connections) and
// it is drawn there. A cut request takes a snapshot of them (normal,
// position, sides, models and their names) and queues the run on the
// helper's own (worker) thread; the run reads only that snapshot and the
// models' meshes, which stay unedited while the tools are busy.
class OrvoModeSpliteHelper : public QObject
{
    Q_OBJECT

public:
    // The cut plane: a 10 x 10 mm square facing -Z under a transform.
    class CutPlaneNode
    {
    public:
        CutPlaneNode();
        void setVisible(bool visible);
        bool isVisible() const;
        void setPosition(const QVector3D& position) { m_transform->setPosition(position); }
        void setScale(const QVector3D& scale) { m_transform->setScale(scale); }
        QQuaternion attitude() const { return m_transform->getAttitude(); }
        void setAttitude(const QQuaternion& attitude) { m_transform->setAttitude(attitude); }
        const spOrvoBoolModel& drawable() const { return m_drawable; }
        const spOrvoPositionAttitudeTransfrom& transform() const { return m_transform; }

    private:
        spOrvoBoolModel m_drawable;
        spOrvoPositionAttitudeTransfrom m_transform;
    };

    // What one run cuts, taken on the GUI thread.
    struct SplitRequest
    {
        QVector3D normal;
        QVector3D position;
        int sideMask = 3;
        QList<OrvoModelInstance*> instances;
        QStringList names;  // the source path of each model
    };

    // Made on first call, thread-safe, destroyed at exit.
    static OrvoModeSpliteHelper* instance();

    OrvoModeSpliteHelper();
    ~OrvoModeSpliteHelper() override;

    const spOrvoPositionAttitudeTransfrom& planeTransform() const { return m_plane.transform(); }
    const CutPlaneNode& planeNode() const { return m_plane; }

    // The view that uses the tool (not owned).
    void setView(QObject* view) { m_view = view; }
    QObject* view() const { return m_view; }
    // Keeps the cut panel and takes its edits on the GUI thread.
    void connectSpliteView(OrvoSpliteView* panel);
    OrvoSpliteView* spliteView() const;

    // Placing the plane, on the GUI thread.
    //
    // The models to cut; their union box bounds the panel's cut depth.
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
    QQuaternion planeAttitude() const { return m_plane.attitude(); }
    // Shows or hides the plane. A plane moved by the panel that lies on a
    // face of the box (within 1e-4) is hidden again: it would cut nothing.
    void setPlaneVisible(bool visible, const QVector3D& boxMin, const QVector3D& boxMax);
    bool isPlaneVisible() const;
    // Turns the plane about world axis 1 (X), 2 (Y) or 3 (Z) to the angle
    // in degrees; axis 0 takes every turn back.
    void rotatePlane(int axis, float angle);
    int sideMask() const { return m_sideMask; }

    // The plane and models as they stand, for a run.
    SplitRequest snapshot() const;
    // A cut asked for on the GUI thread: queues the run with a snapshot. The
    // list of models is handed over; the next cut needs a new one.
    void requestSplit();

public Q_SLOTS:
    // The panel's edits.
    void slot_attadio_changed(int axis, float angle) { rotatePlane(axis, angle); }
    void slot_depth_changed(float z);
    void slot_x_changed(float x);
    void slot_y_changed(float y);
    void slot_top_checkbox_stateChanged(bool on);
    void slot_bottom_checkbox_stateChanged(bool on);
    // Cut: only with models and the plane shown.
    void slot_splitBtn_clicked();
    void setInitRotate();
    void slot_init();
    // Cuts the models of the snapshot taken now, on the calling thread.
    void runSplit();
    // The run itself.
    void runSplitRequest(const OrvoModeSpliteHelper::SplitRequest& request);

Q_SIGNALS:
    void sig_update();
    // A run was queued: the workspace holds its edits until spliteFinish.
    void setUIstate();
    void spliteFinish(bool ok);
    void cannotSplit();
    void sig_DeleteSpliteSelectInstances(QList<OrvoModelInstance*> instances);
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord = false);

private:
    // The pieces of one model, empty ones dropped.
    QList<QSharedPointer<OrvoModelData>> cutInstance(OrvoModelInstance& instance, const SplitRequest& request);
    void movePlaneFromPanel(int coordinate, float value);
    void endRunOnGuiThread(bool hidePlane);

    float m_angles[3] = {0.0f, 0.0f, 0.0f};
    QVector3D m_planePosition;
    QVector3D m_planeScale{1.0f, 1.0f, 1.0f};
    QVector3D m_planeNormal{0.0f, 0.0f, -1.0f};
    int m_sideMask = 3;
    CutPlaneNode m_plane;
    QList<OrvoModelInstance*> m_instances;
    QPointer<QObject> m_view;
    std::unique_ptr<OrvoModelDataToOffFormat> m_worker;
    QPointer<OrvoSpliteView> m_panel;
    // Set by the panel's moves; the next show checks the box faces.
    bool m_faceCheckPending = false;
    QString m_progressTitle;
};

Q_DECLARE_METATYPE(OrvoModeSpliteHelper::SplitRequest)

#pragma once

#include "boolOperation/OrvoBoolModel.h"
#include "io/OrvoModelLoader.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

#include <QList>
#include <QMatrix4x4>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>

#include <array>
#include <atomic>
#include <memory>

class OrvoDigHoleWidget;
class OrvoOperandPrecheck;
class OrvoModelDataToOffFormat;
class OrvoModelInstance;
class OrvoModelData;
using OrvoModelDataList = QList<QSharedPointer<OrvoModelData>>;

// The dig-hole tool of the process: the three hole shapes, the transform
// that places the current one under the view's camera, the panel's tool
// settings and a private mesh-operations worker that digs the hole.
//
// Shapes are placed and drawn on the GUI thread; the front end itself lives
// on the worker thread, where the dig-hole job runs. A click hands the job a
// snapshot of the tool (shape, placement, keep flag, the model's name), so
// the job never reads what the GUI goes on changing.
class OrvoBoolOperationHelper : public QObject
{
    Q_OBJECT

public:
    enum Shape { Cylinder = 0, Cube = 1, HexagonalPrism = 2, ShapeCount = 3 };
    static constexpr int kShapeSlots = 20;

    // What the job uses of the tool, taken on the GUI thread at the click.
    struct DigHoleRequest
    {
        int shape = Cylinder;
        QMatrix4x4 toolMatrix;
        bool keepPlug = true;
        bool placed = false;  // a picked normal of some length
        QString name;
    };

    // Made on first call, thread-safe, destroyed at exit.
    static OrvoBoolOperationHelper* instance();

    OrvoBoolOperationHelper();
    ~OrvoBoolOperationHelper() override;

    const spOrvoPositionAttitudeTransfrom& shapeTransform() const { return m_toolTransform; }
    spOrvoBoolModel shape(int index) const;

    // Keeps the panel and takes its settings from now on (on its thread).
    void connectDigHolePanel(OrvoDigHoleWidget* panel);
    OrvoDigHoleWidget* digHolePanel() const;
    // The view that uses the tool (not owned).
    void setView(QObject* view) { m_view = view; }
    QObject* view() const { return m_view; }

    // 1 shows the current shape, 0 hides it; clears its highlight.
    void setShapeState(int state);
    bool shapeState() const;

    int currentShape() const;
    QVector3D toolScale() const;
    float toolOffset() const;
    float margin() const { return kMargin; }
    bool keepsPlug() const;
    QVector3D referenceAxis() const { return QVector3D(0.0f, 0.0f, 1.0f); }

    // Appends the current shape's vertices mapped through the matrix and
    // its indices.
    void collectShapeGeometry(const QMatrix4x4& matrix, QList<QVector3D>& vertices,
                              QList<unsigned int>& indices) const;
    void toolLocalToWorld(QMatrix4x4& matrix) const;
    void setToolPosition(const QVector3D& position);
    void setToolAttitude(const QQuaternion& attitude);
    void setToolScale(const QVector3D& scale);
    // Switches the shape under the tool transform; the current index or one
    // of 3 and more is ignored.
    void setShape(int index);

    // The surface point and normal under the pointer, written by the view.
    void setPickedPoint(const QVector3D& point);
    void setPickedNormal(const QVector3D& normal);
    QVector3D pickedPoint() const;
    QVector3D pickedNormal() const;
    // Places the tool so that it reaches the depth below the picked point
    // and stands out by the margin above it, along the (unit) normal.
    void updateToolPlacement();

    // The tool as it stands now, for a job.
    DigHoleRequest snapshot(OrvoModelInstance* instance) const;
    // The click, on the GUI thread: queues the job with a snapshot.
    void requestDigHole(OrvoModelInstance* instance);
    // The tool is armed on the model (GUI thread): the engine's check of it
    // runs ahead on a thread of its own, so that the click finds it done.
    void checkAhead(OrvoModelInstance* instance);
    OrvoOperandPrecheck& precheck() { return *m_precheck; }
    // The keep flag of the running job, or the panel's choice outside one.
    bool keepsPlugForJob() const;
    // How often the last job turned the tool because the engine could not
    // resolve the hole where it stood (0 to kTurnRetries).
    int lastJobRetries() const { return m_lastJobRetries.load(); }
    // A hole the engine cannot resolve is tried again with the tool turned
    // about its own axis so that its rim moves k times kTurnStepMm, k = 1,
    // 2, 3: far below what a print shows.
    static constexpr int kTurnRetries = 3;
    static constexpr double kTurnStepMm = 0.005;
    // The tool of a request turned for the given retry (0: as requested).
    static QMatrix4x4 turnedToolMatrix(const OrvoBoolModel& shape, const QMatrix4x4& toolMatrix, int turn);

public Q_SLOTS:
    // The dig-hole job with the tool as it stands when the job starts.
    void digHole(OrvoModelInstance* instance);
    void slot_depth_value_changed(double depth);
    void slot_size_value_changed(double size);
    void slot_shape_value_changed(int shape);
    void slot_save_type_value_changed(bool keepPlug);

Q_SIGNALS:
    void sig_update();
    void sig_boolView_hide();
    void sig_DeleteSelectInstances(QList<OrvoModelInstance*> instances);
    void digHoleFinish(bool ok);
    void cannotDigHole();
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord);

private:
    static constexpr float kMargin = 0.5f;
    void runDigHole(OrvoModelInstance* instance, const DigHoleRequest& request);
    bool digInto(OrvoModelInstance& instance, const DigHoleRequest& request);
    void setDepthLocked(double depth);
    void placeToolLocked();
    void hideToolOnGuiThread();
    bool digWithTurns(OrvoModelInstance& instance, const spOrvoBoolModel& shape, const QMatrix4x4& toolMatrix,
                      OrvoModelData& model, OrvoModelDataList& results);

    mutable QMutex m_toolMutex;  // guards the tool state below against a job's snapshot
    std::array<spOrvoBoolModel, kShapeSlots> m_shapes;
    spOrvoPositionAttitudeTransfrom m_toolTransform;
    QVector3D m_toolScale{3.0f, 3.0f, 4.5f};
    float m_toolOffset = 1.75f;
    bool m_keepPlug = true;
    int m_currentShape = Cylinder;
    QVector3D m_pickedPoint;
    QVector3D m_pickedNormal;
    std::unique_ptr<OrvoModelDataToOffFormat> m_worker;
    std::unique_ptr<OrvoOperandPrecheck> m_precheck;
    QPointer<OrvoDigHoleWidget> m_panel;
    QPointer<QObject> m_view;
    // -1 outside a job, else the running job's keep flag.
    std::atomic<int> m_jobKeepPlug{-1};
    std::atomic<int> m_lastJobRetries{0};
};

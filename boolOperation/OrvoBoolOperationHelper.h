#pragma once

#include "io/OrvoModelLoader.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector3D>

#include <atomic>

class OrvoDigHoleWidget;
class OrvoModelInstance;

// The boolean tool of the process. Its shape transform carries the tool's
// primitive shapes and hangs under the view's camera; it stays hidden until
// a primitive is active. It lives on the workspace's worker thread; the
// dig-hole job is not built yet, so every request ends at once with
// digHoleFinish(false) and leaves the scene as it was.
class OrvoBoolOperationHelper : public QObject
{
    Q_OBJECT

public:
    // Made on first call, thread-safe, destroyed at exit.
    static OrvoBoolOperationHelper* instance();

    OrvoBoolOperationHelper();
    ~OrvoBoolOperationHelper() override;

    const spOrvoPositionAttitudeTransfrom& shapeTransform() const { return m_shapeTransform; }

    // 1 shows the current primitive, 0 hides it; clears the second flag.
    void setShapeState(int state);
    int shapeState() const { return m_shapeState; }
    bool secondFlag() const { return m_secondFlag; }

    // Keeps the panel and takes its settings from now on.
    void connectDigHolePanel(OrvoDigHoleWidget* panel);
    OrvoDigHoleWidget* digHolePanel() const;
    // The view that uses the tool (not owned).
    void setView(QObject* view) { m_view = view; }
    QObject* view() const { return m_view; }

    // The panel's settings, written on the worker thread.
    double depth() const { return m_depth.load(); }
    double size() const { return m_size.load(); }
    int shape() const { return m_shape.load(); }
    bool keepsPlug() const { return m_keepPlug.load(); }

    QVector3D shapeSize;
    float centreOffset = 0.0f;
    QVector3D referenceAxis{0.0f, 0.0f, 1.0f};
    QVector3D hitPoint;
    QVector3D hitNormal;

public Q_SLOTS:
    void digHole(OrvoModelInstance* instance);
    void slot_depth_value_changed(double depth) { m_depth = depth; }
    void slot_size_value_changed(double size) { m_size = size; }
    void slot_shape_value_changed(int shape) { m_shape = shape; }
    void slot_save_type_value_changed(bool keepPlug) { m_keepPlug = keepPlug; }

Q_SIGNALS:
    void sig_update();
    void sig_DeleteSelectInstances(QList<OrvoModelInstance*> instances);
    void digHoleFinish(bool ok);
    void cannotDigHole();
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord);

private:
    spOrvoPositionAttitudeTransfrom m_shapeTransform;
    int m_shapeState = 0;
    bool m_secondFlag = false;
    QPointer<OrvoDigHoleWidget> m_panel;
    QPointer<QObject> m_view;
    std::atomic<double> m_depth{4.0};
    std::atomic<double> m_size{3.0};
    std::atomic<int> m_shape{0};
    std::atomic<bool> m_keepPlug{true};
};

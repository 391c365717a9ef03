#pragma once

#include "io/OrvoModelLoader.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

#include <QList>
#include <QObject>
#include <QPointer>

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
    spOrvoPositionAttitudeTransfrom m_planeTransform;
    QPointer<QObject> m_view;
    QPointer<OrvoSpliteView> m_panel;
    std::atomic<bool> m_initialised{false};
};

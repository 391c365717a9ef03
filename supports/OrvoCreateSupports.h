#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoSupportInstance.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

#include <atomic>

class OrvoModelInstance;
class QOffscreenSurface;
class QOpenGLContext;

// The support generation job on the worker thread. Until automatic
// generation exists, a run makes no supports and ends as finished.
class OrvoCreateSupports : public QObject
{
    Q_OBJECT
public:
    // Thrown inside a run and caught at its entry: why it ended early.
    enum WorkStatus {
        Cancelled = 0,
        // No usable OpenGL context, or the probe shaders or framebuffers
        // could not be made: the probes would see nothing.
        ProbesUnavailable = 1,
        // A spacing, radius or length of the parameters is not a positive number.
        BadParameters = 2,
    };

    explicit OrvoCreateSupports(QObject* parent = nullptr);
    ~OrvoCreateSupports() override;

    void setModelInstances(QList<OrvoModelInstance*> instances) { m_instances = instances; }
    void setContext(QSharedPointer<QOpenGLContext> context) { m_context = context; }
    void setSurface(QSharedPointer<QOffscreenSurface> surface) { m_surface = surface; }
    // 1 cancels; called from the GUI thread.
    void setCancel(int cancel) { m_cancel.store(cancel); }
    void retranslateUI() {}

Q_SIGNALS:
    void sig_addInstanceSupport(OrvoModelInstance* instance, spOrvoGroup group, spSupportInstanceList list);
    void sig_generateCommand();
    void sig_generateFinish();
    void sig_cancelSupportTask();

public Q_SLOTS:
    void createSupport();

private:
    QList<OrvoModelInstance*> m_instances;
    QSharedPointer<QOpenGLContext> m_context;
    QSharedPointer<QOffscreenSurface> m_surface;
    std::atomic<int> m_cancel{0};
};

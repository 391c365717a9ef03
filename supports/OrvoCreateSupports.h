#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoSupportInstance.h"
#include "supports/OrvoCancelFlag.h"
#include "supports/OrvoSupportParam.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class OrvoModelInstance;
class OrvoProgressHandler;
class OrvoCreateSupportStrategy;
class QOffscreenSurface;
class QOpenGLContext;

// The support generation job on the worker thread: per model one strategy
// driven through its steps, the result handed over by queued signals. The
// context is made current once per run and released at every end.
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

    // GUI thread, while the job is idle.
    void setModelInstances(QList<OrvoModelInstance*> instances) { m_instances = instances; }
    // The caller makes the context with a deleter that deletes it on its own
    // thread (deleteLater), as the last holder may be either thread.
    void setContext(QSharedPointer<QOpenGLContext> context) { m_context = context; }
    void setSurface(QSharedPointer<QOffscreenSurface> surface) { m_surface = surface; }
    // 1 cancels; any thread. The strategy in work polls the same flag.
    void setCancel(int cancel) { m_cancel->store(cancel); }

    // Progress units of one model.
    static int unitsPerModel(const OrvoSupportParam::Snapshot& parameters);
    // The message shown when a run fails for another reason than a cancel.
    static QString failureText(WorkStatus status);

Q_SIGNALS:
    void sig_addInstanceSupport(OrvoModelInstance* instance, spOrvoGroup group, spSupportInstanceList list);
    void sig_generateCommand();
    void sig_generateFinish();
    void sig_cancelSupportTask();
    // A run that could not work (no probes, unusable parameters) ends like a
    // cancel; this comes first with the reason.
    void sig_generateFailed(QString text);

public Q_SLOTS:
    void constructContext(QThread*) {}
    void createSupport();
    void retranslateUI();

private:
    void generate(OrvoProgressHandler& progress, const OrvoSupportParam::Snapshot& parameters);
    void runModel(OrvoCreateSupportStrategy& strategy, OrvoModelInstance* model, OrvoProgressHandler& progress,
                  int& done);
    void throwIfCancelled() const;

    QString m_progressTitle;
    QList<OrvoModelInstance*> m_instances;
    QSharedPointer<QOpenGLContext> m_context;
    QSharedPointer<QOffscreenSurface> m_surface;
    OrvoCancelFlag m_cancel = makeCancelFlag();
};

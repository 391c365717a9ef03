/*
 * Drives support generation for the given models and reports how it ended. createSupport clears
 * the shared cancel flag, fixes the parameters and the progress total, then calls generate, which
 * makes the GL context current and passes each model with a new strategy to runModel. A step
 * leaves early by throwing a WorkStatus; unwinding releases the strategy, the probe scope and the
 * context before createSupport turns the status into signals. Supports are emitted model by model,
 * so those of finished models are already out when a later model is cancelled or fails.
 */
#include "supports/OrvoCreateSupports.h"

#include "core/OrvoDefaltProgressHandler.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoModelInstance.h"
#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoProbeScope.h"
#include "supports/detail/OrvoSupportsLog.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace {

constexpr int kTreePattern = 0;

// Makes the context current for the run and releases it at every end.
class OrvoCurrentContext
{
public:
    OrvoCurrentContext(QOpenGLContext* context, QOffscreenSurface* surface) : m_context(context)
    {
        // A null context or surface, or a failed makeCurrent, raises nothing here; it leaves
        // m_current false, so the destructor does not release a context that was not taken.
        m_current = context && surface && context->makeCurrent(surface);
    }
    ~OrvoCurrentContext()
    {
        if (m_current)
            m_context->doneCurrent();
    }
    OrvoCurrentContext(const OrvoCurrentContext&) = delete;
    OrvoCurrentContext& operator=(const OrvoCurrentContext&) = delete;

private:
    QOpenGLContext* m_context;
    bool m_current = false;
};

}  // namespace

OrvoCreateSupports::OrvoCreateSupports(QObject* parent) : QObject(parent)
{
    // The model of sig_addInstanceSupport crosses to the GUI thread queued.
    qRegisterMetaType<OrvoModelInstance*>("OrvoModelInstance*");
    retranslateUI();
}

OrvoCreateSupports::~OrvoCreateSupports() = default;

void OrvoCreateSupports::retranslateUI()
{
    m_progressTitle = tr("Generating Supports");
}

// Must match what runModel reports: 20 units up to placement, then 5 each for tree branches,
// collisions, connections and building, so a connected tree gives 40 and a plain pattern without
// connections 30.
int OrvoCreateSupports::unitsPerModel(const OrvoSupportParam::Snapshot& p)
{
    const bool tree = p.pattern == kTreePattern;
    if (p.connection)
        return tree ? 40 : 35;
    return tree ? 35 : 30;
}

QString OrvoCreateSupports::failureText(WorkStatus status)
{
    if (status == BadParameters)
        return tr("The support parameters cannot make supports: spacing, radii and head length must be positive.");
    return tr("Supports cannot be generated: the graphics driver gave no usable off-screen rendering.");
}

void OrvoCreateSupports::throwIfCancelled() const
{
    if (m_cancel->load())
        throw Cancelled;
}

// A cancel raised before the queued run started belongs to an earlier run.
void OrvoCreateSupports::createSupport()
{
    m_cancel->store(0);
    // The progress total and every strategy use this one copy, so a settings change during the run
    // cannot make them disagree.
    const OrvoSupportParam::Snapshot parameters = OrvoSupportParam::instance()->snapshot();
    OrvoDefaltProgressHandler progress;
    progress.title = m_progressTitle;
    progress.stage = 1;
    progress.stageCount = unitsPerModel(parameters) * int(m_instances.size());
    progress.beginRun();
    progress.setStageProgress(0.0f);
    try {
        generate(progress, parameters);
    } catch (WorkStatus status) {
        qCDebug(lcSupports) << "support generation ended early, status" << int(status);
        // Closes the progress display.
        progress.title.clear();
        progress.setProgress(1.0f);
        if (status != Cancelled)
            Q_EMIT sig_generateFailed(failureText(status));
        Q_EMIT sig_cancelSupportTask();
        return;
    }
    if (!m_instances.isEmpty())
        Q_EMIT sig_generateCommand();
    Q_EMIT sig_generateFinish();
}

void OrvoCreateSupports::generate(OrvoProgressHandler& progress, const OrvoSupportParam::Snapshot& parameters)
{
    if (m_instances.isEmpty())
        return;
    // Declared outside the loop so that the context is still current when each model's probe scope
    // is destroyed.
    const OrvoCurrentContext current(m_context.data(), m_surface.data());
    int done = 0;
    for (OrvoModelInstance* model : std::as_const(m_instances)) {
        // Every probe of the model's run draws one probe buffer, built once:
        // without this scope each probe of the later steps would build its own.
        const OrvoProbeScope probes;
        OrvoCreateSupportStrategy strategy(parameters);
        strategy.setCancelFlag(m_cancel);
        runModel(strategy, model, progress, done);
    }
}

// On entry d holds the units spent on earlier models; on return it includes this model's.
void OrvoCreateSupports::runModel(OrvoCreateSupportStrategy& strategy, OrvoModelInstance* model,
                                  OrvoProgressHandler& progress, int& d)
{
    const OrvoSupportParam::Snapshot& p = strategy.parameters();
    const auto report = [&progress](int units) { progress.setStageProgress(float(units)); };
    strategy.setModelInstance(model);
    strategy.setContext(m_context.data());
    strategy.setSurface(m_surface.data());
    report(d + 1);
    strategy.collectWorldPoints();
    report(d + 2);
    strategy.collectHangLinePoints();
    report(d + 3);
    strategy.clusterHangLinePoints();
    report(d + 4);
    report(d + 5);
    throwIfCancelled();
    strategy.generateFacePoints();
    report(d + 10);
    report(d + 15);
    strategy.placeSupports();
    int u = d + 20;
    report(u);
    if (p.pattern == kTreePattern) {
        strategy.buildTreeBranches();
        u = d + 25;
        report(u);
    }
    strategy.resolveModelCollisions();
    d = u + 5;
    report(d);
    if (p.connection) {
        strategy.connectSupports();
        // Counted from u again, so connecting adds 5 units and not 10: starting at 0 without a
        // tree, d goes 25, 30, then 35 after building.
        d = u + 10;
        report(d);
    }
    OrvoGeneralSupportFactory1 factory;
    strategy.buildSupportInstances(&factory, true);
    d += 5;
    report(d);
    const spSupportInstanceList list = strategy.supportInstances();
    // A model that needed no supports sends no signal, yet the run still ends as finished.
    if (list && !list->isEmpty())
        Q_EMIT sig_addInstanceSupport(model, strategy.supportGroup(), list);
}

#pragma once

#include "instances/ArrangeSnapshot.h"
#include "instances/InstancePose.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class OrvoInstanceRedirection;
class OrvoProgressHandler;
class OrvoModelInstance;
class OrvoModelInstanceManager;

// The arrange job on the worker thread: optionally turns every model onto its
// largest flat side, then packs the footprints onto the bed. It works on
// snapshots the GUI thread hands it and changes nothing in the scene; the
// GUI thread applies the result as one undo step.
class OrvoModelLayout : public QObject
{
    Q_OBJECT
public:
    using ResultMap = QMap<OrvoModelInstance*, InstancePose>;
    static constexpr double kDefaultSpacing = 2.0;
    static constexpr int kOrientMode = 1;

    explicit OrvoModelLayout(QObject* parent = nullptr);
    ~OrvoModelLayout() override;

    void setInstanceManager(OrvoModelInstanceManager* manager) { m_instanceManager = manager; }

    // GUI thread, before the start: what the next run arranges, on a bed of
    // width x depth mm. Also raises the running flag and clears the
    // orientation's cancel, so that a cancel from here on is not lost.
    void prepareRun(ArrangeSnapshotList snapshots, const QSizeF& bed);
    // prepareRun with every shown model of the manager and its build area.
    void prepareRunFromScene();
    // The next runs tilt from a generator of this seed, not the process-wide one.
    void setTiltSeed(quint64 seed);

    // Model to its new pose; read on the GUI thread after emitStartLayoutInstances.
    ResultMap arrangeResult() const;
    double modelSpacing() const { return m_spacing.load(); }

    // Any thread; each only raises a flag that the run polls.
    void cancelRedirection();
    bool isStopped() const { return !m_running.load(); }
    void onPackProgress(unsigned remaining);

Q_SIGNALS:
    void emitRedirectedProgress(int percent);
    void emitStartLayoutInstances();
    void cancelTask();

public Q_SLOTS:
    void retranslate();
    void startAutoArrange(int mode);
    void cancelAutoArrange() { m_running.store(false); }
    // Values that are not finite or not above 0 are ignored.
    void setModelSpance(double spacing);
    void run(int mode, double spacing);

private:
    struct Pending
    {
        ArrangeSnapshotList snapshots;
        QSizeF bed;
        bool prepared = false;
    };
    Pending takePending();
    bool orientAll(ArrangeSnapshotList& entries, OrvoProgressHandler& progress);
    void setResult(ResultMap result);

    OrvoModelInstanceManager* m_instanceManager = nullptr;
    std::unique_ptr<OrvoInstanceRedirection> m_redirection;
    std::atomic<bool> m_running{false};
    std::atomic<double> m_spacing{kDefaultSpacing};
    std::atomic<int> m_runSize{0};

    mutable QMutex m_mutex;  // guards what follows
    Pending m_pending;
    ResultMap m_result;
    std::optional<quint64> m_tiltSeed;
    QString m_arrangeTitle;
    QString m_orientTitle;
};

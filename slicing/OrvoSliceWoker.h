#pragma once

#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoCancelToken.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/OrvoPrinterTypeUpdater.h"
#include "printer/Profile.h"
#include "slicing/OrvoLayerCutter.h"
#include "slicing/OrvoSliceScene.h"
#include "slicing/SliceInfo.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class IOrvoLayerFilter;
class OrvoCollectSliceInfoVisitor;
class OrvoCurrentPrinterType;
class OrvoLayerFilter;
class OrvoProgressHandler;

// Slices the visible scene for one profile on the worker thread: layer
// contours per model and for all supports together, filtered per layer, with
// print time and resin volume. Each run ends with exactly one result signal.
// A run slices the scene as it was taken on the GUI thread when the run was
// asked for (OrvoSliceScene), never the live scene.
class OrvoSliceWoker : public QObject,
                       public OrvoPrinterTypeUpdater,
                       public OrvoModelInstanceManager::NameChangedListener
{
    Q_OBJECT

public:
    enum WorkStatus {
        NoModel = 2,
        NotEnoughDiskSpace = 3,
        InvalidSettings = 4,  // no usable layer thickness, XY scale or printer screen
        Canceled = 5,
        // A support part of the scene has no mesh.
        SupportPartFailed = 6,
    };

    using PrinterLookup = std::function<OrvoPrinterProperty(const QString& type)>;
    using FreeSpaceQuery = std::function<quint64(const QString& path)>;

    // Registers with the printer-type registry (the process-wide one when
    // null); printers come from the lookup (the process-wide store when empty).
    explicit OrvoSliceWoker(OrvoCurrentPrinterType* registry = nullptr, PrinterLookup printers = {});
    ~OrvoSliceWoker() override;

    // Where the free-space test asks; getDiskFreeSpaceMB by default.
    void setFreeSpaceQuery(FreeSpaceQuery query) { m_freeSpace = std::move(query); }

    // Any thread: the run under way stops at its next check, and every
    // request already queued ends with Canceled as soon as it starts. Requests
    // made after the call run normally.
    void cancel();

    void printerTypeChanged(OrvoCurrentPrinterType* registry) override;
    void onNameChanged(const QString& name) override;

    // The half-edge budget of the free-space test: 40 MiB per whole 2^20.
    static quint64 requiredFreeSpaceMB(qint64 halfEdges);
    // The configuration key of the first profile value no run can slice with
    // ("thickness", "offset_x", "offset_y"), or empty.
    static QString unusableProfileValue(const Profile& profile);

Q_SIGNALS:
    void sliceWorkCanceled();
    void sliceWorkFinished(SliceInfo info);
    void sliceWorkFailed(int code);

public Q_SLOTS:
    void onSlicingModel(Profile profile, OrvoSliceScene scene);

public:
    // GUI thread: takes the manager's scene now and has it sliced on the
    // worker's thread, queued behind whatever runs there.
    void sliceSceneOf(const OrvoModelInstanceManager& manager, const Profile& profile);

public Q_SLOTS:
    void retranslateText();

protected:
    // Turns the scene's meshes into cut entries in the visitor's frame.
    virtual void collectEntries(const OrvoSliceScene& scene, OrvoCollectSliceInfoVisitor& visitor);

private:
    void run(const Profile& profile, const OrvoSliceScene& scene);
    // The cancel state of the run that starts now; already cancelled when a
    // cancel came after the request was queued.
    spOrvoCancelToken beginRunToken();
    void endRunToken();
    void cancelQueuedUpTo(quint64 epoch);
    OrvoPrinterProperty currentPrinter();
    void checkSettings(const OrvoPrinterProperty& printer) const;
    void preprocess(const OrvoSliceScene& scene, OrvoProgressHandler& progress);
    void checkFreeSpace(qint64 halfEdges) const;
    void cutModels(const QList<OrvoSliceCutEntry>& models, OrvoProgressHandler& progress);
    void cutSupports(const QList<OrvoSliceCutEntry>& supports, OrvoProgressHandler& progress);
    void layerLoop(const OrvoPrinterProperty& printer, OrvoProgressHandler& progress);
    void setLayerSettings();
    void throwIfCanceled() const;
    QString sceneName() const;

    QString m_preprocessingText;
    QString m_slicingText;
    std::unique_ptr<OrvoLayerFilter> m_layerFilter;
    OrvoCurrentPrinterType* m_registry;
    PrinterLookup m_printers;
    FreeSpaceQuery m_freeSpace;
    OrvoLayerCutter m_cutter;
    std::vector<QList<LayerContours>> m_modelLayers;
    QList<LayerContours> m_supportLayers;

    mutable QMutex m_namesMutex;  // the two strings the GUI thread writes
    QString m_printerType;
    QString m_sceneName;

    // Cancels are counted; each one queues a marker behind the requests that
    // were waiting when it came. A run that starts while a marker is still
    // queued was requested before that cancel.
    mutable std::mutex m_cancelMutex;
    quint64 m_cancelEpoch = 0;     // guarded by m_cancelMutex
    quint64 m_servedEpoch = 0;     // guarded by m_cancelMutex
    spOrvoCancelToken m_runToken;  // guarded by m_cancelMutex
    Profile m_profile;
    double m_maxZ = 0.0;
    SliceInfo m_result;
    bool m_defective = false;
};

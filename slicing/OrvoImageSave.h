#pragma once

#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/SliceInfo.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <memory>

class OrvoLayerImageStore;

// Rasterises and encodes a range of layers on its own thread and puts each
// finished layer into the export's store. A cancelled run stores no
// half-drawn layer and emits nothing.
class OrvoImageSave : public QObject
{
    Q_OBJECT
public:
    OrvoImageSave(QList<LayerContours> layers, const OrvoLayerRasterizer& rasterizer, OrvoLayerImageStore* store,
                  QObject* parent = nullptr);

    // The one worker of an export that reports progress.
    void setProgressRole(bool reports) { m_reports = reports; }
    void cancel() { m_cancel->store(true, std::memory_order_relaxed); }
    // Shares the flag with the owner, who may set it after the worker is gone.
    void setCancelFlag(std::shared_ptr<std::atomic<bool>> flag) { m_cancel = std::move(flag); }
    // Appends the encoded layers to this file (the store keeps where each
    // lies) instead of holding them in memory.
    void setSpoolPath(const QString& path) { m_spoolPath = path; }
    // False after an encoder or spool failure.
    bool succeeded() const { return m_ok.load(std::memory_order_relaxed); }
    // Why it failed; read on the worker's thread once it has completed.
    QString errorString() const { return m_error; }

public Q_SLOTS:
    // Layers first .. last - 1 (from 0); stored as "first + 1" ...
    void startGenImages(int first, int last);

Q_SIGNALS:
    // Emitted by the owner once; connected to startGenImages across threads.
    void startgen(int first, int last);
    void process(float fraction);
    void completedThread();
    void finishedThread();

private:
    QList<LayerContours> m_layers;
    OrvoLayerRasterizer m_rasterizer;
    OrvoLayerImageStore* m_store;
    QString m_spoolPath;
    bool m_reports = false;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> m_ok{true};
    QString m_error;
};

#pragma once

#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/SliceInfo.h"

#include <QList>
#include <QObject>

#include <atomic>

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
    void cancel() { m_cancel.store(true, std::memory_order_relaxed); }
    // False after an encoder failure.
    bool succeeded() const { return m_ok.load(std::memory_order_relaxed); }

public Q_SLOTS:
    // Layers first .. last - 1 (from 0); stored as "first + 1" ...
    void startGenImages(int first, int last);

Q_SIGNALS:
    void process(float fraction);
    void completedThread();
    void finishedThread();

private:
    QList<LayerContours> m_layers;
    OrvoLayerRasterizer m_rasterizer;
    OrvoLayerImageStore* m_store;
    bool m_reports = false;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_ok{true};
};

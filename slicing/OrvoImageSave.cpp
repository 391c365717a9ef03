/*
 * Rasterises a range of layers one after the other, encodes each as PNG and enters it in the
 * shared store, either with its bytes or as a place in a spool file. An error is kept in m_ok and
 * m_error and the worker still announces its completion, whereas a cancelled run returns without a
 * signal.
 */
#include "slicing/OrvoImageSave.h"

#include "core/OrvoLayerImageStore.h"
#include "slicing/OrvoLayerSpool.h"
#include "slicing/OrvoPngEncoder.h"
#include "slicing/OrvoSlicingLog.h"

#include <QThread>

#include <optional>
#include <utility>

OrvoImageSave::OrvoImageSave(QList<LayerContours> layers, const OrvoLayerRasterizer& rasterizer,
                             OrvoLayerImageStore* store, QObject* parent)
    : QObject(parent), m_layers(std::move(layers)), m_rasterizer(rasterizer), m_store(store)
{
}

void OrvoImageSave::startGenImages(int first, int last)
{
    first = qMax(first, 0);
    last = qMin(last, int(m_layers.size()));
    float lastReported = 0.0f;
    OrvoLayerRaster raster;
    // Runs cost what the layer holds, grey edges included; zlib's search over
    // every row of the box costs some thirty times more on anti-aliased
    // layers and does not make them smaller.
    OrvoPngEncoder encoder(OrvoPngEncoder::Strategy::Runs);
    std::optional<OrvoLayerSpool> spool;
    if (!m_spoolPath.isEmpty())
        spool.emplace(m_spoolPath);
    for (int layer = first; layer < last; ++layer) {
        if (m_reports) {
            const auto f = float(double(layer - first) / double(last - first));
            // Limits the signals to about one per percent: in a range of 1000 layers, roughly
            // every tenth layer emits.
            if (f - lastReported > 0.00999f) {
                Q_EMIT process(f);
                lastReported = f;
            }
        }
        // Leaving here skips both completion signals, so whoever cancels must also quit the
        // thread, as stopThreads() does.
        if (m_cancel->load(std::memory_order_relaxed))
            return;
        if (!m_rasterizer.rasterizeBox(std::as_const(m_layers)[layer], raster, m_cancel.get()))
            return;
        QByteArray png = encoder.encode(raster);
        if (png.isEmpty()) {
            m_error = QStringLiteral("layer %1 could not be encoded").arg(layer + 1);
            m_ok.store(false, std::memory_order_relaxed);
            // Leaves only the loop, because the completion signals below must still go out for the
            // export to count this worker.
            break;
        }
        if (!spool) {
            m_store->addLayerImage(unsigned(layer + 1), std::move(png));
            continue;
        }
        const qint64 at = spool->append(png);
        if (at < 0) {
            m_error = spool->errorString();
            m_ok.store(false, std::memory_order_relaxed);
            break;
        }
        // The entry holds no image bytes, only the file, offset and length. Its name counts from
        // 1, so layer index 0 is stored as "1".
        m_store->add({QString::number(layer + 1), QByteArray(), m_spoolPath, at, png.size()});
    }
    // Flushed before completion is announced, since the last completion starts the writer. An
    // error from the loop is kept in preference to one from here.
    if (spool && !spool->flush()) {
        if (m_error.isEmpty())
            m_error = spool->errorString();
        m_ok.store(false, std::memory_order_relaxed);
    }
    qCDebug(lcSlicing) << "Finished Thread ： " << QThread::currentThreadId();
    // This must come first: finishedThread makes the thread quit, after which the worker is
    // deleted.
    Q_EMIT completedThread();
    Q_EMIT finishedThread();
}

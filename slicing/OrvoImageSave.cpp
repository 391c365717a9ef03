#include "slicing/OrvoImageSave.h"

#include "core/OrvoLayerImageStore.h"
#include "slicing/OrvoPngEncoder.h"
#include "slicing/OrvoSlicingLog.h"

#include <QThread>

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
    std::vector<std::uint8_t> pixels;
    for (int layer = first; layer < last; ++layer) {
        if (m_reports) {
            const auto f = float(double(layer - first) / double(last - first));
            if (f - lastReported > 0.00999f) {
                Q_EMIT process(f);
                lastReported = f;
            }
        }
        if (m_cancel->load(std::memory_order_relaxed))
            return;
        if (!m_rasterizer.rasterize(m_layers[layer], pixels, m_cancel.get()))
            return;
        QByteArray png = OrvoPngEncoder::encodeGray8(pixels, m_rasterizer.imageWidth(), m_rasterizer.imageHeight());
        if (png.isEmpty()) {
            m_ok.store(false, std::memory_order_relaxed);
            break;
        }
        m_store->addLayerImage(unsigned(layer + 1), std::move(png));
    }
    qCDebug(lcSlicing) << "Finished Thread ： " << QThread::currentThreadId();
    Q_EMIT completedThread();
    Q_EMIT finishedThread();
}

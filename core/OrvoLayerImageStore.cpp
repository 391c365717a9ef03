/*
 * Collects encoded images under a mutex and hands them over as one sorted batch. PNG encoding and
 * sorting run outside the lock, so other threads wait only for a short list operation. A batch
 * taken with takeSorted can be put back with restore.
 */
#include "core/OrvoLayerImageStore.h"

#include <QBuffer>
#include <QImage>
#include <QMutexLocker>

#include <algorithm>

void OrvoLayerImageStore::addLayerImage(unsigned layer, QByteArray png)
{
    add({QString::number(layer), std::move(png)});
}

bool OrvoLayerImageStore::addPngImage(const QString& name, const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    add({name, std::move(png)});
    return true;
}

void OrvoLayerImageStore::add(LayerImageEntry entry)
{
    QMutexLocker lock(&m_mutex);
    m_entries.append(std::move(entry));
}

int OrvoLayerImageStore::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

void OrvoLayerImageStore::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

QList<LayerImageEntry> OrvoLayerImageStore::takeSorted()
{
    QList<LayerImageEntry> taken;
    {
        QMutexLocker lock(&m_mutex);
        taken.swap(m_entries);
    }
    sortForFile(taken);
    return taken;
}

void OrvoLayerImageStore::restore(QList<LayerImageEntry> entries)
{
    QMutexLocker lock(&m_mutex);
    // Taken entries go first, which keeps earlier images ahead of later ones with an equal key.
    entries.append(std::move(m_entries));
    m_entries = std::move(entries);
}

void OrvoLayerImageStore::sortForFile(QList<LayerImageEntry>& entries)
{
    // Names "2" and "10" compare as 2 and 10, whereas text order would put "10" first.
    auto key = [](const LayerImageEntry& e) {
        bool ok = false;
        const double v = e.name.toDouble(&ok);
        return ok ? v : 0.0;
    };
    // Stability keeps entries with equal keys in insertion order.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const LayerImageEntry& a, const LayerImageEntry& b) { return key(a) < key(b); });
}

OrvoLayerImageStore* layerImageStore()
{
    static OrvoLayerImageStore store;
    return &store;
}

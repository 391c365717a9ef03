#pragma once

#include "core/LayerImageEntry.h"

#include <QList>
#include <QMutex>

class QImage;

// Encoded images of one export, kept in insertion order until the slice-file
// writer takes them. Appends may come from several raster threads at once.
class OrvoLayerImageStore
{
public:
    OrvoLayerImageStore() = default;
    OrvoLayerImageStore(const OrvoLayerImageStore&) = delete;
    OrvoLayerImageStore& operator=(const OrvoLayerImageStore&) = delete;

    void addLayerImage(unsigned layer, QByteArray png);
    // Encodes the image with the toolkit's PNG writer; false if that fails.
    bool addPngImage(const QString& name, const QImage& image);
    void add(LayerImageEntry entry);

    int count() const;
    void clear();
    // Removes and returns every entry in file order (see sortForFile).
    QList<LayerImageEntry> takeSorted();
    // Puts entries back in front of any added since they were taken.
    void restore(QList<LayerImageEntry> entries);

    // Ascending by the whole name read as a number; a name that is not a
    // number (the preview) counts as 0, so it comes first.
    static void sortForFile(QList<LayerImageEntry>& entries);

private:
    mutable QMutex m_mutex;
    QList<LayerImageEntry> m_entries;
};

// The process-wide store, created on first use.
OrvoLayerImageStore* layerImageStore();

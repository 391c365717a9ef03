#include "FuzzSupport.h"
#include "slicing/OrvoReadSLC.h"

#include <cmath>

// Feeds the input to the SLC reader as a device; a read either fails or
// gives one outline per layer and finite numbers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    static OrvoReadSLC* reader = new OrvoReadSLC;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString reason;
    if (!reader->read(buffer, &reason))
        return 0;
    const SliceInfo info = reader->sliceInfo();
    if (info.layerCount != info.layers.size() || reader->layerVertices().size() != info.layers.size() ||
        reader->layerTriangles().size() != info.layers.size())
        std::abort();
    if (!std::isfinite(reader->layerThickness()) || reader->layerThickness() <= 0.0)
        std::abort();
    for (qsizetype i = 0; i < info.layers.size(); ++i) {
        const qsizetype vertices = reader->layerVertices().at(i)->size();
        for (uint index : *reader->layerTriangles().at(i))
            if (qsizetype(index) >= vertices)
                std::abort();
    }
    return 0;
}

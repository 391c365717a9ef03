// Two short point lists from raw floats through the exported registration:
// it must return (true with a finite proper transform, or false), never crash
// or hang.
#include <tavrel/tavrel.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kMaxFloats = 64;

QList<QVector3D> takePoints(const std::uint8_t *&data, std::size_t &size, std::size_t floats)
{
    QList<QVector3D> points;
    float xyz[3];
    int k = 0;
    for (std::size_t i = 0; i < floats && size >= 4; ++i) {
        std::memcpy(&xyz[k], data, 4);
        data += 4;
        size -= 4;
        if (++k == 3) {
            points.append(QVector3D(xyz[0], xyz[1], xyz[2]));
            k = 0;
        }
    }
    return points;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t modelFloats = data[0] % (kMaxFloats + 1);
    const std::size_t dataFloats = data[1] % (kMaxFloats + 1);
    data += 2;
    size -= 2;
    const QList<QVector3D> model = takePoints(data, size, modelFloats);
    const QList<QVector3D> scan = takePoints(data, size, dataFloats);
    QMatrix4x4 m;
    if (!ps::tavrel(m, model, scan))
        return 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m(i, j)))
                std::abort();
    return 0;
}

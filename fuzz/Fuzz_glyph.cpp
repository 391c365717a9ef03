// Random contour sets through the letter extrusion: it must never crash,
// every triangle must name vertices of the solid, and whatever it gives is a
// closed solid (every directed edge matched by its reverse).
//
// Input: per contour one byte of point count (at most 31), then that many
// points as two little-endian 16-bit integers in 1/256 pixel, a font's
// range.
#include "dental/OrvoText3D.h"

#include <QHash>
#include <QPair>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMaxContours = 8;
constexpr int kMaxPoints = 31;
constexpr float kUnitsPerPixel = 256.0f;

float takeCoordinate(const std::uint8_t*& data, std::size_t& size)
{
    const auto raw = std::int16_t(std::uint16_t(data[0]) | std::uint16_t(data[1]) << 8);
    data += 2;
    size -= 2;
    return float(raw) / kUnitsPerPixel;
}

OrvoFontEngine::Glyph glyphFrom(const std::uint8_t* data, std::size_t size)
{
    OrvoFontEngine::Glyph glyph;
    for (int c = 0; c < kMaxContours && size > 0; ++c) {
        const int count = data[0] % (kMaxPoints + 1);
        ++data;
        --size;
        OrvoFontEngine::IndexList contour;
        for (int i = 0; i < count && size >= 4; ++i) {
            const float x = takeCoordinate(data, size);
            const float y = takeCoordinate(data, size);
            contour.append(std::uint32_t(glyph.points.size()));
            glyph.points.append(QVector3D(x, y, 0.0f));
        }
        if (!contour.isEmpty())
            contour.append(contour.first());
        glyph.contours.append(contour);
    }
    return glyph;
}

void checkClosedSolid(const OrvoText3D::Geometry& g)
{
    QHash<QPair<std::uint32_t, std::uint32_t>, int> edges;
    for (const OrvoText3D::Triangle& t : g.triangles) {
        for (int k = 0; k < 3; ++k) {
            if (t[k] >= std::uint32_t(g.vertices.size()))
                std::abort();
            ++edges[qMakePair(t[k], t[(k + 1) % 3])];
        }
    }
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
        if (edges.value(qMakePair(it.key().second, it.key().first)) != it.value())
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const OrvoFontEngine::Glyph glyph = glyphFrom(data, size);
    checkClosedSolid(OrvoText3D::extrudeGlyph(glyph));
    return 0;
}

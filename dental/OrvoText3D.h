#pragma once

#include "dental/OrvoFontEngine.h"

#include <QList>
#include <QString>
#include <QVector3D>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Extrudes the glyphs of a text into solids (front cap at z = 0, back cap
// two font units behind it, side walls) and lays them side by side along x
// by their advances, in pixels of the engine's 16-pixel font.
class OrvoText3D
{
public:
    using Triangle = std::array<std::uint32_t, 3>;

    struct Geometry
    {
        QList<QVector3D> vertices;
        QList<Triangle> triangles;
    };
    using spGeometry = std::shared_ptr<Geometry>;

    struct PlacedGlyph
    {
        spGeometry geometry;
        QVector3D offset;
    };

    static constexpr float kExtrusionDepth = 2.0f;

    void setEngine(const OrvoFontEngine* engine) { m_engine = engine; }
    void setText(const QString& text) { m_text = text; }
    // Appends the text's glyphs to the merged mesh; nothing without an engine.
    void build();
    Geometry mesh() const;

    // The closed, outward-facing solid of one glyph. Glyphs whose contours
    // cross, touch or are wound against their nesting are first resolved
    // into simple contours of the same non-zero filled area.
    // An empty solid when even the simple form gives no closed one.
    static Geometry extrudeGlyph(const OrvoFontEngine::Glyph& glyph);
    // The extrusion of the contours as they are, without resolving them.
    static Geometry extrudeContours(const OrvoFontEngine::Glyph& glyph);
    // The glyph's contours as simple, non-touching contours, outer ones
    // clockwise as in TrueType fonts, when they need it; the glyph itself
    // otherwise.
    static OrvoFontEngine::Glyph resolvedGlyph(const OrvoFontEngine::Glyph& glyph);
    static bool needsResolution(const OrvoFontEngine::Glyph& glyph);
    // Clipper's non-zero union of the contours, moved inward a few grid steps.
    static OrvoFontEngine::Glyph simplifiedGlyph(const OrvoFontEngine::Glyph& glyph);
    // Every directed edge once, matched by its reverse.
    static bool isClosed(const Geometry& geometry);
    // Six times the signed volume enclosed by the triangles.
    static double signedVolume6(const Geometry& geometry);

private:
    std::vector<std::vector<PlacedGlyph>> m_rows;
    const OrvoFontEngine* m_engine = nullptr;
    QString m_text;
    QList<QVector3D> m_vertices;
    QList<Triangle> m_triangles;
};

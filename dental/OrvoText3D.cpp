/*
 * Turns glyph outlines into closed triangle solids and joins the solids of a text into one mesh.
 * extrudeGlyph asks needsResolution whether the contours can be extruded as they are; if not,
 * simplifiedGlyph rebuilds them with Clipper. extrudeContours then tessellates the front cap,
 * copies it to the back and joins both along the contours, and isClosed decides whether the result
 * is kept. build places the solids along x by their advances, so setEngine and setText come before
 * it. The polygon tests work in x and y only.
 */
#include "dental/OrvoText3D.h"

#include "dental/CollectTriangleIndicesFunctor.h"
#include "scene/OrvoTessellator.h"
#include "scene/TriangleIndexFunctor.h"

#include <clipper.hpp>

#include <QLoggingCategory>

#include <algorithm>
#include <unordered_map>
#include <cmath>

Q_LOGGING_CATEGORY(lcText3D, "kestova.dental.text3d", QtWarningMsg)

namespace {

using Glyph = OrvoFontEngine::Glyph;
using IndexList = OrvoFontEngine::IndexList;

constexpr unsigned kGlQuadStrip = 8;
// Contours are resolved on a grid of 1/262144 pixel: far below what a
// printer shows, far inside Clipper's 64-bit range.
constexpr double kResolveGrid = 262144.0;
// Resolved contours that still touch at a corner would meet the walls of
// their neighbour; every contour is moved inward by these grid steps
// (some 10 picometres on a letter of size 1), which parts them.
constexpr double kResolveInset = 4.0;

// A contour's vertex indices without the closing repeat of its first one.
IndexList openContourOf(const IndexList& contour)
{
    // Polygons here close implicitly, from the last point to the first; a kept repeat would add a
    // wall of no width.
    IndexList open = contour;
    if (open.size() > 1 && open.last() == open.first())
        open.removeLast();
    return open;
}

QList<QList<QVector3D>> contourPolygons(const Glyph& glyph)
{
    QList<QList<QVector3D>> polygons;
    for (const IndexList& contour : glyph.contours) {
        QList<QVector3D> polygon;
        for (const std::uint32_t i : openContourOf(contour)) {
            // Indices past the end of the point list are dropped, so a polygon can be shorter than
            // its contour, even empty.
            if (i < std::uint32_t(glyph.points.size()))
                polygon.append(glyph.points[i]);
        }
        polygons.append(polygon);
    }
    return polygons;
}

// Twice the area by the shoelace sum, positive for counter-clockwise contours. The unit square
// (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2.
double signedArea2(const QList<QVector3D>& p)
{
    double sum = 0.0;
    for (qsizetype i = 0, n = p.size(); i < n; ++i) {
        const QVector3D& a = p[i];
        const QVector3D& b = p[(i + 1) % n];
        sum += double(a.x()) * b.y() - double(b.x()) * a.y();
    }
    return sum;
}

// Twice the signed area of abc: positive when c lies left of the line from a to b, zero when the
// three line up.
double orient2(const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    return (double(b.x()) - a.x()) * (double(c.y()) - a.y()) - (double(b.y()) - a.y()) * (double(c.x()) - a.x());
}

// A bounding box test only: it means "on the segment" just when p is known to lie on the line
// through a and b, so callers test orient2 for zero first.
bool onSegment(const QVector3D& a, const QVector3D& b, const QVector3D& p)
{
    return std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x()) && std::min(a.y(), b.y()) <= p.y()
        && p.y() <= std::max(a.y(), b.y());
}

// Closed segments ab and cd share at least one point.
bool segmentsMeet(const QVector3D& a, const QVector3D& b, const QVector3D& c, const QVector3D& d)
{
    const double d1 = orient2(c, d, a);
    const double d2 = orient2(c, d, b);
    const double d3 = orient2(a, b, c);
    const double d4 = orient2(a, b, d);
    // The ends of each segment lie strictly on opposite sides of the other: a true crossing. The
    // zero cases below are ends that touch or segments that overlap on one line.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c))
        || (d4 == 0 && onSegment(a, b, d));
}

struct GlyphSegment
{
    QVector3D a, b;
    int contour = 0;
    int index = 0;
    int contourSize = 0;
};

// The last segment, index n - 1, also adjoins segment 0. In a triangle every pair adjoins: the
// gaps are 1 or 2, and 2 is n - 1.
bool neighbours(const GlyphSegment& s, const GlyphSegment& t)
{
    if (s.contour != t.contour)
        return false;
    const int gap = std::abs(s.index - t.index);
    return gap == 1 || gap == s.contourSize - 1;
}

// Any two segments that meet other than at the corner two neighbours share.
bool contoursMeet(const QList<QList<QVector3D>>& polygons)
{
    std::vector<GlyphSegment> segments;
    for (int k = 0; k < int(polygons.size()); ++k) {
        const QList<QVector3D>& p = polygons[k];
        const int n = int(p.size());
        for (int i = 0; i < n; ++i)
            segments.push_back({p[i], p[(i + 1) % n], k, i, n});
    }
    // Sorted by left end, a segment needs comparing only with the later ones until one starts
    // beyond its right end. The start must lie strictly beyond, so that touching ends are compared
    // too.
    std::sort(segments.begin(), segments.end(), [](const GlyphSegment& s, const GlyphSegment& t) {
        return std::min(s.a.x(), s.b.x()) < std::min(t.a.x(), t.b.x());
    });
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const GlyphSegment& s = segments[i];
        const float right = std::max(s.a.x(), s.b.x());
        for (std::size_t j = i + 1; j < segments.size(); ++j) {
            const GlyphSegment& t = segments[j];
            if (std::min(t.a.x(), t.b.x()) > right)
                break;
            if (neighbours(s, t)) {
                // Neighbours share a corner; they must not fold back on each other.
                const QVector3D& shared = (s.b == t.a) ? s.b : s.a;
                const QVector3D& u = (s.b == t.a) ? s.a : s.b;
                const QVector3D& v = (s.b == t.a) ? t.b : t.a;
                // With the corner at (4,0), u at (0,0) and v at (1,0), the arms are (-4,0) and
                // (-3,0): in line, with product 12, so the outline runs back over itself. A
                // straight continuation gives a negative product and passes. A repeated point
                // passes too, with product 0, but in a contour of four points or more the segments
                // before and after it share that point without being neighbours and are reported
                // below.
                if (orient2(shared, u, v) == 0 && QVector3D::dotProduct(u - shared, v - shared) > 0)
                    return true;
                continue;
            }
            if (segmentsMeet(s.a, s.b, t.a, t.b))
                return true;
        }
    }
    return false;
}

bool insidePolygon(const QVector3D& p, const QList<QVector3D>& polygon)
{
    bool inside = false;
    for (qsizetype i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
        const QVector3D& a = polygon[i];
        const QVector3D& b = polygon[j];
        // One end counts as above and the other does not, so an edge chain passing through the ray
        // at a corner counts once, and the divisor below is never zero.
        if ((a.y() > p.y()) != (b.y() > p.y())) {
            const double x = a.x() + (double(p.y()) - a.y()) * (double(b.x()) - a.x()) / (double(b.y()) - a.y());
            if (p.x() < x)
                inside = !inside;
        }
    }
    return inside;
}

// Without crossings, a fill by the non-zero rule equals the contours' own
// outline only when nested contours alternate in winding.
bool windingAlternates(const QList<QList<QVector3D>>& polygons)
{
    int expected = 0;
    for (int i = 0; i < int(polygons.size()); ++i) {
        // The first point stands for the whole contour, which holds only because contoursMeet has
        // ruled out crossings. A clockwise outline at depth 0 gives -1 * 1 = -1 and a
        // counter-clockwise hole at depth 1 gives 1 * -1 = -1, so they agree; a clockwise hole
        // would give 1 and fail.
        int depth = 0;
        for (int j = 0; j < int(polygons.size()); ++j) {
            if (j != i && insidePolygon(polygons[i].first(), polygons[j]))
                ++depth;
        }
        const int sign = (signedArea2(polygons[i]) > 0 ? 1 : -1) * (depth % 2 == 0 ? 1 : -1);
        if (expected == 0)
            expected = sign;
        else if (sign != expected)
            return false;
    }
    return true;
}

// Fewer than three points enclose no area. The filter also keeps every polygon non-empty, which
// windingAlternates needs for its first().
QList<QList<QVector3D>> usableContours(const Glyph& glyph)
{
    QList<QList<QVector3D>> usable;
    for (const QList<QVector3D>& p : contourPolygons(glyph)) {
        if (p.size() >= 3)
            usable.append(p);
    }
    return usable;
}

constexpr std::uint32_t kNoBackCopy = 0xFFFFFFFFu;

// back[i] is the copy of front vertex i behind it, kNoBackCopy until made.
void appendBackCopy(QList<QVector3D>& vertices, std::vector<std::uint32_t>& back, std::uint32_t front)
{
    if (back[front] != kNoBackCopy)
        return;
    // Copied out, not referenced, since the append below can move the list's storage.
    const QVector3D p = vertices[front];
    back[front] = std::uint32_t(vertices.size());
    vertices.append(QVector3D(p.x(), p.y(), p.z() - OrvoText3D::kExtrusionDepth));
}

void appendTriples(QList<OrvoText3D::Triangle>& triangles, const QList<std::uint32_t>& flat)
{
    for (qsizetype i = 0; i + 2 < flat.size(); i += 3)
        triangles.append({flat[i], flat[i + 1], flat[i + 2]});
}

bool between(const QVector3D& a, const QVector3D& m, const QVector3D& b)
{
    return onSegment(a, b, m) && m != a && m != b;
}

// The corner of a flat triangle that lies between the other two, or -1.
int middleCorner(const QList<QVector3D>& v, const OrvoText3D::Triangle& t)
{
    if (orient2(v[t[0]], v[t[1]], v[t[2]]) != 0.0)
        return -1;
    for (int k = 0; k < 3; ++k) {
        if (between(v[t[(k + 1) % 3]], v[t[k]], v[t[(k + 2) % 3]]))
            return k;
    }
    // A triangle with two corners in the same place is flat too, but none of its corners lies
    // strictly between the others, so it is left alone.
    return -1;
}

// The tessellator lays flat triangles over corners that line up along one
// line (the arms of an E meet its spine at three such corners): a solid
// with them intersects itself. Each goes, and the triangle across its long
// edge is split at its middle corner instead, which keeps every edge paired.
void removeFlatTriangles(const QList<QVector3D>& v, QList<OrvoText3D::Triangle>& cap)
{
    std::vector<qsizetype> flat;
    for (qsizetype t = 0; t < cap.size(); ++t) {
        if (middleCorner(v, cap[t]) >= 0)
            flat.push_back(t);
    }
    if (flat.empty())
        return;
    // Directed edge to the triangle that holds it.
    std::unordered_map<std::uint64_t, qsizetype> owner;
    const auto edgeKey = [](std::uint32_t a, std::uint32_t b) { return std::uint64_t(a) << 32 | b; };
    const auto enter = [&](qsizetype t) {
        for (int k = 0; k < 3; ++k)
            owner[edgeKey(cap[t][k], cap[t][(k + 1) % 3])] = t;
    };
    const auto leave = [&](qsizetype t) {
        for (int k = 0; k < 3; ++k) {
            const auto it = owner.find(edgeKey(cap[t][k], cap[t][(k + 1) % 3]));
            // The entry may by now belong to another triangle with the same directed edge; that
            // one is kept.
            if (it != owner.end() && it->second == t)
                owner.erase(it);
        }
    };
    owner.reserve(std::size_t(3 * cap.size()));
    for (qsizetype t = 0; t < cap.size(); ++t)
        enter(t);
    // A split can make new flat triangles, which go back on the list; the guard bounds the rounds,
    // so the loop ends whatever the input.
    for (qsizetype guard = 4 * cap.size() + 8; !flat.empty() && guard > 0; --guard) {
        const qsizetype t = flat.back();
        flat.pop_back();
        // An entry can be out of date, as its triangle may have been rewritten as the neighbour of
        // an earlier one, so it is tested afresh.
        const int middle = middleCorner(v, cap[t]);
        if (middle < 0)
            continue;
        const std::uint32_t m = cap[t][middle];
        const std::uint32_t p = cap[t][(middle + 1) % 3];
        const std::uint32_t q = cap[t][(middle + 2) % 3];
        // The long edge runs from p to q in this triangle, so its neighbour holds q to p. When no
        // triangle does, there is nothing to split and the flat one stays.
        const auto across = owner.find(edgeKey(q, p));
        if (across == owner.end())
            continue;
        const qsizetype u = across->second;
        std::uint32_t d = 0;
        for (int k = 0; k < 3; ++k) {
            if (cap[u][k] != p && cap[u][k] != q)
                d = cap[u][k];
        }
        // Both leave while cap still holds their old corners, from which their keys are made.
        leave(t);
        leave(u);
        // With p (0,0), m (1,0), q (4,0) and d (2,-3), the neighbour q, p, d has doubled area 12,
        // and its parts q, m, d and m, p, d have 9 and 3. The outer edges stay as they were, and
        // the new edge between m and d runs once each way.
        cap[u] = {q, m, d};
        cap[t] = {m, p, d};
        enter(t);
        enter(u);
        for (const qsizetype w : {t, u}) {
            if (middleCorner(v, cap[w]) >= 0)
                flat.push_back(w);
        }
    }
}

}  // namespace

// The order of the tests matters: a contour of zero area has no winding to compare, and
// windingAlternates relies on contours that do not cross.
bool OrvoText3D::needsResolution(const OrvoFontEngine::Glyph& glyph)
{
    const QList<QList<QVector3D>> polygons = usableContours(glyph);
    for (const QList<QVector3D>& p : polygons) {
        if (signedArea2(p) == 0.0)
            return true;
    }
    return contoursMeet(polygons) || !windingAlternates(polygons);
}

OrvoFontEngine::Glyph OrvoText3D::resolvedGlyph(const OrvoFontEngine::Glyph& glyph)
{
    if (!needsResolution(glyph))
        return glyph;
    return simplifiedGlyph(glyph);
}

// An empty solid counts as closed, so a glyph without an outline passes extrudeGlyph without a
// warning.
bool OrvoText3D::isClosed(const Geometry& geometry)
{
    std::vector<std::uint64_t> edges;
    edges.reserve(std::size_t(3 * geometry.triangles.size()));
    for (const Triangle& t : geometry.triangles) {
        for (int k = 0; k < 3; ++k) {
            if (t[k] >= std::uint32_t(geometry.vertices.size()))
                return false;
            edges.push_back(std::uint64_t(t[k]) << 32 | t[(k + 1) % 3]);
        }
    }
    std::sort(edges.begin(), edges.end());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i + 1 < edges.size() && edges[i] == edges[i + 1])
            return false;
        // Swaps the two halves of the key: edge 1 to 2 becomes 2 to 1.
        const std::uint64_t reverse = (edges[i] << 32) | (edges[i] >> 32);
        if (!std::binary_search(edges.begin(), edges.end(), reverse))
            return false;
    }
    return true;
}

OrvoFontEngine::Glyph OrvoText3D::simplifiedGlyph(const OrvoFontEngine::Glyph& glyph)
{
    ClipperLib::Paths paths;
    for (const QList<QVector3D>& polygon : usableContours(glyph)) {
        ClipperLib::Path path;
        // A coordinate of 1.5 becomes 393216 on the grid. z is dropped, and the result lies at z =
        // 0.
        for (const QVector3D& p : polygon)
            path.emplace_back(ClipperLib::cInt(std::llround(p.x() * kResolveGrid)),
                              ClipperLib::cInt(std::llround(p.y() * kResolveGrid)));
        paths.push_back(std::move(path));
    }
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // The union winds outer contours and holes opposite ways, so one negative offset shrinks the
    // outer contours and widens the holes, by 4 / 262144 or about 0.000015 pixel.
    ClipperLib::ClipperOffset inset;
    inset.AddPaths(united, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    inset.Execute(solution, -kResolveInset);

    // Starts as a copy so that the advance is kept; only points and contours are rebuilt.
    Glyph resolved = glyph;
    resolved.points.clear();
    resolved.contours.clear();
    for (const ClipperLib::Path& path : solution) {
        if (path.size() < 3)
            continue;
        IndexList contour;
        // Clipper winds outer contours counter-clockwise; TrueType the other way.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            contour.append(std::uint32_t(resolved.points.size()));
            resolved.points.append(QVector3D(float(double(it->X) / kResolveGrid), float(double(it->Y) / kResolveGrid), 0.0f));
        }
        contour.append(contour.first());
        resolved.contours.append(contour);
    }
    return resolved;
}

// Sums a . (b x c), six times the signed volume of the tetrahedron between the origin and each
// triangle. For a closed solid the sum is positive when the triangles face outward, wherever the
// origin lies. Indices must be in range.
double OrvoText3D::signedVolume6(const Geometry& geometry)
{
    double sum = 0.0;
    for (const Triangle& t : geometry.triangles) {
        const QVector3D& a = geometry.vertices[t[0]];
        const QVector3D& b = geometry.vertices[t[1]];
        const QVector3D& c = geometry.vertices[t[2]];
        sum += double(a.x()) * (double(b.y()) * c.z() - double(b.z()) * c.y())
            - double(a.y()) * (double(b.x()) * c.z() - double(b.z()) * c.x())
            + double(a.z()) * (double(b.x()) * c.y() - double(b.y()) * c.x());
    }
    return sum;
}

OrvoText3D::Geometry OrvoText3D::extrudeGlyph(const OrvoFontEngine::Glyph& source)
{
    const bool resolved = needsResolution(source);
    Geometry g = extrudeContours(resolved ? simplifiedGlyph(source) : source);
    if (isClosed(g))
        return g;
    // Contours that nearly touch can still make the tessellator cut an edge
    // the walls do not know; their simple form is tried, and a glyph that
    // gives no closed solid even so gives no letter.
    if (!resolved) {
        g = extrudeContours(simplifiedGlyph(source));
        if (isClosed(g))
            return g;
    }
    qCWarning(lcText3D) << "a glyph outline gives no closed solid; it is left out";
    return {};
}

OrvoText3D::Geometry OrvoText3D::extrudeContours(const OrvoFontEngine::Glyph& glyph)
{
    auto vertices = QSharedPointer<QList<QVector3D>>::create();
    QList<QSharedPointer<QList<unsigned int>>> contours;
    for (const QList<QVector3D>& polygon : contourPolygons(glyph)) {
        auto contour = QSharedPointer<QList<unsigned int>>::create();
        for (const QVector3D& p : polygon) {
            contour->append(unsigned(vertices->size()));
            vertices->append(p);
        }
        contours.append(contour);
    }

    OrvoTessellator tessellator;
    tessellator.tessellate(vertices, contours);
    TriangleIndexFunctor<CollectTriangleIndicesFunctor> cap;
    for (const OrvoTessellator::Primitive& primitive : tessellator.primitives()) {
        if (primitive.indices && !primitive.indices->isEmpty())
            cap.drawElements(unsigned(primitive.mode), int(primitive.indices->size()), primitive.indices->constData());
    }

    Geometry g;
    appendTriples(g.triangles, cap.indices);
    QList<QVector3D>& v = *vertices;
    // The flat triangles go before the back cap is made, so that both caps are split alike.
    removeFlatTriangles(v, g.triangles);
    // Sized after the tessellation, so that every vertex then in the list has an entry.
    std::vector<std::uint32_t> back(std::size_t(v.size()), kNoBackCopy);
    v.reserve(2 * v.size());
    // The loop appends to the list it reads, so the count is taken first and each front triangle
    // is copied out.
    const qsizetype frontCount = g.triangles.size();
    for (qsizetype t = 0; t < frontCount; ++t) {
        const Triangle front = g.triangles[t];
        for (const std::uint32_t i : front)
            appendBackCopy(v, back, i);
        // Two corners swap so that the back faces the other way: front (0,1,2) with back copies 4,
        // 5 and 6 gives (4,6,5).
        g.triangles.append({back[front[0]], back[front[2]], back[front[1]]});
    }
    // A contour vertex the cap left out still needs its wall corner behind it.
    for (const auto& contour : std::as_const(contours)) {
        if (contour->size() < 3)
            continue;
        for (const unsigned int i : *contour)
            appendBackCopy(v, back, i);
    }
    for (const auto& contour : std::as_const(contours)) {
        if (contour->size() < 3)
            continue;
        // Front and back vertices alternate, and the first pair is repeated to close the ring: n
        // points give 2n + 2 entries and n quads. A square has 10 entries and 4 quads, so 8 wall
        // triangles.
        QList<unsigned int> strip;
        for (const unsigned int i : *contour) {
            strip.append(i);
            strip.append(back[i]);
        }
        strip.append(contour->first());
        strip.append(back[contour->first()]);
        TriangleIndexFunctor<CollectTriangleIndicesFunctor> wall;
        wall.drawElements(kGlQuadStrip, int(strip.size()), strip.constData());
        appendTriples(g.triangles, wall.indices);
    }
    g.vertices = v;
    // Outer contours wound counter-clockwise (as in CFF fonts) turn the solid inside out.
    if (signedVolume6(g) < 0) {
        for (Triangle& t : g.triangles)
            std::swap(t[1], t[2]);
    }
    return g;
}

void OrvoText3D::build()
{
    if (!m_engine)
        return;
    m_rows.clear();
    m_rows.emplace_back();
    std::vector<PlacedGlyph>& row = m_rows.back();
    float penX = 0.0f;
    for (const QChar ch : std::as_const(m_text)) {
        const OrvoFontEngine::Glyph glyph = m_engine->glyph(ch.unicode());
        row.push_back({std::make_shared<Geometry>(extrudeGlyph(glyph)), QVector3D(penX, 0.0f, 0.0f)});
        // The pen moves on even when the glyph has no solid, so a space leaves its gap.
        penX += glyph.horizontalAdvance;
    }
    for (const PlacedGlyph& placed : row) {
        // Read before this glyph's vertices are appended. If the mesh already holds 16 vertices,
        // the glyph's triangle (0,1,2) becomes (16,17,18).
        const auto base = std::uint32_t(m_vertices.size());
        for (const QVector3D& p : placed.geometry->vertices)
            m_vertices.append(p + placed.offset);
        for (const Triangle& t : placed.geometry->triangles)
            m_triangles.append({t[0] + base, t[1] + base, t[2] + base});
    }
}

OrvoText3D::Geometry OrvoText3D::mesh() const
{
    return {m_vertices, m_triangles};
}

/*
 * Turns one character of a font into indexed polylines plus metrics, in pixels. loadFace must
 * succeed first; glyph then loads the character and lets FreeType walk its outline, calling
 * moveTo, lineTo, conicTo and cubicTo. These share one ContourCollector, which remembers the pen
 * position, flattens curves into short segments and stores points once, with contours as index
 * lists into them. Coordinates stay in 26.6 units until addContourPoint scales them.
 */
#include "dental/OrvoFontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFontEngine, "kestova.dental.font", QtWarningMsg)

namespace {

// FreeType outline coordinates are 26.6 fixed point.
constexpr float kFixedPointScale = 1.0f / 64.0f;
// Told apart from other FT_New_Face errors only for the log; loadFace returns false either way.
constexpr int kUnknownFileFormat = 2;

QVector3D rawPointOf(const FT_Vector* v)
{
    return QVector3D(float(v->x), float(v->y), 0.0f);
}

OrvoFontEngine::ContourCollector& collectorOf(void* user)
{
    return *static_cast<OrvoFontEngine::ContourCollector*>(user);
}

}  // namespace

OrvoFontEngine::OrvoFontEngine()
{
    // On failure the object stays usable but inert: loadFace returns false and glyph returns an
    // empty result.
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        qCWarning(lcFontEngine) << "init library is failed!";
    }
}

OrvoFontEngine::~OrvoFontEngine()
{
    // The face goes with the library.
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool OrvoFontEngine::loadFace(const QString& path, int faceIndex)
{
    if (!m_library)
        return false;
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Face(m_library, path.toUtf8().constData(), faceIndex, &face);
    if (error == kUnknownFileFormat) {
        qCWarning(lcFontEngine) << "font format is unsupported";
        qCWarning(lcFontEngine) << "getFace failed...";
        return false;
    }
    if (error != 0) {
        qCWarning(lcFontEngine) << "other error...";
        qCWarning(lcFontEngine) << "getFace failed...";
        return false;
    }
    // The old face is released only once the new one is open, so a failed load leaves the previous
    // font in use.
    if (m_face)
        FT_Done_Face(m_face);
    m_face = face;
    FT_Set_Pixel_Sizes(m_face, kPixelSize, kPixelSize);
    return true;
}

// Although const, this overwrites the face's single glyph slot on each load, so what is needed is
// copied into the returned Glyph.
OrvoFontEngine::Glyph OrvoFontEngine::glyph(unsigned int charCode) const
{
    if (!m_face)
        return {};
    // A character the font lacks would load the font's placeholder box;
    // it is no letter.
    if (FT_Get_Char_Index(m_face, charCode) == 0)
        return {};
    const FT_Error error = FT_Load_Char(m_face, charCode, FT_LOAD_NO_HINTING);
    if (error != 0) {
        qCWarning(lcFontEngine) << "loadchar error: " << error;
        return {};
    }
    const FT_GlyphSlot slot = m_face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        qCWarning(lcFontEngine) << "not a vector font";
        return {};
    }
    ContourCollector collector;
    collector.points = QSharedPointer<QList<QVector3D>>::create();
    FT_Outline_Funcs funcs{};
    // Captureless lambdas convert to the C function pointers FreeType expects; the collector
    // therefore travels through the user argument.
    funcs.move_to = [](const FT_Vector* to, void* user) { return OrvoFontEngine::moveTo(to, user); };
    funcs.line_to = [](const FT_Vector* to, void* user) { return OrvoFontEngine::lineTo(to, user); };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
        return OrvoFontEngine::conicTo(c, to, user);
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        return OrvoFontEngine::cubicTo(c1, c2, to, user);
    };
    // Zero shift and delta pass the coordinates on unchanged, in the units kFixedPointScale
    // expects.
    funcs.shift = 0;
    funcs.delta = 0;
    // The decomposition reads the outline only; a copy keeps the slot untouched.
    FT_Outline outline = slot->outline;
    if (FT_Outline_Decompose(&outline, &funcs, &collector) != 0) {
        qCWarning(lcFontEngine) << "get outline failed....";
        return {};
    }
    // A contour is otherwise stored when the next moveTo arrives, and none follows the last one.
    // The pointer is null for an outline without contours, such as a space; the metrics are still
    // filled in.
    if (collector.currentContour && collector.currentContour->size() > 1)
        collector.contours.append(collector.currentContour);

    Glyph g;
    g.points = *collector.points;
    for (const QSharedPointer<IndexList>& contour : std::as_const(collector.contours))
        g.contours.append(*contour);
    const FT_Glyph_Metrics& m = slot->metrics;
    g.width = float(m.width) * kFixedPointScale;
    g.height = float(m.height) * kFixedPointScale;
    // Subtracting the height moves the bearing from the top edge to the bottom edge: a top at 704
    // and a height of 832 give -128, which is 2 pixels below the baseline.
    g.horizontalBearing = QVector2D(float(m.horiBearingX), float(m.horiBearingY - m.height)) * kFixedPointScale;
    g.horizontalAdvance = float(m.horiAdvance) * kFixedPointScale;
    g.verticalBearing = QVector2D(float(m.vertBearingX), float(m.vertBearingY - m.height)) * kFixedPointScale;
    g.verticalAdvance = float(m.vertAdvance) * kFixedPointScale;
    return g;
}

int OrvoFontEngine::moveTo(const FT_Vector_* to, void* user)
{
    ContourCollector& c = collectorOf(user);
    c.closeContour();
    c.addContourPoint(rawPointOf(to));
    // A non-zero return from any of these callbacks would stop the decomposition.
    return 0;
}

int OrvoFontEngine::lineTo(const FT_Vector_* to, void* user)
{
    collectorOf(user).addContourPoint(rawPointOf(to));
    return 0;
}

int OrvoFontEngine::conicTo(const FT_Vector_* control, const FT_Vector_* to, void* user)
{
    ContourCollector& c = collectorOf(user);
    // Copied before the loop, because addContourPoint moves lastRawPoint with each sample.
    const QVector3D p0 = c.lastRawPoint;
    const QVector3D q = rawPointOf(control);
    const QVector3D p1 = rawPointOf(to);
    const int n = c.segmentsPerCurve;
    double t = 0.0;
    // Samples the quadratic Bézier at n + 1 values of t, so n must be at least 1 for the end point
    // to be reached. The first sample repeats the start, which addContourPoint drops if it was the
    // last point stored. With x values 0, 64 and 128, t = 0.5 gives 0 + 32 + 32 = 64, one pixel.
    for (int i = 0; i <= n; ++i) {
        const double a = (1.0 - t) * (1.0 - t);
        const double b = 2.0 * (1.0 - t) * t;
        const double cc = t * t;
        const double sum = a + b + cc;
        const double x = (p0.x() * a + q.x() * b + p1.x() * cc) / sum;
        const double y = (p0.y() * a + q.y() * b + p1.y() * cc) / sum;
        const double z = p0.z() * a / sum;
        c.addContourPoint(QVector3D(float(x), float(y), float(z)));
        t += 1.0 / n;
    }
    return 0;
}

int OrvoFontEngine::cubicTo(const FT_Vector_* control1, const FT_Vector_* control2, const FT_Vector_* to, void* user)
{
    ContourCollector& c = collectorOf(user);
    const QVector3D p0 = c.lastRawPoint;
    const QVector3D c1 = rawPointOf(control1);
    const QVector3D c2 = rawPointOf(control2);
    const QVector3D p1 = rawPointOf(to);
    // Polynomial form of the cubic Bézier, evaluated below by Horner's scheme. For x values 0, 32,
    // 96 and 128: cx = 96, bx = 96, ax = -64, so t = 0.5 gives -8 + 24 + 48 = 64.
    const double cx = 3.0 * (c1.x() - p0.x());
    const double bx = 3.0 * (c2.x() - c1.x()) - cx;
    const double ax = p1.x() - p0.x() - cx - bx;
    const double cy = 3.0 * (c1.y() - p0.y());
    const double by = 3.0 * (c2.y() - c1.y()) - cy;
    const double ay = p1.y() - p0.y() - cy - by;
    const int n = c.segmentsPerCurve;
    double t = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double x = ((ax * t + bx) * t + cx) * t + p0.x();
        const double y = ((ay * t + by) * t + cy) * t + p0.y();
        c.addContourPoint(QVector3D(float(x), float(y), 0.0f));
        t += 1.0 / n;
    }
    return 0;
}

void OrvoFontEngine::ContourCollector::addContourPoint(const QVector3D& raw)
{
    // Updated even if the point is dropped below, since the next curve starts here.
    lastRawPoint = raw;
    const QVector3D p = raw * kFixedPointScale;
    if (!points->isEmpty() && points->last() == p)
        return;
    if (!currentContour)
        currentContour = QSharedPointer<IndexList>::create();
    // Returning to the start reuses its index instead of storing the point again: a square gets
    // four points and the indices 0, 1, 2, 3, 0.
    if (!currentContour->isEmpty() && (*points)[currentContour->first()] == p) {
        currentContour->append(currentContour->first());
        return;
    }
    currentContour->append(std::uint32_t(points->size()));
    points->append(p);
}

void OrvoFontEngine::ContourCollector::closeContour()
{
    // A contour with a single index is dropped, though its point stays in the shared list.
    if (currentContour && currentContour->size() > 1)
        contours.append(currentContour);
    currentContour.reset();
}

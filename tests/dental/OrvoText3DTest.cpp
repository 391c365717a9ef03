// Letter solids from font outlines: the flattened contours FreeType's
// outline gives, and the closed, outward solids extruded from them, for
// real DejaVu glyphs and for small contour sets that show the faults.
#include "FontFixture.h"
#include "LabelOracle.h"
#include "common/CaseNames.h"

#include "dental/OrvoFontEngine.h"
#include "dental/OrvoText3D.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace {

using Glyph = OrvoFontEngine::Glyph;

// Builds letter solids and measures them with geometry checks kept apart from the extrusion code.
// Glyphs come either from a DejaVu face through the font engine or from hand-written polygons, and
// extrusion turns their contours into vertices and index triangles. The mesh is then handed to the
// oracle, which looks at shared edges, self-intersection and volume, while the front cap's area is
// summed here. The front lies at z = 0 and the back at minus the extrusion depth, and much of the
// checking rests on that. A face has to be loaded before its glyphs are asked for, and the outline
// callbacks are also fed directly, without a font.
LabelOracle::Solid solidOf(const OrvoText3D::Geometry& g)
{
    LabelOracle::Solid s;
    s.vertices = g.vertices;
    for (const OrvoText3D::Triangle& t : g.triangles)
        s.indices << t[0] << t[1] << t[2];
    return s;
}

// Area of the front cap: the triangles lying in z = 0, facing +z.
double frontArea(const OrvoText3D::Geometry& g)
{
    // A signed sum: a triangle turned away from +z subtracts. (0, 0), (4, 0), (0, 4) gives 0.5 *
    // (4 * 4 - 0 * 0) = 8, and the same corners in reverse give -8, so a wrongly wound cap cannot
    // reach the expected area.
    double area = 0.0;
    for (const OrvoText3D::Triangle& t : g.triangles) {
        const QVector3D& a = g.vertices[t[0]];
        const QVector3D& b = g.vertices[t[1]];
        const QVector3D& c = g.vertices[t[2]];
        // The exact comparison with 0 works because front vertices carry z = 0 unchanged from the
        // outline. Walls have at least one corner at the back and drop out.
        if (a.z() == 0 && b.z() == 0 && c.z() == 0)
            area += 0.5 * ((double(b.x()) - a.x()) * (double(c.y()) - a.y()) - (double(b.y()) - a.y()) * (double(c.x()) - a.x()));
    }
    return area;
}

// A glyph from closed polygons (each given once; the closing repeat is added).
Glyph glyphOf(const QList<QList<QPointF>>& polygons)
{
    Glyph g;
    for (const QList<QPointF>& polygon : polygons) {
        OrvoFontEngine::IndexList contour;
        for (const QPointF& p : polygon) {
            // The index is taken before the point is appended, and numbering runs on across
            // polygons: a second square gets 4, 5, 6, 7 and then 4 again.
            contour.append(std::uint32_t(g.points.size()));
            g.points.append(QVector3D(float(p.x()), float(p.y()), 0.0f));
        }
        // Closing repeats the index, not the point, so walls meet in a shared vertex there. A
        // polygon must not be empty, since first() needs an element.
        contour.append(contour.first());
        g.contours.append(contour);
    }
    return g;
}

QList<QPointF> square(double x, double y, double side, bool clockwise = true)
{
    // Listed counter clockwise with y pointing up, so it is the clockwise default that needs the
    // reversal.
    QList<QPointF> s{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    if (clockwise)
        std::reverse(s.begin(), s.end());
    return s;
}

class DejaVuGlyphs : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test of this fixture
    // runs on an engine without a face.
    void SetUp() override { ASSERT_TRUE(engine.loadFace(FontFixture::dejaVuSansPath(), 0)); }
    OrvoFontEngine engine;
};

struct GlyphCase
{
    const char* name;
    char32_t code;
};

void PrintTo(const GlyphCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

class DejaVuSolid : public ::testing::TestWithParam<GlyphCase>
{
protected:
    OrvoFontEngine engine;
};

TEST_P(DejaVuSolid, IsClosedOutwardAndTwoUnitsDeep)
{
    ASSERT_TRUE(engine.loadFace(FontFixture::dejaVuSansPath(), 0));
    const Glyph glyph = engine.glyph(unsigned(GetParam().code));
    ASSERT_FALSE(glyph.contours.isEmpty());
    EXPECT_FALSE(OrvoText3D::needsResolution(glyph)) << "DejaVu's contours neither cross nor touch";
    const OrvoText3D::Geometry g = OrvoText3D::extrudeGlyph(glyph);
    const LabelOracle::Solid solid = solidOf(g);
    // A closed surface has two triangles at each edge. One would mean a gap, more than two a place
    // where parts of the solid touch.
    EXPECT_TRUE(LabelOracle::everyEdgeTwice(solid));
    EXPECT_TRUE(LabelOracle::closedByCgal(solid));
    EXPECT_FALSE(LabelOracle::selfIntersects(solid));
    const double cap = frontArea(g);
    // Keeps the volume comparison meaningful: with an empty cap, zero volume would match zero
    // area.
    ASSERT_GT(cap, 1.0);
    // A straight extrusion has the volume of its cap times its depth. The tolerance grows with the
    // cap because the glyphs differ in size.
    EXPECT_NEAR(LabelOracle::volume(solid), cap * OrvoText3D::kExtrusionDepth, 1e-4 * cap);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, DejaVuSolid,
                         ::testing::Values(GlyphCase{"A", U'A'}, GlyphCase{"a", U'a'}, GlyphCase{"O", U'O'},
                                           GlyphCase{"g", U'g'}, GlyphCase{"8", U'8'}, GlyphCase{"percent", U'%'},
                                           GlyphCase{"K", U'K'}, GlyphCase{"E", U'E'}),
                         CaseNames::byName);

TEST_F(DejaVuGlyphs, StraightLetterKeepsEachPointOnceAndDoublesItsVerticesAsASolid)
{
    const Glyph l = engine.glyph('L');
    ASSERT_EQ(l.contours.size(), 1);
    const OrvoFontEngine::IndexList& contour = l.contours.first();
    EXPECT_EQ(contour.last(), contour.first()) << "closed by its first index";
    EXPECT_EQ(contour.size() - 1, l.points.size()) << "every outline point once";
    // The set swallows the closing repeat. Being as large as the point list, it shows that no
    // index occurs twice and no point is left out.
    EXPECT_EQ(QSet<std::uint32_t>(contour.begin(), contour.end()).size(), l.points.size());
    const OrvoText3D::Geometry g = OrvoText3D::extrudeGlyph(l);
    // One front and one back copy of each point, shared by caps and walls; separate wall vertices
    // would raise this number.
    EXPECT_EQ(g.vertices.size(), 2 * l.points.size());
    EXPECT_GT(l.horizontalAdvance, l.width);
}

TEST_F(DejaVuGlyphs, RingCoversOnlyTheRingAndWallsBothContours)
{
    const Glyph o = engine.glyph('O');
    ASSERT_EQ(o.contours.size(), 2);
    const OrvoText3D::Geometry g = OrvoText3D::extrudeGlyph(o);
    double contourArea[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const OrvoFontEngine::IndexList& c = o.contours[k];
        // The contour's last index repeats its first, so stopping one short still takes in the
        // closing edge of the shoelace sum.
        for (int i = 0; i + 1 < int(c.size()); ++i) {
            const QVector3D& a = o.points[c[i]];
            const QVector3D& b = o.points[c[i + 1]];
            contourArea[k] += 0.5 * (double(a.x()) * b.y() - double(b.x()) * a.y());
        }
    }
    EXPECT_LT(contourArea[0] * contourArea[1], 0) << "outer and hole wind against each other";
    // The ring is the difference of the two areas. The outer abs() lets the contours come in
    // either order.
    EXPECT_NEAR(frontArea(g), std::abs(std::abs(contourArea[0]) - std::abs(contourArea[1])), 1e-3);
    // Two walls: two triangles per contour edge, beside a cap front and back.
    const int edges = int(o.contours[0].size() - 1 + o.contours[1].size() - 1);
    int walls = 0;
    // Cap triangles lie in a single plane, so a triangle whose corners differ in z must belong to
    // a wall.
    for (const OrvoText3D::Triangle& t : g.triangles)
        walls += (g.vertices[t[0]].z() != g.vertices[t[1]].z() || g.vertices[t[0]].z() != g.vertices[t[2]].z());
    EXPECT_EQ(walls, 2 * edges);
}

TEST_F(DejaVuGlyphs, EqualCharactersGiveOneSolidShiftedByTheAdvance)
{
    OrvoText3D one, two;
    one.setEngine(&engine);
    one.setText(QStringLiteral("A"));
    one.build();
    two.setEngine(&engine);
    two.setText(QStringLiteral("AA"));
    two.build();
    const OrvoText3D::Geometry a = one.mesh();
    const OrvoText3D::Geometry aa = two.mesh();
    ASSERT_EQ(aa.vertices.size(), 2 * a.vertices.size());
    ASSERT_EQ(aa.triangles.size(), 2 * a.triangles.size());
    const float advance = engine.glyph('A').horizontalAdvance;
    // The second letter's vertices follow the first letter's, so its triangles use the same
    // indices raised by n and its points sit one advance further along x.
    const auto n = std::uint32_t(a.vertices.size());
    for (qsizetype i = 0; i < a.vertices.size(); ++i)
        EXPECT_EQ(aa.vertices[n + i], a.vertices[i] + QVector3D(advance, 0, 0));
    for (qsizetype t = 0; t < a.triangles.size(); ++t)
        EXPECT_EQ(aa.triangles[a.triangles.size() + t], (OrvoText3D::Triangle{a.triangles[t][0] + n, a.triangles[t][1] + n, a.triangles[t][2] + n}));
}

TEST_F(DejaVuGlyphs, EmptyTextSpacesAndCharactersBeyondThePlaneGiveNoTriangles)
{
    // The last text is a single character outside the basic plane, which QString stores as two
    // code units, 0xD83D and 0xDE00.
    for (const QString& text : {QString(), QStringLiteral(" "), QString::fromUcs4(U"\U0001F600")}) {
        OrvoText3D builder;
        builder.setEngine(&engine);
        builder.setText(text);
        builder.build();
        EXPECT_TRUE(builder.mesh().triangles.isEmpty()) << text.size() << " code units";
    }
    EXPECT_GT(engine.glyph(' ').horizontalAdvance, 0.0f) << "a space still moves the pen";
    EXPECT_TRUE(engine.glyph(0xD83D).contours.isEmpty()) << "half a surrogate pair has no glyph";
}

TEST(OrvoFontEngine, AFileThatIsNoFontIsRefused)
{
    FontFixture::FontFolder folder;
    QFile junk(QStringLiteral("fonts/junk.ttf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a font at all");
    // QFile buffers its writes, so the file is closed before the engine opens it by path.
    junk.close();
    OrvoFontEngine engine;
    EXPECT_FALSE(engine.loadFace(QStringLiteral("fonts/junk.ttf"), 0));
    EXPECT_FALSE(engine.loadFace(QStringLiteral("fonts/missing.ttf"), 0));
    // After two failed loads the engine must still answer, with an empty glyph.
    EXPECT_TRUE(engine.glyph('A').contours.isEmpty());
    // The same engine object is used again, so a refused file must not keep it from loading a good
    // one.
    EXPECT_TRUE(engine.loadFace(QStringLiteral("fonts/simhei.ttf"), 0));
}

// ---- the outline collector --------------------------------------------------

FT_Vector v26(double x, double y)
{
    // FreeType outlines use 26.6 fixed point, 64 steps to the unit: v26(5, 10) becomes (320, 640).
    return FT_Vector{FT_Pos(std::lround(x * 64)), FT_Pos(std::lround(y * 64))};
}

class Collector : public ::testing::Test
{
protected:
    // The callbacks append through this shared pointer, so the list has to exist before the first
    // move.
    void SetUp() override { c.points = QSharedPointer<QList<QVector3D>>::create(); }
    void move(double x, double y)
    {
        const FT_Vector p = v26(x, y);
        // The collector travels as FreeType's untyped user pointer, the same way an outline
        // decomposition would pass it.
        OrvoFontEngine::moveTo(&p, &c);
    }
    void line(double x, double y)
    {
        const FT_Vector p = v26(x, y);
        OrvoFontEngine::lineTo(&p, &c);
    }
    OrvoFontEngine::ContourCollector c;
};

TEST_F(Collector, QuadraticCurveAddsAtMostTenPoints)
{
    move(0, 0);
    const FT_Vector control = v26(5, 10);
    const FT_Vector to = v26(10, 0);
    OrvoFontEngine::conicTo(&control, &to, &c);
    // One point from the move and ten from the curve. The curve's sample at its start falls on the
    // current point and is not stored again.
    EXPECT_EQ(c.points->size(), 1 + OrvoFontEngine::kSegmentsPerCurve) << "its first point repeats the start";
    // t reaches 1 by ten steps of 0.1 in double precision: close to, not at, the end.
    EXPECT_NEAR(c.points->last().x(), 10.0f, 1e-5f);
    EXPECT_NEAR(c.points->last().y(), 0.0f, 1e-5f);
    const FT_Vector c1 = v26(12, 5), c2 = v26(14, 5), end = v26(16, 0);
    OrvoFontEngine::cubicTo(&c1, &c2, &end, &c);
    // The cubic starts where the quadratic ended and adds ten more points: 1 + 10 + 10 = 21.
    EXPECT_EQ(c.points->size(), 1 + 2 * OrvoFontEngine::kSegmentsPerCurve);
    EXPECT_NEAR(c.points->last().x(), 16.0f, 1e-5f);
}

TEST_F(Collector, MoveOntoThePreviousPointDropsItAndOnePointContoursGo)
{
    move(0, 0);
    line(4, 0);
    line(4, 4);
    line(0, 0);
    // The line back to (0, 0) reuses index 0 and stores no fourth point. That leaves (4, 4), index
    // 2, as the last stored point, which is what the next move lands on.
    EXPECT_EQ(*c.currentContour, (OrvoFontEngine::IndexList{0, 1, 2, 0})) << "back at the start: closed";
    move(4, 4);  // onto the last point: dropped, the contour starts with the next
    line(1, 1);
    line(2, 1);
    move(9, 9);  // a lone point
    move(7, 7);
    line(8, 7);
    // No further move follows, so the last contour is ended by hand before the list is read.
    c.closeContour();
    ASSERT_EQ(c.contours.size(), 3);
    EXPECT_EQ(*c.contours[1], (OrvoFontEngine::IndexList{3, 4}));
    // Indices 0 to 2 are the triangle, 3 and 4 the second contour, 5 the lone point and 6 and 7
    // the third. The lone point stays in the list although no contour refers to it.
    EXPECT_EQ(c.points->size(), 8);
    EXPECT_EQ(*c.contours[2], (OrvoFontEngine::IndexList{6, 7})) << "the lone point's contour is gone";
}

// ---- contour sets that show the faults ---------------------------------------

struct ContourCase
{
    const char* name;
    QList<QList<QPointF>> polygons;
    double area;
    // Whether needsResolution() must ask for the contours to be reworked. It also picks the looser
    // tolerance, since reworked outlines are moved slightly.
    bool resolved;
};

void PrintTo(const ContourCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

class ContourSolid : public ::testing::TestWithParam<ContourCase>
{
};

TEST_P(ContourSolid, IsClosedOutwardWithTheFilledArea)
{
    const ContourCase& c = GetParam();
    const Glyph glyph = glyphOf(c.polygons);
    EXPECT_EQ(OrvoText3D::needsResolution(glyph), c.resolved);
    const OrvoText3D::Geometry g = OrvoText3D::extrudeGlyph(glyph);
    const LabelOracle::Solid solid = solidOf(g);
    EXPECT_TRUE(LabelOracle::everyEdgeTwice(solid));
    EXPECT_FALSE(LabelOracle::selfIntersects(solid));
    // Resolved contours are moved inward by a few picometres to part them.
    const double tolerance = c.resolved ? 1e-3 * c.area : 1e-6;
    EXPECT_NEAR(frontArea(g), c.area, tolerance);
    // The solid is two units deep, so both the expected volume and its tolerance are twice those
    // of the area.
    EXPECT_NEAR(LabelOracle::volume(solid), 2 * c.area, 2 * tolerance) << "outward: positive volume";
}

// The areas follow from the filled region. Overlapping squares give 16 + 16 - 4 = 28. A hole wound
// against its outline gives 36 - 4 = 32, but one wound the same way is filled, leaving 36. The bow
// tie crosses at (2, 2) into two triangles of base 4 and height 2, so 4 + 4 = 8, although its
// halves wind in opposite directions.
INSTANTIATE_TEST_SUITE_P(
    Contours, ContourSolid,
    ::testing::Values(
        ContourCase{"clockwise square as in TrueType", {square(0, 0, 4)}, 16, false},
        ContourCase{"counter clockwise square as in CFF", {square(0, 0, 4, false)}, 16, false},
        ContourCase{"two overlapping squares", {square(0, 0, 4), square(2, 2, 4)}, 28, true},
        ContourCase{"square with a hole", {square(0, 0, 6), square(2, 2, 2, false)}, 32, false},
        ContourCase{"hole wound like its outline", {square(0, 0, 6), square(2, 2, 2)}, 36, true},
        ContourCase{"squares touching at a corner", {square(0, 0, 2), square(2, 2, 2)}, 8, true},
        ContourCase{"bow tie crossing itself", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, 8, true}),
    CaseNames::byName);

TEST(ContourResolution, OverlappingSquaresBecomeOneClosedContour)
{
    const Glyph resolved = OrvoText3D::resolvedGlyph(glyphOf({square(0, 0, 4), square(2, 2, 4)}));
    ASSERT_EQ(resolved.contours.size(), 1);
    EXPECT_EQ(resolved.contours[0].first(), resolved.contours[0].last());
    // The corners are (0, 0), (4, 0), (4, 2), (6, 2), (6, 6), (2, 6), (2, 4) and (0, 4), plus the
    // closing index. The crossings (4, 2) and (2, 4) are new, and the two corners inside the union
    // are gone.
    EXPECT_EQ(resolved.contours[0].size(), 8 + 1) << "the outline of the union: eight corners";
    EXPECT_FALSE(OrvoText3D::needsResolution(resolved));
}

// Squares touching at a corner, extruded as they are: the tessellator merges
// the two coincident corners into a vertex of its own, so neither contour
// copy is in the cap, yet each wall needs the copy behind it.
TEST(ContourResolution, EveryContourVertexGetsItsBackCopy)
{
    const Glyph touching = glyphOf({square(0, 0, 2), square(2, 2, 2)});
    // extrudeContours() is called instead of extrudeGlyph() to keep the touching corners, which
    // resolving would part.
    const OrvoText3D::Geometry g = OrvoText3D::extrudeContours(touching);
    int front = 0;
    for (const QVector3D& v : touching.points) {
        ++front;
        const bool behind = std::any_of(g.vertices.begin(), g.vertices.end(), [&](const QVector3D& b) {
            // Exact equality is intended: a back copy takes x and y over unchanged and differs in
            // z alone.
            return b == QVector3D(v.x(), v.y(), -OrvoText3D::kExtrusionDepth);
        });
        EXPECT_TRUE(behind) << "corner " << front;
    }
    // Every wall corner below the front lies right behind a contour corner.
    for (const OrvoText3D::Triangle& t : g.triangles.mid(g.triangles.size() - 2 * 8)) {
        // The list ends with the walls, two triangles for each of the eight contour edges, so the
        // last 16 are the ones examined. Adding anything after the walls would break this
        // selection.
        for (const std::uint32_t i : t) {
            const QVector3D& c = g.vertices[i];
            const bool onContour = std::any_of(touching.points.begin(), touching.points.end(), [&](const QVector3D& p) {
                return p.x() == c.x() && p.y() == c.y();
            });
            EXPECT_TRUE(onContour);
        }
    }
    EXPECT_TRUE(OrvoText3D::isClosed(OrvoText3D::extrudeGlyph(touching))) << "resolved, the solid closes";
}

TEST(ContourResolution, NearlyTouchingContoursStillCloseOrGiveNoLetter)
{
    // Found by the fuzz target: a thin spike grazing a tiny triangle.
    const Glyph graze = glyphOf({{{0.0, 8.0}, {0.0, 6.0}, {6.0, 6.0}, {-0.00390625, -31.62890625}},
                                 {{-0.91796875, 0.03125}, {0.0, -0.00390625}, {-0.00390625, -0.00390625}}});
    // The coordinates are multiples of 1/256, so they reach the float vertices without rounding
    // and the near miss is reproduced exactly.
    const OrvoText3D::Geometry g = OrvoText3D::extrudeGlyph(graze);
    // Either outcome is accepted. An empty mesh drops the letter, whereas a mesh with triangles
    // has to be closed.
    EXPECT_TRUE(g.triangles.isEmpty() || OrvoText3D::isClosed(g)) << "never an open letter";
}

TEST(ContourResolution, ReversedOutlineComesOutOutward)
{
    // Outline clockwise and hole counter clockwise; the next glyph has both reversed. The two
    // describe the same shape, so both must come out with positive volume.
    const Glyph cw = glyphOf({square(0, 0, 6), square(2, 2, 2, false)});
    const Glyph ccw = glyphOf({square(0, 0, 6, false), square(2, 2, 2, true)});
    EXPECT_GT(OrvoText3D::signedVolume6(OrvoText3D::extrudeGlyph(cw)), 0);
    EXPECT_GT(OrvoText3D::signedVolume6(OrvoText3D::extrudeGlyph(ccw)), 0);
    // The TrueType winding keeps the triangles as the cap and walls make them.
    const OrvoText3D::Geometry g = OrvoText3D::extrudeGlyph(cw);
    // Walls come last in the list, so this triangle shows whether the corner order was kept: its
    // first corner lies on the back plane.
    const OrvoText3D::Triangle& wall = g.triangles.last();
    EXPECT_EQ(g.vertices[wall[0]].z(), -OrvoText3D::kExtrusionDepth) << "(b, f', b') ends the last wall";
}

}  // namespace

// Where the letters stand on a picked stroke and how they turn: straight
// rows on flat faces, walks along curved strokes, and the rotations that
// lay each letter's front onto the surface.
#include "LetterFixtureHelpers.h"
#include "common/CaseNames.h"

#include <QQuaternion>

#include <cmath>

namespace {

constexpr QVector3D kUp(0, 0, 1);

class Layout : public LetterScene
{
protected:
    // The row's spacing between letters k and k + 1.
    float step(int k) const { return float(1.3 * ((text.letterWidth(k) + text.letterWidth(k + 1)) * 0.5f)); }
};

struct RowCase
{
    const char* name;
    QVector3D p1;  // the second sample; the first is the origin
    QVector3D along;  // unit direction the row should run
    bool keepsZ;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

class FlatRow : public Layout, public ::testing::WithParamInterface<RowCase>
{
};

TEST_P(FlatRow, RunsFromTheCursorThroughTheSecondPointAtTheLetterSpacing)
{
    const RowCase& c = GetParam();
    preview(QStringLiteral("KEW"), 5.0f, 4.0f);
    QList<QVector3D> p{QVector3D(0, 0, 0), c.p1}, n{kUp, kUp};
    ASSERT_TRUE(text.layoutText(p, n));
    ASSERT_EQ(p.size(), 3 + 2);
    ASSERT_EQ(n.size(), 3 + 2);
    EXPECT_EQ(p[0], QVector3D(0, 0, 0));
    EXPECT_EQ(p[1], c.p1) << "the two samples stay in front";
    EXPECT_EQ(p[2], QVector3D(0, 0, 0)) << "the first letter stands under the cursor";
    for (int k = 0; k < 2; ++k) {
        const QVector3D gap = p[k + 3] - p[k + 2];
        EXPECT_NEAR(gap.length(), step(k), 1e-4f) << "letter " << k + 1;
        EXPECT_NEAR(QVector3D::dotProduct(gap.normalized(), c.along), 1.0f, 1e-5f);
        if (c.keepsZ)
            EXPECT_EQ(p[k + 3].z(), 0.0f);
    }
    for (const QVector3D& normal : n)
        EXPECT_EQ(normal, kUp);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FlatRow,
    ::testing::Values(RowCase{"plus x", {1, 0, 0}, {1, 0, 0}, true}, RowCase{"minus x", {-1, 0, 0}, {-1, 0, 0}, true},
                      RowCase{"plus y", {0, 1, 0}, {0, 1, 0}, true}, RowCase{"minus y", {0, -1, 0}, {0, -1, 0}, true},
                      RowCase{"diagonal", {1, 1, 0}, {0.70710678f, 0.70710678f, 0}, true},
                      // x equal: the step runs along y by the full spacing, z unchanged.
                      RowCase{"x equal rising in z", {0, 1, 1}, {0, 1, 0}, true},
                      // |c| just above 0 would multiply the step by dy/dx.
                      RowCase{"x almost equal", {1e-7f, 1, 0}, {0, 1, 0}, true}),
    CaseNames::byName);

TEST_F(Layout, NoLettersFailTheRowButNotAStrokeOfFourPoints)
{
    QList<QVector3D> p{{0, 0, 0}, {1, 0, 0}}, n{kUp, kUp};
    EXPECT_FALSE(text.layoutAtPoint(p, n));
    EXPECT_EQ(p.size(), 2);
    QList<QVector3D> q{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    QList<QVector3D> m{kUp, {0, 1, 0}, kUp, kUp};
    EXPECT_TRUE(text.layoutAlongStroke(q, m));
}

// A curved stroke: points along x, normals tilting about the y axis.
void strokeAlongX(int count, float spacing, QList<QVector3D>& p, QList<QVector3D>& n, float z = 0.0f)
{
    p.clear();
    n.clear();
    for (int i = 0; i < count; ++i) {
        p << QVector3D(i * spacing, 0, z + i * 0.01f);
        n << QVector3D(std::sin(0.1f * i), 0, std::cos(0.1f * i));
    }
}

TEST_F(Layout, CurvedStrokeNeedsAPointBeyondTheLastLetter)
{
    preview(QStringLiteral("K"), 5.0f, 4.0f);
    QList<QVector3D> p, n;
    strokeAlongX(3, 1.0f, p, n);
    const QList<QVector3D> before = p;
    EXPECT_FALSE(text.layoutText(p, n)) << "three points";
    EXPECT_EQ(p, before) << "a failed layout leaves the stroke alone";
    strokeAlongX(4, 1.0f, p, n);
    EXPECT_TRUE(text.layoutText(p, n)) << "one letter needs four points";
    EXPECT_EQ(p.size(), 3);
}

TEST_F(Layout, CurvedStrokeShorterThanTheTextFails)
{
    preview(QStringLiteral("KEKE"), 5.0f, 4.0f);
    QList<QVector3D> p, n;
    strokeAlongX(12, 0.2f * step(0), p, n);  // spans about two letters
    EXPECT_FALSE(text.layoutText(p, n));
}

TEST_F(Layout, LetterStepsOnACurvedStrokeSkipCloseAndFillWidePoints)
{
    preview(QStringLiteral("KEK"), 5.0f, 4.0f);
    const float s = step(0);
    // P[2] is never looked at; P[3] is too close, P[4] within 1.3 to 1.7
    // mean widths, P[5] far beyond: a point goes in at the spacing, keeping z.
    const QVector3D within(1.15f * s, 0, 1);
    const QVector3D far(9 * s, 0, 7);
    QList<QVector3D> p{{0, 0, 0}, {0.1f, 0, 0}, {99, 99, 99}, {0.5f * s, 0, 0.5f}, within, far};
    QList<QVector3D> n{kUp, {0, 0.1f, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    ASSERT_TRUE(text.layoutText(p, n));
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[2], QVector3D(0, 0, 0));
    EXPECT_EQ(p[3], within);
    EXPECT_EQ(n[3], QVector3D(0, 1, 0));
    // At the spacing from the letter before, measured in space, moved in x and y.
    const float spacing = float(1.3 * ((text.letterWidth(1) + text.letterWidth(2)) * 0.5f));
    EXPECT_NEAR(p[4].x(), within.x() + (far.x() - within.x()) * spacing / (far - within).length(), 1e-4f);
    EXPECT_EQ(p[4].z(), 1.0f) << "an inserted point keeps the z of the letter before";
    EXPECT_EQ(n[4], QVector3D(0, -1, 0));
}

// ---- orientation --------------------------------------------------------------

TEST_F(Layout, LettersOnATopFaceLieOnItTurnedAlongTheStroke)
{
    preview(QStringLiteral("KE"), 5.0f, 4.0f);
    QList<QVector3D> p{{0, 0, 0}, {-1, 0, 0}}, n{kUp, kUp};
    const QVector3D d = p[1] - p[0];
    ASSERT_TRUE(text.layoutText(p, n));
    text.orientLetters(n, d);
    text.moveLetters(p);
    const float beta = float(std::acos(-1.0) * 180.0 / 3.14);
    EXPECT_GT(beta, 180.0f);
    for (int k = 0; k < 2; ++k) {
        const spOrvoModelInstance& letter = text.previewLetters()[k];
        const QQuaternion q = letter->getAttitude();
        const QQuaternion expected = QQuaternion::fromAxisAndAngle(kUp, -beta);
        EXPECT_NEAR(std::abs(QQuaternion::dotProduct(q, expected)), 1.0f, 1e-5f) << "spun by minus beta";
        EXPECT_NEAR((q.rotatedVector(kUp) - kUp).length(), 0.0f, 1e-5f) << "front along the face normal";
        EXPECT_EQ(letter->getPosition(), p[k + 2]);
    }
}

TEST_F(Layout, CurvedLettersStandUpAndALevelSpotLiesFlat)
{
    preview(QStringLiteral("KEK"), 5.0f, 4.0f);
    const QVector3D side = QVector3D(1, 0, 1).normalized();
    QList<QVector3D> n{kUp, side, side, QVector3D(0, 1, 0), kUp};
    QList<QVector3D> p{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    text.orientLetters(n, p[1] - p[0]);
    const QList<spOrvoModelInstance>& letters = text.previewLetters();
    for (int k = 0; k < 3; ++k) {
        const QQuaternion q = letters[k]->getAttitude();
        EXPECT_NEAR((q.rotatedVector(kUp) - n[k + 2]).length(), 0.0f, 1e-5f) << "letter " << k << " faces its normal";
    }
    // On a side the letter's up stays as vertical as the normal allows.
    const QVector3D up = letters[1]->getAttitude().rotatedVector(QVector3D(0, 1, 0));
    EXPECT_NEAR(up.z(), 1.0f, 1e-5f);
}

}  // namespace

/*
 * Draws the scene's gadgets into an offscreen framebuffer and compares single pixels with expected
 * colours. A test sets the target size and the shared m_projection and m_view, hangs the gadget
 * under a root that carries the program, renders, and then looks up world points through the same
 * matrices. The matrices and target size must therefore stay as they were between rendering and
 * sampling. Picking tests replace the normal rendering with a visitor that draws identifying
 * colours, which are then turned back into an axis or a billboard. The last tests cover when
 * vertex buffers are refilled and freed.
 */
#include "RenderGLHelpers.h"

#include <QCoreApplication>

#include "scene/OrvoBillBoard.h"
#include "scene/OrvoBox.h"
#include "scene/OrvoDragRect.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoModelZVisitor.h"
#include "scene/OrvoNormalIndicator.h"
#include "scene/OrvoPickBillboradVistor.h"
#include "scene/OrvoPickTrackBallVistor.h"
#include "scene/OrvoPointIndicator.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"
#include "scene/OrvoProgram.h"
#include "scene/OrvoSliceLayer.h"
#include "scene/OrvoTrackBall.h"
#include "scene/OrvoViewTrayIndicator.h"
#include "scene/OrvoWorldViewTray.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QOpenGLFunctions>
#include <QThread>

#include <cmath>
#include <ostream>

namespace {

// Gadgets drawn through the real programs into framebuffers sized so that
// world coordinates land on pixel centres.
class GadgetGL : public RenderGLFixture
{
protected:
    // Looking down -z; `unit` world units per pixel, world 0 at the centre pixel.
    void usePixelTopView(int width, int height, float unit)
    {
        resizeTarget(width, height);
        // Pixel k has its centre at (k - width / 2) * unit. With width 192 and unit 1 the view
        // runs from -96.5 to 95.5, so world 0 is the centre of pixel 96 and world 5 that of pixel
        // 101. Without the half pixel, whole coordinates would fall on pixel borders and thin
        // lines could land on either side.
        const float left = -(width / 2 + 0.5f) * unit;
        const float bottom = -(height / 2 + 0.5f) * unit;
        m_projection.setToIdentity();
        // With the eye at z 500, the near and far planes keep everything from z 499 down to z
        // -500.
        m_projection.ortho(left, left + width * unit, bottom, bottom + height * unit, 1, 1000);
        m_view.setToIdentity();
        m_view.lookAt(QVector3D(0, 0, 500), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    }

    // Window pixel (y from the bottom) of a world point in the current view.
    QPoint toPixel(const QVector3D& world) const
    {
        // Both matrices must be the ones the image was drawn with. For the 192 pixel view, world x
        // 0 becomes 96.5 before floor and so pixel 96; the half pixel leaves room for rounding
        // errors.
        const QVector3D ndc = (m_projection * m_view).map(world);
        return QPoint(int(std::floor((ndc.x() + 1) * 0.5f * m_fbo->width())),
                      int(std::floor((ndc.y() + 1) * 0.5f * m_fbo->height())));
    }

    // The frame comes back in GL row order (toImage without flipping), so
    // row y of the image is window row y counted from the bottom.
    static QColor glPixel(const QImage& image, int x, int yFromBottom)
    {
        return image.pixelColor(x, yFromBottom);
    }

    // Samples the image where a world point was drawn. The point must project inside the target,
    // and the image must be in GL row order, since toPixel counts y from the bottom.
    QColor at(const QImage& image, const QVector3D& world) const
    {
        const QPoint p = toPixel(world);
        return glPixel(image, p.x(), p.y());
    }

    // Root of a flat-colour scene with depth testing, as the view's gadget subtree.
    QSharedPointer<OrvoGroup> flatRoot(const QVector4D& color, const QString& program = QStringLiteral("shader"))
    {
        auto root = QSharedPointer<OrvoGroup>::create();
        auto set = spOrvoStateSet::create();
        // The program and colour sit on the root's state set, so they apply to the gadgets below
        // unless a gadget sets its own.
        set->setAttribute(QSharedPointer<OrvoProgram>::create(loadProgram(program)));
        set->addUniform(spOrvoUniform::create(QStringLiteral("color"), color));
        set->setMode(GL_DEPTH_TEST, OrvoStateAttribute::ON);
        root->setStateSet(set);
        return root;
    }

    // RGBA of one pixel straight from the framebuffer, alpha included.
    QVector4D readRgba(int x, int yFromBottom)
    {
        // Reads what the last render left in the framebuffer, as values from 0 to 255. A QImage
        // made from a framebuffer with alpha can hold premultiplied colours, which pixelColor
        // divides by alpha again, so blended pixels would come back changed.
        m_fbo->bind();
        unsigned char rgba[4] = {};
        m_context->functions()->glReadPixels(x, yFromBottom, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        m_fbo->release();
        return QVector4D(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    // Compares each channel separately, with the tolerance included, and ignores alpha. On failure
    // the message carries both colours.
    static ::testing::AssertionResult near(const QColor& c, int r, int g, int b, int tolerance = 3)
    {
        if (std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance
            && std::abs(c.blue() - b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue()
                                             << ") is not within " << tolerance << " of rgb(" << r << ", " << g
                                             << ", " << b << ")";
    }
};

}  // namespace

// Found by argument lookup, so colour mismatches read as colours.
static void PrintTo(const QColor& c, std::ostream* out)
{
    *out << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}

// ---- build tray -----------------------------------------------------------------

TEST_F(GadgetGL, TrayFromAboveShowsFloorGreyBetweenGridAndBorderLines)
{
    // One world unit per pixel makes the target exactly as large as the 192 x 120 tray. The root's
    // magenta is none of the expected greys, so a part of the tray that failed to set its own
    // colour would stand out.
    usePixelTopView(192, 120, 1.0f);
    auto root = flatRoot(QVector4D(1, 0, 1, 1));
    auto tray = QSharedPointer<OrvoWorldViewTray>::create();
    // The margins put the printable border at x = 96 - 6 = 90 and y = 60 - 10 = 50, with grid
    // lines every 10 units. The setters only take in values; rebuild has to follow them.
    tray->setSize(QVector3D(192, 120, 200)).setMarginX(6).setMarginY(10).setGridSpacing(10);
    tray->rebuild();
    root->addChild(tray);
    const QImage image = render(*root);

    // Both floor points lie 5 units from the nearest grid lines, halfway between them.
    EXPECT_TRUE(near(at(image, {5, 5, 0}), 109, 109, 109, 1)) << "floor between the lines";
    EXPECT_TRUE(near(at(image, {-35, -25, 0}), 109, 109, 109, 1));
    EXPECT_TRUE(near(at(image, {10, 5, 0}), 153, 153, 153, 1)) << "vertical grid line";
    EXPECT_TRUE(near(at(image, {25, -20, 0}), 153, 153, 153, 1)) << "horizontal grid line";
    EXPECT_TRUE(near(at(image, {90, 5, 0}), 184, 184, 184, 1)) << "printable border";
    EXPECT_TRUE(near(at(image, {0, 25, 0}), 184, 184, 184, 1)) << "centre cross";
    EXPECT_TRUE(near(at(image, {93, 5, 0}), 109, 109, 109, 1)) << "margin outside the border has no grid";
    EXPECT_TRUE(near(at(image, {35, 25, 0}), 109, 109, 109, 1)) << "centre frame hidden by default";
    // The flag takes effect at the next render, without a rebuild. The point (35, 25) lies between
    // grid lines, so only the centre frame can brighten it.
    tray->centreFrameVisible = true;
    const QImage framed = render(*root);
    EXPECT_TRUE(near(at(framed, {35, 25, 0}), 184, 184, 184, 1));
}

TEST_F(GadgetGL, PlusXWallBlendsOnlyWhenTheBoundCrossesIt)
{
    resizeTarget(64, 64);
    m_projection.setToIdentity();
    m_projection.ortho(-100, 100, -100, 100, 1, 1000);
    m_view.setToIdentity();
    // Looks along -x at the wall from outside the tray, with z up and (0, 100) in y and z at the
    // centre of the view.
    m_view.lookAt(QVector3D(400, 0, 100), QVector3D(0, 0, 100), QVector3D(0, 0, 1));
    auto root = flatRoot(QVector4D(1, 0, 1, 1));
    auto tray = QSharedPointer<OrvoWorldViewTray>::create();
    tray->setSize(QVector3D(192, 120, 200)).setMarginX(6).setMarginY(10).setGridSpacing(10);
    tray->rebuild();
    root->addChild(tray);

    // The tray's half width is 192 / 2 = 96. A bound that just reaches 96 leaves the wall off, 97
    // crosses it, and the last case shows that the wall goes away again once the bound shrinks.
    const struct
    {
        float xMax;
        bool lit;
    } cases[] = {{96.0f, false}, {97.0f, true}, {50.0f, false}};
    for (const auto& c : cases) {
        tray->setSceneBound(OrvoBoundingBox(0, -10, 0, c.xMax, 10, 10));
        render(*root);
        // Straight from the framebuffer: the blend leaves alpha below 1.
        const QPoint p = toPixel({96, 0, 100});
        const QVector4D rgba = readRgba(p.x(), p.y());
        const QColor wall(int(rgba.x()), int(rgba.y()), int(rgba.z()));
        // The lit colour matches grey 184 at opacity 0.4 over the background (0, 0, 128): 184 x
        // 0.4 is about 73.6 for red and green, and adding 128 x 0.6 = 76.8 gives about 150 for
        // blue.
        if (c.lit)
            EXPECT_TRUE(near(wall, 73, 73, 150, 2)) << "x max " << c.xMax;
        else
            EXPECT_TRUE(isBackground(wall)) << "x max " << c.xMax;
    }
}

// ---- trackball ------------------------------------------------------------------

class TrackBallGL : public GadgetGL
{
protected:
    void SetUp() override
    {
        GadgetGL::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the code
        // below would go on to use a target and context that may not have been set up.
        if (IsSkipped())
            return;
        resizeTarget(160, 160);
        m_projection.setToIdentity();
        // 80 world units over 160 pixels make half a unit per pixel, so the ball's radius of 25
        // covers 50 pixels.
        m_projection.ortho(-40, 40, -40, 40, 1, 1000);
        m_view.setToIdentity();
        // The view along the (1, 1, 1) diagonal treats the three axes alike, so the near half of
        // each ring passes in front of the sphere.
        m_view.lookAt(QVector3D(100, 100, 100) + kCentre, kCentre, QVector3D(0, 0, 1));
        holder = QSharedPointer<OrvoPositionAttitudeTransfrom>::create();
        holder->setPosition(kCentre);
        ball = QSharedPointer<OrvoTrackBall>::create();
        ball->setSegments(100).setRadius(25.0f);
        ball->rebuild();
        // Both flags are needed for picking; a test below switches each one off in turn.
        ball->setVisible(true);
        ball->setHasSelection(true);
        holder->addChild(ball);
        pickProgram = loadProgram(QStringLiteral("shaderPicked"));
    }

    // Draws the ball through the picking visitor instead of render, so it has to bind, size and
    // clear the target itself. The grey 26 it clears to stands for a miss and differs from the
    // sphere's black. The holder is added to a temporary root and outlives it through the
    // fixture's own pointer.
    QImage pick()
    {
        QOpenGLFunctions* f = m_context->functions();
        m_fbo->bind();
        f->glViewport(0, 0, m_fbo->width(), m_fbo->height());
        f->glClearColor(26 / 255.0f, 26 / 255.0f, 26 / 255.0f, 1.0f);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // The program is bound before the traversal, because uniforms are set on, and drawing
        // uses, the program that is current.
        pickProgram->bind();
        OrvoPickTrackBallVistor visitor;
        visitor.setProgram(pickProgram.data());
        visitor.setProjection(m_projection);
        visitor.setViewMatrix(m_view);
        OrvoGroup root;
        root.addChild(holder);
        root.accept(visitor);
        pickProgram->release();
        f->glFinish();
        // The image is left unflipped, as the row order that at() expects.
        const QImage image = m_fbo->toImage(false);
        m_fbo->release();
        return image;
    }

    // Takes a point relative to the ball's centre and gives 0, 1 or 2 for a ring, or 3 where there
    // is none.
    int axisAt(const QImage& image, const QVector3D& local) const
    {
        return OrvoPickTrackBallVistor::axisForColor(at(image, local + kCentre));
    }

    // A point of ring `axis`'s centre line, 45 degrees between the other two axes.
    static QVector3D ringPoint(int axis, float sign)
    {
        // For axis 2 and sign 1 this gives about (18.7, 18.7, 0). Seen along the diagonal, that
        // point is 15.3 units off the centre and 21.6 towards the eye, while the sphere's surface
        // there reaches only 19.8, so the ring is in front. With sign -1 the same distances put it
        // behind the sphere.
        QVector3D p(1, 1, 1);
        p[axis] = 0;
        return p.normalized() * 26.5f * sign;
    }

    // The centre is away from the origin, so a traversal that dropped the holder's position would
    // draw the ball in the wrong place.
    const QVector3D kCentre{4, -3, 2};
    QSharedPointer<OrvoPositionAttitudeTransfrom> holder;
    QSharedPointer<OrvoTrackBall> ball;
    QSharedPointer<QOpenGLShaderProgram> pickProgram;
};

TEST_F(TrackBallGL, PickFindsEachRingWhereItShowsAndNoneOnOrBehindTheSphere)
{
    const QImage image = pick();
    // The sphere is drawn in the picking pass too, in black. It belongs to no axis, but it hides
    // the far halves of the rings, which therefore cannot be picked through it.
    EXPECT_EQ(axisAt(image, {0, 0, 0}), 3) << "the sphere's centre is black";
    EXPECT_EQ(at(image, kCentre + QVector3D(0, 0, 0)), QColor(0, 0, 0));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(axisAt(image, ringPoint(axis, 1)), axis) << "near half of ring " << axis;
        EXPECT_EQ(axisAt(image, ringPoint(axis, -1)), 3) << "ring " << axis << " behind the sphere";
    }
    // Seen along the diagonal, this point is about 29.4 units from the centre, outside the sphere
    // and the rings.
    EXPECT_EQ(at(image, kCentre + QVector3D(0, 0, -36)), QColor(26, 26, 26)) << "background stays";
}

TEST_F(TrackBallGL, NoSelectionOrHiddenPicksNothing)
{
    // The first step has visibility without a selection, the second a selection without
    // visibility. Either one missing is enough to leave the target at its clear colour.
    for (int step = 0; step < 2; ++step) {
        ball->setHasSelection(step != 0);
        ball->setVisible(step == 0);
        const QImage image = pick();
        EXPECT_EQ(axisAt(image, {0, 0, 0}), 3);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(at(image, kCentre + ringPoint(axis, 1)), QColor(26, 26, 26)) << axis;
    }
}

TEST_F(TrackBallGL, DisplayLeavesTheGreyOutlineBandOutsideTheSphere)
{
    auto root = flatRoot(QVector4D(1, 0, 1, 1));
    root->addChild(holder);
    const QImage image = render(*root);
    // Between two rings' widest points, just outside the silhouette.
    const QVector3D between = QVector3D(1, 1, -2).normalized();
    // The direction (1, 1, -2) is at right angles to the view diagonal, as 1 + 1 - 2 = 0, so
    // distances along it show at full length. 25.6 is therefore just outside the radius of 25.
    EXPECT_TRUE(near(at(image, kCentre + between * 25.6f), 102, 102, 102, 3)) << "sphere outline band";
    EXPECT_TRUE(isBackground(at(image, kCentre + between * 29.0f))) << "outside the band";
    EXPECT_TRUE(near(at(image, kCentre + ringPoint(2, 1)), 255, 0, 0, 3)) << "Z ring red before any hover";
    EXPECT_TRUE(near(at(image, kCentre + ringPoint(0, 1)), 255, 255, 255, 3));

    // Only the active ring shows, with no sphere.
    ball->setActiveAxis(1);
    const QImage active = render(*root);
    EXPECT_TRUE(near(at(active, kCentre + ringPoint(1, 1)), 255, 255, 255, 3));
    EXPECT_TRUE(isBackground(at(active, kCentre + ringPoint(0, 1))));
    EXPECT_TRUE(isBackground(at(active, kCentre + between * 10.0f))) << "no sphere";
}

// ---- box, rubber band, arrow, marker --------------------------------------------

TEST_F(GadgetGL, SelectionBoxDrawsItsEdgesOnlyWhenVisibleAndFilled)
{
    // At 0.25 units per pixel the edge x = -5 falls on the centre of pixel 40 - 20 = 20, which
    // matters for thin lines.
    usePixelTopView(80, 80, 0.25f);
    auto root = flatRoot(QVector4D(1, 1, 0, 1));
    auto box = QSharedPointer<OrvoBox>::create();
    box->setMin(QVector3D(-5, -4, 0)).setMax(QVector3D(5, 4, 2));
    box->rebuild();
    root->addChild(box);
    // The box has been built but never made visible, so it must not draw.
    EXPECT_TRUE(isBackground(at(render(*root), {-5, 0, 0}))) << "hidden";
    box->setVisible(true);
    QImage image = render(*root);
    EXPECT_TRUE(near(at(image, {-5, 0, 0}), 255, 255, 0, 1));
    EXPECT_TRUE(near(at(image, {2, 4, 0}), 255, 255, 0, 1));
    EXPECT_TRUE(isBackground(at(image, {0, 0, 0}))) << "a wire box";
    // New corners reach the buffer only through rebuild. The old edge must vanish as well as the
    // new one appear, which rules out drawing from the earlier contents.
    box->setMin(QVector3D(-2, -2, 0)).setMax(QVector3D(2, 2, 1));
    box->rebuild();
    image = render(*root);
    EXPECT_TRUE(isBackground(at(image, {-5, 0, 0}))) << "the new corners are uploaded";
    EXPECT_TRUE(near(at(image, {-2, 0, 0}), 255, 255, 0, 1));
    // The reset alone empties the box; no rebuild follows it.
    box->reset();
    EXPECT_TRUE(isBackground(at(render(*root), {-2, 0, 0})));
}

TEST_F(GadgetGL, RubberBandFillsTheWindowRectangleAndGrowsItsBuffer)
{
    resizeTarget(64, 64);
    m_view.setToIdentity();  // the band is unprojected with an identity model-view
    auto root = flatRoot(QVector4D(0, 1, 0, 1));
    auto rect = QSharedPointer<OrvoDragRect>::create();
    // The projection and viewport must be those of the target, since the band turns window pixels
    // back into positions with them.
    rect->setStart(QPoint(10, 10)).setEnd(QPoint(30, 20)).setProjection(m_projection).setViewport(QRect(0, 0, 64, 64));
    rect->update();
    rect->setVisible(true);
    root->addChild(rect);
    QImage image = render(*root);
    // The band's y is counted from the bottom here. Counted from the top, rows 10 to 20 would lie
    // near row 49 of the 64 and miss this pixel.
    EXPECT_TRUE(near(glPixel(image, 20, 15), 0, 255, 0, 1));
    EXPECT_TRUE(isBackground(glPixel(image, 40, 40)));
    // The pixel (40, 40), background a moment ago, is now inside the band. The new end needs
    // update before it shows.
    rect->setEnd(QPoint(50, 50));
    rect->update();
    image = render(*root);
    EXPECT_TRUE(near(glPixel(image, 40, 40), 0, 255, 0, 1)) << "rewritten in place";
    rect->setVisible(false);
    EXPECT_TRUE(isBackground(glPixel(render(*root), 20, 15)));
}

TEST_F(GadgetGL, ArrowAndMarkerStandOnTheirPoint)
{
    useSideView();  // z up, x and z from -10..10 around z = 5
    auto root = flatRoot(QVector4D(1, 0, 0, 1));
    auto arrowHolder = QSharedPointer<OrvoPositionAttitudeTransfrom>::create();
    arrowHolder->setPosition(QVector3D(-5, 0, 0));
    // The scale of 10 shows the shapes' own proportions: the arrow is about 1 unit tall and ends
    // near z 10, and the marker spans 0.3 to 0.9 and so floats from z 3 to z 9.
    arrowHolder->setScale(QVector3D(10, 10, 10));
    auto arrow = QSharedPointer<OrvoNormalIndicator>::create();
    arrow->setVisible(true);
    arrowHolder->addChild(arrow);
    auto markerHolder = QSharedPointer<OrvoPositionAttitudeTransfrom>::create();
    markerHolder->setPosition(QVector3D(5, 0, 0));
    markerHolder->setScale(QVector3D(10, 10, 10));
    auto marker = QSharedPointer<OrvoPointIndicator>::create();
    markerHolder->addChild(marker);
    root->addChild(arrowHolder);
    root->addChild(markerHolder);

    QImage image = render(*root);
    EXPECT_TRUE(isRed(at(image, {-5, 0, 1}))) << "shaft";
    EXPECT_TRUE(isRed(at(image, {-5, 0, 9.3f}))) << "head below the tip";
    EXPECT_TRUE(isBackground(at(image, {-5, 0, 10.5f}))) << "above the tip";
    // Two units to the side is still background, so the shaft is thinner than that.
    EXPECT_TRUE(isBackground(at(image, {-3, 0, 1}))) << "beside the shaft";
    EXPECT_TRUE(isBackground(at(image, {5, 0, 6}))) << "marker hidden";
    marker->setVisible(true);
    image = render(*root);
    EXPECT_TRUE(isRed(at(image, {5, 0, 6})));
    EXPECT_TRUE(isBackground(at(image, {5, 0, 1.5f}))) << "the marker floats from z 3";
    EXPECT_TRUE(isBackground(at(image, {5, 0, 9.8f}))) << "up to z 9";
}

// ---- billboards -------------------------------------------------------------------

TEST_F(GadgetGL, BillboardShowsAtItsFacingPlaceAndPicksById)
{
    usePixelTopView(64, 64, 0.25f);
    auto root = flatRoot(QVector4D(0, 0, 0, 1), QStringLiteral("shaderTexture"));
    QImage red(8, 8, QImage::Format_RGBA8888);
    red.fill(Qt::red);
    auto board = QSharedPointer<OrvoBillBoard>::create();
    board->setImage(red);
    board->buildStateSet();
    board->setPosition(QVector3D(2, 3, 0));
    // The unscaled half-size is 5, and 5 x 0.2 = 1. The board thus covers 1 to 3 in x and 2 to 4
    // in y, which puts (2.8, 2.2) inside and (3.4, 3) outside.
    board->setScale(0.2f);  // half-size 1
    board->setActive(true);
    auto idle = QSharedPointer<OrvoBillBoard>::create();
    idle->setImage(red);
    idle->buildStateSet();
    idle->setPosition(QVector3D(-4, -4, 0));
    idle->setScale(0.2f);
    // The two boards are opposites at first: this one is shown but inactive, the other active but
    // not shown. Neither may draw, so both flags are required.
    idle->setShown(true);  // but not active
    root->addChild(board);
    root->addChild(idle);

    EXPECT_TRUE(isBackground(at(render(*root), {2, 3, 0}))) << "not shown yet";
    board->setShown(true);
    const QImage image = render(*root);
    EXPECT_TRUE(isRed(at(image, {2, 3, 0})));
    EXPECT_TRUE(isRed(at(image, {2.8f, 2.2f, 0})));
    EXPECT_TRUE(isBackground(at(image, {3.4f, 3, 0})));
    EXPECT_TRUE(isBackground(at(image, {-4, -4, 0}))) << "inactive";

    auto pickProgram = loadProgram(QStringLiteral("shaderPicked"));
    QOpenGLFunctions* f = m_context->functions();
    m_fbo->bind();
    // The clear colour must not be black, because black is the id of the first billboard and empty
    // pixels would then read as a hit.
    f->glClearColor(26 / 255.0f, 26 / 255.0f, 26 / 255.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pickProgram->bind();
    // The visitor must outlive the traversal, since billboardForColor is asked afterwards which
    // board a colour belongs to.
    OrvoPickBillboradVistor visitor;
    visitor.setProgram(pickProgram.data());
    visitor.setProjection(m_projection);
    visitor.setViewMatrix(m_view);
    root->accept(visitor);
    pickProgram->release();
    const QImage picked = m_fbo->toImage(false);
    m_fbo->release();
    EXPECT_EQ(at(picked, {2, 3, 0}), QColor(0, 0, 0)) << "the first billboard has id 0";
    EXPECT_EQ(visitor.billboardForColor(at(picked, {2, 3, 0})), board.data());
    EXPECT_EQ(visitor.billboardForColor(at(picked, {-6, 6, 0})), nullptr) << "background";
    EXPECT_EQ(at(picked, {-4, -4, 0}), QColor(26, 26, 26)) << "an inactive billboard is absent";
}

TEST_F(GadgetGL, BillboardKeepsItsFirstSquareAfterResizing)
{
    usePixelTopView(64, 64, 0.25f);
    auto root = flatRoot(QVector4D(0, 0, 0, 1), QStringLiteral("shaderTexture"));
    QImage red(8, 8, QImage::Format_RGBA8888);
    red.fill(Qt::red);
    auto board = QSharedPointer<OrvoBillBoard>::create();
    board->setImage(red);
    board->buildStateSet();
    board->setScale(0.2f);
    board->setShown(true);
    board->setActive(true);
    root->addChild(board);
    // The first render fixes the square, and the later setSize must not change it. The point at x
    // = 2 is outside the half-size of 1.
    render(*root);
    board->setSize(20.0f);
    const QImage image = render(*root);
    EXPECT_TRUE(isRed(at(image, {0.5f, 0.5f, 0})));
    EXPECT_TRUE(isBackground(at(image, {2, 0, 0}))) << "still half-size 1";
}

// ---- slice layers ------------------------------------------------------------------

TEST_F(GadgetGL, ImageLayerTurnsGreyIntoOpacityAndBlackIntoHoles)
{
    usePixelTopView(60, 60, 0.5f);
    auto root = flatRoot(QVector4D(0, 0, 0, 1), QStringLiteral("shaderSliceLayer"));
    auto layer = QSharedPointer<OrvoSliceLayer>::create();
    layer->setMode(OrvoSliceLayer::LayerImage);
    layer->setColor(QVector4D(1, 0.5f, 0, 1));
    // The rectangle is 18 units wide and the image 3 pixels, so each pixel covers 6 units. Their
    // centres lie at x = -6, 0 and 6, where the test samples, away from the borders between them.
    layer->setVertices(QSharedPointer<OrvoSliceLayer::VertexList>::create(OrvoSliceLayer::VertexList{
        {-9, -9, 0}, {9, -9, 0}, {9, 9, 0}, {9, 9, 0}, {-9, 9, 0}, {-9, -9, 0}}));
    layer->setIndices(QSharedPointer<OrvoSliceLayer::IndexList>::create(OrvoSliceLayer::IndexList{0, 1, 2, 3, 4, 5}));
    QImage exposure(3, 1, QImage::Format_RGBA8888);
    for (int x = 0; x < 3; ++x) {
        const int grey = x == 0 ? 0 : x == 1 ? 128 : 255;
        exposure.setPixelColor(x, 0, QColor(grey, grey, grey));
    }
    layer->setImage(exposure);
    root->addChild(layer);
    render(*root);

    const QPoint hole = toPixel({-6, 0, 0}), grey = toPixel({0, 0, 0}), white = toPixel({6, 0, 0});
    // The discarded pixel keeps the clear colour, alpha included.
    EXPECT_EQ(readRgba(hole.x(), hole.y()), QVector4D(0, 0, 128, 255)) << "discarded";
    const QVector4D half = readRgba(grey.x(), grey.y());
    EXPECT_EQ(half.x(), 255);
    EXPECT_NEAR(half.y(), 128, 1);
    // 128 / 255 x 0.8 x 255 is about 102. Full white does not follow the same factor, which would
    // give 204, but gets 0.95, or about 242.
    EXPECT_NEAR(half.w(), 102, 1) << "128/255 x 0.8";
    const QVector4D full = readRgba(white.x(), white.y());
    EXPECT_NEAR(full.w(), 242, 1) << "0.95";

    EXPECT_FALSE(layer->isDirty());
    // In colour mode the image no longer matters: the spot that was a hole is now filled with the
    // layer's colour at full alpha.
    layer->setMode(OrvoSliceLayer::LayerColor);
    render(*root);
    EXPECT_FALSE(layer->isDirty()) << "a mode switch needs no rebuild";
    EXPECT_EQ(readRgba(hole.x(), hole.y()), QVector4D(255, 128, 0, 255)) << "the flat colour";
}

TEST_F(GadgetGL, ColourLayerDrawsManyVerticesAndRefusesBadIndices)
{
    usePixelTopView(60, 60, 0.5f);
    auto root = flatRoot(QVector4D(0, 0, 0, 1), QStringLiteral("shaderSliceLayer"));
    auto layer = QSharedPointer<OrvoSliceLayer>::create();
    layer->setMode(OrvoSliceLayer::LayerColor);
    layer->setColor(QVector4D(0, 1, 0, 1));
    // A fan of 40 triangles: far more vertices than the six texture coordinates.
    auto vertices = QSharedPointer<OrvoSliceLayer::VertexList>::create();
    auto indices = QSharedPointer<OrvoSliceLayer::IndexList>::create();
    vertices->append(QVector3D(0, 0, 0));
    // Vertex 0 is the centre and vertices 1 to 41 run round the rim, the last one repeating the
    // first. Step k adds the triangle 0, k, k + 1 after its outer vertex exists, so 40 steps give
    // 120 indices.
    for (int k = 0; k <= 40; ++k) {
        const float a = float(k) / 40 * 6.2831853f;
        vertices->append(QVector3D(8 * std::cos(a), 8 * std::sin(a), 0));
        if (k > 0)
            *indices << 0 << uint(k) << uint(k + 1);
    }
    layer->setVertices(vertices);
    layer->setIndices(indices);
    root->addChild(layer);
    EXPECT_TRUE(near(at(render(*root), {3, -3, 0}), 0, 255, 0, 1));
    EXPECT_EQ(layer->drawnIndexCount(), 120);

    // Each of these lists follows a layer that once drew properly. The index count must fall to 0
    // and the pixel to background, so old geometry may not linger. Index 99 is past the 42
    // vertices.
    const struct
    {
        const char* name;
        QSharedPointer<OrvoSliceLayer::IndexList> indices;
    } bad[] = {
        {"past the vertices", QSharedPointer<OrvoSliceLayer::IndexList>::create(OrvoSliceLayer::IndexList{0, 1, 99})},
        {"missing", nullptr},
        {"not whole triangles", QSharedPointer<OrvoSliceLayer::IndexList>::create(OrvoSliceLayer::IndexList{0, 1})},
    };
    for (const auto& c : bad) {
        layer->setIndices(c.indices);
        const QImage image = render(*root);
        EXPECT_TRUE(isBackground(at(image, {3, -3, 0}))) << c.name;
        EXPECT_EQ(layer->drawnIndexCount(), 0) << c.name;
    }
    layer->setVertices(QSharedPointer<OrvoSliceLayer::VertexList>::create());
    layer->setIndices(indices);
    render(*root);
    EXPECT_TRUE(layer->isDirty()) << "no vertices: nothing built, still dirty";
    // The vertices are good again, but a hidden layer is not built, so it stays dirty until a
    // render after it becomes visible.
    layer->setVisible(false);
    layer->setVertices(vertices);
    render(*root);
    EXPECT_TRUE(layer->isDirty()) << "an invisible layer is skipped";
    layer->setVisible(true);
    EXPECT_TRUE(near(at(render(*root), {3, -3, 0}), 0, 255, 0, 1));
}

TEST_F(GadgetGL, ImageLayerShowsTheImageUprightOnTheRectangle)
{
    usePixelTopView(60, 60, 0.5f);
    auto root = flatRoot(QVector4D(0, 0, 0, 1), QStringLiteral("shaderSliceLayer"));
    auto layer = QSharedPointer<OrvoSliceLayer>::create();
    layer->setMode(OrvoSliceLayer::LayerImage);
    layer->setColor(QVector4D(1, 1, 1, 1));
    layer->setVertices(QSharedPointer<OrvoSliceLayer::VertexList>::create(OrvoSliceLayer::VertexList{
        {-9, -9, 0}, {9, -9, 0}, {9, 9, 0}, {9, 9, 0}, {-9, 9, 0}, {-9, -9, 0}}));
    layer->setIndices(QSharedPointer<OrvoSliceLayer::IndexList>::create(OrvoSliceLayer::IndexList{0, 1, 2, 3, 4, 5}));
    // Top row lit, bottom row black, in image (top-down) order.
    QImage exposure(2, 2, QImage::Format_Grayscale8);
    // Image row 0 is the top, while a GL texture's row 0 is at the bottom, so an image uploaded
    // without allowing for this would swap the lit and black halves.
    exposure.fill(0);
    exposure.setPixelColor(0, 0, Qt::white);
    exposure.setPixelColor(1, 0, Qt::white);
    layer->setImage(exposure);
    root->addChild(layer);
    render(*root);
    // Each image row covers 9 units of the rectangle, so y = 5 falls in the upper row and y = -5
    // in the lower one. Both columns are alike, so x = 0 is no special case.
    const QPoint top = toPixel({0, 5, 0}), bottom = toPixel({0, -5, 0});
    EXPECT_NEAR(readRgba(top.x(), top.y()).w(), 242, 1) << "the image's top row at the top";
    EXPECT_EQ(readRgba(bottom.x(), bottom.y()), QVector4D(0, 0, 128, 255)) << "its black bottom row is a hole";
}

// ---- tray labels ---------------------------------------------------------------------

TEST_F(GadgetGL, LabelsDrawWhereFrontAndXLieAndVanishAtScaleZero)
{
    // The tray ends at x = 96 and y = 60. At 3 units per pixel the view reaches about 150 each way
    // and leaves room for labels beyond those edges.
    usePixelTopView(100, 100, 3.0f);
    auto root = flatRoot(QVector4D(0, 0, 0, 1), QStringLiteral("shaderTexture"));
    auto labels = QSharedPointer<OrvoViewTrayIndicator>::create();
    labels->setSize(QVector3D(192, 120, 200)).setLabelScale(500.0f);
    labels->rebuild();
    labels->setVisible(true);
    root->addChild(labels);
    QImage image = render(*root);
    EXPECT_FALSE(isBackground(at(image, {0, 68, 0}))) << "FRONT beyond the +Y edge";
    EXPECT_FALSE(isBackground(at(image, {100, 0, 0}))) << "X arrow beyond the +X edge";
    EXPECT_TRUE(isBackground(at(image, {0, 0, 0})));

    // The scale is only picked up by rebuild. At zero the labels have no area left and nothing is
    // drawn.
    labels->setLabelScale(0.0f);
    labels->rebuild();
    image = render(*root);
    EXPECT_TRUE(isBackground(at(image, {0, 68, 0})));
    EXPECT_TRUE(isBackground(at(image, {100, 0, 0})));

    // A program without "a_texcoord" still draws the triangles.
    auto flat = flatRoot(QVector4D(1, 0, 0, 1));
    labels->setLabelScale(500.0f);
    labels->rebuild();
    flat->addChild(labels);
    image = render(*flat);
    EXPECT_TRUE(isRed(at(image, {0, 68, 0})));
}

// ---- buffers follow vertex edits ---------------------------------------------------

TEST_F(GadgetGL, ModelZVisitorMarksDrawnBuffersForRefill)
{
    auto root = QSharedPointer<OrvoGroup>::create();
    root->setStateSet(litState());
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    auto mesh = spOrvoModelData::create();
    auto box = makeBoxDrawable(QVector3D(0, 0, 5), QVector3D(2, 2, 2));
    // The mesh gets lists of its own, copied from the box, so moving its vertices does not alter
    // the box drawable.
    mesh->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(*box->vertexArray()));
    mesh->setNormalArray(QSharedPointer<OrvoModelData::NormalList>::create(*box->normalArray()));
    mesh->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(*box->indexArray()));
    instance->addChild(mesh);
    root->addChild(instance);
    // A first render builds the buffers; without it, finding them unbuilt later would prove
    // nothing.
    render(*root);
    ASSERT_TRUE(mesh->areBuffersBuilt());
    OrvoModelZVisitor visitor;
    // The visitor works from the box as it stands before the move, so the bounds have to be
    // brought up to date first.
    mesh->updateBoundingBox();
    visitor.box = mesh->getBoundingBox();
    // A worker moves the vertices of a drawn mesh; the next draw refills the
    // buffers and the bounds go stale on the GUI thread.
    std::unique_ptr<QThread> worker(QThread::create([&] { instance->accept(visitor); }));
    worker->start();
    // The lambda holds references to locals of this test, and the mesh is read again below, so the
    // worker must have finished first.
    worker->wait();
    EXPECT_FALSE(mesh->areBuffersBuilt());
    // Lets the GUI thread handle what the worker posted to it. Only then are the instance's bounds
    // recomputed: the cube first spans z 3 to 7 and must now start at 0.
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(instance->getBound().zMin(), 0.0f);
}

// ---- GL lifetime -------------------------------------------------------------------

TEST_F(GadgetGL, GadgetBufferIsFreedInItsOwnContextEvenWhenNoneIsCurrent)
{
    QOpenGLFunctions* f = m_context->functions();
    // Held by pointer so that the test can choose the moment of destruction.
    auto buffer = std::make_unique<detail::OrvoGadgetBuffer>();
    const float points[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(buffer->allocate(points, sizeof points));
    const GLuint id = buffer->bufferId();
    EXPECT_TRUE(f->glIsBuffer(id));
    // Writing 8 bytes into the 24 byte buffer leaves byteSize at 24, and the full write after it
    // still fits. Neither may replace the buffer, so the id stays the same.
    EXPECT_TRUE(buffer->write(points, 2 * sizeof(float))) << "fits: rewritten in place";
    EXPECT_EQ(buffer->byteSize(), int(sizeof points));
    EXPECT_TRUE(buffer->write(points, sizeof points));
    EXPECT_EQ(buffer->bufferId(), id);

    // With no context current, the destructor has to make the buffer's own context current to
    // delete it, and then release it again.
    m_context->doneCurrent();
    buffer.reset();  // a drawable dying outside a paint
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr) << "no context left current behind";
    // The context is needed again to ask about the id. It was a live buffer before, so a false
    // answer now means that it was deleted.
    ASSERT_TRUE(m_context->makeCurrent(m_surface.get()));
    EXPECT_FALSE(f->glIsBuffer(id));

    detail::OrvoGadgetBuffer unused;
    m_context->doneCurrent();
    EXPECT_FALSE(unused.allocate(points, sizeof points)) << "no context, no buffer";
    // Made current again so that the rest of the test's clean-up runs with a context.
    ASSERT_TRUE(m_context->makeCurrent(m_surface.get()));
}

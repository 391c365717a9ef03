// Clip node and outline drawn into an offscreen framebuffer.
#include "RenderGLHelpers.h"

#include "scene/OrvoClipNode.h"
#include "scene/OrvoOutline.h"

class ClipOutlineGLTest : public RenderGLFixture
{
protected:
    // Lit cube centred at (0, 0, 5), half-size 2, under a clip node.
    spOrvoGroup clippedCube(const QVector4D& plane)
    {
        auto root = spOrvoGroup::create();
        root->setStateSet(litState());
        root->getStateSet()->addUniform(spOrvoUniform::create(QStringLiteral("u_clipPlane"), QVector4D()));
        m_clip = spOrvoClipNode::create();
        m_clip->setClipPlane(plane);
        m_clip->addChild(makeBoxDrawable(QVector3D(0, 0, 5), QVector3D(2, 2, 2)));
        root->addChild(m_clip);
        return root;
    }

    spOrvoClipNode m_clip;
};

TEST_F(ClipOutlineGLTest, ZeroPlaneDrawsTheWholeCube)
{
    const auto root = clippedCube(QVector4D(0, 0, 0, 0));
    const QImage image = render(*root);
    EXPECT_TRUE(isRed(pixel(image, 28, 32)));
    EXPECT_TRUE(isRed(pixel(image, 36, 32)));
}

TEST_F(ClipOutlineGLTest, PlaneCutsTheCubeAndFollowsChanges)
{
    // -x >= 0 keeps the left half.
    const auto root = clippedCube(QVector4D(-1, 0, 0, 0));
    QImage image = render(*root);
    EXPECT_TRUE(isRed(pixel(image, 28, 32)));
    EXPECT_FALSE(isRed(pixel(image, 36, 32)));

    m_clip->setClipPlane(QVector4D(1, 0, 0, 0));
    image = render(*root);
    EXPECT_FALSE(isRed(pixel(image, 28, 32)));
    EXPECT_TRUE(isRed(pixel(image, 36, 32)));
}

TEST_F(ClipOutlineGLTest, PlaneHoldsOnlyBelowTheClipNode)
{
    // A second cube beside the clip node, in its cut-away half-space.
    const auto root = clippedCube(QVector4D(0, 0, -1, 5));
    root->addChild(makeBoxDrawable(QVector3D(6, 0, 5), QVector3D(2, 2, 2)));
    const QImage image = render(*root);
    // The clipped cube lost its top half, so its centre shows the unlit
    // green back of its floor (ambient only).
    const QColor clipped = pixel(image, 32, 32);
    EXPECT_GT(clipped.green(), 30);
    EXPECT_LT(clipped.red(), 10);
    EXPECT_TRUE(isRed(pixel(image, 51, 32)));
}

TEST_F(ClipOutlineGLTest, OutlineLeavesARingAroundItsChildren)
{
    auto root = spOrvoGroup::create();
    root->setStateSet(flatState(QVector4D(1, 0, 0, 1)));
    auto outline = spOrvoOutline::create();
    outline->setWidth(4.0f);
    outline->setColor(QVector4D(1, 1, 1, 1));
    // Half-size 3: the square covers pixels 22.4 to 41.6 on both axes.
    outline->addChild(makeSquareDrawable(3.0f, 5.0f));
    root->addChild(outline);

    const QImage image = render(*root);
    EXPECT_TRUE(isRed(pixel(image, 32, 32)));
    EXPECT_TRUE(isRed(pixel(image, 23, 32)));
    const QColor ring = pixel(image, 21, 32);
    EXPECT_EQ(ring, QColor(Qt::white)) << ring.name().toStdString();
    EXPECT_EQ(pixel(image, 32, 42), QColor(Qt::white));
    EXPECT_TRUE(isBackground(pixel(image, 17, 32)));
    EXPECT_TRUE(isBackground(pixel(image, 5, 5)));
}

TEST_F(ClipOutlineGLTest, DisabledOutlineDrawsItsChildrenOnce)
{
    auto root = spOrvoGroup::create();
    root->setStateSet(flatState(QVector4D(1, 0, 0, 1)));
    auto outline = spOrvoOutline::create();
    outline->setEnabled(false);
    outline->addChild(makeSquareDrawable(3.0f, 5.0f));
    root->addChild(outline);
    const QImage image = render(*root);
    EXPECT_TRUE(isRed(pixel(image, 32, 32)));
    EXPECT_TRUE(isBackground(pixel(image, 21, 32)));
}

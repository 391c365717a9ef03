// The scene root's per-frame state drawn in a real context.
#include "RenderGLHelpers.h"

#include "scene/OrvoDrawable.h"
#include "scene/OrvoSceneNode.h"
#include "scene/OrvoSupportBody.h"

#include <QOpenGLFunctions>

namespace {

// Counts its draws and remembers a vec4/vec3 uniform of the program in effect.
class UniformProbe : public OrvoDrawable, protected QOpenGLFunctions
{
public:
    // Keeps only the pointer, so the name must outlive the probe; the tests pass string literals.
    explicit UniformProbe(const char* uniform) : m_uniform(uniform) {}
    void draw(const OrvoRenderInfo& info) override
    {
        // The entry points can be resolved only while a context is current, which holds during a
        // draw but not when the probe is built.
        initializeOpenGLFunctions();
        ++draws;
        GLfloat v[16] = {};  // room for a mat4
        const int location = info.program->uniformLocation(m_uniform);
        // A uniform the program lacks has location -1. The array then stays zero and last becomes
        // the zero vector, so a comparison with a real colour fails.
        if (location >= 0)
            glGetUniformfv(info.program->programId(), location, v);
        last = QVector4D(v[0], v[1], v[2], v[3]);
    }
    int draws = 0;
    QVector4D last;

private:
    const char* m_uniform;
};

}  // namespace

class SceneNodeGLTest : public RenderGLFixture
{
protected:
    // Camera group with the lit state over the scene root.
    spOrvoGroup sceneWith(const spOrvoNode& content)
    {
        auto top = spOrvoGroup::create();
        top->setStateSet(litState());
        m_root = spOrvoSceneNode::create();
        m_root->addChild(content);
        top->addChild(m_root);
        return top;
    }

    // Kept from sceneWith so that a test can change clip planes or marker values between two
    // renders of the same tree.
    spOrvoSceneNode m_root;
};

// A plane (a, b, c, d) keeps points where ax + by + cz + d is not negative. So (0, 0, -1, 6) keeps
// heights up to 6 and (0, 0, 1, -4) keeps heights from 4 up.
TEST_F(SceneNodeGLTest, LayerClipPlanesCutTheModel)
{
    const auto top = sceneWith(makeBoxDrawable(QVector3D(0, 0, 5), QVector3D(2, 2, 2)));
    EXPECT_TRUE(isRed(pixel(render(*top), 32, 32)));

    // The lower slider at its minimum keeps everything.
    m_root->setLowerClipPlane(QVector4D(0, 0, 0, 0.01f));
    EXPECT_TRUE(isRed(pixel(render(*top), 32, 32)));

    // Heights up to 6 only: the top face goes and the inside shows.
    m_root->setUpperClipPlane(QVector4D(0, 0, -1, 6));
    EXPECT_FALSE(isRed(pixel(render(*top), 32, 32)));

    // The zero plane lifts the upper limit again, so that the view from below tests the lower
    // limit alone.
    m_root->setUpperClipPlane(QVector4D());
    m_root->setLowerClipPlane(QVector4D(0, 0, 1, -4));
    useBottomView();
    EXPECT_FALSE(isRed(pixel(render(*top), 32, 32)));
    m_root->setLowerClipPlane(QVector4D());
    EXPECT_TRUE(isRed(pixel(render(*top), 32, 32)));
}

TEST_F(SceneNodeGLTest, MarkerBandIsDrawnOnlyInsideTheLayerRange)
{
    struct Case
    {
        const char* name;
        QVector4D upper;
        QVector4D lower;
        double height;
        // 1 is the normal pass alone; 2 means that a marker band pass was drawn before it.
        int modelDraws;
    };
    // The marker height is put into the plane equation and the result must be above zero. With the
    // upper limit 10, height 12 gives -2 and no band, while 8 gives 2. With the lower limit 5,
    // height 5 gives exactly 0 and still no band, while 5.5 gives 0.5.
    const Case cases[] = {
        {"hidden marker", QVector4D(), QVector4D(), -1.0, 1},
        {"above upper limit", QVector4D(0, 0, -1, 10), QVector4D(), 12.0, 1},
        {"below upper limit", QVector4D(0, 0, -1, 10), QVector4D(), 8.0, 2},
        {"at lower limit", QVector4D(), QVector4D(0, 0, 1, -5), 5.0, 1},
        {"above lower limit", QVector4D(), QVector4D(0, 0, 1, -5), 5.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto content = spOrvoGroup::create();
        auto model = QSharedPointer<UniformProbe>::create("material.diffuse");
        auto support = QSharedPointer<OrvoSupportBody>::create(1, QVector3D(0, 0, 1), QVector3D(), 0.5f);
        // Takes out whatever children the body has from its construction, leaving the probe as its
        // only content.
        support->removeChildren(0, support->getNumChildren());
        auto supportMesh = QSharedPointer<UniformProbe>::create("material.diffuse");
        support->addChild(supportMesh);
        content->addChild(model);
        content->addChild(support);
        const auto top = sceneWith(content);
        m_root->setUpperClipPlane(c.upper);
        m_root->setLowerClipPlane(c.lower);
        // A negative height in the table stands for a hidden marker.
        m_root->setMarkerVisible(c.height >= 0.0);
        m_root->setMarkerHeight(c.height);
        m_root->setMarkerHalfWidth(0.5);
        render(*top);
        EXPECT_EQ(model->draws, c.modelDraws);
        // One draw in each case, also where the model is drawn twice: the band pass leaves out
        // what lies under a support body.
        EXPECT_EQ(supportMesh->draws, 1);
        // The normal pass comes last and uses the model's own material.
        EXPECT_EQ(model->last.toVector3D(), QVector3D(1, 0, 0));
    }
}

TEST_F(SceneNodeGLTest, MarkerBandShowsWhiteOnTheModel)
{
    useSideView();
    const auto top = sceneWith(makeBoxDrawable(QVector3D(0, 0, 5), QVector3D(2, 2, 4)));
    m_root->setMarkerVisible(true);
    m_root->setMarkerHeight(5.0);
    m_root->setMarkerHalfWidth(0.5);
    const QImage image = render(*top);
    // Height 5 is the middle row; height 3 lies 6.4 pixels lower.
    const QColor band = pixel(image, 32, 32);
    // The model is red, so a high green value is what tells the white band from it.
    EXPECT_GT(band.green(), 200) << band.name().toStdString();
    EXPECT_GT(band.red(), 200);
    // 2 height units cover 6.4 pixels, or 3.2 pixels each, so the band of half width 0.5 ends
    // about 1.6 pixels from the middle row. Rows 25 and 39 are 7 pixels away and must stay red.
    EXPECT_TRUE(isRed(pixel(image, 32, 25)));
    EXPECT_TRUE(isRed(pixel(image, 32, 39)));
}

TEST_F(SceneNodeGLTest, ViewDependentShadingSetsSupportLook)
{
    auto content = spOrvoGroup::create();
    auto model = QSharedPointer<UniformProbe>::create("material.ambient");
    content->addChild(model);
    const auto top = sceneWith(content);

    render(*top);
    EXPECT_EQ(m_root->getSupportTransparency(), 1.0f);
    EXPECT_EQ(model->last.toVector3D(), QVector3D(1, 0, 0));

    m_root->setViewDependentShading(true);
    render(*top);
    EXPECT_FLOAT_EQ(m_root->getSupportTransparency(), 1.0f);
    EXPECT_NEAR(m_root->getViewDirection().z(), 1.0f, 1e-5);
    // With view dependent shading on, the model's ambient colour is replaced by this blue instead
    // of the red seen in the first render.
    const QVector3D highlight(0, 186 / 255.0f, 1);
    EXPECT_NEAR((model->last.toVector3D() - highlight).length(), 0.0f, 1e-5);

    useBottomView();
    render(*top);
    // The view direction's z runs against the tilt taken by transparencyForTilt: z of 1 gives
    // transparency 1 and z of -1 gives 0, whereas a tilt of 1 gives 0.
    EXPECT_FLOAT_EQ(m_root->getSupportTransparency(), 0.0f);
    EXPECT_NEAR(m_root->getViewDirection().z(), -1.0f, 1e-5);
    // The renderer ends up with the root's value after the render, so both must agree.
    EXPECT_FLOAT_EQ(m_renderer->getSupportTransparency(), 0.0f);
}

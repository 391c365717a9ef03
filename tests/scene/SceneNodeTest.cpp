// The scene root's values and its handling of non-drawing visitors.
#include "scene/OrvoDrawable.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoSceneNode.h"
#include "scene/OrvoUniformTarget.h"

#include <gtest/gtest.h>

#include <map>

// Tilts up to 0.01 give full transparency value 1. Above that the expected values follow
// -log10(tilt) / 2: 0.1 gives 0.5 and 0.05 gives 1.30103 / 2 = 0.650515. At 0.7 that formula would
// still give about 0.077, but 0 is expected, so large tilts are cut to 0.
TEST(SceneNode, TransparencyFollowsTheViewTilt)
{
    struct Case
    {
        float tilt;
        float transparency;
    };
    const Case cases[] = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {0.01f, 1.0f}, {0.1f, 0.5f},
                          {0.7f, 0.0f},  {1.0f, 0.0f}, {0.05f, 0.6505150f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        EXPECT_NEAR(OrvoSceneNode::transparencyForTilt(c.tilt), c.transparency, 1e-5);
    }
}

// The band spans height plus and minus half width, here 7.5 to 8.5. The upper plane faces down and
// holds 8.5; the lower one faces up and holds the negated 7.5.
TEST(SceneNode, MarkerPlanesFollowHeightAndHalfWidth)
{
    OrvoSceneNode root;
    EXPECT_EQ(root.getUpperClipPlane(), QVector4D());
    EXPECT_EQ(root.getLowerClipPlane(), QVector4D());
    EXPECT_FALSE(root.getViewDependentShading());
    EXPECT_EQ(root.getSupportTransparency(), 1.0f);
    root.setMarkerHeight(8.0);
    root.setMarkerHalfWidth(0.5);
    EXPECT_EQ(root.getMarkerUpperPlane(), QVector4D(0, 0, -1, 8.5f));
    EXPECT_EQ(root.getMarkerLowerPlane(), QVector4D(0, 0, 1, -7.5f));
}

namespace {

// Overriding one apply hides the base class's other overloads, so the using line brings them back.
class Counter : public OrvoNodeVistor
{
public:
    Counter() : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN) {}
    using OrvoNodeVistor::apply;
    void apply(OrvoDrawable&) override { ++drawables; }
    int drawables = 0;
};

// Stands in for the view's picked-instance visitor: only its role is tested,
// so the picked-visitor pointer it hands out is never dereferenced.
class PickedUniformRecorder : public Counter, public OrvoUniformTarget
{
public:
    OrvoRenderInstancePickedVistor* asRenderInstancePickedVisitor() override
    {
        return reinterpret_cast<OrvoRenderInstancePickedVistor*>(this);
    }
    void setUniform(const QString& name, const QVector4D& value) override { uniforms[name] = value; }
    std::map<QString, QVector4D> uniforms;
};

}  // namespace

// The marker is visible, yet the drawable is counted once: the extra band pass must not reach
// visitors that do not draw, or they would see the model twice.
TEST(SceneNode, OtherVisitorsPassThroughOnce)
{
    OrvoSceneNode root;
    root.setMarkerVisible(true);
    root.addChild(spOrvoDrawable::create());
    Counter counter;
    root.accept(counter);
    EXPECT_EQ(counter.drawables, 1);
}

TEST(SceneNode, PickingVisitorReceivesTheLayerClipPlanes)
{
    OrvoSceneNode root;
    root.setUpperClipPlane(QVector4D(0, 0, -1, 10));
    root.setLowerClipPlane(QVector4D(0, 0, 1, -2));
    root.addChild(spOrvoDrawable::create());
    PickedUniformRecorder picker;
    root.accept(picker);
    EXPECT_EQ(picker.drawables, 1);
    // Indexing the map yields a zero vector for a name that was not set, so a missing uniform
    // fails here too.
    EXPECT_EQ(picker.uniforms[QStringLiteral("u_clipPlane")], QVector4D(0, 0, -1, 10));
    EXPECT_EQ(picker.uniforms[QStringLiteral("d_clipPlane")], QVector4D(0, 0, 1, -2));
}

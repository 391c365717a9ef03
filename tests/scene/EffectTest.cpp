// Effects and clip nodes traversed by visitors that do not draw.
#include "SceneGraphHelpers.h"

#include "scene/OrvoClipNode.h"
#include "scene/OrvoDrawable.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoEffect.h"
#include "scene/OrvoOutline.h"

#include <gtest/gtest.h>

namespace {

// Counts the drawables that a traversal of all children reaches, which shows whether an effect
// visits its children once, several times or not at all.
class DrawableCounter : public OrvoNodeVistor
{
public:
    DrawableCounter() : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN) {}
    using OrvoNodeVistor::apply;
    void apply(OrvoDrawable&) override { ++drawables; }
    int drawables = 0;
};

// Validates as told at construction. Its two empty passes would make a child count twice if a
// visitor that does not draw were sent through each pass.
class CountingTechnique : public OrvoTechnique
{
public:
    explicit CountingTechnique(bool valid) : m_valid(valid) {}
    bool validate() const override { return m_valid; }
    void definePasses() override
    {
        ++definitions;
        addPass(spOrvoStateSet::create());
        addPass(spOrvoStateSet::create());
    }
    int definitions = 0;

private:
    bool m_valid;
};

class TestEffect : public OrvoEffect
{
public:
    bool defineTechniques() override
    {
        // Counted before the early return, so failed attempts show up as well.
        ++attempts;
        if (!succeed)
            return false;
        for (bool valid : validity)
            addTechnique(spOrvoTechnique(new CountingTechnique(valid)));
        return true;
    }
    bool succeed = true;
    std::vector<bool> validity;
    int attempts = 0;
};

}  // namespace

TEST(Effect, NonRenderVisitorSeesChildrenOnce)
{
    TestEffect effect;
    // Techniques are added in this order, so the first one that validates has index 1.
    effect.validity = {false, true};
    effect.addChild(spOrvoDrawable::create());
    DrawableCounter counter;
    effect.accept(counter);
    EXPECT_EQ(counter.drawables, 1);
    EXPECT_EQ(effect.getSelectedTechnique(), 1);
    // A second traversal must reuse the techniques already defined, which leaves attempts at 1.
    effect.accept(counter);
    EXPECT_EQ(effect.attempts, 1);
}

TEST(Effect, FallsBackToTheFirstTechniqueWhenNoneValidates)
{
    TestEffect effect;
    effect.validity = {false, false};
    DrawableCounter counter;
    effect.accept(counter);
    EXPECT_EQ(effect.getSelectedTechnique(), 0);
}

// A failure is not remembered: two traversals give two attempts, two log lines and no drawables.
// Once defineTechniques succeeds, the same effect shows its child.
TEST(Effect, FailedDefinitionDrawsNothingAndRetries)
{
    TestEffect effect;
    effect.succeed = false;
    effect.addChild(spOrvoDrawable::create());
    DrawableCounter counter;
    DebugLogCapture log;
    effect.accept(counter);
    effect.accept(counter);
    EXPECT_EQ(counter.drawables, 0);
    EXPECT_EQ(effect.attempts, 2);
    EXPECT_EQ(log.count(QStringLiteral("could not define techniques for effect!")), 2);

    effect.succeed = true;
    effect.validity = {true};
    effect.accept(counter);
    EXPECT_EQ(counter.drawables, 1);
}

TEST(Effect, OutlineTechniqueTakesWidthAndColourOnDefinition)
{
    OrvoOutline outline;
    // Width and colour are set before the first traversal, because that is when the technique is
    // defined and takes them over.
    outline.setWidth(3.0f);
    outline.setColor(QVector4D(0.4f, 1, 0.4f, 1));
    outline.addChild(spOrvoDrawable::create());
    DrawableCounter counter;
    outline.accept(counter);
    EXPECT_EQ(counter.drawables, 1);
    ASSERT_EQ(outline.getTechniques().size(), 1);
    // staticCast makes no type check, so this relies on the outline having added an
    // OutlineTechnique as its single technique.
    const auto technique = outline.getTechniques().first().staticCast<OrvoOutline::OutlineTechnique>();
    EXPECT_EQ(technique->getWidth(), 3.0f);
    EXPECT_EQ(technique->getColor(), QVector4D(0.4f, 1, 0.4f, 1));
    ASSERT_EQ(technique->getPasses().size(), 2);
    const auto& border = *technique->getPasses()[1];
    EXPECT_EQ(border.getModeList().at(GL_STENCIL_TEST), 3);
    EXPECT_EQ(border.getUniformList().at(QStringLiteral("color")).flags, OrvoStateAttribute::OVERRIDE);

    // Later changes reach the technique but not the passes already made.
    outline.setWidth(5.0f);
    EXPECT_EQ(technique->getWidth(), 5.0f);
}

// The plane is set but must not hide anything from such a visitor: both children count.
TEST(ClipNode, NonRenderVisitorPassesThrough)
{
    OrvoClipNode clip;
    clip.setClipPlane(QVector4D(0, 0, -1, 5));
    clip.addChild(spOrvoDrawable::create());
    clip.addChild(spOrvoDrawable::create());
    DrawableCounter counter;
    clip.accept(counter);
    EXPECT_EQ(counter.drawables, 2);
}

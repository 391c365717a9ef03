// State sets, attributes and uniforms without a GL context.
#include "scene/BlendFunc.h"
#include "scene/ClipPlane.h"
#include "scene/CullFace.h"
#include "scene/LineStipple.h"
#include "scene/LineWidth.h"
#include "scene/OrvoProgram.h"
#include "scene/OrvoStateSet.h"
#include "scene/OrvoStencil.h"
#include "scene/PointSize.h"
#include "scene/PolygonMode.h"
#include "scene/PolygonOffset.h"
#include "scene/Texture2D.h"

#include <QVector3D>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Key = OrvoStateSet::AttributeKey;

}  // namespace

// The type number is half of the key under which a state set files an attribute, so two kinds
// sharing a number would replace each other. The expected numbers are written out so that a change
// in the enumeration shows up here.
TEST(StateAttribute, TypeIdsAndMembers)
{
    struct Case
    {
        const char* name;
        // Builds a fresh attribute for each case, so that no case sees another's state.
        std::function<spOrvoStateAttribute()> factory;
        int type;
    };
    const Case cases[] = {
        {"Texture2D", [] { return spOrvoStateAttribute(new Texture2D); }, 0},
        {"PolygonMode", [] { return spOrvoStateAttribute(new PolygonMode); }, 1},
        {"PolygonOffset", [] { return spOrvoStateAttribute(new PolygonOffset); }, 2},
        {"CullFace", [] { return spOrvoStateAttribute(new CullFace); }, 7},
        {"PointSize", [] { return spOrvoStateAttribute(new PointSize); }, 12},
        {"LineWidth", [] { return spOrvoStateAttribute(new LineWidth); }, 13},
        {"LineStipple", [] { return spOrvoStateAttribute(new LineStipple); }, 14},
        {"BlendFunc", [] { return spOrvoStateAttribute(new BlendFunc); }, 22},
        {"OrvoStencil", [] { return spOrvoStateAttribute(new OrvoStencil); }, 25},
        {"ClipPlane", [] { return spOrvoStateAttribute(new ClipPlane(3)); }, 32},
        {"OrvoProgram", [] { return spOrvoStateAttribute(new OrvoProgram); }, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const spOrvoStateAttribute attribute = c.factory();
        EXPECT_EQ(attribute->getType(), c.type);
        const spOrvoStateAttribute clone = attribute->cloneType();
        EXPECT_EQ(clone->getType(), c.type);
        // The member must survive cloning as well, since type and member together form the key.
        EXPECT_EQ(clone->getMember(), attribute->getMember());
        // Compares the pointers: the clone has to be a new object, not another handle to the same
        // one.
        EXPECT_NE(clone, attribute);
    }
    EXPECT_EQ(ClipPlane(3).getMember(), 3u);
}

// cloneType copies the kind of an attribute, not its values: a width of 5 comes back as 1. The
// clip plane keeps its number 2, because that belongs to its key, but its equation returns to
// zero.
TEST(StateAttribute, CloneTypeGivesDefaults)
{
    LineWidth wide(5.0f);
    EXPECT_EQ(wide.cloneType().staticCast<LineWidth>()->getWidth(), 1.0f);

    ClipPlane plane(2, QVector4D(1, 2, 3, 4));
    const auto planeClone = plane.cloneType().staticCast<ClipPlane>();
    EXPECT_EQ(planeClone->getPlaneNumber(), 2);
    EXPECT_EQ(planeClone->getEquation(), QVector4D(0, 0, 0, 0));

    OrvoStencil stencil;
    // Moves the function away from its default, so that GL_ALWAYS in the clone proves a reset and
    // not a copy.
    stencil.setFunction(GL_NOTEQUAL, 1, 0xF);
    const auto stencilClone = stencil.cloneType().staticCast<OrvoStencil>();
    EXPECT_EQ(stencilClone->getFunction(), GLenum(GL_ALWAYS));
    EXPECT_EQ(stencilClone->getWriteMask(), ~0u);

    const auto program = OrvoProgram(QSharedPointer<QOpenGLShaderProgram>()).cloneType();
    EXPECT_FALSE(program.staticCast<OrvoProgram>()->getProgram());
}

TEST(StateAttribute, Setters)
{
    PolygonMode mode;
    // Sets the back face only; the front must keep its default, GL_FILL.
    mode.setMode(PolygonMode::BACK, GL_LINE);
    EXPECT_EQ(mode.getFrontMode(), GLenum(GL_FILL));
    EXPECT_EQ(mode.getBackMode(), GLenum(GL_LINE));
    // 7 names no face, so the call must leave the front mode as it was.
    mode.setMode(7, GL_POINT);
    EXPECT_EQ(mode.getFrontMode(), GLenum(GL_FILL));
    mode.setMode(PolygonMode::FRONT_AND_BACK, GL_POINT);
    EXPECT_EQ(mode.getBackMode(), GLenum(GL_POINT));

    BlendFunc blend;
    // The form with two arguments sets the alpha factors along with the colour factors.
    blend.setFunction(GL_ONE, GL_ZERO);
    EXPECT_EQ(blend.getSourceAlpha(), GLenum(GL_ONE));
    EXPECT_EQ(blend.getDestinationAlpha(), GLenum(GL_ZERO));

    OrvoStencil stencil;
    // The arguments follow the order of glStencilOp: stencil fail, depth fail, depth pass. Setting
    // them must not touch the write mask.
    stencil.setOperation(GL_KEEP, GL_INCR, GL_REPLACE);
    EXPECT_EQ(stencil.getDepthFailOperation(), GLenum(GL_INCR));
    EXPECT_EQ(stencil.getWriteMask(), ~0u);

    Texture2D texture;
    // Changes one direction only, so the S direction must keep GL_REPEAT.
    texture.setWrap(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texture.getWrapT(), GLenum(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(texture.getWrapS(), GLenum(GL_REPEAT));
}

// Two clip planes have the same type but different members, so both stay. The two line widths
// share type and member 0, so the second replaces the first and the count goes from 2 to 3, not to
// 4.
TEST(StateSet, AttributesKeyedByTypeAndMember)
{
    OrvoStateSet set;
    set.setAttribute(spOrvoStateAttribute(new ClipPlane(0)));
    set.setAttribute(spOrvoStateAttribute(new ClipPlane(1)));
    EXPECT_EQ(set.getAttributeList().size(), 2u);

    set.setAttribute(spOrvoStateAttribute(new LineWidth(2)));
    const spOrvoStateAttribute second(new LineWidth(4));
    set.setAttribute(second);
    EXPECT_EQ(set.getAttributeList().size(), 3u);
    EXPECT_EQ(set.getAttributeList().at(Key(OrvoStateAttribute::LINEWIDTH, 0)).attribute, second);

    // A null attribute has no type to be filed under and is ignored.
    set.setAttribute(spOrvoStateAttribute());
    EXPECT_EQ(set.getAttributeList().size(), 3u);
}

// Modes store their value whole, including the lowest bit, which is their on or off state.
// Attributes and uniforms drop that bit: 3 is stored as 2, and 7 as 6.
TEST(StateSet, FlagsKeptPerKind)
{
    OrvoStateSet set;
    set.setMode(GL_BLEND, 3);
    set.setAttribute(spOrvoStateAttribute(new LineWidth), 3);
    set.addUniform(spOrvoUniform::create(QStringLiteral("a"), 1), 7);
    EXPECT_EQ(set.getModeList().at(GL_BLEND), 3);
    EXPECT_EQ(set.getAttributeList().at(Key(OrvoStateAttribute::LINEWIDTH, 0)).flags, 2);
    EXPECT_EQ(set.getUniformList().at(QStringLiteral("a")).flags, 6);
    // Switching a mode off keeps an entry with value 0, which is not the same as having no entry
    // for it.
    set.setMode(GL_BLEND, 0);
    EXPECT_EQ(set.getModeList().at(GL_BLEND), 0);
}

// The name alone is the key: the second x replaces the first, and a null uniform adds nothing.
TEST(StateSet, UniformsReplacedByName)
{
    OrvoStateSet set;
    set.addUniform(spOrvoUniform::create(QStringLiteral("x"), 1.0f));
    set.addUniform(spOrvoUniform::create(QStringLiteral("x"), 2.0f));
    set.addUniform(spOrvoUniform());
    ASSERT_EQ(set.getUniformList().size(), 1u);
    EXPECT_EQ(set.getUniformList().at(QStringLiteral("x")).uniform->getValue().toFloat(), 2.0f);
}

// The list is indexed by texture unit, so an attribute on unit 2 makes it 3 long, with units 0 and
// 1 present but empty.
TEST(StateSet, TextureUnitsGrowOnDemand)
{
    OrvoStateSet set;
    set.setTextureAttribute(2, spOrvoStateAttribute(new Texture2D));
    ASSERT_EQ(set.getTextureAttributeList().size(), 3u);
    EXPECT_TRUE(set.getTextureAttributeList()[0].empty());
    EXPECT_TRUE(set.getTextureAttributeList()[1].empty());
    EXPECT_EQ(set.getTextureAttributeList()[2].size(), 1u);
    // A null attribute must not grow the list, so unit 5 leaves the size at 3.
    set.setTextureAttribute(5, spOrvoStateAttribute());
    EXPECT_EQ(set.getTextureAttributeList().size(), 3u);
}

// Guards the choice of constructor: true must not turn into an int, nor 0.5f into a double. The
// stored type is compared because the values alone would convert into each other without notice.
TEST(Uniform, ConstructorsStoreTheirType)
{
    EXPECT_EQ(OrvoUniform(QStringLiteral("b"), true).getValue().typeId(), QMetaType::Bool);
    EXPECT_EQ(OrvoUniform(QStringLiteral("i"), 3).getValue().typeId(), QMetaType::Int);
    EXPECT_EQ(OrvoUniform(QStringLiteral("f"), 0.5f).getValue().typeId(), QMetaType::Float);
    EXPECT_EQ(OrvoUniform(QStringLiteral("v"), QVector3D()).getValue().typeId(), QMetaType::QVector3D);
    EXPECT_EQ(OrvoUniform(QStringLiteral("w"), QVector4D()).getValue().typeId(), QMetaType::QVector4D);
}

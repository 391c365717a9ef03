// The render traversal drawing real scenes into an offscreen framebuffer.
#include "RenderGLHelpers.h"
#include "common/CaseNames.h"

#include "scene/LineWidth.h"
#include "scene/OrvoProgram.h"
#include "scene/OrvoTrayExtents.h"
#include "scene/PolygonMode.h"
#include "scene/OrvoDrawable.h"
#include "scene/OrvoGumLineInstance.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"
#include "scene/OrvoSupportBody.h"
#include "scene/OrvoTouchSupportInstance.h"
#include "scene/Texture2D.h"

#include <QOpenGLFunctions>
#include <QOpenGLTexture>

#include <functional>

namespace {

// Records the GL state and the program uniforms it meets when drawn.
class ProbeDrawable : public OrvoDrawable, protected QOpenGLFunctions
{
public:
    // One record is made per draw call, and the same uniform is stored in several forms. A test
    // reads only the form that matches the uniform's GLSL type.
    struct Sample
    {
        bool blend = false;
        float lineWidth = 0.0f;
        QVector4D vec4;
        float scalar = 0.0f;
        // Starts at -1 so that a uniform the program doesn't have can be told from a false bool or
        // a zero, which both read back as 0.
        int integer = -1;
        QMatrix4x4 matrix;
        // Compared by address only, to tell which of two programs was bound. The sample doesn't
        // keep the program alive.
        QOpenGLShaderProgram* program = nullptr;
    };

    // The pointer is stored and the text is not copied, so the name must outlive the probe. The
    // tests pass string literals.
    explicit ProbeDrawable(const char* uniform = "color") : m_uniform(uniform) {}

    // Puts nothing into the framebuffer: it only reads back what the traversal has set up by the
    // time it reaches this node. info.program is used without a null check, so the probe relies on
    // the traversal skipping drawables that have no program.
    void draw(const OrvoRenderInfo& info) override
    {
        // Binds the inherited GL entry points to the context that is current now. It has to come
        // before the first gl call below.
        initializeOpenGLFunctions();
        Sample s;
        s.blend = glIsEnabled(GL_BLEND);
        glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
        s.program = info.program;
        // The location is -1 when the linked program has no active uniform of this name, which
        // includes a uniform that is declared but never used. The sample is then still recorded,
        // with its default values.
        const int location = info.program->uniformLocation(m_uniform);
        if (location >= 0) {
            GLfloat v[16] = {};  // room for a mat4
            glGetUniformfv(info.program->programId(), location, v);
            s.vec4 = QVector4D(v[0], v[1], v[2], v[3]);
            // GL returns a matrix column by column, while QMatrix4x4's float constructor reads row
            // by row. The x offset of a translation arrives in v[12], which the constructor puts
            // in row 3, column 0. Transposing moves it to row 0, column 3, where Qt keeps it.
            s.matrix = QMatrix4x4(v).transposed();
            s.scalar = v[0];
            // As many values as the uniform has: a vec4 fills four.
            GLint iv[16] = {};
            glGetUniformiv(info.program->programId(), location, iv);
            s.integer = iv[0];
        }
        // Samples pile up over frames and are never cleared. In a scene that holds the probe once,
        // samples[1] is therefore the second frame, and the size counts how often the probe was
        // drawn.
        samples.push_back(s);
    }

    std::vector<Sample> samples;

private:
    const char* m_uniform;
};

}  // namespace

class RenderTraversalGLTest : public RenderGLFixture
{
protected:
    // A flat-shaded root with one child group: a probe drawn inside the child's
    // subtree and one drawn after it, to see where the child's state holds.
    struct ScopeScene
    {
        spOrvoGroup root;
        spOrvoGroup child;
        QSharedPointer<ProbeDrawable> inside;
        QSharedPointer<ProbeDrawable> after;
    };

    // Builds a fresh scene on each call, so sample counts start at zero. The root's state carries
    // a program and a red "color" uniform, and the tests add to the root's or the child's state
    // whatever they want to see scoped.
    ScopeScene makeScopeScene()
    {
        ScopeScene scene{spOrvoGroup::create(), spOrvoGroup::create(),
                         QSharedPointer<ProbeDrawable>::create(), QSharedPointer<ProbeDrawable>::create()};
        scene.root->setStateSet(flatState(QVector4D(1, 0, 0, 1)));
        scene.child->addChild(scene.inside);
        scene.root->addChild(scene.child);
        // Has to be added after the child: only a node visited once the child's subtree is
        // finished can show whether the child's state was undone.
        scene.root->addChild(scene.after);
        return scene;
    }
};

TEST_F(RenderTraversalGLTest, LitCubeIsDrawnWhereItShouldBe)
{
    auto root = spOrvoGroup::create();
    root->setStateSet(litState());
    root->addChild(makeBoxDrawable(QVector3D(0, 0, 5), QVector3D(2, 2, 2)));

    const QImage image = render(*root);
    // 64 pixels over 20 units: the cube spans x and y from 25.6 to 38.4.
    EXPECT_TRUE(isRed(pixel(image, 32, 32))) << pixel(image, 32, 32).name().toStdString();
    // The centre of pixel (27, 37) lies at about (-1.4, 1.7), close to a corner but inside the
    // half-size of 2. Columns 23 and rows 41 below have their centres at about -2.7 and 3.0, just
    // outside.
    EXPECT_TRUE(isRed(pixel(image, 27, 37)));
    EXPECT_TRUE(isBackground(pixel(image, 23, 32)));
    EXPECT_TRUE(isBackground(pixel(image, 32, 41)));
    EXPECT_TRUE(isBackground(pixel(image, 2, 2)));
}

TEST_F(RenderTraversalGLTest, TransformMovesTheCube)
{
    auto root = spOrvoGroup::create();
    root->setStateSet(litState());
    auto placed = spOrvoPositionAttitudeTransfrom::create();
    placed->setPosition(QVector3D(5, 0, 0));
    placed->addChild(makeBoxDrawable(QVector3D(0, 0, 5), QVector3D(2, 2, 2)));
    root->addChild(placed);

    const QImage image = render(*root);
    EXPECT_TRUE(isBackground(pixel(image, 32, 32)));
    // Moved by 5, the cube spans x from 3 to 7, which is pixels 41.6 to 54.4. Column 48 is its
    // middle, and the old centre at 32 must now be empty.
    EXPECT_TRUE(isRed(pixel(image, 48, 32)));
}

TEST_F(RenderTraversalGLTest, NothingIsDrawnWithoutAProgram)
{
    // The root gets no state set, so no program is in force anywhere in the tree. The box shows
    // this through the pixels and the probe through its missing sample.
    auto root = spOrvoGroup::create();
    auto probe = QSharedPointer<ProbeDrawable>::create();
    root->addChild(makeBoxDrawable(QVector3D(0, 0, 5), QVector3D(2, 2, 2)));
    root->addChild(probe);
    const QImage image = render(*root);
    EXPECT_TRUE(isBackground(pixel(image, 32, 32)));
    EXPECT_TRUE(probe->samples.empty());
}

TEST_F(RenderTraversalGLTest, HiddenSubtreeIsNotDrawn)
{
    auto root = spOrvoGroup::create();
    root->setStateSet(litState());
    auto hidden = spOrvoPositionAttitudeTransfrom::create();
    hidden->addChild(makeBoxDrawable(QVector3D(0, 0, 5), QVector3D(2, 2, 2)));
    // Only the transform's mask is cleared. The box below keeps its own, so the traversal has to
    // stop at the parent for the pixel to stay empty.
    hidden->setNodeMask(0);
    root->addChild(hidden);
    EXPECT_TRUE(isBackground(pixel(render(*root), 32, 32)));
}

// The parent switches blending on and the child tries to switch it off. A plain child value wins
// over its parent, OVERRIDE on the parent beats the child, and PROTECTED on the child holds out
// against that OVERRIDE.
TEST_F(RenderTraversalGLTest, ModesCombineByOverrideAndProtected)
{
    struct Case
    {
        const char* name;
        int parent;
        int child;
        bool blendInChild;
    };
    const Case cases[] = {
        {"child wins", OrvoStateAttribute::ON, OrvoStateAttribute::OFF, false},
        {"override wins", OrvoStateAttribute::ON | OrvoStateAttribute::OVERRIDE, OrvoStateAttribute::OFF, true},
        {"protected resists", OrvoStateAttribute::ON | OrvoStateAttribute::OVERRIDE,
         OrvoStateAttribute::OFF | OrvoStateAttribute::PROTECTED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopeScene scene = makeScopeScene();
        scene.root->getStateSet()->setMode(GL_BLEND, c.parent);
        scene.child->getOrCreateStateSet()->setMode(GL_BLEND, c.child);
        render(*scene.root);
        ASSERT_EQ(scene.inside->samples.size(), 1u);
        EXPECT_EQ(scene.inside->samples[0].blend, c.blendInChild);
        ASSERT_EQ(scene.after->samples.size(), 1u);
        // Blending is on for this probe in each case, whatever the child asked for, because it
        // lies outside the child and sees the root's mode alone.
        EXPECT_TRUE(scene.after->samples[0].blend);
        // Checked after the frame: the root's ON must not leak out of render(), so blending is
        // back at GL's default of off.
        EXPECT_FALSE(m_context->functions()->glIsEnabled(GL_BLEND));
    }
}

TEST_F(RenderTraversalGLTest, UniformOfAChildHoldsOnlyInItsSubtree)
{
    const ScopeScene scene = makeScopeScene();
    // Uses the same name as the uniform in the root's flat state, so the child's green hides the
    // root's red. GL keeps uniform values in the program object, so the red has to be sent again
    // after the child's subtree or the later probe would still read green.
    scene.child->getOrCreateStateSet()->addUniform(
        spOrvoUniform::create(QStringLiteral("color"), QVector4D(0, 1, 0, 1)));
    render(*scene.root);
    ASSERT_EQ(scene.inside->samples.size(), 1u);
    ASSERT_EQ(scene.after->samples.size(), 1u);
    EXPECT_EQ(scene.inside->samples[0].vec4, QVector4D(0, 1, 0, 1));
    EXPECT_EQ(scene.after->samples[0].vec4, QVector4D(1, 0, 0, 1));
}

TEST_F(RenderTraversalGLTest, AttributeFallsBackToItsDefaultAndFrameEndsAtDefaults)
{
    auto root = spOrvoGroup::create();
    root->setStateSet(flatState(QVector4D(1, 0, 0, 1)));
    auto wide = QSharedPointer<ProbeDrawable>::create();
    // The width sits in the drawable's own state set, so its scope is this one drawable. The plain
    // probe comes next with no width set anywhere above it, and must get the default of 1 instead
    // of the 3 left over from its neighbour.
    wide->getOrCreateStateSet()->setAttribute(QSharedPointer<LineWidth>::create(3.0f));
    auto plain = QSharedPointer<ProbeDrawable>::create();
    root->addChild(wide);
    root->addChild(plain);
    render(*root);
    ASSERT_EQ(wide->samples.size(), 1u);
    ASSERT_EQ(plain->samples.size(), 1u);
    EXPECT_EQ(wide->samples[0].lineWidth, 3.0f);
    EXPECT_EQ(plain->samples[0].lineWidth, 1.0f);

    // A second frame starts clean and leaves GL at the defaults again.
    m_context->functions()->glLineWidth(1.0f);
    render(*root);
    // Index 1 is the second frame. If the visitor still took 3 for the current width from the
    // frame before, it would skip the call and this would read 1.
    EXPECT_EQ(wide->samples[1].lineWidth, 3.0f);
    GLfloat width = 0;
    m_context->functions()->glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}

TEST_F(RenderTraversalGLTest, UniformValueTypesReachTheShader)
{
    static const char* vertex =
        "#version 120\nattribute vec3 a_position;\nvoid main() { gl_Position = vec4(a_position, 1.0); }\n";
    // Both uniforms feed the output colour, so the linker keeps them active. An unused one could
    // be removed, and its probe would then find no location.
    static const char* fragment =
        "#version 120\nuniform bool flag;\nuniform float amount;\n"
        "void main() { gl_FragColor = vec4(flag ? amount : 0.0); }\n";
    auto program = buildProgram(vertex, fragment);
    auto root = spOrvoGroup::create();
    auto state = root->getOrCreateStateSet();
    state->setAttribute(QSharedPointer<OrvoProgram>::create(program));
    state->addUniform(spOrvoUniform::create(QStringLiteral("flag"), true));
    auto amount = spOrvoUniform::create(QStringLiteral("amount"), 0.0f);
    // The uniform is created from a float, but this QVariant holds a double. The value must still
    // arrive in the shader's float as 0.5.
    amount->setValue(QVariant(0.5));
    state->addUniform(amount);
    auto flagProbe = QSharedPointer<ProbeDrawable>::create("flag");
    auto amountProbe = QSharedPointer<ProbeDrawable>::create("amount");
    root->addChild(flagProbe);
    root->addChild(amountProbe);
    render(*root);
    ASSERT_EQ(flagProbe->samples.size(), 1u);
    // A GLSL bool set to true reads back as 1. A result of -1 would mean that the uniform was not
    // found at all.
    EXPECT_EQ(flagProbe->samples[0].integer, 1);
    EXPECT_FLOAT_EQ(amountProbe->samples[0].scalar, 0.5f);
}

// These values are set on entering an instance and are not restored on leaving it, unlike the
// uniforms of a state set. Drawables that follow the instance in the tree therefore still read its
// values.
TEST_F(RenderTraversalGLTest, DrawableUniformsDescribeTheInstanceEnteredLast)
{
    struct Case
    {
        int mirrorFlags;
        int mirror;
    };
    static const char* vertex =
        "#version 120\nattribute vec3 a_position;\nvoid main() { gl_Position = vec4(a_position, 1.0); }\n";
    static const char* fragment =
        "#version 120\nuniform bool mirror;\nuniform vec4 clipcolorplane;\n"
        "void main() { gl_FragColor = mirror ? clipcolorplane : vec4(0.0); }\n";
    auto program = buildProgram(vertex, fragment);
    // The expected value is the parity of the set bits: two mirrorings cancel out, three act as
    // one. So 3 (two bits) gives 0, while 1 and 4 (one bit) and 7 (three bits) give 1.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 0}, {4, 1}, {7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirrorFlags);
        auto root = spOrvoGroup::create();
        root->getOrCreateStateSet()->setAttribute(QSharedPointer<OrvoProgram>::create(program));
        auto instance = spOrvoModelInstance::create();
        instance->setMirrorFlags(c.mirrorFlags);
        instance->setSelected(true);
        instance->setClipColorPlane(QVector4D(0, 0, 1, 2));
        instance->setPosition(QVector3D(1, 2, 3));
        auto inside = QSharedPointer<ProbeDrawable>::create("mirror");
        auto sibling = QSharedPointer<ProbeDrawable>::create("mirror");
        auto plane = QSharedPointer<ProbeDrawable>::create("clipcolorplane");
        instance->addChild(inside);
        root->addChild(instance);
        root->addChild(sibling);
        root->addChild(plane);
        render(*root);
        ASSERT_EQ(inside->samples.size(), 1u);
        EXPECT_EQ(inside->samples[0].integer, c.mirror);
        EXPECT_EQ(sibling->samples[0].integer, c.mirror);
        // This probe is a sibling of the instance, not a child, and still sees the instance's
        // plane.
        EXPECT_EQ(plane->samples[0].vec4, QVector4D(0, 0, 1, 2));
    }
}

TEST_F(RenderTraversalGLTest, TrayExtentsAndSelectionReachTheLitShader)
{
    // trayExtents() hands out shared extents that can be assigned to. They are set before the
    // frame because the uniforms are filled in during the traversal.
    trayExtents() = OrvoTrayExtents{120, 80, 150};
    auto root = spOrvoGroup::create();
    root->setStateSet(litState());
    auto instance = spOrvoModelInstance::create();
    instance->setSelected(true);
    auto x = QSharedPointer<ProbeDrawable>::create("x");
    auto y = QSharedPointer<ProbeDrawable>::create("y");
    auto z = QSharedPointer<ProbeDrawable>::create("z");
    auto select = QSharedPointer<ProbeDrawable>::create("select");
    for (const auto& probe : {x, y, z, select})
        instance->addChild(probe);
    root->addChild(instance);
    render(*root);
    // x and y reach the shader as half of the extents, 120 / 2 = 60 and 80 / 2 = 40, while z
    // arrives whole as 150. Reading through at() makes a probe that was never drawn fail with an
    // exception instead of reading past the end.
    EXPECT_EQ(x->samples.at(0).scalar, 60.0f);
    EXPECT_EQ(y->samples.at(0).scalar, 40.0f);
    EXPECT_EQ(z->samples.at(0).integer, 150);
    EXPECT_EQ(select->samples.at(0).integer, 1);
}

TEST_F(RenderTraversalGLTest, SupportsTakeTheTransparencyAndCanBeSkipped)
{
    auto root = spOrvoGroup::create();
    root->setStateSet(litState());
    // Makes a support point with only its type filled in. The type is what differs between the two
    // supports' records here.
    const auto record = [](int type) {
        auto point = spOrvoSupportPoint::create();
        point->type = type;
        return point;
    };
    // Parts without their meshes: only the probes draw.
    auto touch = QSharedPointer<OrvoTouchSupportInstance>::create(QVector3D(), 1.0f);
    touch->removeChildren(0, touch->getNumChildren());
    touch->setSupportPoint(record(OrvoSupportPoint::TopTouch));
    auto body = QSharedPointer<OrvoSupportBody>::create(1, QVector3D(0, 0, 1), QVector3D(), 0.5f);
    body->removeChildren(0, body->getNumChildren());
    body->setSupportPoint(record(OrvoSupportPoint::Body));
    auto touchProbe = QSharedPointer<ProbeDrawable>::create("material.transparent");
    auto bodyProbe = QSharedPointer<ProbeDrawable>::create("material.transparent");
    auto modelProbe = QSharedPointer<ProbeDrawable>::create("material.transparent");
    touch->getOrCreateStateSet();
    body->getOrCreateStateSet();
    touch->addChild(touchProbe);
    body->addChild(bodyProbe);
    root->addChild(touch);
    root->addChild(body);
    root->addChild(modelProbe);

    m_renderer->setSupportTransparency(0.25f);
    m_renderer->setSkipSupports(false);
    render(*root);
    ASSERT_EQ(touchProbe->samples.size(), 1u);
    ASSERT_EQ(bodyProbe->samples.size(), 1u);
    // The support transparency reaches the body but not the top touch, which stays opaque at 1.
    // The model probe is drawn after the body and reads 1 again, so the 0.25 doesn't spill over to
    // later nodes.
    EXPECT_FLOAT_EQ(touchProbe->samples[0].scalar, 1.0f);
    EXPECT_FLOAT_EQ(bodyProbe->samples[0].scalar, 0.25f);
    EXPECT_FLOAT_EQ(modelProbe->samples[0].scalar, 1.0f);
    // The frame also leaves the value on the body itself, not only in the shader.
    EXPECT_FLOAT_EQ(body->transparency(), 0.25f);

    m_renderer->setSkipSupports(true);
    render(*root);
    // Samples add up over frames, so a skipped support stays at 1 from the first frame, while the
    // model probe goes from 1 to 2.
    EXPECT_EQ(touchProbe->samples.size(), 1u);
    EXPECT_EQ(bodyProbe->samples.size(), 1u);
    EXPECT_EQ(modelProbe->samples.size(), 2u);
}

// Drives the visitor by hand through reset, push, apply and pop instead of a whole frame, so that
// GL can be changed between two applyState() calls.
TEST_F(RenderTraversalGLTest, TextureUnitsAreBoundOnceWhileUnchanged)
{
    QImage red(4, 4, QImage::Format_RGBA8888);
    red.fill(Qt::red);
    auto unit0 = QSharedPointer<Texture2D>::create(red);
    auto unit1 = QSharedPointer<Texture2D>::create(red);
    OrvoStateSet set;
    set.setTextureAttribute(0, unit0);
    set.setTextureAttribute(1, unit1);

    QOpenGLFunctions* f = m_context->functions();
    // Reading a unit's binding makes that unit the active one and leaves it active, so the order
    // of the calls matters to the code after them.
    const auto boundOn = [f](int unit) {
        f->glActiveTexture(GL_TEXTURE0 + unit);
        GLint id = 0;
        f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
        return GLuint(id);
    };

    m_renderer->reset();
    f->glActiveTexture(GL_TEXTURE0);
    m_renderer->pushStateSet(&set);
    m_renderer->applyState();
    ASSERT_TRUE(unit0->getTexture());
    ASSERT_TRUE(unit1->getTexture());
    // Unit 1 is asked first and unit 0 last. Unit 0 is then active, and the first unbind below
    // relies on that, as it selects no unit itself.
    EXPECT_EQ(boundOn(1), unit1->getTexture()->textureId());
    EXPECT_EQ(boundOn(0), unit0->getTexture()->textureId());

    // Unbind behind the visitor's back: an unchanged state sends nothing.
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glActiveTexture(GL_TEXTURE1);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    m_renderer->applyState();
    // Zero shows that the second applyState() issued no bind: the same state set is still on top,
    // so the visitor counts both units as up to date.
    EXPECT_EQ(boundOn(0), 0u);
    EXPECT_EQ(boundOn(1), 0u);
    // The pushed set is a local passed by address, so it is taken off the visitor before it goes
    // out of scope.
    m_renderer->popStateSet();
    f->glActiveTexture(GL_TEXTURE0);
}

// A new image of the uploaded size and kind goes into the same texture, and
// rows top first go up as they lie (padded rows included); anything else
// gets new storage. What GL holds is the new image either way.
TEST_F(RenderTraversalGLTest, ANewImageOfTheSameSizeAndKindReusesTheTexture)
{
    // Five columns: grey rows padded to eight bytes.
    const auto greyRamp = [](int width, int height, int base) {
        QImage image(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.scanLine(y)[x] = uchar(base + 10 * y + x);
        // With 5 by 3 pixels the values run from base to base + 24. Bases 0 and 100 give ranges
        // that don't overlap, so pixels left from the first image can't pass for the second.
        return image;
    };
    QImage colour(5, 3, QImage::Format_RGBA8888);
    colour.fill(qRgba(200, 100, 50, 255));
    struct Case
    {
        const char* name;
        QImage first;
        QImage second;
        bool topFirst;
        bool sameTexture;
    };
    // The texture may be kept only when both size and format match. The row order plays no part in
    // that, so the first two cases differ in it and still expect the same texture. Going from five
    // columns to four, or from grey to colour, needs a new one.
    const Case cases[] = {
        {"same size and kind", greyRamp(5, 3, 0), greyRamp(5, 3, 100), false, true},
        {"same size, rows top first", greyRamp(5, 3, 0), greyRamp(5, 3, 100), true, true},
        {"another size", greyRamp(5, 3, 0), greyRamp(4, 3, 100), true, false},
        {"grey to colour", greyRamp(5, 3, 0), colour, false, false},
    };
    QOpenGLFunctions* f = m_context->functions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D texture(c.first);
        texture.setRowsTopFirst(c.topFirst);
        texture.apply(*m_renderer);
        ASSERT_TRUE(texture.getTexture());
        const GLuint before = texture.getTexture()->textureId();
        texture.setImage(c.second);
        // apply() leaves the texture bound, and the read-back below works on the bound texture.
        texture.apply(*m_renderer);
        ASSERT_TRUE(texture.getTexture());
        EXPECT_EQ(texture.getTexture()->textureId() == before, c.sameTexture);
        EXPECT_FALSE(texture.isDirty());
        const bool grey = c.second.format() == QImage::Format_Grayscale8;
        const int bytes = grey ? 1 : 4;
        const int width = c.second.width();
        const int height = c.second.height();
        QByteArray read(width * height * bytes, '\0');
        // At GL's default pack alignment of 4, each row of five grey bytes would take eight, which
        // no longer fits the tightly sized buffer. The alignment is put back to 4 right after the
        // read.
        f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, grey ? GL_LUMINANCE : GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        for (int row = 0; row < height; ++row) {
            // GL's row 0 is the first row uploaded. With rows bottom up and a height of 3, GL row
            // 0 is image row 2; with rows top first, the numbers agree.
            const int imageRow = c.topFirst ? row : height - 1 - row;
            EXPECT_EQ(QByteArray(read.constData() + row * width * bytes, width * bytes),
                      QByteArray(reinterpret_cast<const char*>(c.second.constScanLine(imageRow)), width * bytes))
                << "GL row " << row;
        }
    }
}

// Only the source rectangle of the image goes up, as GL's whole texture; a
// later rectangle of the same size goes into the same storage.
TEST_F(RenderTraversalGLTest, OnlyThePartOfTheImageGoesUp)
{
    // Odd widths: rows padded, and parts that start inside a row's words.
    QImage grey(13, 7, QImage::Format_Grayscale8);
    // Each pixel gets its own value: 13 columns stay below the row step of 20, and the largest is
    // 20 * 6 + 12 = 132, which fits a byte. A part taken one row or column off would show.
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = uchar(20 * y + x);
    QImage colour(9, 5, QImage::Format_RGBA8888);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            colour.setPixel(x, y, qRgba(10 * x, 40 * y, 7, 255));
    struct Case
    {
        const char* name;
        QImage image;
        bool topFirst;
        QRect first;
        QRect up;  // what goes up for the first rectangle
        // A null rectangle stands for the whole image again.
        QRect second;
        bool sameTexture;
    };
    // The texture is kept when the second part has the size of the first, wherever it lies. The
    // corner case asks for 8 by 8 at (10, 5) in a 13 by 7 image, so only 3 by 2 goes up; going
    // back to the whole image then changes the size and needs new storage. In the last case the
    // null rectangle gives the same 13 by 7, so the texture stays.
    const Case cases[] = {
        {"grey, rows top first", grey, true, QRect(3, 2, 5, 4), QRect(3, 2, 5, 4), QRect(6, 1, 5, 4), true},
        {"grey, rows bottom up", grey, false, QRect(3, 2, 5, 4), QRect(3, 2, 5, 4), QRect(0, 0, 5, 3), false},
        {"colour", colour, true, QRect(1, 1, 3, 2), QRect(1, 1, 3, 2), QRect(5, 3, 3, 2), true},
        {"past the image's corner", grey, true, QRect(10, 5, 8, 8), QRect(10, 5, 3, 2), QRect(), false},
        {"the whole image", grey, true, QRect(0, 0, 13, 7), QRect(0, 0, 13, 7), QRect(), true},
    };
    QOpenGLFunctions* f = m_context->functions();
    // Compares the texture bound at the moment with a part of the image, so it has to follow an
    // apply(). An ASSERT in here ends only the lambda, not the test.
    const auto expectUploaded = [&](const QImage& image, const QRect& part, bool topFirst) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        ASSERT_EQ(QSize(width, height), part.size());
        const bool isGrey = image.format() == QImage::Format_Grayscale8;
        const int bytes = isGrey ? 1 : 4;
        QByteArray read(width * height * bytes, '\0');
        f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, isGrey ? GL_LUMINANCE : GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        for (int row = 0; row < height; ++row) {
            // QRect::bottom() is the last row inside the rectangle, top + height - 1. For QRect(3,
            // 2, 5, 4) with rows bottom up, GL rows 0 to 3 are image rows 5, 4, 3 and 2.
            const int imageRow = topFirst ? part.top() + row : part.bottom() - row;
            const char* pixels = reinterpret_cast<const char*>(image.constScanLine(imageRow)) + part.left() * bytes;
            EXPECT_EQ(QByteArray(read.constData() + row * width * bytes, width * bytes), QByteArray(pixels, width * bytes))
                << "GL row " << row;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D texture(c.image);
        texture.setRowsTopFirst(c.topFirst);
        texture.setSourceRect(c.first);
        texture.apply(*m_renderer);
        ASSERT_TRUE(texture.getTexture());
        EXPECT_EQ(texture.uploadedRect(), c.up);
        expectUploaded(c.image, c.up, c.topFirst);
        const GLuint before = texture.getTexture()->textureId();
        texture.setSourceRect(c.second);
        texture.apply(*m_renderer);
        ASSERT_TRUE(texture.getTexture());
        EXPECT_EQ(texture.getTexture()->textureId() == before, c.sameTexture);
        expectUploaded(c.image, c.second.isNull() ? c.image.rect() : c.second, c.topFirst);
    }
}

TEST_F(RenderTraversalGLTest, TextureWithoutImageUnbindsEveryTime)
{
    QOpenGLFunctions* f = m_context->functions();
    QImage red(2, 2, QImage::Format_RGBA8888);
    red.fill(Qt::red);
    Texture2D withImage(red);
    Texture2D empty;
    // The second round shows that neither call is dropped as a repeat: the clean texture has to
    // bind itself again after the unbind, and the empty one has to unbind again.
    for (int round = 0; round < 2; ++round) {
        withImage.apply(*m_renderer);
        GLint id = 0;
        f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
        EXPECT_NE(id, 0);
        empty.apply(*m_renderer);
        f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
        EXPECT_EQ(id, 0);
        // With no image there is nothing to upload, so applying the empty texture never marks it
        // as done.
        EXPECT_TRUE(empty.isDirty());
    }
    EXPECT_FALSE(withImage.isDirty());
}

TEST_F(RenderTraversalGLTest, BackFacesDrawnAsLinesLeaveFrontFacesFilled)
{
    // Seen from below, the square's front faces away: polygon mode only for back faces shows lines.
    auto root = spOrvoGroup::create();
    root->setStateSet(flatState(QVector4D(1, 0, 0, 1)));
    auto square = makeSquareDrawable(4.0f, 0.0f);
    // Set on the square's own state and for back faces only, so the view from above, where the
    // front faces the camera, must still be filled.
    square->getOrCreateStateSet()->setAttribute(
        QSharedPointer<PolygonMode>::create(PolygonMode::BACK, GL_LINE));
    root->addChild(square);
    EXPECT_TRUE(isRed(pixel(render(*root), 32, 32)));
    useBottomView();
    const QImage below = render(*root);
    // Off the diagonal edge of the two triangles.
    EXPECT_TRUE(isBackground(pixel(below, 36, 30)));
    // The square spans -4 to 4, so its edge falls at pixel 19.2 from the border. The line may land
    // in row 19 or row 20, and either is accepted.
    EXPECT_TRUE(isRed(pixel(below, 32, 19)) || isRed(pixel(below, 32, 20)));
}

// Both nodes have the same position. An ordinary transform puts it into both matrices, while the
// gum line leaves "model" at identity and moves "modelView" alone.
TEST_F(RenderTraversalGLTest, GumLineMovesOnlyTheModelViewMatrix)
{
    // Multiplies both matrices into the position to keep both uniforms active, so that the probes
    // can find them. The picture itself is not checked.
    static const char* vertex =
        "#version 120\nattribute vec3 a_position;\nuniform mat4 model;\nuniform mat4 modelView;\n"
        "void main() { gl_Position = model * modelView * vec4(a_position, 1.0); }\n";
    static const char* fragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    auto program = buildProgram(vertex, fragment);
    QMatrix4x4 moved;
    moved.translate(5, 0, 0);

    struct Case
    {
        const char* name;
        spOrvoGroup transform;
        QMatrix4x4 model;
    };
    auto gumLine = QSharedPointer<OrvoGumLineInstance>::create();
    gumLine->setPosition(QVector3D(5, 0, 0));
    auto plain = spOrvoPositionAttitudeTransfrom::create();
    plain->setPosition(QVector3D(5, 0, 0));
    const Case cases[] = {{"gum line", gumLine, QMatrix4x4()}, {"transform", plain, moved}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = spOrvoGroup::create();
        root->getOrCreateStateSet()->setAttribute(QSharedPointer<OrvoProgram>::create(program));
        auto modelProbe = QSharedPointer<ProbeDrawable>::create("model");
        auto modelViewProbe = QSharedPointer<ProbeDrawable>::create("modelView");
        c.transform->addChild(modelProbe);
        c.transform->addChild(modelViewProbe);
        root->addChild(c.transform);
        render(*root);
        ASSERT_EQ(modelProbe->samples.size(), 1u);
        EXPECT_TRUE(qFuzzyCompare(modelProbe->samples[0].matrix, c.model));
        // The expected value is the same for both cases: the view matrix times the translation by
        // 5 along x.
        EXPECT_TRUE(qFuzzyCompare(modelViewProbe->samples[0].matrix, m_view * moved));
    }
}

TEST_F(RenderTraversalGLTest, GreyImagesUploadAtOneBytePerPixelRowsBottomUp)
{
    // Five columns: rows that are no multiple of four bytes long.
    QImage grey(5, 3, QImage::Format_Grayscale8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            grey.scanLine(y)[x] = uchar(10 * y + x);
    QImage colour(2, 2, QImage::Format_RGB32);
    colour.fill(qRgb(200, 100, 50));
    struct Case
    {
        const char* name;
        QImage image;
        GLint internalFormat;
        int bytes;
    };
    const Case cases[] = {{"grey", grey, GL_LUMINANCE8, 1}, {"colour", colour, GL_RGBA8, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D texture(c.image);
        texture.apply(*m_renderer);
        EXPECT_EQ(texture.uploadedBytesPerPixel(), c.bytes);
        // QImage shares its pixels until someone writes to them. Equal addresses show that the
        // texture neither converted the image nor detached a copy of it, even for the RGB32 case.
        EXPECT_EQ(texture.getImage().constBits(), c.image.constBits()) << "the caller's copy is the only one";
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, c.internalFormat);
    }
    Texture2D texture(grey);
    texture.apply(*m_renderer);
    // Five columns by three rows at one byte each, without padding, which is why the pack
    // alignment is set to 1 for the read.
    QByteArray read(15, '\0');
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, read.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(uchar(read[row * 5 + x]), grey.constScanLine(2 - row)[x]) << "GL row " << row << ", column " << x;

    // A new image is uploaded, not the first one kept.
    QImage black(5, 3, QImage::Format_Grayscale8);
    black.fill(0);
    // The black image has the same size and format as the grey one. The buffer still holds the
    // grey values from the first read, so it ends up all zero only if the new pixels really went
    // up.
    texture.setImage(black);
    texture.apply(*m_renderer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, read.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(read, QByteArray(15, '\0'));
}

namespace {

// The clip planes a subtree sets ("unset" leaves the uniform out) and whether
// the program with the clip test must be bound for it.
struct ClipCase
{
    const char* name;
    const char* upperUniform;  // the name the first plane is set under; null sets none
    QVector4D upperPlane;
    QVector4D lowerPlane;
    // Kept apart from the plane's value, because a uniform set to zero and a uniform that was
    // never set are different inputs.
    bool setsLower;
    bool clipped;
};

// GoogleTest finds this overload by argument lookup, so it has to stay in the namespace of
// ClipCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ClipCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class UnclippedProgramChoice : public RenderGLFixture, public ::testing::WithParamInterface<ClipCase>
{
};

}  // namespace

TEST_P(UnclippedProgramChoice, BindsTheProgramWithTheClipTestOnlyWhereAPlaneCanDrop)
{
    const ClipCase& c = GetParam();
    static const char* vertex =
        "#version 120\nattribute vec3 a_position;\nvoid main() { gl_Position = vec4(a_position, 1.0); }\n";
    static const char* fragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    // The two programs come from the same source and differ only in identity. The test is about
    // which one gets bound, not about what it draws.
    auto clipping = buildProgram(vertex, fragment);
    auto unclipped = buildProgram(vertex, fragment);
    auto attribute = QSharedPointer<OrvoProgram>::create(clipping);
    attribute->setUnclippedProgram(unclipped);
    auto root = spOrvoGroup::create();
    root->getOrCreateStateSet()->setAttribute(attribute);
    auto child = spOrvoGroup::create();
    // The planes go on the child, not the root, so the second probe can show that the choice is
    // made anew once the subtree is left.
    const spOrvoStateSet planes = child->getOrCreateStateSet();
    if (c.upperUniform)
        planes->addUniform(spOrvoUniform::create(QString::fromLatin1(c.upperUniform), c.upperPlane));
    if (c.setsLower)
        planes->addUniform(spOrvoUniform::create(QStringLiteral("d_clipPlane"), c.lowerPlane));
    auto inside = QSharedPointer<ProbeDrawable>::create();
    auto after = QSharedPointer<ProbeDrawable>::create();
    child->addChild(inside);
    root->addChild(child);
    root->addChild(after);
    render(*root);
    ASSERT_EQ(inside->samples.size(), 1u);
    EXPECT_EQ(inside->samples[0].program, c.clipped ? clipping.data() : unclipped.data());
    ASSERT_EQ(after->samples.size(), 1u);
    // This holds in the clipped cases too: after the child has bound the clipping program, the
    // traversal has to switch back.
    EXPECT_EQ(after->samples[0].program, unclipped.data()) << "the planes hold only in their subtree";
}

// A plane needs the clip test when its normal is not zero or its offset is negative. With a zero
// normal only the offset decides: 0.01 keeps every point, -1 drops every point. The offset of 1000
// shows that the choice looks at the plane alone and not at how high the scene reaches. The last
// case gives plane-like values to another name, which must not count.
INSTANTIATE_TEST_SUITE_P(
    Planes, UnclippedProgramChoice,
    ::testing::Values(
        ClipCase{"no plane uniforms", nullptr, {}, {}, false, false},
        ClipCase{"both planes zero", "u_clipPlane", {}, {}, true, false},
        ClipCase{"the layer sliders at their ends", "u_clipPlane", {}, {0, 0, 0, 0.01f}, true, false},
        ClipCase{"an upper plane", "u_clipPlane", {0, 0, -1, 5}, {}, true, true},
        ClipCase{"a lower plane alone", nullptr, {}, {0, 0, 1, -2}, true, true},
        ClipCase{"a plane above everything still binds the test", "u_clipPlane", {0, 0, -1, 1000}, {}, false, true},
        ClipCase{"no normal and a negative offset drops everything", "u_clipPlane", {0, 0, 0, -1}, {}, false, true},
        ClipCase{"another vec4 uniform is no plane", "color", {0, 0, -1, 5}, {}, false, false}),
    CaseNames::byName);

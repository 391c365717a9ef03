/*
 * Gives tests an offscreen GL context with a framebuffer and a scene renderer, draws into it and
 * returns the pixels as images. SetUp creates these objects and leaves the context current, which
 * the program, state and drawing functions rely on; TearDown frees them in that same context. The
 * view functions only store matrices, which render and drawDirect read when they draw. The free
 * functions build small indexed meshes and classify the colours read back.
 */
#include "RenderGLHelpers.h"

#include "common/TestEnvironment.h"
#include "scene/OrvoProgram.h"
#include "scene/OrvoTrayExtents.h"

#include <QOpenGLFunctions>

// Both GTEST_SKIP and a failed ASSERT leave only this function. A derived SetUp carries on after
// the call and has to check IsSkipped() before it touches GL.
void RenderGLFixture::SetUp()
{
    if (!TestEnvironment::hasGlDisplay())
        GTEST_SKIP() << "needs a GL display";
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(QSurfaceFormat::defaultFormat());
    ASSERT_TRUE(m_context->create());
    m_surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the created context really got, which may differ from the one
    // requested, so that the two are compatible. The context therefore has to be created first.
    m_surface->setFormat(m_context->format());
    m_surface->create();
    ASSERT_TRUE(m_context->makeCurrent(m_surface.get()));
    m_fbo = std::make_unique<QOpenGLFramebufferObject>(kSize, kSize,
                                                       QOpenGLFramebufferObject::CombinedDepthStencil);
    ASSERT_TRUE(m_fbo->isValid());
    m_renderer = std::make_unique<OrvoRenderSceneVistor>();
    m_renderer->initializeOpenGLFunctions();
    // The extents are state shared beyond the fixture, so each test starts by setting them to the
    // same size.
    trayExtents() = OrvoTrayExtents{200, 200, 200};
    useTopView();
}

void RenderGLFixture::TearDown()
{
    // TearDown also runs after a skipped SetUp, when there is no context. Otherwise the context
    // must be current while the renderer and the framebuffer are destroyed, because their GL
    // objects belong to it.
    if (m_context)
        m_context->makeCurrent(m_surface.get());
    m_renderer.reset();
    m_fbo.reset();
    if (m_context)
        m_context->doneCurrent();
    m_context.reset();
    m_surface.reset();
}

QSharedPointer<QOpenGLShaderProgram> RenderGLFixture::loadProgram(const QString& name)
{
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    // The name is prefixed for each stage: "shader" loads :/shader/vshader.glsl and
    // :/shader/fshader.glsl. EXPECT is used because ASSERT cannot appear in a function that
    // returns a value, so after a failure the unusable program is still returned.
    EXPECT_TRUE(program->addShaderFromSourceFile(QOpenGLShader::Vertex,
                                                 QStringLiteral(":/shader/v%1.glsl").arg(name)))
        << program->log().toStdString();
    EXPECT_TRUE(program->addShaderFromSourceFile(QOpenGLShader::Fragment,
                                                 QStringLiteral(":/shader/f%1.glsl").arg(name)))
        << program->log().toStdString();
    EXPECT_TRUE(program->link()) << program->log().toStdString();
    return program;
}

QSharedPointer<QOpenGLShaderProgram> RenderGLFixture::buildProgram(const char* vertex, const char* fragment)
{
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    EXPECT_TRUE(program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex));
    EXPECT_TRUE(program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment));
    EXPECT_TRUE(program->link()) << program->log().toStdString();
    return program;
}

namespace {
void addVec3(OrvoStateSet& set, const char* name, const QVector3D& v)
{
    set.addUniform(spOrvoUniform::create(QString::fromLatin1(name), v));
}
void addFloat(OrvoStateSet& set, const char* name, float f)
{
    set.addUniform(spOrvoUniform::create(QString::fromLatin1(name), f));
}
}  // namespace

spOrvoStateSet RenderGLFixture::litState()
{
    auto set = spOrvoStateSet::create();
    set->setAttribute(QSharedPointer<OrvoProgram>::create(loadProgram(QStringLiteral("shaderLight"))));
    set->setMode(GL_DEPTH_TEST, OrvoStateAttribute::ON);
    addVec3(*set, "light.position", QVector3D(0, 0, 0));
    addVec3(*set, "light.ambient", QVector3D(0.2f, 0.2f, 0.2f));
    addVec3(*set, "light.diffuse", QVector3D(0.8f, 0.8f, 0.8f));
    addVec3(*set, "light.specular", QVector3D(0, 0, 0));
    // Front faces are red and back faces green, so a pixel tells which side of a surface was
    // drawn. Specular terms are zero to keep highlights from disturbing the colours.
    addVec3(*set, "material.ambient", QVector3D(1, 0, 0));
    addVec3(*set, "material.diffuse", QVector3D(1, 0, 0));
    addVec3(*set, "material.specular", QVector3D(0, 0, 0));
    addFloat(*set, "material.shininess", 1.0f);
    addFloat(*set, "material.transparent", 1.0f);
    addVec3(*set, "backMaterial.ambient", QVector3D(0, 1, 0));
    addVec3(*set, "backMaterial.diffuse", QVector3D(0, 1, 0));
    return set;
}

// One plain colour without lighting. Unlike litState it does not switch on the depth test, so a
// test that needs it has to add the mode.
spOrvoStateSet RenderGLFixture::flatState(const QVector4D& color)
{
    auto set = spOrvoStateSet::create();
    set->setAttribute(QSharedPointer<OrvoProgram>::create(loadProgram(QStringLiteral("shader"))));
    set->addUniform(spOrvoUniform::create(QStringLiteral("color"), color));
    return set;
}

void RenderGLFixture::useTopView()
{
    // ortho and lookAt multiply onto the matrix they are called on, so without the reset a second
    // call would combine both views.
    m_projection.setToIdentity();
    // The view is 20 units wide and high. With the eye at z = 50, the near and far planes keep z
    // from 49 down to -50.
    m_projection.ortho(-10, 10, -10, 10, 1, 100);
    m_view.setToIdentity();
    m_view.lookAt(QVector3D(0, 0, 50), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
}

void RenderGLFixture::useSideView()
{
    m_projection.setToIdentity();
    m_projection.ortho(-10, 10, -10, 10, 1, 100);
    m_view.setToIdentity();
    // Looks along +y with z upward, centred on z = 5, so heights from -5 to 15 are in view.
    m_view.lookAt(QVector3D(0, -50, 5), QVector3D(0, 0, 5), QVector3D(0, 0, 1));
}

void RenderGLFixture::useBottomView()
{
    m_projection.setToIdentity();
    m_projection.ortho(-10, 10, -10, 10, 1, 100);
    m_view.setToIdentity();
    // From below with y still upward, +x points to the left of the picture, so topViewPixel does
    // not give the right column here.
    m_view.lookAt(QVector3D(0, 0, -50), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
}

QImage RenderGLFixture::render(OrvoNode& root)
{
    QOpenGLFunctions* f = m_context->functions();
    m_fbo->bind();
    f->glViewport(0, 0, m_fbo->width(), m_fbo->height());
    f->glClearColor(float(m_clearColor.redF()), float(m_clearColor.greenF()), float(m_clearColor.blueF()), 1.0f);
    f->glClearStencil(0);
    // glClear obeys the stencil and depth write masks. If an earlier draw had switched them off,
    // old values would survive into this frame.
    f->glStencilMask(0xFF);
    f->glDepthMask(GL_TRUE);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    m_renderer->reset();
    m_renderer->setProjectionMatrix(m_projection);
    // The view is the base of the model-view stack while the scene is visited, and the pop below
    // balances it. The renderer is given the view a second time on its own.
    m_renderer->pushModelViewMatrix(m_view);
    m_renderer->setViewMatrix(m_view);
    root.accept(*m_renderer);
    m_renderer->popModelViewMatrix();
    m_renderer->resetProjectionMatrix();
    m_renderer->finishFrame();
    f->glFinish();
    const QImage image = m_fbo->toImage(false);
    m_fbo->release();
    return image;
}

void RenderGLFixture::resizeTarget(int width, int height)
{
    // render reads the viewport from the framebuffer and so follows the new size; topViewPixel
    // goes on assuming 64 pixels.
    m_fbo = std::make_unique<QOpenGLFramebufferObject>(width, height,
                                                       QOpenGLFramebufferObject::CombinedDepthStencil);
    ASSERT_TRUE(m_fbo->isValid());
}

QColor RenderGLFixture::pixel(const QImage& image, int x, int yFromBottom) const
{
    return image.pixelColor(x, image.height() - 1 - yFromBottom);
}

// Draws one drawable without the scene renderer, so the uniforms have to be set here by hand. The
// background is white, which isBackground does not accept.
QImage RenderGLFixture::drawDirect(OrvoDrawable& drawable, QOpenGLShaderProgram& program)
{
    QOpenGLFunctions* f = m_context->functions();
    m_fbo->bind();
    f->glViewport(0, 0, kSize, kSize);
    f->glClearColor(1, 1, 1, 1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glEnable(GL_DEPTH_TEST);
    // setUniformValue acts on the program in use, so binding has to come before the uniforms.
    program.bind();
    program.setUniformValue("modelView", m_view);
    program.setUniformValue("projection", m_projection);
    program.setUniformValue("notraymodel", QMatrix4x4());
    // A plane of (0, 0, 0, 1) evaluates to 1 at every point, so it separates nothing.
    program.setUniformValue("u_clipPlane", QVector4D(0, 0, 0, 1));
    program.setUniformValue("d_clipPlane", QVector4D(0, 0, 0, 1));
    drawable.draw(OrvoRenderInfo{&program, nullptr});
    program.release();
    f->glDisable(GL_DEPTH_TEST);
    const QImage image = m_fbo->toImage();
    m_fbo->release();
    return image;
}

// Builds a box from its centre c and half sizes h. Each face has its own four vertices, which
// gives 24 vertices but 36 indices and 36 normals: normals go with the triangle corners, not with
// the vertices.
QSharedPointer<OrvoSupportData> makeBoxDrawable(const QVector3D& c, const QVector3D& h)
{
    auto vertices = QSharedPointer<OrvoSupportData::VertexList>::create();
    auto normals = QSharedPointer<OrvoSupportData::VertexList>::create();
    auto indices = QSharedPointer<OrvoSupportData::IndexList>::create();
    // Each face: normal axis, sign; corners in counter-clockwise order seen from outside.
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign : {-1, 1}) {
            QVector3D n;
            n[axis] = float(sign);
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            // Taken before the face's corners are appended, so the second face starts at 4 and
            // uses 4, 5, 6 and 4, 6, 7.
            const uint base = uint(vertices->size());
            const float su[4] = {-1, 1, 1, -1};
            const float sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                QVector3D p = c;
                p[axis] += sign * h[axis];
                // Multiplying by the sign mirrors the corner order on the negative faces. Without
                // it they would run clockwise seen from outside and count as back faces.
                p[u] += su[k] * h[u] * float(sign);
                p[v] += sv[k] * h[v];
                vertices->append(p);
            }
            *indices << base << base + 1 << base + 2 << base << base + 2 << base + 3;
            // One normal per triangle corner.
            for (int k = 0; k < 6; ++k)
                normals->append(n);
        }
    }
    auto box = QSharedPointer<OrvoSupportData>::create();
    box->setVertexArray(vertices);
    box->setNormalArray(normals);
    box->setIndexArray(indices);
    return box;
}

QSharedPointer<OrvoSupportData> makeSquareDrawable(float halfSize, float zLevel)
{
    auto vertices = QSharedPointer<OrvoSupportData::VertexList>::create(OrvoSupportData::VertexList{
        {-halfSize, -halfSize, zLevel}, {halfSize, -halfSize, zLevel},
        {halfSize, halfSize, zLevel}, {-halfSize, halfSize, zLevel}});
    // Six normals for four vertices, one for each index as in the box, all toward +z to match the
    // counter-clockwise corners.
    auto normals = QSharedPointer<OrvoSupportData::NormalList>::create(6, QVector3D(0, 0, 1));
    auto indices = QSharedPointer<OrvoSupportData::IndexList>::create(
        OrvoSupportData::IndexList{0, 1, 2, 0, 2, 3});
    auto square = QSharedPointer<OrvoSupportData>::create();
    square->setVertexArray(vertices);
    square->setNormalArray(normals);
    square->setIndexArray(indices);
    return square;
}

int colorCode(const QColor& c)
{
    // Packs the channels into one number with red lowest, so different 8-bit colours give
    // different codes: pure green is 255 * 256 = 65280.
    return c.red() + c.green() * 256 + c.blue() * 65536;
}

int topViewPixel(float world)
{
    // Maps -10 to 10 onto 64 columns, rounding down: 0 gives 32 and -6 gives 12. The value 10
    // itself gives 64, one past the last column.
    return int((world + 10.0f) / 20.0f * 64.0f);
}

bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

bool isBackground(const QColor& c)
{
    // Accepts a mid blue, 111 to 144, with almost no red or green; the range leaves room for
    // rounding in the framebuffer.
    return c.red() < 10 && c.green() < 10 && c.blue() > 110 && c.blue() < 145;
}

// Gadget drawing, slice layers and the query visitors against bare loops that
// do the same work, in one GL context. Run under xvfb-run with software GL.

#include "bench/common/BenchMemory.h"

#include "scene/OrvoBox.h"
#include "scene/OrvoComputeInstanceBoundVistor.h"
#include "scene/OrvoDragRect.h"
#include "scene/OrvoFloorInstanceVistor.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoModelZVisitor.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"
#include "scene/OrvoProgram.h"
#include "scene/OrvoRenderSceneVistor.h"
#include "scene/OrvoSliceLayer.h"
#include "scene/OrvoStateSet.h"
#include "scene/OrvoTrackBall.h"
#include "scene/OrvoViewTrayIndicator.h"
#include "scene/OrvoWorldViewTray.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Members are destroyed in reverse order: framebuffer, surface, then context. The framebuffer's GL
// objects are therefore deleted while their context still exists, so keep the declaration order.
struct GlSetup
{
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    QOpenGLFunctions* f = nullptr;

    // The steps depend on each other: the context must exist before its format can be read, and it
    // must be current before the framebuffer is made. The first failure returns false, and main
    // then ends with 1.
    bool start()
    {
        QSurfaceFormat format;
        // The benchmarks draw GL_QUADS and set the polygon mode for back faces alone. A core
        // profile accepts neither, so the compatibility profile is needed.
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        if (!context->create())
            return false;
        surface = std::make_unique<QOffscreenSurface>();
        // Uses the format the context really got, which may differ from the one requested;
        // makeCurrent needs a surface that is compatible with it.
        surface->setFormat(context->format());
        surface->create();
        if (!context->makeCurrent(surface.get()))
            return false;
        // Drawing goes here and not to the surface, so the framebuffer needs its own depth and
        // stencil. The trackball outlines depend on the stencil part.
        fbo = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight,
                                                         QOpenGLFramebufferObject::CombinedDepthStencil);
        // The function table belongs to the context and is not owned here.
        f = context->functions();
        return fbo->isValid();
    }

    // Leaves the framebuffer bound; the benchmarks release it after their loops. The stencil must
    // be cleared too, or marks from the last frame would suppress parts of this frame's outlines.
    void beginFrame()
    {
        fbo->bind();
        f->glViewport(0, 0, kWidth, kHeight);
        f->glClearColor(0.1f, 0.1f, 0.1f, 1);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
};

// Made by main after the application and destroyed before it.
GlSetup* g_gl = nullptr;

// Valid only once main has set the pointer, so it may be called from a running benchmark but not
// from static initialisation.
GlSetup& gl()
{
    return *g_gl;
}

// Needs a current GL context, as do all types that hold the result. The sources come from the Qt
// resources linked into the program.
QSharedPointer<QOpenGLShaderProgram> flatProgram()
{
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/shader/vshader.glsl"));
    program->addShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/shader/fshader.glsl"));
    program->link();
    return program;
}

// 320 by 200 units have the same 1.6 ratio as 1280 by 800 pixels, so one unit covers 4 pixels both
// ways. Changing the frame size alone would distort the picture.
QMatrix4x4 projection()
{
    QMatrix4x4 m;
    m.ortho(-160, 160, -100, 100, 1, 2000);
    return m;
}

// The eye is about 610 units from the origin, well within the 1 to 2000 depth range of
// projection().
QMatrix4x4 view()
{
    QMatrix4x4 m;
    m.lookAt(QVector3D(300, -400, 350), QVector3D(0, 0, 0), QVector3D(0, 0, 1));
    return m;
}

// The view's gadget subtree: tray, trackball, box, labels and rubber band.
struct Gadgets
{
    // Member initialisers run before the constructor body, so the program is already linked when
    // the state set below takes it.
    QSharedPointer<QOpenGLShaderProgram> program = flatProgram();
    QSharedPointer<OrvoGroup> root = QSharedPointer<OrvoGroup>::create();
    QSharedPointer<OrvoWorldViewTray> tray = QSharedPointer<OrvoWorldViewTray>::create();
    QSharedPointer<OrvoPositionAttitudeTransfrom> ballHolder = QSharedPointer<OrvoPositionAttitudeTransfrom>::create();
    QSharedPointer<OrvoTrackBall> ball = QSharedPointer<OrvoTrackBall>::create();
    QSharedPointer<OrvoBox> box = QSharedPointer<OrvoBox>::create();
    QSharedPointer<OrvoViewTrayIndicator> labels = QSharedPointer<OrvoViewTrayIndicator>::create();
    QSharedPointer<OrvoDragRect> rect = QSharedPointer<OrvoDragRect>::create();

    Gadgets()
    {
        // Program, colour and depth test are set once on the root, above all the gadgets, instead
        // of on each of them.
        auto set = spOrvoStateSet::create();
        set->setAttribute(QSharedPointer<OrvoProgram>::create(program));
        set->addUniform(spOrvoUniform::create(QStringLiteral("color"), QVector4D(1, 1, 0, 1)));
        set->setMode(GL_DEPTH_TEST, OrvoStateAttribute::ON);
        root->setStateSet(set);
        // For each gadget the sizes are set first and rebuild() follows, so that the vertices are
        // made from the final values.
        tray->setSize(QVector3D(192, 120, 200)).setMarginX(6).setMarginY(10).setGridSpacing(10);
        tray->rebuild();
        tray->setSceneBound(OrvoBoundingBox(0, -10, 0, 100, 10, 10));
        ball->setSegments(100).setRadius(25);
        ball->rebuild();
        ball->setVisible(true);
        ball->setHasSelection(true);
        // BM_GadgetFrameBareLoop repeats this position in its own matrix; change both together, or
        // the two benchmarks draw different scenes.
        ballHolder->setPosition(QVector3D(10, 5, 20));
        ballHolder->addChild(ball);
        box->setMin(QVector3D(-20, -15, 0)).setMax(QVector3D(40, 25, 40));
        box->rebuild();
        box->setVisible(true);
        labels->setSize(QVector3D(192, 120, 200)).setLabelScale(500);
        labels->rebuild();
        labels->setVisible(true);
        // The rectangle is given in pixels, so it needs the projection and viewport of the frame.
        // Its 300 by 200 pixels correspond to 75 by 50 units.
        rect->setStart(QPoint(100, 100)).setEnd(QPoint(400, 300)).setProjection(projection());
        rect->setViewport(QRect(0, 0, kWidth, kHeight));
        rect->update();
        rect->setVisible(true);
        // The bare loop draws in this same order: tray, ball, box, labels, rectangle.
        root->addChild(tray);
        root->addChild(ballHolder);
        root->addChild(box);
        root->addChild(labels);
        root->addChild(rect);
    }
};

void BM_GadgetFrame(benchmark::State& state)
{
    GlSetup& g = gl();
    Gadgets gadgets;
    OrvoRenderSceneVistor renderer;
    renderer.initializeOpenGLFunctions();
    // One complete frame. The view matrix is both the base of the model-view stack and the
    // separate view matrix, and the push is matched by a pop, so the stack does not grow from
    // frame to frame.
    const auto frame = [&] {
        g.beginFrame();
        renderer.reset();
        renderer.setProjectionMatrix(projection());
        renderer.pushModelViewMatrix(view());
        renderer.setViewMatrix(view());
        gadgets.root->accept(renderer);
        renderer.popModelViewMatrix();
        renderer.finishFrame();
        // Waits until GL has carried out the commands. Without it the loop would time little more
        // than queuing them.
        g.f->glFinish();
    };
    frame();  // uploads happen here, once
    for (auto _ : state)
        frame();
    g.fbo->release();
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}

// The same draws from buffers filled beforehand, with the same program and
// colours, and none of the traversal or state handling.
void BM_GadgetFrameBareLoop(benchmark::State& state)
{
    GlSetup& g = gl();
    // Built only for its vertices, section starts and program; its node tree is never traversed
    // here.
    Gadgets gadgets;
    QOpenGLShaderProgram& program = *gadgets.program;
    // Uploads tightly packed points, 12 bytes each, so 100 points take 1200 bytes. The caller owns
    // the buffer, and all uploads lie before the timed loop.
    const auto filled = [](const QList<QVector3D>& points) {
        auto buffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
        buffer->create();
        buffer->bind();
        buffer->allocate(points.constData(), int(points.size() * sizeof(QVector3D)));
        buffer->release();
        return buffer;
    };
    auto trayBuffer = filled(gadgets.tray->getVertices());
    auto ballBuffer = filled(gadgets.ball->getVertices());
    auto boxBuffer = filled(gadgets.box->getVertices());
    auto labelBuffer = filled(gadgets.labels->getVertices());
    auto rectBuffer = filled(gadgets.rect->getVertices());
    const int position = program.attributeLocation("a_position");
    // GL records the bound buffer at the moment the attribute pointer is set, so releasing it
    // afterwards does no harm. Call this before drawing from another buffer, or the draws keep
    // reading the previous one.
    const auto use = [&](QOpenGLBuffer& buffer) {
        buffer.bind();
        program.enableAttributeArray(position);
        program.setAttributeBuffer(position, GL_FLOAT, 0, 3, 12);
        buffer.release();
    };
    // Takes the range from first up to but not including end, so the start of the next section can
    // serve as the end of this one.
    const auto draw = [&](GLenum mode, int first, int end, const QVector4D& colour) {
        program.setUniformValue("color", colour);
        g.f->glDrawArrays(mode, first, end - first);
    };
    using T = OrvoWorldViewTray;
    using B = OrvoTrackBall;
    QOpenGLFunctions& f = *g.f;
    // Where a fragment passes both stencil and depth test, the reference is written into the
    // stencil. GL_ALWAYS thus marks a shape, and GL_NOTEQUAL then draws only outside pixels with
    // that mark.
    const auto stencil = [&](GLenum function, int reference) {
        f.glEnable(GL_STENCIL_TEST);
        f.glStencilFunc(function, reference, ~0u);
        f.glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    };
    // The outline styles name front culling but leave culling off: both faces go through.
    const auto outline = [&](int reference, float width) {
        f.glDisable(GL_CULL_FACE);
        f.glCullFace(GL_FRONT);
        stencil(GL_NOTEQUAL, reference);
        // Only back faces turn into lines. Front faces stay filled, but the stencil rejects them
        // where the shape was marked before.
        glPolygonMode(GL_BACK, GL_LINE);
        f.glLineWidth(width);
    };
    // Undoes outline(): filled back faces, width 1 and back-face culling. It leaves the stencil
    // test on, so the next step must set or disable that itself.
    const auto fill = [&] {
        glPolygonMode(GL_BACK, GL_FILL);
        f.glLineWidth(1);
        f.glCullFace(GL_BACK);
        f.glEnable(GL_CULL_FACE);
    };
    const QVector4D grey(0.6f, 0.6f, 0.6f, 1);
    for (auto _ : state) {
        g.beginFrame();
        // Depth test is the one switch a frame turns on at its start. The others are expected off,
        // and the code below puts them back before the frame ends.
        f.glEnable(GL_DEPTH_TEST);
        program.bind();
        // Uniforms go to the bound program, so this has to follow bind().
        program.setUniformValue("projection", projection());
        program.setUniformValue("modelView", view());
        use(*trayBuffer);
        const T& t = *gadgets.tray;
        draw(GL_LINES, 0, t.sectionStart(T::FloorLinesStart), grey);
        draw(GL_LINES, t.sectionStart(T::FloorLinesStart), t.sectionStart(T::BorderStart), grey);
        f.glLineWidth(1.5f);
        draw(GL_LINES, t.sectionStart(T::BorderStart), t.sectionStart(T::CentreFrameStart), grey);
        f.glLineWidth(1);
        f.glEnable(GL_CULL_FACE);
        // Pushes filled faces slightly back in depth, so that they do not cover the grid lines
        // lying in the same plane.
        f.glEnable(GL_POLYGON_OFFSET_FILL);
        f.glPolygonOffset(1, 1);
        draw(GL_QUADS, t.sectionStart(T::FloorStart), t.sectionStart(T::PosXWallStart), grey);
        // Without culling the wall shows from both sides. It comes after the floor because
        // blending mixes it with the colours already in the frame.
        f.glDisable(GL_CULL_FACE);
        f.glEnable(GL_BLEND);
        f.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        draw(GL_QUADS, t.sectionStart(T::PosXWallStart), t.sectionStart(T::NegXWallStart), grey);
        // Blending stays on past this point: the ball's first strip is still drawn blended, and
        // only then is it switched off.
        f.glDisable(GL_POLYGON_OFFSET_FILL);

        const B& b = *gadgets.ball;
        // Clears depth but keeps the colours, so the ball appears over the tray even where the
        // tray is nearer to the eye.
        f.glClear(GL_DEPTH_BUFFER_BIT);
        QMatrix4x4 ballPlace;
        ballPlace.translate(10, 5, 20);
        // The ball's offset is applied to the vertices first and the view after it; the other
        // order would shift the ball in eye space.
        program.setUniformValue("modelView", view() * ballPlace);
        use(*ballBuffer);
        f.glEnable(GL_CULL_FACE);
        stencil(GL_ALWAYS, 1);
        draw(GL_TRIANGLE_STRIP, 0, b.sectionStart(B::ZRing), grey);
        f.glDisable(GL_BLEND);
        f.glDisable(GL_DEPTH_TEST);
        outline(1, 5);
        draw(GL_TRIANGLE_STRIP, 0, b.sectionStart(B::ZRing), grey);
        fill();
        f.glEnable(GL_DEPTH_TEST);
        // Each ring is a strip of its own; one draw over all three would join them with stray
        // triangles.
        const auto rings = [&] {
            draw(GL_TRIANGLE_STRIP, b.sectionStart(B::ZRing), b.sectionStart(B::YRing), grey);
            draw(GL_TRIANGLE_STRIP, b.sectionStart(B::YRing), b.sectionStart(B::XRing), grey);
            draw(GL_TRIANGLE_STRIP, b.sectionStart(B::XRing), b.sectionStart(B::ZAxisLine), grey);
        };
        // The rings need a mark other than 1. Where they cross the first strip the stencil already
        // holds 1, and an outline testing against 1 would be cut away there. With 2 it shows
        // across the strip too.
        stencil(GL_ALWAYS, 2);
        rings();
        outline(2, 3);
        rings();
        fill();
        // Together with the culling switch below, this returns the state to what the next frame's
        // tray drawing expects.
        f.glDisable(GL_STENCIL_TEST);
        f.glDisable(GL_CULL_FACE);

        // The uniform still holds the ball's placement; without this the box and everything after
        // it would be shifted by (10, 5, 20).
        program.setUniformValue("modelView", view());
        use(*boxBuffer);
        draw(GL_LINES, 0, 48, grey);
        use(*labelBuffer);
        draw(GL_TRIANGLES, 0, 6, grey);
        draw(GL_TRIANGLES, 6, 3, grey);
        use(*rectBuffer);
        draw(GL_QUADS, 0, 4, grey);
        program.disableAttributeArray(position);
        program.release();
        f.glFinish();
    }
    g.fbo->release();
}

// ---- query visitors -------------------------------------------------------------

spOrvoModelData gridMesh(int vertexCount)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    vertices->reserve(vertexCount);
    // Rows of 1000 points, at most 1000 rows, with heights from 5 to 11. Vertex 1,234,567 lands at
    // x 567, y 234 and z 10.
    for (int i = 0; i < vertexCount; ++i)
        vertices->append(QVector3D(float(i % 1000), float(i / 1000 % 1000), 5.0f + float(i % 7)));
    auto mesh = spOrvoModelData::create();
    mesh->setVertexArray(vertices);
    // A single triangle whatever the vertex count, so the meshes scale in vertices only. It needs
    // at least three of them.
    mesh->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(OrvoModelData::IndexList{0, 1, 2}));
    // Has to follow setVertexArray, since the box is computed from the vertices.
    mesh->updateBoundingBox();
    return mesh;
}

void BM_ModelZ(benchmark::State& state)
{
    // Reset before the mesh is made, so that the mesh itself is part of the reported peak.
    benchmemory::resetPeak();
    auto mesh = gridMesh(int(state.range(0)));
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(mesh);
    float sign = 1;
    for (auto _ : state) {
        // A new visitor for each run, so nothing gathered in one traversal carries over to the
        // next.
        OrvoModelZVisitor visitor;
        visitor.box = OrvoBoundingBox(0, 0, -sign, 1, 1, 1);  // moves by sign each run
        instance->accept(visitor);
        // Alternating the direction keeps the heights near their start however many iterations
        // run.
        sign = -sign;
        benchmark::DoNotOptimize(mesh->vertexArray()->constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}

void BM_ModelZPlainLoop(benchmark::State& state)
{
    auto mesh = gridMesh(int(state.range(0)));
    // A reference, so the loop writes to the mesh's own vertices as the visitor benchmark does,
    // and not to a copy.
    QList<QVector3D>& vertices = *mesh->vertexArray();
    float dz = 1;
    for (auto _ : state) {
        for (QVector3D& v : vertices)
            v.setZ(v.z() + dz);
        // A height of 5 goes to 6 and back to 5. These small whole numbers are exact in float, so
        // no rounding error builds up.
        dz = -dz;
        benchmark::DoNotOptimize(vertices.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Instances with cached bounds: the floor and bound visitors read the caches
// only, so their cost does not grow with the meshes.
void BM_FloorAndBoundVisitors(benchmark::State& state)
{
    const int vertices = int(state.range(0));
    OrvoGroup root;
    for (int i = 0; i < 1000; ++i) {
        auto instance = QSharedPointer<OrvoModelInstance>::create();
        instance->addChild(gridMesh(vertices));
        instance->setPosition(QVector3D(float(i), 0, 3));
        root.addChild(instance);
        // Fills the cached bound before timing starts. It comes after the child and position are
        // set, because both affect the bound.
        instance->getBound();
    }
    for (auto _ : state) {
        // The floor visitor is made anew for each instance, while one bound visitor below covers
        // the whole root. An iteration therefore visits each instance twice, yet counts as 1000
        // items.
        for (const spOrvoNode& child : root.getChildren()) {
            OrvoFloorInstanceVistor floor;
            child->accept(floor);
        }
        OrvoComputeInstanceBoundVistor bound;
        root.accept(bound);
        benchmark::DoNotOptimize(bound.boundingBox());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// ---- slice layers ------------------------------------------------------------------

struct LayerMesh
{
    // Copying the struct copies the pointers, so the copies share one set of lists.
    QSharedPointer<OrvoSliceLayer::VertexList> vertices = QSharedPointer<OrvoSliceLayer::VertexList>::create();
    QSharedPointer<OrvoSliceLayer::IndexList> indices = QSharedPointer<OrvoSliceLayer::IndexList>::create();
};

// A grid of quads holding at least `triangles` triangles.
LayerMesh layerMesh(int triangles)
{
    LayerMesh m;
    // Two triangles a quad, rounded up to a full square. For 1,000,000 triangles the side is 708,
    // which gives 1,002,528. The argument must be above 0, as side is a divisor below.
    const int side = int(std::ceil(std::sqrt(triangles / 2.0)));
    // Runs to side inclusive, because a row of side quads needs side + 1 vertices.
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            m.vertices->append(QVector3D(-90 + 180.0f * x / side, -60 + 120.0f * y / side, 0));
    m.indices->reserve(side * side * 6);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Corners a and b lie on one row, c and d on the next, side + 1 entries later. With
            // side 708, the quad at x 0, y 1 has a 709, b 710, c 1418 and d 1419. Both triangles
            // share the diagonal a-d and run counter-clockwise.
            const uint a = uint(y * (side + 1) + x), b = a + 1, c = a + uint(side) + 1, d = c + 1;
            *m.indices << a << b << d << a << d << c;
        }
    return m;
}

QSharedPointer<QOpenGLShaderProgram> sliceProgram()
{
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/shader/vshaderSliceLayer.glsl"));
    program->addShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/shader/fshaderSliceLayer.glsl"));
    program->link();
    return program;
}

void BM_SliceColourLayer(benchmark::State& state)
{
    GlSetup& g = gl();
    const LayerMesh mesh = layerMesh(int(state.range(0)));
    auto program = sliceProgram();
    // The layer is drawn directly, without a render visitor, so the loop has to bind the program
    // and set the matrices itself.
    OrvoSliceLayer layer;
    layer.setMode(OrvoSliceLayer::LayerColor);
    layer.setColor(QVector4D(0.2f, 0.6f, 0.9f, 1));
    OrvoRenderInfo info;
    // A plain pointer without ownership; the shared pointer above must outlive the drawing.
    info.program = program.data();
    benchmemory::resetPeak();
    for (auto _ : state) {
        g.beginFrame();
        program->bind();
        program->setUniformValue("projection", projection());
        program->setUniformValue("modelView", QMatrix4x4());
        // The lists are handed over again in every frame, as the counterpart of the fresh buffers
        // in the bare version.
        layer.setVertices(mesh.vertices);
        layer.setIndices(mesh.indices);
        layer.draw(info);
        program->release();
        g.f->glFinish();
    }
    g.fbo->release();
    // Reports the real count, which the rounding in layerMesh() makes larger than the argument.
    state.counters["triangles"] = double(mesh.indices->size() / 3);
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}

void BM_SliceColourLayerBare(benchmark::State& state)
{
    GlSetup& g = gl();
    const LayerMesh mesh = layerMesh(int(state.range(0)));
    auto program = sliceProgram();
    const int position = program->attributeLocation("a_position");
    for (auto _ : state) {
        g.beginFrame();
        program->bind();
        program->setUniformValue("projection", projection());
        program->setUniformValue("modelView", QMatrix4x4());
        program->setUniformValue("isImage", 0);
        // Must stay the same colour as in BM_SliceColourLayer, so that both fill the same way.
        program->setUniformValue("color", QVector4D(0.2f, 0.6f, 0.9f, 1));
        // Created, filled and destroyed inside the loop on purpose of the comparison: the time
        // covers the upload as well as the draw.
        QOpenGLBuffer vertices(QOpenGLBuffer::VertexBuffer);
        QOpenGLBuffer indices(QOpenGLBuffer::IndexBuffer);
        vertices.create();
        vertices.bind();
        vertices.allocate(mesh.vertices->constData(), int(mesh.vertices->size() * sizeof(QVector3D)));
        program->enableAttributeArray(position);
        program->setAttributeBuffer(position, GL_FLOAT, 0, 3, 12);
        indices.create();
        indices.bind();
        indices.allocate(mesh.indices->constData(), int(mesh.indices->size() * sizeof(uint)));
        // With an index buffer bound, the null pointer means offset 0 in that buffer. The indices
        // must therefore stay bound until after this call.
        g.f->glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices->size()), GL_UNSIGNED_INT, nullptr);
        program->disableAttributeArray(position);
        indices.release();
        vertices.release();
        program->release();
        g.f->glFinish();
        vertices.destroy();
        indices.destroy();
    }
    g.fbo->release();
}

// Four bytes a pixel make 36,864,000 bytes, about 35 MiB. The byte order matches GL_RGBA with
// GL_UNSIGNED_BYTE, so the bare version can upload the bits without conversion.
QImage exposureImage()
{
    QImage image(3840, 2400, QImage::Format_RGBA8888);
    image.fill(QColor(128, 128, 128));
    return image;
}

void BM_SliceImageLayer(benchmark::State& state)
{
    GlSetup& g = gl();
    const QImage image = exposureImage();
    auto program = sliceProgram();
    auto root = QSharedPointer<OrvoGroup>::create();
    auto set = spOrvoStateSet::create();
    set->setAttribute(QSharedPointer<OrvoProgram>::create(program));
    root->setStateSet(set);
    OrvoRenderSceneVistor renderer;
    renderer.initializeOpenGLFunctions();
    benchmemory::resetPeak();
    for (auto _ : state) {
        // A new node in each iteration, so no texture held by an earlier node can be reused.
        auto layerNode = QSharedPointer<OrvoSliceLayer>::create();
        layerNode->setMode(OrvoSliceLayer::LayerImage);
        layerNode->setVertices(QSharedPointer<OrvoSliceLayer::VertexList>::create(OrvoSliceLayer::VertexList{
            {-90, -60, 0}, {90, -60, 0}, {90, 60, 0}, {90, 60, 0}, {-90, 60, 0}, {-90, -60, 0}}));
        layerNode->setIndices(
            QSharedPointer<OrvoSliceLayer::IndexList>::create(OrvoSliceLayer::IndexList{0, 1, 2, 3, 4, 5}));
        layerNode->setImage(image);
        root->addChild(layerNode);
        g.beginFrame();
        renderer.reset();
        renderer.setProjectionMatrix(projection());
        renderer.pushModelViewMatrix(QMatrix4x4());
        root->accept(renderer);
        renderer.popModelViewMatrix();
        renderer.finishFrame();
        g.f->glFinish();
        // Keeps one layer in the tree at a time; otherwise every iteration would draw one layer
        // more than the last. The node is released at the end of the pass, with the context still
        // current.
        root->removeChild(layerNode);
    }
    g.fbo->release();
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}

// Measures clearing the frame and uploading the texture only; no quad is drawn with it.
void BM_SliceImageLayerBare(benchmark::State& state)
{
    GlSetup& g = gl();
    const QImage image = exposureImage();
    for (auto _ : state) {
        g.beginFrame();
        GLuint texture = 0;
        g.f->glGenTextures(1, &texture);
        g.f->glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps, and a texture without them counts as
        // incomplete. GL_NEAREST does without.
        g.f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        g.f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          image.constBits());
        g.f->glFinish();
        // Deleted in every pass, so that textures of some 35 MiB do not pile up.
        g.f->glDeleteTextures(1, &texture);
    }
    g.fbo->release();
}

}  // namespace

// Registration runs before main, but the bodies run only inside RunSpecifiedBenchmarks, when the
// GL context is ready.
BENCHMARK(BM_GadgetFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GadgetFrameBareLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelZ)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelZPlainLoop)->Arg(2000000)->Unit(benchmark::kMillisecond);
// Mesh sizes a hundred times apart, so a cost that depends on the vertices would show at once.
BENCHMARK(BM_FloorAndBoundVisitors)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliceColourLayer)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliceColourLayerBare)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliceImageLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliceImageLayerBare)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt needs the application object before a surface or context is made. Declared first, it is
    // also destroyed last, after the GL setup.
    QGuiApplication app(argc, argv);
    GlSetup setup;
    if (!setup.start())
        return 1;
    g_gl = &setup;
    benchmark::Initialize(&argc, argv);
    // An argument that the library did not consume ends the program with 1 before anything is
    // measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

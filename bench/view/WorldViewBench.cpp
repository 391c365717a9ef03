// The tray view against bare GL loops doing the same drawing in the same
// context: a frame of a 2M-triangle model and the offscreen preview image.
// The animation tick and camera moves are measured in bench/scene. Run under
// xvfb-run.

#include "bench/common/BenchGl.h"
#include "bench/common/BenchView.h"
#include "bench/common/BenchMemory.h"

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

// Draws the same sheet in two ways, once through the view with its scene and once through
// BareModel, which has only buffers and the lit program; the gap between the paired timings is
// what the view adds. startScene gives the lists from makeSheet to a mesh and keeps them in the
// scene, so BareModel later fills its buffers from the same data. Both ways use the view's GL
// context, which has to exist before startScene goes on and has to be current before a BareModel
// is made.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kGrid = 1000;  // 2 x 1000 x 1000 triangles

// The view with its frame callable from the benchmark.
class BenchView : public OrvoWorldView
{
public:
    using OrvoWorldView::paintGL;
};

// Shared pointers, so the scene can hand the lists to the mesh and still hold them for the bare
// loops.
struct MeshLists
{
    QSharedPointer<OrvoModelData::VertexList> vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    QSharedPointer<OrvoModelData::NormalList> normals = QSharedPointer<OrvoModelData::NormalList>::create();
    QSharedPointer<OrvoModelData::IndexList> indices = QSharedPointer<OrvoModelData::IndexList>::create();
    QSharedPointer<OrvoModelData::PickedList> picked = QSharedPointer<OrvoModelData::PickedList>::create();
};

// A wavy 100 x 100 mm sheet on the tray.
MeshLists makeSheet(int n)
{
    MeshLists m;
    // With n = 1000 the step is 0.1, and x and y run from -50 at index 0 to 50 at index 1000. That
    // takes n + 1 points a side, 1,002,001 in all.
    const float step = 100.0f / float(n);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = -50.0f + step * float(i), y = -50.0f + step * float(j);
            // The wave adds at most 3 either way, so heights stay between 7 and 13.
            m.vertices->append(QVector3D(x, y, 10.0f + 3.0f * std::sin(x * 0.2f) * std::cos(y * 0.2f)));
        }
    m.indices->reserve(6 * n * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Points are stored row by row, n + 1 to a row. For n = 1000, j = 1, i = 0 the corners
            // are a = 1001, b = 1002, c = 2002, d = 2003. The triangles a b d and a d c share the
            // diagonal a-d and both run counterclockwise seen from above.
            const unsigned a = unsigned(j * (n + 1) + i), b = a + 1, c = a + unsigned(n) + 1, d = c + 1;
            *m.indices << a << b << d << a << d << c;
        }
    // Normals and pick flags per triangle corner, as the mesh keeps them.
    m.normals->fill(QVector3D(0, 0, 1), m.indices->size());
    // Sized from the indices, as the normals are, so both must come after the index loop:
    // 6,000,000 entries for the full grid.
    m.picked->resize(m.indices->size());
    return m;
}

// The undo stack is declared first and so destroyed last, after the view and the instance.
struct Scene
{
    QUndoStack undo;
    std::unique_ptr<BenchView> view;
    MeshLists lists;
    QSharedPointer<OrvoModelInstance> instance;
};

Scene* g_scene = nullptr;

// A QOpenGLWidget gets its context only once it is shown and events run. Gives up after 10 seconds
// without an error, so the caller has to check context() itself.
void waitForContext(OrvoWorldView& view)
{
    QElapsedTimer clock;
    clock.start();
    while (!view.context() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Further rounds let through events that are still queued once the context exists, such as the
    // first resize and paint.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool startScene(Scene& s)
{
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    // The manager is given the address of the scene's own stack, before the instance is added
    // through a call that takes undo into account.
    OrvoModelInstanceManager::instance().setUndoStack(&s.undo);
    s.view = std::make_unique<BenchView>();
    s.view->resize(kWidth, kHeight);
    s.view->show();
    waitForContext(*s.view);
    if (!s.view->context())
        return false;
    s.lists = makeSheet(kGrid);
    auto mesh = spOrvoModelData::create();
    mesh->setVertexArray(s.lists.vertices);
    mesh->setNormalArray(s.lists.normals);
    mesh->setIndexArray(s.lists.indices);
    mesh->setPickedFlags(s.lists.picked);
    // Comes after the vertex array is set, so the box is worked out from the sheet's points.
    mesh->updateBoundingBox();
    s.instance = QSharedPointer<OrvoModelInstance>::create();
    s.instance->addChild(mesh);
    auto record = spOrvoInstanceRecord::create();
    record->instance = s.instance;
    OrvoModelInstanceManager::instance().addInstancesWithUndo(OrvoInstanceRecordList{record}, false);
    return true;
}

// Needs a current GL context, since it creates and links GL objects.
QSharedPointer<QOpenGLShaderProgram> litProgram()
{
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/shader/vshaderLight.glsl"));
    program->addShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/shader/fshaderLight.glsl"));
    program->link();
    return program;
}

// Buffers of one position and one float normal per triangle corner, as the
// mesh uploaded them before it packed its normals, and the lit program,
// drawn with no scene around them.
struct BareModel
{
    // Built as the object is constructed, so makeCurrent must come before a BareModel is declared.
    QSharedPointer<QOpenGLShaderProgram> program = litProgram();
    QOpenGLBuffer positions{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer normals{QOpenGLBuffer::VertexBuffer};
    int count = 0;

    explicit BareModel(const MeshLists& m)
    {
        // Normals belong to triangle corners, not to shared points, so the positions are spread
        // out the same way: 1,002,001 points become 6,000,000 corners, and entry k of both buffers
        // describes the same corner.
        QList<QVector3D> corners;
        corners.reserve(m.indices->size());
        for (unsigned i : *m.indices)
            corners.append(m.vertices->at(i));
        // 6,000,000 corners of 12 bytes make 72,000,000 bytes a buffer. The size is an int, which
        // holds up to about 178 million corners.
        upload(positions, corners.constData(), int(corners.size() * sizeof(QVector3D)));
        upload(normals, m.normals->constData(), int(m.normals->size() * sizeof(QVector3D)));
        count = int(m.indices->size());
    }

    static void upload(QOpenGLBuffer& buffer, const void* data, int bytes)
    {
        buffer.create();
        buffer.bind();
        // allocate copies the data into the GL buffer, so the temporary corner list may go when
        // the constructor ends.
        buffer.allocate(data, bytes);
        buffer.release();
    }

    // The context must be current and f must belong to it. The caller clears the target and sets
    // the depth test.
    void draw(QOpenGLFunctions* f, const QMatrix4x4& projection, const QMatrix4x4& modelView)
    {
        program->bind();
        // Uniforms go to the bound program, so bind comes first.
        program->setUniformValue("projection", projection);
        program->setUniformValue("modelView", modelView);
        program->setUniformValue("notraymodel", QMatrix4x4());
        // Taken as planes a, b, c, d with the kept side at or above 0, this pair keeps z from
        // -1000 to 1000, and the sheet at 7 to 13 loses nothing.
        program->setUniformValue("u_clipPlane", QVector4D(0, 0, -1, 1000));
        program->setUniformValue("d_clipPlane", QVector4D(0, 0, 1, 1000));
        program->setUniformValue("material.ambient", QVector3D(0.38f, 0.6f, 0.66f));
        program->setUniformValue("material.diffuse", QVector3D(0.38f, 0.6f, 0.66f));
        program->setUniformValue("material.transparent", 1.0f);
        program->setUniformValue("light.position", QVector3D(1000, 1000, 1000));
        positions.bind();
        program->enableAttributeArray("a_position");
        // The attribute takes its data from the buffer bound at this moment, so each buffer is
        // bound just before its own call; swapping the binds would feed normals in as positions.
        program->setAttributeBuffer("a_position", GL_FLOAT, 0, 3);
        normals.bind();
        program->enableAttributeArray("a_normal");
        program->setAttributeBuffer("a_normal", GL_FLOAT, 0, 3);
        f->glDrawArrays(GL_TRIANGLES, 0, count);
        // Attribute arrays are context state that the view's own drawing shares, so they are
        // switched off again.
        program->disableAttributeArray("a_position");
        program->disableAttributeArray("a_normal");
        program->release();
    }
};

void BM_ViewFrame2M(benchmark::State& state)
{
    BenchView& view = *g_scene->view;
    view.makeCurrent();
    QOpenGLFunctions* f = view.context()->functions();
    for (auto _ : state) {
        view.paintGL();
        // Waits for the drawing to end; without it the loop could time little more than the
        // issuing of commands.
        f->glFinish();
    }
    view.doneCurrent();
    state.counters["triangles"] = double(g_scene->lists.indices->size() / 3);
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}

void BM_ViewFrame2MBareLoop(benchmark::State& state)
{
    BenchView& view = *g_scene->view;
    view.makeCurrent();
    QOpenGLFunctions* f = view.context()->functions();
    // Made outside the loop, so filling the buffers and linking the program stay out of the frame
    // time.
    BareModel bare(g_scene->lists);
    const OrvoWorldViewPrivate& d = *view.privateRecord();
    QMatrix4x4 camera = d.viewMatrix;
    // The camera starts as the view matrix and the view transform is then applied to it in place,
    // so the bare model is seen from the view's own angle.
    d.viewTransform->computeLocalToWorldMatrix(camera);
    for (auto _ : state) {
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        f->glEnable(GL_DEPTH_TEST);
        bare.draw(f, d.projectionMatrix, camera);
        f->glFinish();
    }
    view.doneCurrent();
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}

void BM_PreviewImage(benchmark::State& state)
{
    BenchView& view = *g_scene->view;
    double encodeSeconds = 0.0;
    const double heapBefore = benchmemory::heapBytes();
    for (auto _ : state) {
        const QImage image = view.renderSceneImage(OrvoWorldView::PerspectiveImage);
        // Encoding is kept out of the benchmark's time and measured by a clock of its own, then
        // reported as a mean per image.
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        encodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["png_encode_ms"] = 1000.0 * encodeSeconds / double(state.iterations());
    // Growth over the whole run, not per image: each image and its PNG are gone by now, so memory
    // kept from every call would add up here.
    state.counters["heap_growth_MB"] = (benchmemory::heapBytes() - heapBefore) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}

void BM_PreviewImageBareFbo(benchmark::State& state)
{
    BenchView& view = *g_scene->view;
    view.makeCurrent();
    QOpenGLFunctions* f = view.context()->functions();
    BareModel bare(g_scene->lists);
    QMatrix4x4 projection;
    // 266 by 200 units has the 4:3 shape of the 640 x 480 image, so nothing is stretched. The eye
    // is about 1068 units from its target, inside the depth range of -500 to 5000.
    projection.ortho(-133, 133, -100, 100, -500, 5000);
    QMatrix4x4 look;
    look.lookAt(QVector3D(500, 800, 510), QVector3D(0, 0, 10), QVector3D(0, 0, 1));
    double fboSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Created anew for each image; its cost is part of the iteration and is also summed
        // separately for fbo_create_ms.
        QOpenGLFramebufferObject fbo(640, 480, QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo.bind();
        fboSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The viewport is context state and does not follow the bound framebuffer, so it is set to
        // the image's size.
        f->glViewport(0, 0, 640, 480);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        f->glEnable(GL_DEPTH_TEST);
        bare.draw(f, projection, look);
        // Reading the pixels back waits for the drawing, so no glFinish is needed. The argument
        // flips the rows, as GL stores the bottom one first.
        const QImage image = fbo.toImage(true);
        benchmark::DoNotOptimize(image.constBits());
        fbo.release();
    }
    // QOpenGLWidget draws into a framebuffer object of its own, which is bound again for whatever
    // uses the context next.
    f->glBindFramebuffer(GL_FRAMEBUFFER, view.defaultFramebufferObject());
    view.doneCurrent();
    state.counters["fbo_create_ms"] = 1000.0 * fboSeconds / double(state.iterations());
}

}  // namespace

// The iteration count follows from the two seconds and differs between runs, which is why the
// summed times are divided by state.iterations().
BENCHMARK(BM_ViewFrame2M)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ViewFrame2MBareLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PreviewImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PreviewImageBareFbo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    return benchview::runWithScene(argc, argv, &startScene, g_scene);
}

/*
 * Draws meshes in an OpenGL context and judges them by the pixels read back, where a pick colour
 * decodes to the number of the triangle in front. The tests follow a mesh's buffers from optional
 * work ahead of time, through the fill at the first draw, to sharing between copies, refills after
 * edits and release. Work begun on a worker is finished on the GUI thread through posted events,
 * so many tests call sendPostedEvents before they look at the result. The live count of buffer
 * objects shows what was made or freed, and it is compared with a value taken earlier in the same
 * test.
 */
#include "MeshFixtureHelpers.h"
#include "RenderGLHelpers.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/detail/OrvoBufferReserver.h"
#include "scene/detail/OrvoMeshBuffers.h"

#include <QCoreApplication>
#include <QOpenGLFunctions>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shows the pick code, or red where the corner's picked flag is set.
const char* kPickedVertex = R"(#version 120
attribute vec3 a_position;
attribute vec4 a_color;
attribute vec2 a_picked;
uniform mat4 modelView;
uniform mat4 projection;
varying vec4 v_color;
void main()
{
    gl_Position = projection * modelView * vec4(a_position, 1.0);
    v_color = a_picked.x > 0.5 ? vec4(1.0, 0.0, 0.0, 1.0) : a_color;
}
)";
// Reads the positions only, as the lit draw reads no pick colours.
const char* kPositionVertex = R"(#version 120
attribute vec3 a_position;
uniform mat4 modelView;
uniform mat4 projection;
void main() { gl_Position = projection * modelView * vec4(a_position, 1.0); }
)";
// The corner's normal as a colour, or red where its picked flag is set.
const char* kNormalVertex = R"(#version 120
attribute vec3 a_position;
attribute vec3 a_normal;
attribute vec2 a_picked;
uniform mat4 modelView;
uniform mat4 projection;
varying vec4 v_color;
void main()
{
    gl_Position = projection * modelView * vec4(a_position, 1.0);
    v_color = a_picked.x > 0.5 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(a_normal * 0.5 + 0.5, 1.0);
}
)";
// Paints each covered pixel white, so the draw needs no attribute but the position.
const char* kWhiteFragment = R"(#version 120
void main() { gl_FragColor = vec4(1.0); }
)";
// Hands the vertex colour through unchanged; with equal values at all three corners the whole
// triangle has one colour.
const char* kPickedFragment = R"(#version 120
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)";

// Adds cube meshes and the decoding of pick colours to the render fixture. Positions in the tests
// are given in model units and turned into pixels by topViewPixel.
class ModelDataGL : public RenderGLFixture
{
protected:
    int codeAt(const QImage& image, float x, float y) const { return colorCode(pixel(image, topViewPixel(x), topViewPixel(y))); }

    // The mesh's own vertices scaled about the origin.
    static QSharedPointer<QList<QVector3D>> scaled(const OrvoModelData& mesh, float factor)
    {
        // Works on a copy, so the list the mesh holds, and any buffers filled from it, stay as
        // they are.
        auto out = QSharedPointer<QList<QVector3D>>::create(*mesh.vertexArray());
        for (QVector3D& v : *out)
            v *= factor;
        return out;
    }

    // The cube reaches from -halfSize to halfSize on each axis. Seen from above, a point with x or
    // y beyond halfSize therefore shows the background.
    spOrvoModelData cube(float halfSize) const
    {
        return meshfixture::preparedMesh(meshfixture::cubeSoup(-halfSize, halfSize));
    }

    // The code read where no triangle was drawn: white, which as a number is 16777215 and so far
    // above the numbers of a cube's triangles.
    static constexpr int kBackground = 0xFFFFFF;
};

// The two points on the top face lie on either side of its diagonal, and the other two lie outside
// the cube's half size of 5. This shows both the numbering and the outline.
TEST_F(ModelDataGL, DrawsThePickCodesOfTheNearestTriangles)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    spOrvoModelData mesh = cube(5);
    const QImage image = drawDirect(*mesh, *program);
    EXPECT_TRUE(mesh->areBuffersBuilt());
    // The top face is triangles 2 (below its diagonal) and 3 (above it).
    EXPECT_EQ(codeAt(image, 3, -3), 2);
    EXPECT_EQ(codeAt(image, -3, 3), 3);
    EXPECT_EQ(codeAt(image, -8, -8), kBackground);
    EXPECT_EQ(codeAt(image, 7, 0), kBackground);
}

// A setter called on the GUI thread swaps the lists but leaves the filled buffers in use. Code
// that edits a drawn mesh there has to call invalidateBuffers before the change shows.
TEST_F(ModelDataGL, EditsShowOnlyAfterInvalidateBuffers)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    spOrvoModelData mesh = cube(5);
    drawDirect(*mesh, *program);

    mesh->setVertexArray(scaled(*mesh, 0.4f));
    mesh->setIndexArray(QSharedPointer<QList<unsigned int>>::create(*mesh->indexArray()));
    // The new list shrinks the half size from 5 to 2. The point (4, -4) lies inside the old cube
    // only, so reading triangle 2 there proves the old buffers are still drawn.
    EXPECT_EQ(codeAt(drawDirect(*mesh, *program), 4, -4), 2);

    mesh->invalidateBuffers();
    const QImage image = drawDirect(*mesh, *program);
    EXPECT_EQ(codeAt(image, 4, -4), kBackground);
    // The point (1, -1) lies inside the small cube too, which shows that it was drawn and that the
    // background above does not come from an empty picture.
    EXPECT_EQ(codeAt(image, 1, -1), 2);

    // A longer index list than the buffers hold draws only what they hold.
    auto longer = QSharedPointer<QList<unsigned int>>::create(*mesh->indexArray());
    longer->append(*mesh->indexArray());
    mesh->setIndexArray(longer);
    EXPECT_EQ(codeAt(drawDirect(*mesh, *program), 1, -1), 2);
}

// The first program reads no colours, yet the later pick draw must show those the mesh had at the
// first draw, not those it has been given since.
TEST_F(ModelDataGL, PickColoursFollowAFirstDrawThatReadsNone)
{
    auto plain = buildProgram(kPositionVertex, kWhiteFragment);
    auto pick = loadProgram(QStringLiteral("shaderPickFace"));
    spOrvoModelData mesh = cube(5);
    EXPECT_EQ(pixel(drawDirect(*mesh, *plain), topViewPixel(3), topViewPixel(-3)), QColor(255, 255, 255));

    // The colours are those of the fill, as for every other buffer.
    auto others = QSharedPointer<QList<QVector4D>>::create(mesh->colorArray()->size(), QVector4D(0, 0, 0, 1));
    // The replacement is black at each corner, which decodes to 0. A late read of the current list
    // would therefore give 0 at both points instead of 2 and 3.
    mesh->setColorArray(others);
    const QImage image = drawDirect(*mesh, *pick);
    EXPECT_EQ(codeAt(image, 3, -3), 2);
    EXPECT_EQ(codeAt(image, -3, 3), 3);

    mesh->invalidateBuffers();
    // After the invalidation the refill takes the black list, so the same point now gives 0.
    EXPECT_EQ(codeAt(drawDirect(*mesh, *pick), 3, -3), 0);
}

TEST_F(ModelDataGL, ATriangleWithAnIndexPastTheVerticesIsLeftOut)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    spOrvoModelData mesh = cube(5);
    auto indices = QSharedPointer<QList<unsigned int>>::create(*mesh->indexArray());
    // The vertex count is the first index out of range. Only the last triangle uses it, so the two
    // top triangles must still be drawn with their own numbers.
    indices->back() = static_cast<unsigned int>(mesh->vertexArray()->size());
    mesh->setIndexArray(indices);
    const QImage image = drawDirect(*mesh, *program);
    EXPECT_EQ(codeAt(image, 3, -3), 2);
    EXPECT_EQ(codeAt(image, -3, 3), 3);
}

TEST_F(ModelDataGL, PickedFlagsReachTheShaderAndAreOptional)
{
    auto program = buildProgram(kPickedVertex, kPickedFragment);
    spOrvoModelData withFlags = cube(5);
    // The flags go into a copy with one entry per triangle corner, so triangle k owns entries 3k
    // to 3k + 2.
    auto flags = QSharedPointer<QList<QVector2D>>::create(*withFlags->pickedArray());
    for (qsizetype c = 6; c < 9; ++c)  // triangle 2
        (*flags)[c] = QVector2D(1, 0);
    withFlags->setPickedFlags(flags);
    const QImage picked = drawDirect(*withFlags, *program);
    EXPECT_EQ(pixel(picked, topViewPixel(3), topViewPixel(-3)), QColor(255, 0, 0));
    // The neighbour on the same face keeps its pick code, so the flags did not spill over to
    // triangle 3.
    EXPECT_EQ(codeAt(picked, -3, 3), 3);

    spOrvoModelData withoutFlags = cube(5);
    // With no flag list at all, the shader must still read 0.5 or less from a_picked.x, or the
    // triangle would turn red.
    withoutFlags->setPickedFlags({});
    const QImage plain = drawDirect(*withoutFlags, *program);
    EXPECT_EQ(codeAt(plain, 3, -3), 2);
}

TEST_F(ModelDataGL, CopiesShareTheBuffersAndTheLastOneFreesThem)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    // Other buffers may be alive already, so the test checks the change from this count and not
    // the count itself.
    const int before = detail::OrvoMeshBuffers::liveCount();
    spOrvoModelData mesh = cube(5);
    drawDirect(*mesh, *program);
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before + 1);

    // The copy is made after the fill and draws from the same buffers, which is why the live count
    // stays at one more than before.
    auto copy = std::make_unique<OrvoModelData>(*mesh);
    EXPECT_EQ(codeAt(drawDirect(*copy, *program), 3, -3), 2);
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before + 1);

    // Dropping the original must not free what the copy still draws from; the buffers go only with
    // the last owner.
    mesh.reset();
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before + 1);
    EXPECT_EQ(codeAt(drawDirect(*copy, *program), 3, -3), 2);
    copy.reset();
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before);
}

// Sharing ends when one of the two changes. The copy refills into buffers of its own, and the
// original must keep showing the large cube at (4, -4).
TEST_F(ModelDataGL, ACopyThatRefillsGetsItsOwnBuffers)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    spOrvoModelData mesh = cube(5);
    drawDirect(*mesh, *program);
    OrvoModelData small(*mesh);
    small.setVertexArray(scaled(*mesh, 0.4f));
    small.invalidateBuffers();
    EXPECT_EQ(codeAt(drawDirect(small, *program), 4, -4), kBackground);
    EXPECT_EQ(codeAt(drawDirect(*mesh, *program), 4, -4), 2);
}

TEST_F(ModelDataGL, BuffersDroppedOnAWorkerAreFreedOnTheGuiThread)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    const int before = detail::OrvoMeshBuffers::liveCount();
    spOrvoModelData mesh = cube(5);
    drawDirect(*mesh, *program);
    // No context is current from here on, so the release has to find and bind the right one by
    // itself.
    m_context->doneCurrent();

    // Moving the pointer into the lambda leaves the worker with the last reference. The reset
    // there destroys the mesh on a thread that has no OpenGL context.
    std::unique_ptr<QThread> worker(QThread::create([held = std::move(mesh)]() mutable { held.reset(); }));
    worker->start();
    worker->wait();
    worker.reset();
    // The buffers outlive their mesh at this point: OpenGL objects can be deleted only with a
    // suitable context current, so the worker merely leaves the job to the GUI thread.
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before + 1);

    // The release waits for the GUI thread and makes the owning context current there.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before);
    // The release must also put back what it found, which here is no current context.
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    // Binds the context again, as it was before the test let go of it.
    ASSERT_TRUE(m_context->makeCurrent(m_surface.get()));
}

TEST_F(ModelDataGL, EveryInPlaceEditRefillsTheBuffersOnAnyThread)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    // Pointers to member functions let one loop run each edit both ways. updateBoundingBox is
    // among them, so it too must leave the buffers unbuilt.
    const struct
    {
        const char* name;
        void (OrvoModelData::*edit)();
    } edits[] = {
        {"centerToOrigin", &OrvoModelData::centerToOrigin},
        {"updateBoundingBox", &OrvoModelData::updateBoundingBox},
        {"flipFaces", &OrvoModelData::flipFaces},
    };
    for (const auto& e : edits) {
        for (bool onWorker : {false, true}) {
            spOrvoModelData mesh = cube(5);
            drawDirect(*mesh, *program);
            ASSERT_TRUE(mesh->areBuffersBuilt()) << e.name;
            if (onWorker) {
                // The member pointer is applied to the mesh itself, because QSharedPointer offers
                // no such operator of its own.
                std::unique_ptr<QThread> worker(QThread::create([&] { ((*mesh).*(e.edit))(); }));
                worker->start();
                worker->wait();
            } else {
                ((*mesh).*(e.edit))();
            }
            // This is checked before any event is delivered: the mesh must count as unbuilt as
            // soon as the edit returns, also when a worker made it.
            EXPECT_FALSE(mesh->areBuffersBuilt()) << e.name << (onWorker ? " on a worker" : "");
            // Delivers what a worker's edit has left for the GUI thread before the mesh is drawn
            // again.
            QCoreApplication::sendPostedEvents();
            drawDirect(*mesh, *program);
            EXPECT_TRUE(mesh->areBuffersBuilt()) << e.name;
        }
    }
}

// A mesh operation on a worker replaces the lists of a mesh already on screen.
TEST_F(ModelDataGL, ListsAWorkerInstallsIntoADrawnMeshAreDrawnNext)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    spOrvoModelData mesh = cube(5);
    auto instance = spOrvoModelInstance::create();
    instance->addChild(mesh);
    // Asking once before the edit means the instance has already worked out a bound of 5, which
    // the worker's change must later replace.
    ASSERT_FLOAT_EQ(instance->getBound().xMax(), 5.0f);
    drawDirect(*mesh, *program);
    ASSERT_TRUE(mesh->areBuffersBuilt());

    const QSharedPointer<QList<QVector3D>> smaller = scaled(*mesh, 0.4f);
    bool installed = false;
    // The setter reports whether it took the list. The result is read only after wait, so the
    // plain bool needs no lock.
    std::unique_ptr<QThread> worker(QThread::create([&] { installed = mesh->setVertexArray(smaller); }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(installed);
    EXPECT_EQ(mesh->vertexArray(), smaller.data());
    // Unlike the same setter on the GUI thread, an install from a worker marks the buffers as out
    // of date without a call to invalidateBuffers.
    EXPECT_FALSE(mesh->areBuffersBuilt());

    // The bound follows once the GUI thread has had the hand-over.
    QCoreApplication::sendPostedEvents();
    // The half size of 5 scaled by 0.4 gives 2. The check comes after the events, because until
    // then the instance may still answer with the old bound.
    EXPECT_FLOAT_EQ(instance->getBound().xMax(), 2.0f);
    const QImage image = drawDirect(*mesh, *program);
    EXPECT_EQ(codeAt(image, 4, -4), kBackground);
    EXPECT_EQ(codeAt(image, 1, -1), 2);
}

TEST_F(ModelDataGL, ListReplacedByAWorkerLivesUntilTheGuiThreadIsBack)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    spOrvoModelData mesh = cube(5);
    drawDirect(*mesh, *program);
    // A bare pointer owns nothing, so it stays valid only as long as the mesh or the pending
    // hand-over keeps the old list alive.
    const QList<unsigned int>* held = mesh->indexArray();
    const QList<unsigned int> before = *held;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Six indices make two triangles, so the count read below tells the new list from the
        // cube's.
        mesh->setIndexArray(QSharedPointer<QList<unsigned int>>::create(before.mid(0, 6)));
    }));
    worker->start();
    worker->wait();
    EXPECT_EQ(mesh->triangleCount(), 2);
    // The GUI thread may still be reading the list it took before the swap.
    EXPECT_EQ(*held, before);
    // Completes the hand-over, after which the old list may go; held must not be read past this
    // line.
    QCoreApplication::sendPostedEvents();
}

// The GUI thread keeps drawing while a worker installs one geometry after
// another: every frame is whole, and the last lists are what is drawn.
TEST_F(ModelDataGL, WorkerInstallingWhileTheGuiThreadDrawsLosesNothing)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    spOrvoModelData mesh = cube(5);
    drawDirect(*mesh, *program);
    const QList<unsigned int> cubeIndices = *mesh->indexArray();
    std::vector<QSharedPointer<QList<QVector3D>>> shapes;
    // All shapes are made before the worker starts, since scaled reads the mesh's current list,
    // which the worker goes on to replace. They alternate between half sizes of 8 and 3.
    for (int k = 0; k < 100; ++k)
        shapes.push_back(scaled(*mesh, k % 2 ? 0.6f : 1.6f));
    const QSharedPointer<QList<QVector3D>> last = scaled(*mesh, 0.4f);
    const QSharedPointer<QList<unsigned int>> lastIndices = QSharedPointer<QList<unsigned int>>::create(cubeIndices);

    std::atomic<bool> done{false};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (const auto& shape : shapes) {
            mesh->setVertexArray(shape);
            // The index list is replaced as well, with equal contents, so the GUI thread can find
            // a new vertex list next to an older index list. Because the values agree, each such
            // pair still makes a whole cube.
            mesh->setIndexArray(QSharedPointer<QList<unsigned int>>::create(cubeIndices));
            // A pause of a millisecond spreads the installs out, so that draws fall between them.
            QThread::usleep(1000);
        }
        mesh->setVertexArray(last);
        mesh->setIndexArray(lastIndices);
        // Set after the last lists are in, so a loop that sees it knows that no install will
        // follow.
        done = true;
    }));
    worker->start();
    int frames = 0;
    int wholeFrames = 0;
    // The frame limit keeps the loop finite. The sample point (0.8, -0.8) lies inside even the
    // smallest cube, whose half size is 2, so a frame that is blank or torn there is not counted
    // as whole.
    for (; !done.load() && frames < 5000; ++frames) {
        // The top face is triangle 2 below its diagonal at every scale drawn.
        if (codeAt(drawDirect(*mesh, *program), 0.8f, -0.8f) == 2)
            ++wholeFrames;
        QCoreApplication::sendPostedEvents();
    }
    // The worker uses the locals of this test by reference, so it has to end before they are read
    // for the last checks or destroyed.
    worker->wait();
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(frames, 1);
    // Equality demands that not a single frame failed, while the check before it makes sure that
    // the loop drew more than one.
    EXPECT_EQ(wholeFrames, frames);
    EXPECT_EQ(mesh->vertexArray(), last.data());
    EXPECT_EQ(mesh->indexArray(), lastIndices.data());
    const QImage image = drawDirect(*mesh, *program);
    EXPECT_EQ(codeAt(image, 4, -4), kBackground);
    EXPECT_EQ(codeAt(image, 1, -1), 2);
}

// Goes through the scene traversal instead of the direct draw. The instance moves a cube of half
// size 2 to x = 5, so it covers x from 3 to 7 and leaves x = -5 with the clear colour.
TEST_F(ModelDataGL, RenderTraversalDrawsAPlacedLitModel)
{
    auto root = spOrvoGroup::create();
    root->setStateSet(litState());
    auto instance = spOrvoModelInstance::create();
    instance->addChild(cube(2));
    instance->setPosition({5, 0, 0});
    root->addChild(instance);
    const QImage image = render(*root);
    const QColor lit = pixel(image, topViewPixel(5), topViewPixel(0));
    EXPECT_GT(lit.red(), 100);
    EXPECT_LT(lit.green(), 50);
    EXPECT_EQ(pixel(image, topViewPixel(-5), topViewPixel(0)), QColor(0, 0, 128));
}

// A square at z = 1 whose corners all carry `normal`, as a mesh and as a
// support: the mesh packs its normals into shorts, the support keeps floats.
spOrvoModelData squareMesh(const QVector3D& normal)
{
    auto mesh = spOrvoModelData::create();
    mesh->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(
        OrvoModelData::VertexList{{-4, -4, 1}, {4, -4, 1}, {4, 4, 1}, {-4, 4, 1}}));
    mesh->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(OrvoModelData::IndexList{0, 1, 2, 0, 2, 3}));
    // Normals and flags have one entry per triangle corner, six in all, although the square has
    // only four vertices.
    mesh->setNormalArray(QSharedPointer<OrvoModelData::NormalList>::create(6, normal));
    mesh->setPickedFlags(QSharedPointer<OrvoModelData::PickedList>::create(6, QVector2D(0, 0)));
    return mesh;
}

// The same square as a support, with the same normal at all six corners, to serve as the reference
// for the packed one.
QSharedPointer<OrvoSupportData> squareSupport(const QVector3D& normal)
{
    QSharedPointer<OrvoSupportData> square = makeSquareDrawable(4.0f, 1.0f);
    square->setNormalArray(QSharedPointer<OrvoSupportData::NormalList>::create(6, normal));
    return square;
}

// Tilted, steep, long and short normals light the square as the float normals do.
TEST_F(ModelDataGL, PackedNormalsShadeAsFloatNormalsDo)
{
    // The lengths run from about 0.05 to about 40.6, so packing must keep the direction of a
    // normal whatever its length.
    const QVector3D normals[] = {{0, 0, 1}, {0.6f, 0, 0.8f}, {-0.3f, 0.5f, 0.3f}, {0.05f, -0.02f, 0.01f},
                                 {0, 40, 7}, {0.99f, 0, 0.14f}};
    for (const QVector3D& normal : normals) {
        SCOPED_TRACE(QStringLiteral("normal (%1, %2, %3)").arg(normal.x()).arg(normal.y()).arg(normal.z()).toStdString());
        const auto shade = [&](const spOrvoNode& square) {
            auto root = spOrvoGroup::create();
            root->setStateSet(litState());
            root->addChild(square);
            // The point (1, -2) lies inside the square and off its diagonal, so the sample does
            // not fall on the edge between the two triangles.
            return pixel(render(*root), topViewPixel(1), topViewPixel(-2));
        };
        const QColor packed = shade(squareMesh(normal));
        const QColor floats = shade(squareSupport(normal));
        // If the square were not drawn at all, two background pixels would agree, so the colour
        // must first differ from the clear colour.
        EXPECT_NE(packed, m_clearColor);
        const int apart = std::max({std::abs(packed.red() - floats.red()), std::abs(packed.green() - floats.green()),
                                    std::abs(packed.blue() - floats.blue())});
        // One step of 255 in the worst channel is allowed for the rounding of the packed normals.
        EXPECT_LE(apart, 1) << packed.name().toStdString() << " against " << floats.name().toStdString();
    }
}

// Meshes past the size the reserver takes, with a reserver on this context.
class ReservedBuffersGL : public ModelDataGL
{
protected:
    void SetUp() override
    {
        ModelDataGL::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses a context that may not exist.
        if (IsSkipped())
            return;
        detail::OrvoBufferReserver::start(m_context.get());
        ASSERT_TRUE(detail::OrvoBufferReserver::isRunning());
    }
    void TearDown() override
    {
        // The reserver is stopped while its context still exists, before the base class takes that
        // down. The check covers a skipped test that never got a context.
        if (m_context)
            detail::OrvoBufferReserver::stop(m_context.get());
        ModelDataGL::TearDown();
    }

    // The slab has to be large enough for the reserver to accept it; with a smaller mesh the tests
    // of this class would find nothing reserved.
    static spOrvoModelData slab() { return meshfixture::preparedMesh(meshfixture::slabSoup(160, true)); }
};

// Storage allocated on the reserver's thread holds what the fill writes, also
// when the triangles change between the reservation and the first draw.
TEST_F(ReservedBuffersGL, DrawTheSamePictureAsBuffersMadeAtTheDraw)
{
    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    useBottomView();
    const auto dropFirstTriangles = [](OrvoModelData& mesh) {
        auto fewer = QSharedPointer<QList<unsigned int>>::create(*mesh.indexArray());
        // Removes 300 corners, which is 100 whole triangles, so the mesh needs less than was
        // reserved for it.
        fewer->remove(0, 3 * 100);
        mesh.setIndexArray(fewer);
    };
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "triangles changed after the reservation" : "as reserved");
        // With the reserver stopped, the reference mesh gets its buffers at the draw. It is
        // started again below for the mesh under test.
        detail::OrvoBufferReserver::stop(m_context.get());
        spOrvoModelData plain = slab();
        if (edited)
            dropFirstTriangles(*plain);
        const QImage expected = drawDirect(*plain, *program);
        detail::OrvoBufferReserver::start(m_context.get());

        // Taken after the reference was drawn, so that the buffers it still holds are part of the
        // base count.
        const int before = detail::OrvoMeshBuffers::liveCount();
        spOrvoModelData mesh = slab();
        mesh->reserveBuffers();
        // The reservation already counts as one live buffer object, and the draw must fill that
        // one instead of making a second.
        EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before + 1);
        if (edited)
            dropFirstTriangles(*mesh);
        const QImage image = drawDirect(*mesh, *program);
        EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before + 1);
        // Keeps two empty pictures from passing as equal.
        EXPECT_NE(colorCode(image.pixelColor(kSize / 2, kSize / 2)), kBackground);
        EXPECT_EQ(image, expected);
    }
}

TEST_F(ReservedBuffersGL, SmallOrDrawnMeshesAndStoppedReserversReserveNothing)
{
    const int before = detail::OrvoMeshBuffers::liveCount();
    spOrvoModelData small = cube(5);
    small->reserveBuffers();
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before);

    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    spOrvoModelData drawn = slab();
    drawDirect(*drawn, *program);
    drawn->reserveBuffers();
    // The single live object comes from the draw. Reserving for a mesh that already has its
    // buffers must add nothing, and the small cube never had any.
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before + 1);

    detail::OrvoBufferReserver::stop(m_context.get());
    EXPECT_FALSE(detail::OrvoBufferReserver::isRunning());
    spOrvoModelData late = slab();
    late->reserveBuffers();
    // With the reserver stopped the call does nothing, and the mesh simply gets its buffers at its
    // first draw.
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before + 1);
}

// A mesh dropped before its first draw frees the storage on the GUI thread.
TEST_F(ReservedBuffersGL, AMeshDroppedBeforeItsDrawFreesTheReservedStorage)
{
    const int before = detail::OrvoMeshBuffers::liveCount();
    spOrvoModelData mesh = slab();
    mesh->reserveBuffers();
    // The mesh goes while its storage may still be being allocated on the other thread, and no
    // draw has taken it over.
    mesh.reset();
    detail::OrvoBufferReserver::stop(m_context.get());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(detail::OrvoMeshBuffers::liveCount(), before);
    // This time a context was current before the release, and it must still be the current one
    // afterwards.
    EXPECT_EQ(QOpenGLContext::currentContext(), m_context.get());
}

// The layout a loader's worker makes ahead of the first draw draws what a fill
// at the draw does, also when the lists change between the two: a stale layout
// would draw the old triangles, normals or flags.
TEST_F(ReservedBuffersGL, DrawDataPreparedAheadDrawsAsAFillAtTheDraw)
{
    // This program shows normals as colours and flagged triangles in red, so old normals or flags
    // in a layout change the picture and not just the data behind it.
    auto program = buildProgram(kNormalVertex, kPickedFragment);
    useBottomView();
    using Edit = std::function<void(OrvoModelData&)>;
    const auto flagFirstTriangles = [](OrvoModelData& mesh) {
        auto flags = QSharedPointer<QList<QVector2D>>::create(mesh.indexArray()->size(), QVector2D(0, 0));
        for (qsizetype c = 0; c < flags->size() / 2; ++c)
            (*flags)[c] = QVector2D(1, 0);
        mesh.setPickedFlags(flags);
    };
    const struct
    {
        const char* name;
        Edit edit;
    } edits[] = {
        {"no edit", [](OrvoModelData&) {}},
        {"vertices moved in place", [](OrvoModelData& mesh) { mesh.translateVertices(QVector3D(7, 0, 0)); }},
        {"normals replaced",
         [](OrvoModelData& mesh) {
             auto flipped = QSharedPointer<QList<QVector3D>>::create(*mesh.normalArray());
             // Turns the components round: (0, 0, 1) becomes (0, 1, 0), and its colour goes from
             // (0.5, 0.5, 1) to (0.5, 1, 0.5).
             for (QVector3D& n : *flipped)
                 n = QVector3D(n.y(), n.z(), n.x());
             mesh.setNormalArray(flipped);
         }},
        {"normals edited in place",
         [](OrvoModelData& mesh) {
             for (QVector3D& n : *mesh.normalArray())
                 n = -n;
             // The normals were changed through the list itself, so only this call tells the mesh
             // that a layout made earlier is out of date.
             mesh.invalidateBuffers();
         }},
        {"picked flags set", flagFirstTriangles},
        {"triangles dropped",
         [](OrvoModelData& mesh) {
             auto fewer = QSharedPointer<QList<unsigned int>>::create(*mesh.indexArray());
             // Halving and then rounding down to a multiple of three removes whole triangles only:
             // 15 corners give 7, then 6. Any other count would join corners of different
             // triangles.
             fewer->remove(0, fewer->size() / 2 / 3 * 3);
             mesh.setIndexArray(fewer);
         }},
    };
    const QImage unedited = drawDirect(*slab(), *program);
    ASSERT_NE(colorCode(unedited.pixelColor(kSize / 2, kSize / 2)), kBackground);
    for (const bool reserved : {false, true}) {
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(e.name) + (reserved ? ", storage reserved" : ""));
            spOrvoModelData plain = slab();
            e.edit(*plain);
            // The reference is edited before its first draw and nothing was prepared for it, so
            // its buffers are filled from the final lists.
            const QImage expected = drawDirect(*plain, *program);
            // Each edit shows, so a layout left stale by it would too.
            if (&e != &edits[0])
                EXPECT_NE(expected, unedited);

            spOrvoModelData mesh = slab();
            if (reserved)
                mesh->reserveBuffers();
            // Preparing comes before the edit, so each case but the first makes the layout out of
            // date. The draw has to notice this and lay the data out again.
            mesh->prepareDrawData();
            // Without a layout in hand the comparison would only test the ordinary fill a second
            // time.
            ASSERT_TRUE(mesh->hasPreparedDrawData());
            e.edit(*mesh);
            const QImage image = drawDirect(*mesh, *program);
            // The first fill takes the layout, used or stale, and frees it.
            EXPECT_FALSE(mesh->hasPreparedDrawData());
            EXPECT_EQ(image, expected);
        }
    }
}

// Preparing is skipped for a mesh that is small or whose buffers are already filled, so no layout
// is left waiting in memory for a fill that may not come.
TEST_F(ReservedBuffersGL, SmallOrDrawnMeshesPrepareNoDrawData)
{
    spOrvoModelData small = cube(5);
    small->prepareDrawData();
    EXPECT_FALSE(small->hasPreparedDrawData());

    auto program = loadProgram(QStringLiteral("shaderPickFace"));
    spOrvoModelData drawn = slab();
    drawDirect(*drawn, *program);
    drawn->prepareDrawData();
    EXPECT_FALSE(drawn->hasPreparedDrawData());
}

}  // namespace

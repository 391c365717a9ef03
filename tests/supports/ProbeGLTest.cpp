// The ray and obstacle probes on real meshes in a real GL context.
#include "SupportShapes.h"
#include "SupportTestHelpers.h"

#include "supports/OrvoConflictVisitor.h"
#include "supports/OrvoIntersectFaceVisitor.h"
#include "supports/OrvoProbeScope.h"
#include "supports/detail/OrvoProbeImage.h"
#include "supports/detail/OrvoProbeMesh.h"
#include "supports/detail/OrvoProbeState.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <stdexcept>

using namespace supporttest;
using SupportShapes::IndexedMesh;

namespace {

// The corners run counterclockwise seen from the side u x v points to, so that is the front of
// both triangles. Swapping u and v turns the quad over.
IndexedMesh quad(const QVector3D& origin, const QVector3D& u, const QVector3D& v)
{
    IndexedMesh mesh;
    mesh.vertices = {origin, origin + u, origin + u + v, origin + v};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

IndexedMesh box(const QVector3D& lo, const QVector3D& hi)
{
    return MeshFileHelpers::cubeMesh(lo, hi);
}

struct Ray
{
    QVector3D origin;
    QVector3D direction;
    float length;
    // Width of the probe's view. It also sets the distance between side samples, viewSize / 6, so
    // 2.4 gives steps of 0.4.
    float viewSize;
    float diameter;
};

// Values copied out of the probe, which lives only inside castRay. A ray that could not be cast
// sets failed, which keeps it apart from a ray that met nothing.
struct RayResult
{
    bool hit;
    bool inside;
    QVector3D point;
    QVector3D normal;
    bool failed;
};

RayResult castRay(OrvoModelInstance& instance, const Ray& r, bool early = false)
{
    OrvoIntersectFaceVisitor probe;
    probe.setViewSize(r.viewSize);
    probe.setProbeDiameter(r.diameter);
    probe.stopEarly = early;
    probe.setRay(r.origin, r.direction, r.length);
    // Runs the probe on the instance, so the settings have to be in place before this call and the
    // results are read after it.
    instance.accept(probe);
    return {probe.hitFound(), probe.startsInside(), probe.hitPoint(), probe.hitNormal(), probe.failed()};
}

struct RayCase
{
    const char* name;
    // A function, so the mesh is built when its test runs and not when the table of cases is set
    // up.
    std::function<IndexedMesh()> mesh;
    Ray ray;
    bool hit;
    bool inside;
    QVector3D point;  // expected hit point when hit
};

void PrintTo(const RayCase& c, std::ostream* out)
{
    *out << c.name;
}

class RayProbe : public ProbeGLFixture, public ::testing::WithParamInterface<RayCase>
{
};

TEST_P(RayProbe, FindsTheFaceBelowItsStart)
{
    const RayCase& c = GetParam();
    const spOrvoModelInstance instance = loadInstance(c.mesh(), QString::fromLatin1(c.name));
    // The instance is dereferenced below, so a failed load has to end the test here.
    ASSERT_TRUE(instance);
    const RayResult r = castRay(*instance, c.ray);
    // Checked for the misses too: a zero length, a zero direction and a NaN start count as finding
    // nothing, not as a failed probe.
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.hit, c.hit);
    EXPECT_EQ(r.inside, c.inside);
    if (c.hit) {
        EXPECT_LT((r.point - c.point).length(), 1e-3f) << r.point.x() << " " << r.point.y() << " " << r.point.z();
        // The ramp row expects this normal as well, although its face is steep, so the value is
        // not the slope of the face that was hit. In these rows it is the reverse of the ray's
        // direction.
        EXPECT_EQ(r.normal, QVector3D(0, 0, 1));
    }
}

const QVector3D kDown(0, 0, -1);

// The ramp rises 60 mm over 2.8 mm from x = 0.2: the centre line of samples sees
// it only where its triangle's mean height (20) lies above the start (10), so
// it is taken through the first side sample, one step (0.4 mm) to the right.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayProbe,
    ::testing::Values(
        RayCase{"PlateBelow", [] { return box({-10, -10, 4}, {10, 10, 5}); }, {{0, 0, 10}, kDown, 20, 1.8f, 1.0f},
                true, false, {0, 0, 5}},
        RayCase{"StartInsideABox", [] { return box({-5, -5, 0}, {5, 5, 10}); }, {{0, 0, 5}, kDown, 20, 1.8f, 1.0f},
                false, true, {}},
        RayCase{"FaceAboveTheStartThroughASideSample",
                [] {
                    IndexedMesh m;
                    // This order gives the ramp a normal with positive z, so its front faces the
                    // ray from above. At x = 0.4 its height is 60 * 0.2 / 2.8, about 4.29, which
                    // is below the start at 10.
                    m.vertices = {{0.2f, -30, 0}, {3, 0, 60}, {0.2f, 30, 0}};
                    m.indices = {0, 1, 2};
                    return m;
                },
                {{0, 0, 10}, kDown, 20, 2.4f, 1.0f}, true, false, {0.4f, 0, 60 * 0.2f / 2.8f}},
        RayCase{"NothingInView", [] { return box({20, 20, 0}, {30, 30, 10}); }, {{0, 0, 10}, kDown, 20, 1.8f, 1.0f},
                false, false, {}},
        RayCase{"ZeroLength", [] { return box({-10, -10, 4}, {10, 10, 5}); }, {{0, 0, 10}, kDown, 0, 1.8f, 1.0f},
                false, false, {}},
        RayCase{"ZeroDirection", [] { return box({-10, -10, 4}, {10, 10, 5}); },
                {{0, 0, 10}, QVector3D(0, 0, 0), 20, 1.8f, 1.0f}, false, false, {}},
        RayCase{"NotANumber", [] { return box({-10, -10, 4}, {10, 10, 5}); },
                {{0, 0, std::nanf("")}, kDown, 20, 1.8f, 1.0f}, false, false, {}}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

class ProbeGL : public ProbeGLFixture
{
};

// A ray at 45 degrees onto a plate that starts beside its axis: the hit
// comes through a side sample, shifted across the ray in the image's own
// directions, so it lies on the plate exactly one whole step to the side.
TEST_F(ProbeGL, TiltedRayShiftsAcrossItself)
{
    // The ray's own frame: normal points back along the ray, and right and up span the plane
    // across it. All three have length 1, so the dot products below are plain distances.
    const QVector3D normal = QVector3D(-1, 0, 1).normalized();
    const QVector3D right = QVector3D(1, 0, 1).normalized();
    const QVector3D up(0, 1, 0);
    const QVector3D p0(0, 0, 5);
    // The plate covers 0.2 to 3.0 along right and -3 to 3 along up, so the axis through p0 misses
    // it by 0.2. The first side step, 2.4 / 6 = 0.4, lands on it. Its front looks along normal,
    // towards the start.
    const spOrvoModelInstance instance = loadInstance(quad(p0 + 0.2f * right - 3 * up, 2.8f * right, 6 * up), "tilt");
    const QVector3D origin = p0 + 5 * normal;
    const float viewSize = 2.4f;
    const RayResult r = castRay(*instance, {origin, -normal, 20, viewSize, 1.0f});
    ASSERT_TRUE(r.hit);
    // The hit lies in the plate's plane, whichever sample found it.
    EXPECT_NEAR(QVector3D::dotProduct(r.point - p0, normal), 0.0f, 1e-3f);
    const QVector3D across = r.point - p0;
    const float steps = QVector3D::dotProduct(across, right) / (viewSize / 6);
    // Being close to a whole number shows that the sample moved by full steps. A shift along world
    // axes would be shortened by the 45 degree tilt.
    EXPECT_NEAR(steps, std::round(steps), 1e-3f);
    // Zero steps would be the axis itself, where there is no plate.
    EXPECT_GE(std::round(steps), 1.0f);
    // No least number of steps here: the plate reaches equally far both ways along up, so a shift
    // of 0 is fine too.
    const float stepsUp = QVector3D::dotProduct(across, up) / (viewSize / 6);
    EXPECT_NEAR(stepsUp, std::round(stepsUp), 1e-3f);
}

TEST_F(ProbeGL, RayAlongYLooksWithXUp)
{
    const spOrvoModelInstance instance = loadInstance(box({-5, -5, 0}, {5, 5, 10}), "ywall");
    const RayResult r = castRay(*instance, {{0, -10, 5}, {0, 1, 0}, 20, 1.8f, 1.0f});
    ASSERT_TRUE(r.hit);
    // With Y as the up vector a view along Y has no defined sideways direction, and its matrix
    // would turn the hit into NaN. The near wall is at y = -5, 5 in front of the start.
    EXPECT_TRUE(std::isfinite(r.point.x()) && std::isfinite(r.point.y()) && std::isfinite(r.point.z()));
    EXPECT_NEAR(r.point.y(), -5.0f, 1e-3f);
}

// One obstacle probe: what to look at, from where and how far, and whether something must be
// reported in the way.
struct ConflictCase
{
    const char* name;
    std::function<IndexedMesh()> mesh;
    QVector3D eye;
    QVector3D direction;
    float length;
    float viewSize;
    // Takes one of the OrvoConflictVisitor projection values, Orthographic or Perspective.
    int mode;
    bool cull;
    bool conflict;
};

void PrintTo(const ConflictCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConflictProbe : public ProbeGLFixture, public ::testing::WithParamInterface<ConflictCase>
{
};

TEST_P(ConflictProbe, SeesFrontFacesInTheWay)
{
    const ConflictCase& c = GetParam();
    const spOrvoModelInstance instance = loadInstance(c.mesh(), QString::fromLatin1(c.name));
    OrvoConflictVisitor probe;
    probe.setCull(c.cull);
    probe.setViewSize(c.viewSize);
    probe.setProjectionMode(c.mode);
    probe.setRay(c.eye, c.direction, c.length, 0.001f);
    instance->accept(probe);
    // A failed probe could leave conflict false and let the rows that expect no conflict pass, so
    // failure is ruled out first.
    EXPECT_FALSE(probe.failed());
    EXPECT_EQ(probe.conflict, c.conflict);
}

// The bar is 0.26 mm wide at 0.22..0.48 mm beside the axis: pixel columns
// 34 to 36 of a 6.4 mm view, between the lattice columns 32 and 39.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConflictProbe,
    ::testing::Values(
        ConflictCase{"ThroughABoxOrthographic", [] { return box({-5, -5, 0}, {5, 5, 10}); }, {0, 0, -5}, {0, 0, 1},
                     20, 2, OrvoConflictVisitor::Orthographic, true, true},
        ConflictCase{"ThroughABoxPerspective", [] { return box({-5, -5, 0}, {5, 5, 10}); }, {0, 0, -5}, {0, 0, 1},
                     20, 2, OrvoConflictVisitor::Perspective, false, true},
        ConflictCase{"OnlyInsideWithoutCulling", [] { return box({-5, -5, 0}, {5, 5, 10}); }, {0, 0, 2}, {0, 0, 1},
                     5, 2, OrvoConflictVisitor::Orthographic, false, false},
        ConflictCase{"BetweenLatticePixels", [] { return box({0.22f, -20, 4}, {0.48f, 20, 5}); }, {0, 0, 20},
                     {0, 0, -1}, 30, 6.4f, OrvoConflictVisitor::Orthographic, true, false},
        ConflictCase{"OnALatticeColumn", [] { return box({-0.13f, -20, 4}, {0.13f, 20, 5}); }, {0, 0, 20},
                     {0, 0, -1}, 30, 6.4f, OrvoConflictVisitor::Orthographic, true, true},
        ConflictCase{"BesideTheView", [] { return box({10, 10, 0}, {20, 20, 10}); }, {0, 0, -5}, {0, 0, 1}, 20, 2,
                     OrvoConflictVisitor::Orthographic, true, false},
        ConflictCase{"ZeroLength", [] { return box({-5, -5, 0}, {5, 5, 10}); }, {0, 0, -5}, {0, 0, 1}, 0, 2,
                     OrvoConflictVisitor::Perspective, true, false},
        ConflictCase{"AlongY", [] { return box({-5, -5, 0}, {5, 5, 10}); }, {0, -20, 5}, {0, 1, 0}, 30, 2,
                     OrvoConflictVisitor::Perspective, true, true}),
    [](const ::testing::TestParamInfo<ConflictCase>& info) { return std::string(info.param.name); });

// Drawing only what a probe's view meets changes no pixel.
TEST_F(ProbeGL, CulledDrawsEqualFullDraws)
{
    const spOrvoModelInstance instance = loadInstance(SupportShapes::bumpyShape(20000, 15), "culled", 5.0f);
    const OrvoBoundingBox bounds = instance->computeBound(QMatrix4x4());
    // A fixed seed repeats the same probes on each run, so the index printed with a failure leads
    // back to one probe.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(bounds.xMin(), bounds.xMax());
    std::uniform_real_distribution<float> y(bounds.yMin(), bounds.yMax());
    std::uniform_real_distribution<float> z(bounds.zMin(), bounds.zMax());
    std::uniform_real_distribution<float> d(-1, 1);
    OrvoProbeScope scope;
    int seen = 0;
    for (int i = 0; i < 60; ++i) {
        const QVector3D origin(x(random), y(random), z(random));
        // The z part runs from -1.5 to 0.5, so most of the rays lean downwards.
        const QVector3D direction(d(random), d(random), d(random) - 0.5f);
        QImage images[2];
        QImage conflictImages[2];
        // Pass 0 draws the full mesh and pass 1 only what the view meets. Both use new visitors
        // with the same ray, so the drawing switch is the only difference.
        for (int culled = 0; culled < 2; ++culled) {
            OrvoProbeScope::setCulledDraws(culled == 1);
            OrvoIntersectFaceVisitor ray;
            ray.setViewSize(1.8f);
            ray.setProbeDiameter(1.0f);
            ray.setRay(origin, direction, 8.0f);
            instance->accept(ray);
            images[culled] = ray.probeImage();
            OrvoConflictVisitor conflict;
            // This is the probe's own face culling, a different switch from the culled draws being
            // compared.
            conflict.setCull(false);
            conflict.setViewSize(2.0f);
            conflict.setProjectionMode(i % 2 ? OrvoConflictVisitor::Orthographic : OrvoConflictVisitor::Perspective);
            conflict.setRay(origin, direction, 10.0f, 0.001f);
            instance->accept(conflict);
            conflictImages[culled] = conflict.probeImage();
        }
        EXPECT_EQ(images[0], images[1]) << i;
        EXPECT_EQ(conflictImages[0], conflictImages[1]) << i;
        // What an image looks like when nothing was drawn. Two blank images are equal whatever the
        // culling does, so the probes that saw something are counted.
        QImage blank(images[0].size(), images[0].format());
        blank.fill(Qt::white);
        seen += images[0] != blank ? 1 : 0;
    }
    // The switch is static and would otherwise carry over into later tests.
    OrvoProbeScope::setCulledDraws(true);
    EXPECT_GT(seen, 10);
}

// A draw of a probe buffer from below, through the probe program, as the
// face-point collector draws it: in full (with a poll, in batches of
// `batch`), or only what a view box meets.
QImage drawFromBelow(OrvoProbeScope& scope, detail::OrvoProbeMesh& mesh, const OrvoBoundingBox& bounds,
                     const std::function<void()>& poll = {}, int batch = detail::OrvoProbeMesh::kDrawBatch,
                     const OrvoBoundingBox* viewBox = nullptr)
{
    constexpr int kSide = 128;
    QOpenGLFunctions& gl = *QOpenGLContext::currentContext()->functions();
    QOpenGLFramebufferObject* fbo = scope.framebuffer(kSide, kSide);
    QOpenGLShaderProgram* program = scope.program();
    // Without a framebuffer or program the result is a null image, which the caller has to check
    // for.
    if (!fbo || !program)
        return {};
    const QVector3D centre = bounds.center();
    QMatrix4x4 view;
    view.lookAt(centre - QVector3D(0, 0, 50), centre, QVector3D(0, 1, 0));
    QMatrix4x4 projection;
    // The view is 1.2 times the longer side of the bounds: for a mesh 10 wide, half is 6 and the
    // view runs from -6 to 6 around -5 to 5. The margin keeps the outline in the picture.
    const float half = 0.6f * std::max(bounds.xMax() - bounds.xMin(), bounds.yMax() - bounds.yMin());
    // Depth is measured from the eye 50 below the centre, so heights from 49 below the centre to
    // 150 above it are drawn.
    projection.ortho(-half, half, -half, half, 1.0f, 200.0f);
    fbo->bind();
    detail::beginProbeDraw(gl, kSide, kSide, false, true);
    program->bind();
    program->setUniformValue("projection", projection);
    program->setUniformValue("modelView", view * mesh.world());
    // Shared by the normal and the throwing way out, so that both release the program and the
    // framebuffer.
    const auto finish = [&] {
        program->release();
        fbo->release();
    };
    try {
        mesh.draw(*program, viewBox, poll, batch);
    } catch (...) {
        // Releases first and then rethrows: the test expects to see the poll's exception and
        // afterwards checks what is still bound.
        finish();
        throw;
    }
    detail::OrvoProbeImage image;
    // Has to come before finish(), while the framebuffer that holds the picture is still bound.
    image.read(kSide, kSide);
    finish();
    return image.toImage();
}

// Whether a vertex attribute array or a buffer is left bound, or GL has an error.
bool anythingLeftBound()
{
    QOpenGLFunctions& gl = *QOpenGLContext::currentContext()->functions();
    GLint buffer = 0;
    gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    bool enabled = false;
    // Looks at the first four attribute slots only.
    for (GLuint a = 0; a < 4; ++a) {
        GLint on = 0;
        gl.glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        enabled = enabled || on != 0;
    }
    // glGetError clears the error it returns, so a second call would not report it again. It is
    // reached only when no buffer or attribute was found.
    return buffer != 0 || enabled || gl.glGetError() != GL_NO_ERROR;
}

struct BatchCase
{
    const char* name;
    int batch;
    // Polls are counted from 0, so 0 throws at the first one.
    int throwAtPoll;  // < 0: the poll never throws
};

void PrintTo(const BatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class BatchedDraw : public ProbeGLFixture, public ::testing::WithParamInterface<BatchCase>
{
};

// Polls of a polled full draw: one per batch, batches never spanning two
// vertex buffers.
int expectedPolls(int triangles, int batch)
{
    int polls = 0;
    // Each round stands for one vertex buffer; the last may be only partly filled.
    for (int first = 0; first < triangles; first += detail::OrvoProbeMesh::kRunTriangles) {
        const int count = std::min(detail::OrvoProbeMesh::kRunTriangles, triangles - first);
        // Rounds up, so a remainder costs one more poll: 7000 triangles in batches of 3000 give
        // (7000 + 2999) / 3000 = 3.
        polls += (count + batch - 1) / batch;
    }
    return polls;
}

// A polled draw finishes and polls after every batch; its pixels are those of
// one draw and of a culled draw of the whole view, across several vertex
// buffers. A poll that throws ends the draw there with nothing left bound.
TEST_P(BatchedDraw, PollsAfterEveryBatchAndDrawsTheSamePixels)
{
    const BatchCase c = GetParam();
    // More triangles than one vertex buffer holds; seen from below, a batch
    // or a buffer left out or drawn twice changes pixels.
    const spOrvoModelInstance instance = loadInstance(SupportShapes::bumpyShape(80000, 12), "batched", 5.0f);
    OrvoProbeScope scope;
    ASSERT_TRUE(scope.isReady());
    detail::OrvoProbeMesh* buffer = scope.probeMesh(*meshOf(*instance), worldOf(*instance));
    ASSERT_TRUE(buffer && buffer->isCreated());
    // More than two full buffers means at least three, so the draw has to cross from one buffer to
    // the next more than once.
    ASSERT_GT(buffer->triangleCount(), 2 * detail::OrvoProbeMesh::kRunTriangles);
    const OrvoBoundingBox bounds = instance->computeBound(QMatrix4x4());
    // The reference picture is a culled draw whose box holds the whole mesh, so nothing may be
    // left out of it.
    const QImage whole = drawFromBelow(scope, *buffer, bounds, {}, 0, &bounds);
    // Two null images compare equal, so without this check the comparisons below could pass with
    // nothing drawn.
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(drawFromBelow(scope, *buffer, bounds), whole);

    int polls = 0;
    const auto poll = [&] {
        // The count goes up even when the poll throws: a throwAtPoll of 100 throws at the 101st
        // poll and leaves polls at 101. With -1 the comparison never holds, as polls starts at 0.
        if (polls++ == c.throwAtPoll)
            throw std::runtime_error("cancelled");
    };
    if (c.throwAtPoll < 0) {
        EXPECT_EQ(drawFromBelow(scope, *buffer, bounds, poll, c.batch), whole);
        EXPECT_EQ(polls, expectedPolls(buffer->triangleCount(), c.batch));
    } else {
        EXPECT_THROW(drawFromBelow(scope, *buffer, bounds, poll, c.batch), std::runtime_error);
        EXPECT_EQ(polls, c.throwAtPoll + 1);
    }
    // Holds for both branches, the draw that ran to its end and the one that was cut short.
    EXPECT_FALSE(anythingLeftBound());
    // The buffer draws on as before.
    EXPECT_EQ(drawFromBelow(scope, *buffer, bounds), whole);
}

INSTANTIATE_TEST_SUITE_P(Batches, BatchedDraw,
                         ::testing::Values(BatchCase{"OneBatchPerBuffer", 1 << 20, -1},
                                           BatchCase{"UnevenBatches", 3000, -1},
                                           BatchCase{"ThrowAfterTheFirstBatch", 3000, 0},
                                           BatchCase{"ThrowMidway", 7, 100}),
                         [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// A build the poll cancels keeps nothing: the next use builds the buffer in
// full. An inner scope's poll ends with the inner scope.
TEST_F(ProbeGL, CancelledBufferBuildLeavesNothingAndTheNextUseBuildsIt)
{
    const spOrvoModelInstance instance = loadInstance(SupportShapes::bumpyShape(3000, 12), "cancelbuild", 5.0f);
    const OrvoBoundingBox bounds = instance->computeBound(QMatrix4x4());
    OrvoProbeScope scope;
    ASSERT_TRUE(scope.isReady());
    int polls = 0;
    scope.setPoll([&] {
        // The third poll throws, so the build has already passed two polls when it is cancelled.
        if (++polls == 3)
            throw std::runtime_error("cancelled");
    });
    // The counter is static and includes earlier builds, so the checks compare with this start
    // value and not with 0.
    const std::uint64_t built = OrvoProbeScope::counters().buffersBuilt.load();
    EXPECT_THROW(scope.probeMesh(*meshOf(*instance), worldOf(*instance)), std::runtime_error);
    EXPECT_EQ(OrvoProbeScope::counters().buffersBuilt.load(), built);
    EXPECT_FALSE(anythingLeftBound());
    {
        OrvoProbeScope inner;
        // An empty poll cannot cancel, so the build that failed in the outer scope runs to its end
        // in this one.
        inner.setPoll({});
        EXPECT_NE(inner.probeMesh(*meshOf(*instance), worldOf(*instance)), nullptr);
    }
    EXPECT_EQ(OrvoProbeScope::counters().buffersBuilt.load(), built + 1);
    detail::OrvoProbeMesh* buffer = scope.probeMesh(*meshOf(*instance), worldOf(*instance));
    ASSERT_NE(buffer, nullptr);
    // Still one build: the outer scope gets the buffer made in the inner one and does not build
    // again.
    EXPECT_EQ(OrvoProbeScope::counters().buffersBuilt.load(), built + 1);
    const OrvoModelData& mesh = *meshOf(*instance);
    // Built directly, without going through the scope, to have a complete buffer for comparison.
    // Equal pictures show that the scope's buffer has no gap from the cancelled build.
    detail::OrvoProbeMesh direct(mesh.vertexArrayShared(), detail::OrvoProbeMesh::meshTriangles(mesh),
                                 worldOf(*instance), true);
    EXPECT_EQ(drawFromBelow(scope, *buffer, bounds), drawFromBelow(scope, direct, bounds));
    // The outer poll is back: a build for another placement calls it.
    polls = 2;
    QMatrix4x4 moved = worldOf(*instance);
    moved.translate(1, 0, 0);
    // The existing buffer belongs to the old placement, so the moved one needs a new build. Its
    // first poll raises the count from 2 to 3 and throws.
    EXPECT_THROW(scope.probeMesh(mesh, moved), std::runtime_error);
}

TEST_F(ProbeGL, MissingShaderFailsInsteadOfSeeingNothing)
{
    const spOrvoModelInstance instance = loadInstance(box({-10, -10, 4}, {10, 10, 5}), "noshader");
    OrvoProbeScope::setShaderSources(QStringLiteral(":/missing.glsl"), QStringLiteral(":/missing.glsl"));
    const RayResult r = castRay(*instance, {{0, 0, 10}, kDown, 20, 1.8f, 1.0f});
    // The sources are set by a static call and would affect later probes, so they are changed back
    // before the checks. The cast at the end shows that probes work again.
    OrvoProbeScope::setShaderSources(QString(), QString());
    // The plate lies right below the start, so hit alone would wrongly read as free space; failed
    // tells the caller that the ray was never cast.
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.hit);
    EXPECT_FALSE(castRay(*instance, {{0, 0, 10}, kDown, 20, 1.8f, 1.0f}).failed);
}

}  // namespace

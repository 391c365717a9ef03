// Picking on a scene of one 2M-triangle sphere in a 1280 x 800 view, run
// under xvfb-run: the instance colour pass at one pixel beside an ordinary
// frame of the same scene; the ray tree (build with its threads, bytes per
// triangle, hover queries against a scan of every triangle and against CGAL's
// AABB tree as the reference); a full-view rectangle pick and a 300-step
// text stroke.
#include "PickFixtureHelpers.h"
#include "bench/common/BenchMemory.h"
#include "bench/common/BenchView.h"

#include "scene/OrvoMeshRayTree.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QThread>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

namespace {

using benchview::frameSeconds;
using benchview::secondsSince;

// Times picking against one shared scene: startScene shows the view, places the sphere and samples
// widget points over it, and the benchmarks reach all of this through g_scene. Points go either
// straight to the view's own pick calls or through meshRayOf, which turns them into rays in mesh
// coordinates for the plain scan and the CGAL tree. The mesh's ray tree is built while events are
// processed, so startScene waits for it before any frame is timed, and the hover and stroke
// benchmarks check for it again before they start.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr float kRadius = 40.0f;

class BenchView : public OrvoWorldView
{
public:
    using OrvoWorldView::paintGL;
};

// Members are destroyed in reverse order, so the sphere goes before the view and the view before
// the undo stack it was shown with. Keep undo first.
struct Scene
{
    QUndoStack undo;
    std::unique_ptr<BenchView> view;
    QSharedPointer<OrvoModelInstance> sphere;
    // Borrowed from the sphere, whose first child it is; valid only while sphere is held.
    OrvoModelData* mesh = nullptr;
    QList<QPoint> onModel;  // widget points over the sphere
};

Scene* g_scene = nullptr;

// Returns false if the view cannot be shown. The order matters: the camera is set and a frame
// drawn before windowMatrix is read for the sample points.
bool startScene(Scene& s)
{
    s.view = std::make_unique<BenchView>();
    if (!benchview::showView(*s.view, s.undo, kWidth, kHeight))
        return false;
    s.sphere = pickfixture::instanceOf(MeshFileHelpers::sphereMesh(2000000, kRadius), true);
    // Raised by its own radius, the sphere spans z = 0 to 80 and touches the plane z = 0.
    s.sphere->setPosition(QVector3D(0, 0, kRadius));
    s.mesh = dynamic_cast<OrvoModelData*>(s.sphere->getChild(0).data());
    benchview::placeInstance(s.sphere);
    OrvoWorldViewPrivate* d = s.view->privateRecord();
    d->viewTransform->setRotation(OrvoCameraAnimation::presetRotation(QVector3D(295, 0, 205)));
    s.view->grabFramebuffer();
    // Points over the sphere: inside its outline on screen, well within the rim.
    const QVector3D c = s.view->windowMatrix().map(QVector3D(0, 0, kRadius));
    // The outline's size on screen is estimated by mapping a point one radius along x from the
    // centre and taking its distance from the mapped centre.
    const float rim = (s.view->windowMatrix().map(QVector3D(kRadius, 0, kRadius)) - c).length();
    // A fixed seed gives the same points on each run, so timings of different runs cover the same
    // pixels.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    while (s.onModel.size() < 10000) {
        const float x = unit(random), y = unit(random);
        // Rejection sampling: pairs from the square are kept only inside a disc of 0.8 rim. That
        // is about half of them (0.64 * pi / 4 = 0.50), so 10,000 points take roughly 20,000
        // draws. The pair (0.5, 0.5) stays with 0.5 against 0.64; (0.6, 0.6) is dropped with 0.72.
        if (x * x + y * y > 0.8f * 0.8f)
            continue;
        // GL window y runs upwards and widget y downwards, hence the flip of the centre: a mapped
        // y of 300 becomes 500. The offset needs no flip, as y is drawn evenly from both signs.
        s.onModel.append(QPoint(int(c.x() + x * rim), int(float(kHeight) - c.y() + y * rim)));
    }
    // The frames are timed with no tree build beside them.
    while (!s.mesh->rayTree()) {
        s.view->requestRayTrees();
        benchgl::processEventsFor(20);
    }
    return true;
}

// Returns at once if the mesh has its tree; otherwise asks for it and processes events in turns of
// 20 until it appears. Call it outside the timed loop.
void waitForTree()
{
    while (!g_scene->mesh->rayTree()) {
        g_scene->view->requestRayTrees();
        benchgl::processEventsFor(20);
    }
}

// One ordinary frame of the scene: the reference of the pick pass.
void BM_Frame2M(benchmark::State& state)
{
    BenchView& view = *g_scene->view;
    // paintGL is called directly here, not through Qt's update path, so nothing else makes the
    // context current first.
    view.makeCurrent();
    QOpenGLFunctions* f = view.context()->functions();
    for (auto _ : state) {
        view.paintGL();
        // GL calls may return before the drawing is done; glFinish waits, so the iteration covers
        // the whole frame.
        f->glFinish();
    }
    state.counters["triangles"] = g_scene->mesh->triangleCount();
}

// The instance pass drawn for one pixel (scissored to it) and read back,
// with an ordinary frame timed in the same run.
void BM_InstancePassOnePixel2M(benchmark::State& state)
{
    BenchView& view = *g_scene->view;
    const double frame = frameSeconds(view, 3);
    // Despite its name this is the first random sample, somewhere within 0.8 of the rim, not the
    // middle of the sphere.
    const QPoint centre = g_scene->onModel.first();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(view.pickInstancesByColor({centre}));
        total += secondsSince(start);
    }
    const double pass = total / double(state.iterations());
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["pass_ms"] = pass * 1e3;
    // Below 1 the pass is cheaper than a frame: 5 ms against 20 ms gives 0.25.
    state.counters["pass_to_frame"] = pass / frame;
}

// range(0): threads, 0 for all the process may use.
void BM_TreeBuild2M(benchmark::State& state)
{
    // Holding the shared arrays keeps them alive for the builds, which make trees of their own
    // beside the one the mesh holds.
    const auto vertices = g_scene->mesh->vertexArrayShared();
    const auto indices = g_scene->mesh->indexArrayShared();
    std::shared_ptr<const OrvoMeshRayTree> tree;
    for (auto _ : state)
        tree = OrvoMeshRayTree::build(vertices, indices, int(state.range(0)));
    state.counters["threads"] = tree->buildThreads();
    state.counters["ideal_threads"] = QThread::idealThreadCount();
    // The cast comes before the division, which would otherwise drop the fraction: 500,000 nodes
    // over 2,000,000 triangles is 0.25, not 0.
    state.counters["bytes_per_triangle"] = double(tree->byteSize()) / tree->triangleCount();
    state.counters["nodes_per_triangle"] = double(tree->nodeCount()) / tree->triangleCount();
}

struct MeshRay
{
    QVector3D start;
    QVector3D direction;
};

// The ray of a widget point in the sphere's mesh coordinates.
MeshRay meshRayOf(const QPoint& point)
{
    BenchView& view = *g_scene->view;
    QMatrix4x4 placement;
    g_scene->sphere->computeLocalToWorldMatrix(placement);
    // Read right to left, the product takes mesh coordinates through the placement to window
    // pixels; its inverse takes a pixel back to the mesh.
    const QMatrix4x4 toMesh = (view.pickMatrix() * placement).inverted();
    // Widget row 0 is the top and becomes 799, row 799 becomes 0.
    const QPointF pixel(point.x(), kHeight - 1 - point.y());
    const QVector3D start = toMesh.map(QVector3D(float(pixel.x()), float(pixel.y()), 0));
    const QVector3D end = toMesh.map(QVector3D(float(pixel.x()), float(pixel.y()), 1));
    // The direction is not normalised: it spans depth 0 to depth 1, so a ray parameter of 1 lies
    // at the far end.
    return {start, end - start};
}

// Takes a copy, so the caller's order is kept. The list must not be empty; with an even count the
// upper middle is returned, so 20 values give the eleventh smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The whole hover query (instance, triangle, point and normal) by the trees,
// over 10,000 pixels on the model, against a scan of every triangle.
void BM_HoverQuery2M(benchmark::State& state)
{
    waitForTree();
    BenchView& view = *g_scene->view;
    std::vector<double> queries;
    int hits = 0;
    // The difference at the end shows whether any hover query drew a colour pass instead of being
    // answered without one.
    const int passesBefore = view.pickPassCount();
    for (auto _ : state) {
        // Only the last iteration's times are kept, while hits adds up over all of them; hit_share
        // therefore divides by queries times iterations.
        queries.clear();
        for (const QPoint& p : std::as_const(g_scene->onModel)) {
            OrvoModelInstance* instance = nullptr;
            QVector3D point, normal;
            unsigned triangle = 0;
            const auto start = std::chrono::steady_clock::now();
            hits += view.intersectModelPoint(p, instance, point, normal, triangle) ? 1 : 0;
            queries.push_back(secondsSince(start));
        }
    }
    const auto tree = g_scene->mesh->rayTree();
    std::vector<double> scans;
    // A scan visits the whole mesh, so 20 samples stand for the 10,000. The stride of 97 reaches
    // index 1843 at most, well inside the list.
    for (int i = 0; i < 20; ++i) {
        const MeshRay ray = meshRayOf(g_scene->onModel[i * 97]);
        OrvoMeshRayTree::Hit hit;
        const auto start = std::chrono::steady_clock::now();
        tree->firstHitByScan(ray.start, ray.direction, 1.0f, hit);
        scans.push_back(secondsSince(start));
    }
    const double query = median(queries);
    const double scan = median(scans);
    state.counters["query_median_us"] = query * 1e6;
    state.counters["query_p99_us"] = [&] {
        std::sort(queries.begin(), queries.end());
        // With 10,000 sorted times this is index 9900, leaving 99 slower ones above it.
        return queries[queries.size() * 99 / 100] * 1e6;
    }();
    state.counters["scan_median_ms"] = scan * 1e3;
    state.counters["scan_to_query"] = scan / query;
    state.counters["hit_share"] = double(hits) / double(queries.size() * state.iterations());
    state.counters["passes_drawn"] = view.pickPassCount() - passesBefore;
}

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Triangles = std::vector<Kernel::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<Kernel, Triangles::const_iterator>;
using CgalTree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;

// CGAL's AABB tree over the same triangles: build, bytes, first hit.
void BM_CgalAabbTreeReference(benchmark::State& state)
{
    const QList<QVector3D>& v = *g_scene->mesh->vertexArray();
    const QList<unsigned int>& idx = *g_scene->mesh->indexArray();
    auto point = [&](unsigned i) { return Kernel::Point_3(v[i].x(), v[i].y(), v[i].z()); };
    double build = 0.0;
    double bytes = 0.0;
    std::vector<double> queries;
    // Large blocks come from mmap, which the plain heap figure leaves out.
    auto heapBytes = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks) + double(info.hblkhd);
    };
    for (auto _ : state) {
        const double heap = heapBytes();
        const auto start = std::chrono::steady_clock::now();
        // The primitives refer to triangles through iterators into this vector, so it must outlive
        // the tree and must not grow once the tree is made. Its storage counts in both the build
        // time and the bytes.
        Triangles triangles;
        triangles.reserve(std::size_t(idx.size() / 3));
        for (qsizetype c = 0; c + 2 < idx.size(); c += 3)
            triangles.emplace_back(point(idx[c]), point(idx[c + 1]), point(idx[c + 2]));
        CgalTree tree(triangles.cbegin(), triangles.cend());
        // CGAL would otherwise put the build off until the first query, and its cost would land in
        // the ray times.
        tree.build();
        build = secondsSince(start);
        // Read while the triangles and the tree are both still alive; after the iteration they are
        // freed and the difference would vanish.
        bytes = heapBytes() - heap;
        queries.clear();
        for (int i = 0; i < 1000; ++i) {
            // The ray is prepared before the clock starts, so only the intersection is timed.
            const MeshRay r = meshRayOf(g_scene->onModel[i]);
            const Kernel::Ray_3 ray(Kernel::Point_3(r.start.x(), r.start.y(), r.start.z()),
                                    Kernel::Vector_3(r.direction.x(), r.direction.y(), r.direction.z()));
            const auto q = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(tree.first_intersection(ray));
            queries.push_back(secondsSince(q));
        }
    }
    state.counters["build_s"] = build;
    state.counters["bytes_per_triangle"] = bytes / double(idx.size() / 3);
    state.counters["ray_median_us"] = median(queries) * 1e6;
}

void BM_RectanglePickFullView(benchmark::State& state)
{
    BenchView& view = *g_scene->view;
    OrvoWorldViewPrivate* d = view.privateRecord();
    // The corners of a drag are set by hand, then updatePickRect is called before the timed loop
    // so that the picks work on the full 1280 x 800 area.
    d->pressPosition = QPoint(0, 0);
    d->cursorPosition = QPoint(kWidth, kHeight);
    view.updatePickRect();
    int found = 0;
    for (auto _ : state)
        found = int(view.pickInstancesInRect().size());
    state.counters["found"] = found;
}

void BM_TextStroke300Steps(benchmark::State& state)
{
    waitForTree();
    BenchView& view = *g_scene->view;
    const QPoint over = g_scene->onModel.first();
    int points = 0;
    for (auto _ : state) {
        OrvoModelInstance* instance = nullptr;
        // Declared inside the loop, so each stroke starts with empty lists and no instance from
        // the one before.
        QList<QVector3D> strokePoints, strokeNormals;
        QVector3D first;
        view.pickTextStroke(over, instance, strokePoints, strokeNormals, first);
        points = int(strokePoints.size());
    }
    state.counters["stroke_points"] = points;
}

}  // namespace

BENCHMARK(BM_Frame2M)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InstancePassOnePixel2M)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TreeBuild2M)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
// One iteration is already 10,000 timed queries, so the spread comes from those and not from
// repeats.
BENCHMARK(BM_HoverQuery2M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CgalAabbTreeReference)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RectanglePickFullView)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextStroke300Steps)->Unit(benchmark::kMicrosecond)->Iterations(20);

int main(int argc, char** argv)
{
    return benchview::runWithScene(argc, argv, &startScene, g_scene);
}

// The 3D text's costs with DejaVu Sans: rebuilding 20 preview letters per
// keystroke beside a bare outline decomposition and tessellation of the same
// glyphs, laying them along a stroke per mouse move, and merging them into
// a 200,000-triangle model beside one engine union of the model with the
// same joined letters (both with their peak memory, measured in a child).
#include "ChildMeasure.h"
#include "FontFixture.h"
#include "MeshFileHelpers.h"

#include "boolOperation/ExactMeshBridge.h"
#include "dental/OrvoFontEngine.h"
#include "dental/OrvoLabelExactMerge.h"
#include "dental/OrvoText3dModelInstance.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoTessellator.h"

#include <QApplication>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Exactly twenty characters with no space among them; the reference loops below walk the same
// string one QChar at a time.
const QString kTwentyLetters = QStringLiteral("KestovaLabelsOnModel");
constexpr float kLetterSize = 5.0f;
constexpr float kSphereRadius = 60.0f;
constexpr float kMergeLetterSize = 1.0f;
constexpr float kMergeLetterThickness = 8.0f;

OrvoFontProperty benchFont(float size)
{
    OrvoFontProperty p;
    p.fontFile = QStringLiteral("simhei.ttf");
    p.text = kTwentyLetters;
    p.size = size;
    p.thickness = 4.0f;
    p.depth = 1.5f;
    return p;
}

// Same text and font file as the preview, but with smaller and thicker letters. The poses in
// mergeCase() and the letters built by both merge benchmarks come from this one property, so they
// match letter by letter.
OrvoFontProperty mergeFont()
{
    OrvoFontProperty p = benchFont(kMergeLetterSize);
    p.thickness = kMergeLetterThickness;
    return p;
}

// A scene with its own manager and undo stack, so that one benchmark's letters do not reach
// another's. The text keeps a pointer to the manager and is declared after it, so it is destroyed
// first.
struct BenchScene
{
    BenchScene()
    {
        manager.setRootGroup(spOrvoGroup::create());
        manager.setUndoStack(&undo);
        text.setInstanceManager(&manager);
    }
    // Letters and instances are removed here, while the manager, the undo stack and the text are
    // all still alive.
    ~BenchScene()
    {
        text.deleteFont();
        manager.removeInstances(manager.instanceRecordList());
    }
    OrvoModelInstanceManager manager;
    QUndoStack undo;
    OrvoText3dModelInstance text;
};

void BM_PreviewLettersPerKeystroke(benchmark::State& state)
{
    BenchScene scene;
    scene.text.setFontProperty(benchFont(kLetterSize));
    for (auto _ : state)
        scene.text.createPreviewLetters();
    // Read after the timed loop, this shows in the report how many letters the last rebuild left.
    state.counters["letters"] = double(scene.text.previewLetters().size());
}

// The reference: FreeType's decomposition and GLU's tessellation alone.
void BM_BareOutlineAndTessellation(benchmark::State& state)
{
    for (auto _ : state) {
        // The engine is made and the face loaded in each round, so the time includes opening the
        // font as well as the twenty glyphs.
        OrvoFontEngine engine;
        engine.loadFace(QStringLiteral("fonts/simhei.ttf"), 0);
        for (const QChar ch : kTwentyLetters) {
            const OrvoFontEngine::Glyph g = engine.glyph(ch.unicode());
            auto vertices = QSharedPointer<QList<QVector3D>>::create(g.points);
            QList<QSharedPointer<QList<unsigned int>>> contours;
            // The last index of each contour is left out, so a contour must hold at least one
            // index.
            for (const OrvoFontEngine::IndexList& c : g.contours)
                contours.append(QSharedPointer<QList<unsigned int>>::create(c.begin(), c.end() - 1));
            OrvoTessellator tessellator;
            tessellator.tessellate(vertices, contours);
            benchmark::DoNotOptimize(tessellator.primitives().size());
        }
    }
}

// The letter solids alone (outline, contour checks, tessellation, extrusion).
void BM_ExtrudeGlyphs(benchmark::State& state)
{
    for (auto _ : state) {
        OrvoFontEngine engine;
        engine.loadFace(QStringLiteral("fonts/simhei.ttf"), 0);
        for (const QChar ch : kTwentyLetters)
            benchmark::DoNotOptimize(OrvoText3D::extrudeGlyph(engine.glyph(ch.unicode())).triangles.size());
    }
}

// A stroke over a sphere of radius 100 along x, from 70 degrees on one
// side of the top to 70 on the other, with its radial normals.
void sphereStroke(QList<QVector3D>& p, QList<QVector3D>& n, int count)
{
    constexpr double radius = 100.0;
    constexpr double reach = 70.0 * 3.14159265358979 / 180.0;
    p.clear();
    n.clear();
    for (int i = 0; i < count; ++i) {
        // The angle runs evenly from -70 to 70 degrees, with both ends included. The division
        // needs a count of at least 2; 2000 points lie about 0.07 degrees apart.
        const double a = -reach + 2 * reach * i / (count - 1);
        p << QVector3D(float(radius * std::sin(a)), 0, float(radius * std::cos(a)));
        // One extra point, 0.2 further along x at the same height, follows the first. The caller
        // takes p[1] - p[0] as the starting direction and so gets one exactly along x. The list
        // ends up with count + 1 points.
        if (i == 0)
            p << QVector3D(p[0].x() + 0.2f, 0, p[0].z());
    }
    // The sphere is centred on the origin, so a point's own direction is its normal. This runs
    // over the finished list, which gives the extra point a normal too and keeps both lists
    // equally long.
    for (const QVector3D& q : std::as_const(p))
        n << q.normalized();
}

void BM_LayoutPerMouseMove(benchmark::State& state)
{
    BenchScene scene;
    scene.text.setFontProperty(benchFont(kLetterSize));
    scene.text.createPreviewLetters();
    // Argument 0 lays the letters on a straight line of two points, and 1 on the curved stroke.
    const bool curved = state.range(0) != 0;
    QList<QVector3D> p0, n0;
    if (curved) {
        sphereStroke(p0, n0, 2000);
    } else {
        p0 = {{0, 0, 10}, {1, 0.2f, 10}};
        n0 = {{0, 0, 1}, {0, 0, 1}};
    }
    bool laid = true;
    for (auto _ : state) {
        // Fresh copies are made in each round and the direction is taken before layoutText, so
        // every round starts from the same stroke whatever the calls do to the lists.
        QList<QVector3D> p = p0, n = n0;
        const QVector3D d = p[1] - p[0];
        // The call stands to the left of &&, so it runs even after an earlier failure, and a
        // single failure keeps the counter at 0.
        laid = scene.text.layoutText(p, n) && laid;
        scene.text.orientLetters(n, d);
        scene.text.moveLetters(p);
    }
    state.counters["laid"] = laid ? 1 : 0;
}

struct MergeCase
{
    spOrvoModelInstance model;
    QList<orvoFontMatrixProperty> poses;
};

// Builds the model and the letter poses on the first call and returns the same objects afterwards;
// a set model marks them as built. Callers fetch it before their timed loop, so the setup is not
// counted.
const MergeCase& mergeCase()
{
    static MergeCase c;
    if (c.model)
        return c;
    const MeshFileHelpers::IndexedMesh sphere = MeshFileHelpers::sphereMesh(200000, kSphereRadius);
    auto data = spOrvoModelData::create();
    data->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(sphere.vertices));
    data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(sphere.indices));
    c.model = spOrvoModelInstance::create();
    c.model->addChild(data);
    // A row across the top that cuts into the surface from end to end.
    BenchScene scene;
    scene.text.setFontProperty(mergeFont());
    scene.text.createPreviewLetters();
    // The sphere's top is at z = 60 and the row lies at z = 59.6. That is 0.4 below the surface at
    // x = 0, but about 0.44 above it at x = -10, where the surface has dropped to 59.16.
    QList<QVector3D> p{{-10, 0, kSphereRadius - 0.4f}, {-9, 0, kSphereRadius - 0.4f}};
    QList<QVector3D> n{{0, 0, 1}, {0, 0, 1}};
    const QVector3D d = p[1] - p[0];
    if (scene.text.layoutText(p, n)) {
        scene.text.orientLetters(n, d);
        scene.text.moveLetters(p);
    }
    // Copied by value, because the scene and its text are gone once this function returns.
    c.poses = *scene.text.letterPoses();
    return c;
}

// Merges with a fresh worker and reports success through the worker's signal: the result is true
// only if the signal arrives before mergeLettersInto returns.
bool mergeOnce(const MergeCase& c)
{
    OrvoText3dModelInstance worker;
    worker.setFontProperty(mergeFont());
    bool merged = false;
    QObject::connect(&worker, &OrvoText3dModelInstance::sig_DeleteSelectInstances, [&] { merged = true; });
    worker.mergeLettersInto(c.poses, c.model.data());
    return merged;
}

void BM_MergeTwentyLetters(benchmark::State& state)
{
    const MergeCase& c = mergeCase();
    bool ok = true;
    for (auto _ : state)
        ok = mergeOnce(c) && ok;
    state.counters["merged"] = ok ? 1 : 0;
    state.counters["letters"] = double(c.poses.size());
    // One more merge runs in a forked child after the timed rounds. Its peak is counted from the
    // child's own start, so memory already held by this process is left out, and its result does
    // not come back here.
    const auto figures = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
        mergeOnce(c);
        lap();
    });
    state.counters["peak_MiB"] = figures.peakMiB;
}

// The reference: one engine union of the model with the joined letters,
// both already in world space.
void BM_EngineUnionOfJoinedLetters(benchmark::State& state)
{
    const MergeCase& c = mergeCase();
    OrvoText3dModelInstance worker;
    worker.setFontProperty(mergeFont());
    worker.createLetterNodes();
    OrvoModelData letters;
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    // Stops at the shorter of the two lists, so each letter used has a pose.
    for (int j = 0; j < int(worker.finalLetters().size()) && j < int(c.poses.size()); ++j) {
        const spOrvoModelInstance& letter = worker.finalLetters()[j];
        letter->setAttitude(c.poses[j].rotation);
        letter->setPosition(c.poses[j].position);
        letter->setScale(c.poses[j].scale);
        OrvoModelData world;
        OrvoLabelExactMerge::worldMeshOf(*letter, world);
        // Must be read before the append: with 100 vertices already joined, index 3 of the next
        // letter becomes 103.
        const auto base = unsigned(vertices->size());
        *vertices += *world.vertexArray();
        for (const unsigned int i : *world.indexArray())
            indices->append(base + i);
    }
    letters.setVertexArray(vertices);
    letters.setIndexArray(indices);
    OrvoModelData model;
    OrvoLabelExactMerge::worldMeshOf(*c.model, model);
    ExactMeshBridge bridge;
    ExactTriangleSoup a{}, b{};
    bridge.modelDataToExactMesh(model, &a);
    bridge.modelDataToExactMesh(letters, &b);
    // The soups a and b are converted once, outside the timed loop. Each round covers the union
    // and the freeing of its output arrays, which belong to the caller.
    const auto unite = [&] {
        ExactTriangleSoup out{};
        bridge.exactBoolean(a, b, &out, ExactMeshBridge::Union);
        delete[] out.triangleIndices;
        delete[] out.vertexCoords;
    };
    for (auto _ : state)
        unite();
    const auto figures = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
        unite();
        lap();
    });
    state.counters["peak_MiB"] = figures.peakMiB;
    // The inputs are freed only now, because the child's run of unite still reads them.
    delete[] a.triangleIndices;
    delete[] a.vertexCoords;
    delete[] b.triangleIndices;
    delete[] b.vertexCoords;
}

BENCHMARK(BM_PreviewLettersPerKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOutlineAndTessellation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutPerMouseMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// Both merge benchmarks run a fixed three rounds, so their times are averages over the same number
// of unions.
BENCHMARK(BM_MergeTwentyLetters)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineUnionOfJoinedLetters)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Lives until main returns, so the font folder is there for every benchmark that loads a face.
    FontFixture::FontFolder fonts;
    if (!fonts.isValid())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

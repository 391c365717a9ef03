/*
 * Checks how OrvoModelLoader turns meshes into named, placed instances, and how it loads single
 * model files. Boxes built in memory go through buildInstancesFromMeshes or
 * buildInstancesFromList, and the results are read from the returned list, from the
 * BoolOperateModelFinished signal, or from both. The caller's position is passed by reference and
 * moves on with each placed mesh. The file tests write small STL files and check the welded mesh,
 * or the refusal of a file that cannot be read.
 */
#include "MeshFileHelpers.h"
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"

#include "io/OrvoModelLoader.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace MeshFileHelpers;

namespace {

// An indexed box from lo to hi, as a mesh kernel would hand it over; `open`
// leaves one triangle out.
spOrvoModelData indexedBox(const QVector3D& lo, const QVector3D& hi, bool open = false)
{
    // Each call makes its own vertex and index lists, so a test may change one box without
    // touching another.
    const IndexedMesh box = cubeMesh(lo, hi);
    auto indices = QSharedPointer<QList<unsigned>>::create(box.indices);
    // 33 of the 36 indices leave 11 whole triangles and a hole where the twelfth was.
    if (open)
        indices->resize(33);
    auto mesh = spOrvoModelData::create();
    mesh->setVertexArray(QSharedPointer<QList<QVector3D>>::create(box.vertices));
    mesh->setIndexArray(indices);
    return mesh;
}

struct NameCase {
    int meshes;
    QStringList names;
    QStringList expected;
};

// With as many names as meshes, each name is used as it is. The other rows with names fit two
// meshes per name: mesh i takes name i / 2 and puts i % 2 before the first dot. Mesh 3 of 4 thus
// gets name 1 and number 1, "b1.stl". A name without a dot gets no number, and mesh 2 of 3 with a
// single name is past the list, so it is "untitled".
TEST(OrvoModelLoaderBuild, NamesMeshesFromTheCallersNames)
{
    const NameCase cases[] = {
        {1, {}, {"untitled"}},
        {1, {"part.stl"}, {"part.stl"}},
        {2, {"a.stl", "b.stl"}, {"a.stl", "b.stl"}},
        {4, {"a.stl", "b.stl"}, {"a0.stl", "a1.stl", "b0.stl", "b1.stl"}},
        {2, {"noext"}, {"noext", "noext"}},
        {2, {"x.tar.gz"}, {"x0.tar.gz", "x1.tar.gz"}},
        {1, {""}, {"test"}},
        {3, {"a.stl"}, {"a0.stl", "a1.stl", "untitled"}},
    };
    for (const NameCase& c : cases) {
        for (int i = 0; i < c.meshes; ++i)
            EXPECT_EQ(OrvoModelLoader::modelName(i, c.meshes, c.names), c.expected[i]) << c.names.join(',').toStdString() << " " << i;
    }
}

TEST(OrvoModelLoaderBuild, PlacesMeshesAlongXAndJudgesEachMeshAlone)
{
    // The printer is chosen before its tray width is read, so that the expected positions below
    // rest on the tray the loader places on.
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    const float width = OrvoPrinterConfigManager::instance()->getPrinterProperty(QStringLiteral("TOLK")).buildArea().x();
    ASSERT_GT(width, 100.0f);

    // The sizes along x, 20, 40, 20 and the full tray width, decide the positions checked below.
    // The second box is the open one. It shares the name a.stl with the first, so a verdict
    // reached per name instead of per mesh would show up.
    const QList<spOrvoModelData> meshes = {indexedBox({0, 0, 0}, {20, 10, 10}), indexedBox({0, 0, 0}, {40, 10, 10}, true),
                                           indexedBox({0, 0, 0}, {20, 10, 10}), indexedBox({0, 0, 0}, {width, 10, 10})};
    OrvoModelLoader loader;
    QSignalSpy finished(&loader, &OrvoModelLoader::BoolOperateModelFinished);
    QVector3D position(0, 0, 0);
    const QQuaternion attitude = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    const auto built = loader.buildInstancesFromMeshes(meshes, true, position, {"a.stl", "b.stl"}, false, attitude,
                                                       QVector3D(1, 1, 1));
    ASSERT_EQ(built.size(), 4);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.first().at(1).toBool());
    const auto info = finished.first().at(0).value<OrvoModelLoader::ModelInfo>();
    ASSERT_EQ(info._items.size(), 4);

    // Closed, open, closed: only the open one is defective.
    const bool defective[] = {false, true, false, false};
    const char* names[] = {"a0.stl", "a1.stl", "b0.stl", "b1.stl"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(built[i]->isDefective(), defective[i]) << i;
        EXPECT_EQ(built[i]->isClosedAtLoad(), !defective[i]) << i;
        EXPECT_EQ(info._items[i]._closed, !defective[i]) << i;
        EXPECT_EQ(built[i]->getName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(info._items[i]._instance, built[i]);
        EXPECT_EQ(built[i]->getUnit(), QStringLiteral("millimeter"));
        EXPECT_EQ(built[i]->getAttitude(), attitude);
        // The instance has to rest on the tray at z = 0 after centring and turning.
        EXPECT_NEAR(built[i]->getBound().zMin(), 0.0f, 1e-4f) << i;
    }
    // Centres at 0, then the previous centre + half its size + 20; the fourth would
    // start at 100, past half the tray, so it goes back to the left edge.
    ASSERT_LT(70.0f, width / 2);
    ASSERT_GT(100.0f, width / 2);
    EXPECT_FLOAT_EQ(built[0]->getPosition().x(), 0.0f);
    EXPECT_FLOAT_EQ(built[1]->getPosition().x(), 30.0f);
    EXPECT_FLOAT_EQ(built[2]->getPosition().x(), 70.0f);
    // The left edge is at -width / 2. Half the mesh's own width brings the centre to 0, and a
    // margin of 10 makes it 10.
    EXPECT_FLOAT_EQ(built[3]->getPosition().x(), width / 2 - width / 2 + 10);
    // The position handed back is where the next mesh would go: the last centre, half its width
    // and the gap of 20.
    EXPECT_FLOAT_EQ(position.x(), 10 + width / 2 + 20);
}

TEST(OrvoModelLoaderBuild, MarksInstancesWithTheCallersBooleanResult)
{
    // A closed and an open mesh are built for both values, so the mark has to follow the argument
    // and not the state of the mesh.
    for (const bool booleanResult : {false, true}) {
        OrvoModelLoader loader;
        QVector3D position(0, 0, 0);
        const auto built = loader.buildInstancesFromMeshes(
            {indexedBox({0, 0, 0}, {5, 5, 5}), indexedBox({0, 0, 0}, {5, 5, 5}, true)}, true, position, {},
            booleanResult, QQuaternion(), QVector3D(1, 1, 1));
        ASSERT_EQ(built.size(), 2);
        for (const spOrvoModelInstance& instance : built)
            EXPECT_EQ(instance->isBooleanResult(), booleanResult);
    }
}

// Both meshes are reported in a single signal, in the order given. Without names they fall back to
// "untitled".
TEST(OrvoModelLoaderBuild, ListBuildMarksOpenMeshesDefective)
{
    OrvoModelLoader loader;
    QSignalSpy finished(&loader, &OrvoModelLoader::BoolOperateModelFinished);
    loader.buildInstancesFromList({indexedBox({0, 0, 0}, {1, 1, 1}, true), indexedBox({0, 0, 0}, {1, 1, 1})}, {}, true);
    ASSERT_EQ(finished.count(), 1);
    const auto info = finished.first().at(0).value<OrvoModelLoader::ModelInfo>();
    ASSERT_EQ(info._items.size(), 2);
    EXPECT_TRUE(info._items[0]._instance->isDefective());
    EXPECT_FALSE(info._items[1]._instance->isDefective());
    EXPECT_EQ(info._items[0]._name, QStringLiteral("untitled"));
}

TEST(OrvoModelLoaderBuild, LoadModelFilePreparesOrGivesNull)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("build"));
    OrvoModelLoader loader;
    const spOrvoModelData cube = loader.loadModelFile(writeFile(dir, QStringLiteral("c.stl"), asciiStl(cubeFacets())));
    ASSERT_TRUE(cube);
    // The file lists 36 separate corners. Welding leaves the cube's 8 vertices, while normals stay
    // one per triangle corner, 12 * 3 = 36.
    EXPECT_EQ(cube->vertexArray()->size(), 8);
    EXPECT_EQ(cube->normalArray()->size(), 36);
    EXPECT_NEAR(cube->getBoundingBox().center().length(), 0.0f, 1e-5f);
    // The content is the same readable STL as above; only the ending differs, so the ending
    // decides whether a file is accepted.
    EXPECT_FALSE(loader.loadModelFile(writeFile(dir, QStringLiteral("c.xyz"), asciiStl(cubeFacets()))));
    EXPECT_FALSE(loader.loadModelFile(writeFile(dir, QStringLiteral("bad.stl"), "nothing")));
}

TEST(OrvoModelLoaderBuild, LoadIntoModelDataStopsAtAnUnreadableFile)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("build"));
    OrvoModelLoader loader;
    OrvoModelData target;
    ASSERT_TRUE(loader.loadIntoModelData(writeFile(dir, QStringLiteral("c.stl"), binaryStl(cubeFacets())), target));
    EXPECT_EQ(target.vertexArray()->size(), 8);
    EXPECT_EQ(target.triangleCount(), 12);

    // The earlier lists stay as they were: nothing half-read is welded into them.
    QSignalSpy canceled(&loader, &OrvoModelLoader::taskCanceled);
    // The file loses its last 40 bytes, so the reader gets through sound facets before it fails.
    // The target still holds the first file's 8 vertices and 12 triangles, and the failure is not
    // reported as a cancel.
    EXPECT_FALSE(loader.loadIntoModelData(writeFile(dir, QStringLiteral("t.stl"), asciiStl(cubeFacets()).chopped(40)), target));
    EXPECT_EQ(target.vertexArray()->size(), 8);
    EXPECT_EQ(target.triangleCount(), 12);
    EXPECT_EQ(canceled.count(), 0);
}

// A computed box with one unusable triangle added, or none: every sound
// triangle is kept with an unpicked flag per corner, the unusable one is
// dropped, and the box is judged closed.
struct ComputedMeshCase {
    const char* name;
    QList<unsigned> extra;  // indices appended to the box's 36
};

void PrintTo(const ComputedMeshCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class ComputedMeshCheck : public ::testing::TestWithParam<ComputedMeshCase> {
};

TEST_P(ComputedMeshCheck, KeepsEverySoundTriangleAndDropsTheUnusableOne)
{
    const spOrvoModelData mesh = indexedBox({0, 0, 0}, {4, 4, 4});
    // Copied by value before the build, because the loader cleans the index list of this same mesh
    // object and the result is compared with what was there before.
    const QList<unsigned> box = *mesh->indexArray();
    auto indices = QSharedPointer<QList<unsigned>>::create(box + GetParam().extra);
    mesh->setIndexArray(indices);
    OrvoModelLoader loader;
    QVector3D position;
    const auto built =
        loader.buildInstancesFromMeshes({mesh}, true, position, {"box.stl"}, false, QQuaternion(), QVector3D(1, 1, 1));
    ASSERT_EQ(built.size(), 1);
    // The lists start with 36, 39 or 38 indices and must all end at 36, in the original order. An
    // index list that is not a multiple of three loses its incomplete tail.
    ASSERT_EQ(mesh->indexArray()->size(), 36);
    EXPECT_EQ(*mesh->indexArray(), box);
    ASSERT_NE(mesh->pickedArray(), nullptr);
    EXPECT_EQ(mesh->pickedArray()->size(), 36);
    for (const QVector2D& flag : *mesh->pickedArray())
        EXPECT_EQ(flag, QVector2D(0, 0));
    EXPECT_FALSE(built.first()->isDefective());
}

INSTANTIATE_TEST_SUITE_P(
    OrvoModelLoaderBuild, ComputedMeshCheck,
    ::testing::Values(ComputedMeshCase{"a sound mesh", {}},
                      ComputedMeshCase{"a triangle that repeats a vertex", {0, 1, 1}},
                      ComputedMeshCase{"a last triangle cut short", {0, 1}}),
    CaseNames::byName);

}  // namespace

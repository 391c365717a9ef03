/*
 * Writes scene projects to disk, loads them with OrvoModelLoader::loadScene and checks what its
 * signals report. loadScene here wraps that call: it counts the finished, failed and cancelled
 * signals and keeps the scene data of the first finished one. One test follows meshes, transforms,
 * supports, printer and profile through a save and a load. The other feeds damaged, foreign and
 * missing files and expects one failure each.
 */
#include "ProjectFixtures.h"
#include "common/TestEnvironment.h"

#include "io/OrvoModelLoader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

using namespace MeshFileHelpers;
using namespace ProjectFixtures;

namespace {

// info stays empty unless the load finished, so finished has to be checked before info is used.
struct SceneRun
{
    int finished = 0;
    int failed = 0;
    int canceled = 0;
    OrvoModelLoader::SceneInfo info;
};

SceneRun loadScene(const QString& path)
{
    OrvoModelLoader loader;
    // The spies are attached before the load starts, since a spy records only what is emitted
    // after it was made. The counts are read as soon as loadScene returns.
    QSignalSpy finished(&loader, &OrvoModelLoader::loadSceneFinished);
    QSignalSpy failed(&loader, &OrvoModelLoader::loadedFailed);
    QSignalSpy canceled(&loader, &OrvoModelLoader::taskCanceled);
    loader.loadScene(path);
    SceneRun run{int(finished.count()), int(failed.count()), int(canceled.count()), {}};
    if (!finished.isEmpty())
        run.info = finished.first().at(0).value<OrvoModelLoader::SceneInfo>();
    return run;
}

TEST(OrvoModelLoaderScene, LoadsEveryObjectWithItsSupportsPrinterAndProfile)
{
    const QString path = TestEnvironment::makeTempDir() + QStringLiteral("/scene.oprj");
    const auto cube = instanceOf(cubeMesh(QVector3D(-5, -5, 10), QVector3D(5, 5, 20)));
    const auto copy = copyOf(cube, QVector3D(20, 0, 0));
    copy->setMirrorFlags(OrvoModelInstance::MirrorX);
    const auto open = instanceOf(cubeMesh(), QVector3D(0, 30, 0));
    // 30 of 36 indices leave two triangles out, so this cube has a hole and must come back as not
    // closed.
    open->getChild(0).dynamicCast<OrvoModelData>()->indexArray()->resize(30);
    OrvoDB::OrvoSceneWriteInfo info;
    info.path = path;
    info.instances = {objectOf(cube, QStringLiteral("cube.stl"), sampleSupports(cube)),
                      objectOf(copy, QStringLiteral("cube.stl")), objectOf(open, QStringLiteral("open.stl"))};
    ASSERT_TRUE(writeProject(info));

    const SceneRun run = loadScene(path);
    ASSERT_EQ(run.finished, 1);
    const LoadItemArray& items = run.info._items;
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]._name, QStringLiteral("cube.stl"));
    EXPECT_EQ(items[1]._name, QStringLiteral("cube.stl"));
    EXPECT_EQ(items[2]._name, QStringLiteral("open.stl"));
    EXPECT_TRUE(items[0]._loaded);
    EXPECT_TRUE(items[0]._closed);
    EXPECT_FALSE(items[2]._closed);
    // The copies share the prepared mesh and keep their transforms.
    EXPECT_EQ(items[0]._instance->getChild(0), items[1]._instance->getChild(0));
    // Position and mirror flags belong to the instance, so the copy keeps its own although its
    // mesh is the very object the first cube uses.
    EXPECT_EQ(items[1]._instance->getPosition(), QVector3D(20, 0, 0));
    EXPECT_EQ(items[1]._instance->getMirrorFlags(), int(OrvoModelInstance::MirrorX));
    const auto mesh = items[0]._instance->getChild(0).dynamicCast<OrvoModelData>();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->triangleCount(), 12);
    EXPECT_TRUE(mesh->normalArray());

    // Supports were given to the first object only. Its copy shares the mesh but must not share
    // them.
    ASSERT_TRUE(items[0]._supportInstances);
    EXPECT_EQ(items[0]._supportInstances->size(), sampleSupports(cube)->size());
    EXPECT_TRUE(items[0]._supportGroup);
    EXPECT_FALSE(items[1]._supportInstances);

    EXPECT_EQ(run.info._scenePath, path);
    EXPECT_EQ(run.info._printerProperty.type, samplePrinter().type);
    EXPECT_EQ(run.info._printerProperty.sn, samplePrinter().sn);
    EXPECT_EQ(run.info._profile.name, sampleProfile().name);
    EXPECT_EQ(run.info._manufacturer, QStringLiteral("Orvo"));
}

TEST(OrvoModelLoaderScene, RefusedFilesEndInFailure)
{
    const QString dir = TestEnvironment::makeTempDir();
    const QString path = dir + QStringLiteral("/scene.oprj");
    ASSERT_TRUE(writeProject([&] {
        OrvoDB::OrvoSceneWriteInfo info;
        info.path = path;
        info.instances = {objectOf(instanceOf(sphereMesh(2000)), QStringLiteral("ball.stl"))};
        return info;
    }()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    // The first file keeps a sound beginning and lacks its last third, the next two were never
    // projects, and the last does not exist.
    const QStringList broken = {writeFile(dir, QStringLiteral("cut.oprj"), whole.left(whole.size() * 2 / 3)),
                                writeFile(dir, QStringLiteral("text.oprj"), "scene of a text file"),
                                writeFile(dir, QStringLiteral("garbage.oprj"), QByteArray(5000, 'x')),
                                dir + QStringLiteral("/missing.oprj")};
    for (const QString& name : broken) {
        const SceneRun run = loadScene(name);
        EXPECT_EQ(run.failed, 1) << name.toStdString();
        // Neither count can be negative, so a sum of 0 rules out both a finished and a cancelled
        // signal beside the failure.
        EXPECT_EQ(run.finished + run.canceled, 0) << name.toStdString();
    }
}

}  // namespace

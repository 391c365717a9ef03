/*
 * Turns a mesh held in memory into a placed model instance, reads such an instance back, and
 * drives a support strategy through a whole run. The mesh goes through a file and the loader
 * before it is placed, so tests see what loading makes of it. A strategy run takes whichever
 * OpenGL context is current on the calling thread; the fixture makes one current for its tests.
 */
#include "SupportTestHelpers.h"

#include "SupportShapes.h"
#include "TestEnvironment.h"
#include "io/OrvoModelLoader.h"
#include "scene/OrvoCollectModelVisitor.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "supports/OrvoCreateSupportStrategy.h"

#include <QDir>

namespace supporttest {

spOrvoModelInstance loadInstance(const IndexedMesh& mesh, const QString& name, float lift, int mirrorFlags,
                                 const QQuaternion& attitude)
{
    // Made on the first call and shared by later ones, so the name alone decides the path: two
    // meshes loaded under one name use the same file.
    static const QString dir = TestEnvironment::makeTempDir(QStringLiteral("supports"));
    const QString path = MeshFileHelpers::writeFile(dir, name + QStringLiteral(".stl"),
                                                    MeshFileHelpers::binaryStl(mesh.facets()));
    OrvoModelLoader loader;
    const spOrvoModelData data = loader.loadModelFile(path);
    if (!data)
        return {};
    // The loader centres the mesh on its box; the instance moves it back.
    OrvoBoundingBox box;
    for (const QVector3D& v : mesh.vertices)
        box.expandBy(v);
    auto instance = spOrvoModelInstance::create();
    instance->addChild(data);
    instance->setPosition(box.center());
    instance->setMirrorFlags(mirrorFlags);
    instance->setAttitude(attitude);
    // Measured last because mirroring and turning can change the lowest point. With that point at
    // -3 and a lift of 5 the instance moves up by 8; a negative lift skips the shift.
    if (lift >= 0.0f) {
        const OrvoBoundingBox world = instance->computeBound(QMatrix4x4());
        instance->setPosition(instance->getPosition() + QVector3D(0, 0, lift - world.zMin()));
    }
    return instance;
}

OrvoModelData* meshOf(const OrvoModelInstance& instance)
{
    OrvoCollectModelVisitor find;
    // The cast is there because visiting needs a non-const instance. The caller must keep the
    // instance alive while using the returned plain pointer.
    const_cast<OrvoModelInstance&>(instance).accept(find);
    return find.getModelData();
}

IndexedMesh loadedMesh(const OrvoModelInstance& instance)
{
    IndexedMesh mesh;
    const OrvoModelData* data = meshOf(instance);
    mesh.vertices = *data->vertexArray();
    mesh.indices = *data->indexArray();
    return mesh;
}

QMatrix4x4 worldOf(const OrvoModelInstance& instance)
{
    QMatrix4x4 m;
    instance.computeLocalToWorldMatrix(m);
    return m;
}

void PrintTo(const SupportMeshCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<SupportMeshCase>& supportMeshTable()
{
    // Meshes are stored as functions, so listing the cases builds no geometry.
    static const std::vector<SupportMeshCase> table = {
        {"LiftedSphere", [] { return MeshFileHelpers::sphereMesh(8000, 10); }, 5, 0, false},
        {"FlatTorus", [] { return SupportShapes::torus(15, 5, 64, 32); }, 5, 0, false},
        {"OverhangingTSlab", [] { return SupportShapes::tSlab(3, 10, 15, 3, 12); }, 5, 0, false},
        {"InvertedPyramid", [] { return SupportShapes::invertedPyramid(10, 5); }, 5, 0, false},
        {"HollowBox", [] { return SupportShapes::hollowBox(10, 2); }, 5, 0, false},
        {"HollowBoxInternal", [] { return SupportShapes::hollowBox(10, 2); }, 5, 0, true},
        {"BumpyOrganic", [] { return SupportShapes::bumpyShape(70000, 20); }, 5, 0, false},
        {"BumpyOrganicMirroredX", [] { return SupportShapes::bumpyShape(70000, 20); }, 5, OrvoModelInstance::MirrorX,
         false},
        {"TSlabOnTheTray", [] { return SupportShapes::tSlab(3, 10, 15, 3, 12); }, -1, 0, false},
    };
    return table;
}

OrvoSupportParam::Snapshot defaultParameters()
{
    return OrvoSupportParam::instance()->snapshot();
}

// No step returns anything here: results stay inside the strategy, and the call order is the only
// link between steps. `param` just selects the two optional steps and is not passed on.
void runWholeStrategy(OrvoCreateSupportStrategy& s, OrvoModelInstance& model, const OrvoSupportParam::Snapshot& param)
{
    s.setModelInstance(&model);
    s.setContext(QOpenGLContext::currentContext());
    s.collectWorldPoints();
    s.collectHangLinePoints();
    s.clusterHangLinePoints();
    s.generateFacePoints();
    s.placeSupports();
    if (param.pattern == 0)
        s.buildTreeBranches();
    s.resolveModelCollisions();
    if (param.connection)
        s.connectSupports();
    OrvoGeneralSupportFactory1 factory;
    s.buildSupportInstances(&factory, true);
}

void ProbeGLFixture::SetUp()
{
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(QSurfaceFormat::defaultFormat());
    m_surface->create();
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(QSurfaceFormat::defaultFormat());
    ASSERT_TRUE(m_context->create());
    ASSERT_TRUE(m_context->makeCurrent(m_surface.get()));
}

void ProbeGLFixture::TearDown()
{
    // The context lets go of the surface before either is destroyed. This also runs after a failed
    // assertion in SetUp.
    if (m_context)
        m_context->doneCurrent();
    m_context.reset();
    m_surface.reset();
}

}  // namespace supporttest

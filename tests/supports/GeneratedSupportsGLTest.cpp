// Whole runs of the strategy, every step through the built part nodes, on
// small models, checked against exact answers: every part a closed outward
// mesh clear of the model, and the structure the slicer and the editor rely on.
#include "SupportOracle.h"
#include "SupportShapes.h"
#include "SupportTestHelpers.h"

#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoSupportData.h"
#include "supports/OrvoCreateSupportStrategy.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/intersection.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

using namespace supporttest;

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

Mesh cgalMesh(const QList<QVector3D>& vertices, const QList<unsigned>& indices, const QMatrix4x4& world,
              bool& faceRefused)
{
    Mesh mesh;
    std::vector<Mesh::Vertex_index> v;
    v.reserve(std::size_t(vertices.size()));
    for (const QVector3D& p : vertices) {
        const QVector3D w = world.map(p);
        v.push_back(mesh.add_vertex(Kernel::Point_3(w.x(), w.y(), w.z())));
    }
    faceRefused = false;
    for (qsizetype i = 0; i + 2 < indices.size(); i += 3) {
        if (mesh.add_face(v[indices[i]], v[indices[i + 1]], v[indices[i + 2]]) == Mesh::null_face())
            faceRefused = true;
    }
    return mesh;
}

struct Part
{
    spOrvoSupportInstance instance;
    Mesh mesh;
    bool faceRefused = false;
};

std::vector<Part> partsOf(const OrvoCreateSupportStrategy& strategy)
{
    std::vector<Part> parts;
    for (const spOrvoSupportInstance& instance : *strategy.supportInstances()) {
        QMatrix4x4 world;
        instance->computeLocalToWorldMatrix(world);
        for (unsigned i = 0; i < instance->getNumChildren(); ++i) {
            auto* data = dynamic_cast<OrvoSupportData*>(instance->getChild(i).data());
            if (!data || !data->vertexArray() || !data->indexArray())
                continue;
            Part part;
            part.instance = instance;
            part.mesh = cgalMesh(*data->vertexArray(), *data->indexArray(), world, part.faceRefused);
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

struct RunCase
{
    const char* name;
    std::function<MeshFileHelpers::IndexedMesh()> mesh;
    int pattern;
    bool connection;
    float tilt;
    bool internal;
};

std::string caseName(const ::testing::TestParamInfo<RunCase>& info)
{
    std::ostringstream s;
    s << info.param.name << (info.param.pattern == 0 ? "Tree" : "Single") << (info.param.connection ? "Braced" : "")
      << "Tilt" << int(info.param.tilt) << (info.param.internal ? "Internal" : "");
    return s.str();
}

std::vector<RunCase> runCases()
{
    std::vector<RunCase> cases;
    const std::pair<const char*, std::function<MeshFileHelpers::IndexedMesh()>> meshes[] = {
        {"LiftedSphere", [] { return MeshFileHelpers::sphereMesh(4000, 10); }},
        {"OverhangingTSlab", [] { return SupportShapes::tSlab(3, 10, 15, 3, 12); }},
    };
    for (const auto& m : meshes)
        for (int pattern : {0, 1})
            for (bool connection : {false, true})
                for (float tilt : {0.0f, 10.0f})
                    cases.push_back({m.first, m.second, pattern, connection, tilt, false});
    cases.push_back({"OverhangingTSlab", meshes[1].second, 0, true, 10.0f, true});
    return cases;
}

class GeneratedSupports : public ProbeGLFixture, public ::testing::WithParamInterface<RunCase>
{
};

TEST_P(GeneratedSupports, ArePartsClearOfTheModelAndWellLinked)
{
    const RunCase& c = GetParam();
    const spOrvoModelInstance model = loadInstance(c.mesh(), QString::fromLatin1(c.name), 5.0f);
    OrvoSupportParam::Snapshot p = defaultParameters();
    p.pattern = c.pattern;
    p.connection = c.connection;
    p.tiltAngle = c.tilt;
    p.internalSupport = c.internal;
    OrvoCreateSupportStrategy s(p);
    runWholeStrategy(s, *model, p);
    const SupportInstanceList& list = *s.supportInstances();
    ASSERT_FALSE(list.isEmpty());

    // Structure.
    int touchPoints = 0;
    for (int i = 0; i < list.size(); ++i) {
        const spOrvoSupportPoint r = list[i]->supportPoint();
        ASSERT_TRUE(r);
        EXPECT_EQ(list[i]->index(), i);
        if (r->type == OrvoSupportPoint::TopTouch || r->type == OrvoSupportPoint::BottomTouch)
            ++touchPoints;
        if (r->type == OrvoSupportPoint::Body)
            EXPECT_TRUE(r->successor) << "body " << i << " ends nowhere";
        if (r->type == OrvoSupportPoint::Foot)
            EXPECT_EQ(r->endPoint.z(), 0.0f);
        if (r->type == OrvoSupportPoint::Base)
            EXPECT_NEAR(r->length, p.baseThickness + 0.001f, 1e-6f);
        if (r->type == OrvoSupportPoint::Brace) {
            ASSERT_EQ(r->bracedBodies.size(), 2);
            const QVector3D ends[2] = {r->startPoint, r->endPoint};
            for (int k = 0; k < 2; ++k) {
                const spOrvoSupportPoint body = r->bracedBodies[k].toStrongRef();
                ASSERT_TRUE(body);
                const QVector3D axis = (body->endPoint - body->startPoint).normalized();
                const QVector3D off = ends[k] - body->startPoint;
                EXPECT_LE((off - QVector3D::dotProduct(off, axis) * axis).length(), 0.01f) << "brace end off its column";
            }
        }
    }
    const spOrvoGroup group = s.supportGroup();
    for (int i = 0; i < touchPoints; ++i) {
        auto* part = dynamic_cast<OrvoSupportInstance*>(group->getChild(unsigned(i)).data());
        ASSERT_TRUE(part && part->supportPoint());
        const int type = part->supportPoint()->type;
        EXPECT_TRUE(type == OrvoSupportPoint::TopTouch || type == OrvoSupportPoint::BottomTouch) << i;
    }

    // Geometry: every part closed and outward; nothing but the heads and
    // touch points reaches into the model.
    bool modelRefused = false;
    const MeshFileHelpers::IndexedMesh loaded = loadedMesh(*model);
    Mesh modelMesh = cgalMesh(loaded.vertices, loaded.indices, worldOf(*model), modelRefused);
    ASSERT_FALSE(modelRefused);
    const CGAL::Side_of_triangle_mesh<Mesh, Kernel> inside(modelMesh);
    int clashes = 0;
    for (const Part& part : partsOf(s)) {
        const int type = part.instance->supportPoint()->type;
        EXPECT_FALSE(part.faceRefused) << "type " << type;
        EXPECT_TRUE(CGAL::is_closed(part.mesh)) << "type " << type;
        if (CGAL::is_closed(part.mesh))
            EXPECT_TRUE(PMP::is_outward_oriented(part.mesh)) << "type " << type;
        const bool contact = type == OrvoSupportPoint::TopTouch || type == OrvoSupportPoint::BottomTouch ||
                             type == OrvoSupportPoint::TopHead || type == OrvoSupportPoint::BottomHead;
        if (contact)
            continue;
        bool clash = PMP::do_intersect(modelMesh, part.mesh);
        for (const auto v : part.mesh.vertices())
            clash = clash || inside(part.mesh.point(v)) == CGAL::ON_BOUNDED_SIDE;
        if (clash) {
            ++clashes;
            ADD_FAILURE() << "part of type " << type << " index " << part.instance->index() << " meets the model";
        }
    }
    EXPECT_EQ(clashes, 0);
    std::map<int, int> byType;
    for (const spOrvoSupportInstance& part : list)
        ++byType[part->supportPoint()->type];
    std::ostringstream counts;
    for (const auto& [type, n] : byType)
        counts << type << ":" << n << " ";
    RecordProperty("parts", counts.str());
    EXPECT_GT(byType[OrvoSupportPoint::Body], 0);
    EXPECT_GT(byType[OrvoSupportPoint::Foot], 0);
}

INSTANTIATE_TEST_SUITE_P(Table, GeneratedSupports, ::testing::ValuesIn(runCases()), caseName);

}  // namespace

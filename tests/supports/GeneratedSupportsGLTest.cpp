// Whole runs of the strategy, every step through the built part nodes, on the
// support tests' mesh table, checked against exact answers: every part a
// closed outward mesh clear of the model but where it holds it, the structure
// the slicer and the editor rely on, and the overhang the final touch points
// cover.
#include "SupportOracle.h"
#include "SupportShapes.h"
#include "SupportTestHelpers.h"

#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoSupportData.h"
#include "supports/OrvoCreateSupportStrategy.h"

#include <CGAL/AABB_face_graph_triangle_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/intersection.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

using namespace supporttest;

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// Runs the whole support strategy on a table of models and settings and judges the result in three
// stages: the links and order of the instances, the geometry of their parts, and the share of the
// overhang that the touch points cover. Parts and model go through the same conversion into CGAL
// meshes in world coordinates, so they can be tested against each other. The support point of each
// instance tells which rule its part must meet. The cases are put together when the tests are
// registered, before any of them runs.
Mesh cgalMesh(const QList<QVector3D>& vertices, const QList<unsigned>& indices, const QMatrix4x4& world,
              bool& faceRefused)
{
    Mesh mesh;
    std::vector<Mesh::Vertex_index> v;
    v.reserve(std::size_t(vertices.size()));
    // One CGAL vertex is added for each input vertex and none are merged, so v[i] answers index i.
    // A mesh that stored a shared corner twice would therefore come out open.
    for (const QVector3D& p : vertices) {
        const QVector3D w = world.map(p);
        v.push_back(mesh.add_vertex(Kernel::Point_3(w.x(), w.y(), w.z())));
    }
    faceRefused = false;
    // The bound i + 2 leaves out an incomplete last triple. add_face returns null_face for a
    // triangle that would break the manifold, such as a second one using the same edge in the same
    // direction; the flag keeps that while the rest is still built.
    for (qsizetype i = 0; i + 2 < indices.size(); i += 3) {
        if (mesh.add_face(v[indices[i]], v[indices[i + 1]], v[indices[i + 2]]) == Mesh::null_face())
            faceRefused = true;
    }
    return mesh;
}

// One mesh of a support instance, already in world coordinates. An instance with several data
// children gives several parts, all pointing to the same instance.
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
        // Taken once per instance and used for each of its children, whose vertices are stored in
        // the instance's local space.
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

// The model's faces in a tree and its inside: how far from a point a part
// meets the model (a face of the part crossing it, or a vertex inside it).
class ModelClash
{
public:
    // The tree and the inside test refer to the model mesh instead of copying it, so the mesh must
    // outlive this object and stay unchanged. The inside test also needs the mesh to be closed.
    explicit ModelClash(const Mesh& model)
        : m_tree(faces(model).first, faces(model).second, model),
          m_inside(model)
    {
        m_tree.accelerate_distance_queries();
    }
    // The greatest distance from `held` of the part's faces and vertices that
    // meet the model; negative where none does.
    double farthestReach(const Mesh& part, const Kernel::Point_3& held) const
    {
        double farthest = -1.0;
        // Faces find a part whose surface crosses the model's. A part lying wholly inside the
        // model crosses nothing, and only the vertex loop below finds it.
        for (const auto f : part.faces()) {
            const auto h = part.halfedge(f);
            const Kernel::Triangle_3 t(part.point(part.source(h)), part.point(part.target(h)),
                                       part.point(part.target(part.next(h))));
            // The distance runs to the triangle's point nearest to `held`, not to the place where
            // it meets the model: a triangle passing through `held` counts as 0.
            if (m_tree.do_intersect(t))
                farthest = std::max(farthest, std::sqrt(CGAL::to_double(CGAL::squared_distance(held, t))));
        }
        for (const auto v : part.vertices())
            if (m_inside(part.point(v)) == CGAL::ON_BOUNDED_SIDE)
                farthest = std::max(farthest, std::sqrt(CGAL::to_double(CGAL::squared_distance(held, part.point(v)))));
        // Still -1 where nothing meets the model, which keeps that case apart from a contact
        // exactly at `held`, distance 0.
        return farthest;
    }

private:
    using Primitive = CGAL::AABB_face_graph_triangle_primitive<Mesh>;
    using Tree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;
    Tree m_tree;
    CGAL::Side_of_triangle_mesh<Mesh, Kernel> m_inside;
};

// One row of the test table. The mesh is kept as a function, so its geometry is built when the
// test runs and not for every row at registration.
struct RunCase
{
    // Becomes part of the gtest name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    std::function<MeshFileHelpers::IndexedMesh()> mesh;
    float lift;  // < 0: resting on the tray
    int mirrorFlags;
    int pattern;
    bool connection;
    float tilt;
    bool internal;
};

// gtest finds this overload by the argument's namespace and prints the name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string caseName(const ::testing::TestParamInfo<RunCase>& info)
{
    return info.param.name;
}

// Builds the name from the choices: LiftedSphere with pattern 0, braces and tilt 10 becomes
// LiftedSphereTreeBracedTilt10. Lift and mirror flags are not part of it, so models differing only
// in those need different mesh names. The tilt is cut to a whole number, so 10 and 10.5 would
// share a name.
RunCase runCase(const char* mesh, std::function<MeshFileHelpers::IndexedMesh()> make, float lift, int mirror,
                int pattern, bool connection, float tilt, bool internal)
{
    std::ostringstream s;
    s << mesh << (pattern == 0 ? "Tree" : "Single") << (connection ? "Braced" : "") << "Tilt" << int(tilt)
      << (internal ? "Internal" : "");
    return {s.str(), std::move(make), lift, mirror, pattern, connection, tilt, internal};
}

std::vector<RunCase> runCases()
{
    std::vector<RunCase> cases;
    // Every pattern, brace and tilt choice on a round and an overhanging model.
    const std::pair<const char*, std::function<MeshFileHelpers::IndexedMesh()>> meshes[] = {
        {"LiftedSphere", [] { return MeshFileHelpers::sphereMesh(4000, 10); }},
        {"OverhangingTSlab", [] { return SupportShapes::tSlab(3, 10, 15, 3, 12); }},
    };
    // 2 models, 2 patterns, braces off and on and 2 tilts make 16 cases, all without internal
    // supports.
    for (const auto& m : meshes)
        for (int pattern : {0, 1})
            for (bool connection : {false, true})
                for (float tilt : {0.0f, 10.0f})
                    cases.push_back(runCase(m.first, m.second, 5.0f, 0, pattern, connection, tilt, false));
    cases.push_back(runCase("OverhangingTSlab", meshes[1].second, 5.0f, 0, 0, true, 10.0f, true));
    // The whole mesh table, each model under choices that pair every value of
    // pattern, braces, tilt and internal supports with every other one.
    struct Choice
    {
        int pattern;
        bool connection;
        float tilt;
        bool internal;
    };
    // Five rows stand in for the 16 combinations. Taking one out can lose a pair: pattern 1
    // without internal supports appears only in the last row, and internal supports without braces
    // only in the third.
    const Choice pairs[] = {
        {0, false, 0.0f, false}, {0, true, 10.0f, true}, {1, false, 10.0f, true},
        {1, true, 0.0f, true},   {1, true, 10.0f, false},
    };
    for (const SupportMeshCase& m : supportMeshTable()) {
        if (m.internal)
            continue;  // the choices turn internal supports on themselves
        for (const Choice& c : pairs) {
            RunCase run = runCase(m.name, m.mesh, m.lift, m.mirrorFlags, c.pattern, c.connection, c.tilt, c.internal);
            // gtest refuses two parameters with the same name, so a table model that already has a
            // case under this name keeps the first one.
            const bool known = std::any_of(cases.begin(), cases.end(), [&](const RunCase& k) { return k.name == run.name; });
            if (!known)
                cases.push_back(std::move(run));
        }
    }
    return cases;
}

class GeneratedSupports : public ProbeGLFixture, public ::testing::WithParamInterface<RunCase>
{
};

TEST_P(GeneratedSupports, ArePartsClearOfTheModelAndWellLinked)
{
    const RunCase& c = GetParam();
    // A negative lift is a mark, not a height: the model is loaded at 0, and the sign is looked at
    // again where bases are checked.
    const spOrvoModelInstance model = loadInstance(c.mesh(), QString::fromStdString(c.name), c.lift < 0 ? 0.0f : c.lift,
                                                   c.mirrorFlags);
    ASSERT_TRUE(model);
    OrvoSupportParam::Snapshot p = defaultParameters();
    p.pattern = c.pattern;
    p.connection = c.connection;
    p.tiltAngle = c.tilt;
    p.internalSupport = c.internal;
    OrvoCreateSupportStrategy s(p);
    // The same snapshot goes to the constructor and to the run; the checks below read their limits
    // from it as well.
    runWholeStrategy(s, *model, p);
    const SupportInstanceList& list = *s.supportInstances();
    ASSERT_FALSE(list.isEmpty());

    // Structure.
    int touchPoints = 0;
    for (int i = 0; i < list.size(); ++i) {
        const spOrvoSupportPoint r = list[i]->supportPoint();
        ASSERT_TRUE(r);
        // The stored index must equal the place in the list.
        EXPECT_EQ(list[i]->index(), i);
        if (r->type == OrvoSupportPoint::TopTouch || r->type == OrvoSupportPoint::BottomTouch)
            ++touchPoints;
        if (r->type == OrvoSupportPoint::Body)
            EXPECT_TRUE(r->successor) << "body " << i << " ends nowhere";
        // Compared exactly, without a tolerance: a foot has to end on the tray at z = 0.
        if (r->type == OrvoSupportPoint::Foot)
            EXPECT_EQ(r->endPoint.z(), 0.0f);
        if (r->type == OrvoSupportPoint::Base)
            EXPECT_NEAR(r->length, p.baseThickness + 0.001f, 1e-6f);
        if (r->type == OrvoSupportPoint::Brace) {
            ASSERT_EQ(r->bracedBodies.size(), 2);
            const QVector3D ends[2] = {r->startPoint, r->endPoint};
            for (int k = 0; k < 2; ++k) {
                // The brace holds its columns through weak references, so each is turned into a
                // strong one first; null would mean that the column is already gone.
                const spOrvoSupportPoint body = r->bracedBodies[k].toStrongRef();
                ASSERT_TRUE(body);
                const QVector3D axis = (body->endPoint - body->startPoint).normalized();
                const QVector3D off = ends[k] - body->startPoint;
                // Taking away the share of `off` along the axis leaves the distance across it.
                // With axis (0, 0, 1) and off (0.003, 0, 7) what remains is (0.003, 0, 0), 0.003
                // mm, within the limit.
                EXPECT_LE((off - QVector3D::dotProduct(off, axis) * axis).length(), 0.01f) << "brace end off its column";
            }
        }
    }
    const spOrvoGroup group = s.supportGroup();
    // The group must hold all touch points before any other part: with 12 of them in the list,
    // children 0 to 11 have to be touch points.
    for (int i = 0; i < touchPoints; ++i) {
        auto* part = dynamic_cast<OrvoSupportInstance*>(group->getChild(unsigned(i)).data());
        ASSERT_TRUE(part && part->supportPoint());
        const int type = part->supportPoint()->type;
        EXPECT_TRUE(type == OrvoSupportPoint::TopTouch || type == OrvoSupportPoint::BottomTouch) << i;
    }

    // Geometry: every part closed and outward; nothing but the heads and
    // touch points reaches into the model, and those only within 2 t of
    // where they hold it.
    bool modelRefused = false;
    const MeshFileHelpers::IndexedMesh loaded = loadedMesh(*model);
    Mesh modelMesh = cgalMesh(loaded.vertices, loaded.indices, worldOf(*model), modelRefused);
    // Stops here, since a model mesh lacking faces would make every later clash result
    // meaningless.
    ASSERT_FALSE(modelRefused);
    const ModelClash model3d(modelMesh);
    const SupportOracle oracle(loaded, worldOf(*model));
    const double reach = 2.0 * p.touchRadius;
    int clashes = 0;
    for (const Part& part : partsOf(s)) {
        const spOrvoSupportPoint r = part.instance->supportPoint();
        const int type = r->type;
        EXPECT_FALSE(part.faceRefused) << "type " << type;
        EXPECT_TRUE(CGAL::is_closed(part.mesh)) << "type " << type;
        // The orientation test requires a closed mesh, so it is left out for an open one, which
        // has already been reported above.
        if (CGAL::is_closed(part.mesh))
            EXPECT_TRUE(PMP::is_outward_oriented(part.mesh)) << "type " << type;
        const bool contact = type == OrvoSupportPoint::TopTouch || type == OrvoSupportPoint::BottomTouch ||
                             type == OrvoSupportPoint::TopHead || type == OrvoSupportPoint::BottomHead;
        // A contact part holds the model at its end nearer the surface.
        const QVector3D held = oracle.distanceToSurface(r->startPoint) <= oracle.distanceToSurface(r->endPoint)
                                   ? r->startPoint
                                   : r->endPoint;
        // A model resting on the tray stands on the base built under its
        // feet: only there may a base meet it.
        if (type == OrvoSupportPoint::Base && c.lift < 0)
            continue;
        // Parts that hold the model may meet it up to `reach` from the held point, 0.8 mm for a
        // touch radius of 0.4. For the others the limit is -1, so even a contact at distance 0
        // counts as a clash.
        const double allowed = contact ? reach : -1.0;
        const double farthest = model3d.farthestReach(part.mesh, Kernel::Point_3(held.x(), held.y(), held.z()));
        if (farthest > allowed) {
            ++clashes;
            ADD_FAILURE() << "part of type " << type << " index " << part.instance->index() << " meets the model "
                          << farthest << " mm from where it holds it";
        }
    }
    EXPECT_EQ(clashes, 0);

    // The final touch points cover the overhang.
    std::vector<QVector3D> touches;
    // Only touch points of the top kind count as cover, each by its start point.
    for (const spOrvoSupportInstance& part : list)
        if (part->supportPoint()->type == OrvoSupportPoint::TopTouch)
            touches.push_back(part->supportPoint()->startPoint);
    const SupportOracle::Coverage coverage =
        oracle.coverage(touches, p.overhangCosine, p.touchRadius, p.spacing, c.internal);
    RecordProperty("coverage", std::to_string(coverage.share()));
    // Up to one sample in a hundred may stay uncovered.
    EXPECT_GE(coverage.share(), 0.99) << coverage.covered << " of " << coverage.samples << " samples, "
                                      << touches.size() << " touch points";
    std::map<int, int> byType;
    for (const spOrvoSupportInstance& part : list)
        ++byType[part->supportPoint()->type];
    std::ostringstream counts;
    for (const auto& [type, n] : byType)
        counts << type << ":" << n << " ";
    RecordProperty("parts", counts.str());
    // operator[] adds a missing type with count 0, so the check fails plainly. It comes after the
    // counts were recorded, which keeps such zero entries out of the property.
    EXPECT_GT(byType[OrvoSupportPoint::Body], 0);
    EXPECT_GT(byType[OrvoSupportPoint::Foot], 0);
}

INSTANTIATE_TEST_SUITE_P(Table, GeneratedSupports, ::testing::ValuesIn(runCases()), caseName);

}  // namespace

// The dental layout in the real main window on three generated arches: the
// lying layout is one undo step that undo takes back bit for bit and a second
// Apply repeats bit for bit; the upright layout tilts every model back.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "dental/OrvoDantalModlePosSeting.h"
#include "dental/OrvoDentalWin.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/intersection.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Surface_mesh.h>

#include <gtest/gtest.h>

#include <QPushButton>
#include <QUndoStack>

#include <cstring>

namespace {

using namespace MeshFileHelpers;

using DentalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using DentalSurface = CGAL::Surface_mesh<DentalKernel::Point_3>;

// The model's mesh where it stands on the tray, as a closed CGAL mesh.
DentalSurface placedSurface(OrvoModelInstance& model)
{
    // The mesh is stored in the model's own coordinates, so each vertex goes through this matrix;
    // otherwise the arches would be compared as if none had been moved.
    QMatrix4x4 world;
    model.computeLocalToWorldMatrix(world);
    OrvoModelData* mesh = OrvoDantalModlePosSeting::meshOf(model);
    std::vector<DentalKernel::Point_3> points;
    std::vector<std::vector<std::size_t>> faces;
    const auto& vertices = *mesh->vertexArray();
    const auto& indices = *mesh->indexArray();
    // Points keep the order of the vertex array, which is what lets the triangle indices below be
    // used as they are.
    for (const QVector3D& v : vertices) {
        const QVector3D w = world.map(v);
        points.emplace_back(w.x(), w.y(), w.z());
    }
    // Stops before an incomplete last triple: eight indices give two triangles and the last two
    // are ignored.
    for (int i = 0; i + 2 < indices.size(); i += 3)
        faces.push_back({indices[i], indices[i + 1], indices[i + 2]});
    namespace PMP = CGAL::Polygon_mesh_processing;
    // Triangles that repeat a corner as separate points share no edges, so equal points are merged
    // first. Orienting follows, because the conversion to a mesh needs neighbouring faces to agree
    // in direction. Only a closed surface has an inside for the overlap test.
    PMP::merge_duplicate_points_in_polygon_soup(points, faces);
    PMP::orient_polygon_soup(points, faces);
    DentalSurface surface;
    PMP::polygon_soup_to_polygon_mesh(points, faces, surface);
    return surface;
}

OrvoModelInstanceManager& dentalManager()
{
    return OrvoModelInstanceManager::instance();
}

// Position and attitude of every model, in the manager's order. Two sets are compared index by
// index, so a change in that order counts as a difference even when no model moved.
struct DentalPoses
{
    QList<QVector3D> positions;
    QList<QQuaternion> rotations;

    static DentalPoses ofScene()
    {
        DentalPoses poses;
        for (OrvoModelInstance* model : dentalManager().instances()) {
            poses.positions << model->getPosition();
            poses.rotations << model->getAttitude();
        }
        return poses;
    }
    // Stricter than comparing values, since 0.0 and -0.0 differ in their bytes. The sizes are
    // checked first, so memcmp never reads past the shorter list.
    bool sameBytes(const DentalPoses& other) const
    {
        return positions.size() == other.positions.size() && rotations.size() == other.rotations.size() &&
               std::memcmp(positions.constData(), other.positions.constData(),
                           sizeof(QVector3D) * std::size_t(positions.size())) == 0 &&
               std::memcmp(rotations.constData(), other.rotations.constData(),
                           sizeof(QQuaternion) * std::size_t(rotations.size())) == 0;
    }
};

class DentalLayoutEndToEnd : public MainWindowGLFixture
{
protected:
    void SetUp() override
    {
        MainWindowGLFixture::SetUp();
        const QStringList files = {
            writeFile(dir, QStringLiteral("a25.stl"), binaryStl(archMesh(25, false).facets())),
            writeFile(dir, QStringLiteral("a70.stl"), binaryStl(archMesh(70, false).facets())),
            writeFile(dir, QStringLiteral("a-120.stl"), binaryStl(archMesh(-120, true).facets()))};
        window = OrvoStartup::startMainWindow(nullptr, files);
        ASSERT_TRUE(waitFor([&] { return models() == files.size() && idle(); })) << "the files arrive";
        ASSERT_TRUE(workspace()->worldView()) << "a GL display gives the real view";
        // Drops whatever steps the loading left, so that count() afterwards tells the steps of the
        // layout alone.
        undo()->clear();
    }
    QUndoStack* undo() const { return workspace()->undoStack(); }
    OrvoDentalWin* panel() const { return workspace()->dentalPanel(); }
};

// Applies the layout, checks the arrangement, undoes it and applies it again. The last comparison
// holds only if the arranger's result depends on the restored scene and on nothing kept from the
// first run.
TEST_F(DentalLayoutEndToEnd, LyingIsOneStepThatUndoTakesBackAndApplyRepeats)
{
    const DentalPoses before = DentalPoses::ofScene();
    // The test never clicks the lying button, so it depends on this being the panel's initial
    // choice.
    ASSERT_TRUE(panel()->lyingButton()->isChecked());
    panel()->applyButton()->click();
    ASSERT_EQ(undo()->count(), 1);
    EXPECT_EQ(workspace()->dentalArranger()->recognisedFlags(), QVector<int>({0, 0, 0})) << "three arches";
    const DentalPoses after = DentalPoses::ofScene();
    EXPECT_FALSE(after.sameBytes(before));
    for (OrvoModelInstance* model : dentalManager().instances())
        EXPECT_NEAR(model->getBound().zMin(), 0.0f, 1e-3f) << "on the tray";
    EXPECT_EQ(dentalManager().selectedInstances().size(), 3) << "all selected after the layout";
    // Nested pairs overlap in their boxes by design; the meshes must not
    // touch, and none may hold another.
    std::vector<DentalSurface> placed;
    for (OrvoModelInstance* model : dentalManager().instances())
        placed.push_back(placedSurface(*model));
    // Visits each pair once, for three models (0,1), (0,2) and (1,2). The bounded-side options
    // make a mesh wholly inside another count as intersecting, which a test of the surfaces alone
    // would miss.
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(CGAL::Polygon_mesh_processing::do_intersect(
                placed[i], placed[j], CGAL::parameters::do_overlap_test_of_bounded_sides(true),
                CGAL::parameters::do_overlap_test_of_bounded_sides(true)))
                << "models " << i << " and " << j;

    undo()->undo();
    EXPECT_TRUE(DentalPoses::ofScene().sameBytes(before)) << "one undo restores every pose";
    panel()->applyButton()->click();
    EXPECT_TRUE(DentalPoses::ofScene().sameBytes(after)) << "the same poses again";
}

// The upright choice is made before Apply, and the tilt is then read from each model's attitude
// and not from its mesh.
TEST_F(DentalLayoutEndToEnd, UprightTiltsEveryModelBackByTwentyDegrees)
{
    panel()->uprightButton()->click();
    panel()->applyButton()->click();
    ASSERT_EQ(undo()->count(), 1);
    for (OrvoModelInstance* model : dentalManager().instances()) {
        // Stood up, then tilted about x: the model's up axis lies 20 degrees
        // off the tray's y axis, in the y-z plane.
        const QVector3D up = model->getAttitude().rotatedVector(QVector3D(0, 0, 1));
        EXPECT_NEAR(up.x(), 0.0f, 1e-3f);
        // The sine of 20 degrees is about 0.342. The absolute value accepts a tilt towards either
        // side of z.
        EXPECT_NEAR(std::abs(up.z()), std::sin(20.0 * M_PI / 180.0), 2e-3);
        // The tilt moves the lowest point of the model, so standing on the tray has to be checked
        // again for this layout.
        EXPECT_NEAR(model->getBound().zMin(), 0.0f, 1e-3f);
    }
}

}  // namespace

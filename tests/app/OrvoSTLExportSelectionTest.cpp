// Export STL from a real workspace: what the selection becomes in the file
// (world corners, mirrors, supports after their model), the dialog's suffix,
// and the busy state that every end of the export releases.
#include "../instances/InstancesTestHelpers.h"
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSTLExportSelection.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoSaveDialog.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoSTLExport.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"
#include "supportedit/OrvoSupportManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

// Exports a selection from a real workspace to STL and parses the written bytes back into facets
// to compare them with the scene. The fixture replaces the save dialog and the message boxes by
// callbacks, so a test chooses the file name through the answer field and finds the messages in
// boxes. addCube() puts a selected model into the shared instance manager, and exportAs() starts
// the export, waits for it to end and returns the file. Signed volume and corner positions then
// show whether placement and winding are right.
struct ExportedFacet
{
    QVector3D a, b, c;
};

// Binary STL has an 80-byte header, a 4-byte facet count and 50 bytes per facet: a normal of 12,
// three corners of 12 each and a 2-byte attribute. Corners thus start at 12, 24 and 36 within a
// record, and the normal is not read.
QList<ExportedFacet> exportedFacets(const QByteArray& bytes)
{
    QList<ExportedFacet> facets;
    const auto at = [&bytes](qsizetype offset) {
        const char* p = bytes.constData() + offset;
        return QVector3D(qFromLittleEndian<float>(p), qFromLittleEndian<float>(p + 4), qFromLittleEndian<float>(p + 8));
    };
    // A trailing partial record is left out, and a file shorter than 134 bytes gives an empty
    // list.
    for (qsizetype offset = 84; offset + 50 <= bytes.size(); offset += 50)
        facets.append({at(offset + 12), at(offset + 24), at(offset + 36)});
    return facets;
}

// Adds the signed volumes of the tetrahedra between the origin and each facet. For a closed
// surface facing outward the sum is its volume wherever it stands; with reversed winding it turns
// negative, so this checks orientation too.
double exportedVolume(const QList<ExportedFacet>& facets)
{
    double volume = 0.0;
    for (const ExportedFacet& f : facets)
        volume += QVector3D::dotProduct(f.a, QVector3D::crossProduct(f.b, f.c)) / 6.0;
    return volume;
}

QByteArray exportedBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class STLExportFromWorkspace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stands in for the save dialog: counts the request and returns the prepared name, where
        // an empty one means cancelled.
        OrvoSaveDialog::setAsker([this](QWidget*, const QString&, const QString&, const QString&) {
            ++asked;
            return answer;
        });
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            QStringList texts;
            for (const QLabel* label : box.findChildren<QLabel*>())
                texts << label->text();
            boxes << texts.join(QLatin1Char('|'));
            return 1;
        });
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        dir = TestEnvironment::makeTempDir();
    }

    // Both managers are singletons that outlive the fixture, so what a test added is taken out
    // again, supports before their models. The callbacks capture this fixture and go last, after
    // the window that might still call them.
    void TearDown() override
    {
        OrvoSupportManager::instance().undoAddSupportGroups(addedGroups, {});
        manager().removeInstances(manager().instanceRecordList());
        window.reset();
        OrvoSaveDialog::setAsker({});
        OrvoMessageBox::setAnswerProvider({});
    }

    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }
    OrvoMainWidget* workspace() const { return window->mainWidget(); }

    // A 10 mm cube (its box mesh centred on the position), selected.
    QSharedPointer<OrvoModelInstance> addCube(const QVector3D& position = QVector3D(0, 0, 5))
    {
        auto model = InstancesTest::makeModel(QVector3D(10, 10, 10), position);
        manager().addInstancesInPlace({InstancesTest::makeRecord(model)});
        // Selects whatever the manager holds, not just the new cube, which is why TearDown has to
        // leave it empty.
        manager().selectRecordsWithUndo(manager().instances());
        workspace()->enableWorkspaceAfterJob();
        return model;
    }

    // Exports as the menu does and waits for the workspace to be free again.
    QByteArray exportAs(const QString& name)
    {
        answer = dir + QLatin1Char('/') + name;
        workspace()->exportSTL();
        // Processes the export while waiting, for up to 20 seconds. A timeout is recorded as a
        // failure, but the function goes on and returns what it finds.
        EXPECT_TRUE(TestEnvironment::waitFor([this] { return !workspace()->jobUiStates()->jobRunning(); }, 20000));
        workspace()->stlExport()->wait(5000);
        QCoreApplication::processEvents();
        // Reads the path the exporter really used, which differs from the answer when a suffix was
        // appended.
        return exportedBytes(workspace()->stlExport()->fileName());
    }

    std::unique_ptr<OrvoMainWindow> window;
    QString dir;
    QString answer;
    int asked = 0;
    QStringList boxes;
    // Kept in the fixture because TearDown needs the same map to withdraw the groups; it stays
    // empty in tests without supports.
    SupportGroupMap addedGroups;
};

TEST_F(STLExportFromWorkspace, ACubeGives684BytesAndTheDialogsNameGetsItsSuffix)
{
    addCube();
    const QByteArray bytes = exportAs(QStringLiteral("cube"));
    EXPECT_EQ(workspace()->stlExport()->fileName(), dir + QStringLiteral("/cube.stl"));
    // A cube has 12 triangles: 84 + 12 * 50 = 684. The count of 12 is stored at byte 80.
    ASSERT_EQ(bytes.size(), 684);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 80), 12u);
    EXPECT_NEAR(exportedVolume(exportedFacets(bytes)), 1000.0, 1e-2);
    EXPECT_TRUE(boxes.isEmpty());
}

struct ExportPlacementCase
{
    const char* name;
    int mirror;
    QVector3D scale;
    QQuaternion attitude;
};

void PrintTo(const ExportPlacementCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// An odd number of mirrors turns the winding and an even number does not, so one, two and three
// mirrors are all covered. The third mirror set is given as the bits together, 7.
const ExportPlacementCase kPlacementCases[] = {
    {"plain", 0, QVector3D(1, 1, 1), QQuaternion()},
    {"mirrored in x", OrvoModelInstance::MirrorX, QVector3D(1, 1, 1), QQuaternion()},
    {"mirrored in x and y", OrvoModelInstance::MirrorX | OrvoModelInstance::MirrorY, QVector3D(1, 1, 1),
     QQuaternion()},
    {"mirrored in all three", 7, QVector3D(1, 1, 1), QQuaternion()},
    {"scaled and rotated", 0, QVector3D(2, 0.5f, 1.5f), QQuaternion::fromAxisAndAngle(1, 1, 0, 35)},
    {"mirrored, rotated and scaled", OrvoModelInstance::MirrorX, QVector3D(1.5f, 1, 1),
     QQuaternion::fromAxisAndAngle(0, 0, 1, 60)},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class STLExportPlacements : public STLExportFromWorkspace, public ::testing::WithParamInterface<ExportPlacementCase> {};

// World corners, and a surface that still faces outward: mirrors that turn
// the winding have their corners swapped, the others not.
TEST_P(STLExportPlacements, WriteTheModelAsItStandsInTheWorld)
{
    const ExportPlacementCase& c = GetParam();
    auto cube = addCube(QVector3D(30, -20, 8));
    cube->setMirrorFlags(c.mirror);
    cube->setScale(c.scale);
    cube->setAttitude(c.attitude);
    // The expected placement comes from the instance's own matrix, so the file is compared with
    // the transform the scene uses.
    QMatrix4x4 world;
    cube->computeLocalToWorldMatrix(world);

    const QList<ExportedFacet> facets = exportedFacets(exportAs(QStringLiteral("placed.stl")));
    ASSERT_EQ(facets.size(), 12);
    // Mirrors are left out because they do not change the size, and the expected value is
    // positive, so unswapped corners would fail. Scaling by 2, 0.5 and 1.5 gives 1500, with a
    // tolerance of 0.15.
    const double volume = 1000.0 * c.scale.x() * c.scale.y() * c.scale.z();
    EXPECT_NEAR(exportedVolume(facets), volume, volume * 1e-4);
    // Every corner is a world corner of the mesh.
    QList<QVector3D> corners;
    // The local corners are at plus and minus 5 because the mesh is centred. Mirroring along the
    // cube's own axes maps this set onto itself, so a wrong winding shows in the volume and not
    // here.
    for (float x : {-5.0f, 5.0f})
        for (float y : {-5.0f, 5.0f})
            for (float z : {-5.0f, 5.0f})
                corners << world.map(QVector3D(x, y, z));
    for (const ExportedFacet& f : facets) {
        for (const QVector3D& p : {f.a, f.b, f.c}) {
            float nearest = 1e9f;
            for (const QVector3D& q : corners)
                nearest = std::min(nearest, (p - q).length());
            EXPECT_LT(nearest, 1e-3f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, STLExportPlacements, ::testing::ValuesIn(kPlacementCases), CaseNames::byName);

TEST_F(STLExportFromWorkspace, SupportPartsFollowTheirModelInWorldSpace)
{
    auto cube = addCube();
    auto group = spOrvoGroup::create();
    auto list = spSupportInstanceList::create();
    // A column 2 x 2 x 4, so its volume is 16. Moved down by 4 below, it spans z from -4 to 0 and
    // ends where the cube, centred at 5, begins.
    const MeshFileHelpers::IndexedMesh column = MeshFileHelpers::cubeMesh(QVector3D(-1, -1, 0), QVector3D(1, 1, 4));
    for (float x : {-3.0f, 3.0f}) {
        auto part = spOrvoSupportInstance::create();
        auto mesh = QSharedPointer<OrvoSupportData>::create();
        mesh->setVertexArray(QSharedPointer<OrvoSupportData::VertexList>::create(column.vertices));
        mesh->setIndexArray(QSharedPointer<OrvoSupportData::IndexList>::create(column.indices));
        part->addChild(mesh);
        part->setPosition(QVector3D(x, 0, -4));
        group->addChild(part);
        list->append(part);
    }
    // The map is keyed by the raw model pointer, so cube must stay alive while the group is
    // registered.
    addedGroups.insert(cube.data(), group);
    OrvoSupportManager::instance().redoAddSupportGroups(addedGroups, {{cube.data(), list}});

    const QByteArray bytes = exportAs(QStringLiteral("supported.stl"));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 80), 36u);
    const QList<ExportedFacet> facets = exportedFacets(bytes);
    ASSERT_EQ(facets.size(), 36);
    // 1000 + 2 * 16 = 1032. One reversed column would subtract its 16 and give 1000.
    EXPECT_NEAR(exportedVolume(facets), 1000.0 + 2 * 16.0, 1e-2) << "parts face outward, unreversed";
    // Facets 0 to 11 belong to the cube, so starting at 12 also checks that the model is written
    // before its supports.
    for (int i = 12; i < 36; ++i)
        EXPECT_LE(facets[i].a.z(), 0.0f + 1e-4f) << "part facet " << i << " stands below the cube";
}

TEST_F(STLExportFromWorkspace, NothingStartsWithoutASelectionOrWithACancelledDialog)
{
    addCube();
    manager().clearSelectionWithUndo();
    workspace()->exportSTL();
    // Without a selection the export ends before the dialog is opened.
    EXPECT_EQ(asked, 0);
    manager().selectRecordsWithUndo(manager().instances());
    answer.clear();
    workspace()->exportSTL();
    // The dialog was asked once, and its empty answer alone kept the export from starting.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(workspace()->jobUiStates()->jobRunning());
    EXPECT_FALSE(workspace()->stlExport()->isRunning());
}

TEST_F(STLExportFromWorkspace, AFailedExportIsShownAndReleasesTheWorkspace)
{
    addCube();
    // The folder does not exist, so the file cannot be created. exportAs() still waits for the
    // workspace to be released, so a lasting busy state would show as its timeout.
    exportAs(QStringLiteral("no/such/folder/cube.stl"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("no/such/folder/cube.stl"))) << boxes.first().toStdString();
    EXPECT_FALSE(workspace()->jobUiStates()->jobRunning());
}

}  // namespace

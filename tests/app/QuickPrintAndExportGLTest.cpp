// In the real main window: Quick Print runs the whole chain (select all,
// arrange, supports with its parameters, slicing with the job panel's
// profile, the save) and ends its run; Ctrl+E writes a mirrored, rotated
// cube as it stands in the world.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "SupportShapes.h"
#include "common/WindowFocus.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "core/OrvoSaveDialog.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoSTLExport.h"
#include "io/OrvoSTLImporter.h"
#include "io/OrvoTriangleSoup.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/RightTools/RightTools.h"
#include "supportedit/OrvoSupportManager.h"
#include "supports/OrvoSupportParam.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

namespace {

using namespace MeshFileHelpers;

// Each test writes its models as STL files, starts the main window on them and waits until they
// are loaded and the window is idle. One then presses the Quick Print button and follows the run
// by its traces: the selection, the support groups, the slicing signal and the request for a save
// path. The other places a cube, exports it by keyboard and measures the file it reads back. Both
// answer save dialogs through static hooks, which outlive a test unless they are reset.
class QuickPrintAndExportInWindow : public MainWindowGLFixture
{
protected:
    void TearDown() override
    {
        // The hooks hold references to locals of the test body, which are gone by now, so they are
        // cleared before the base class takes the window down.
        OrvoSaveDialog::setAsker({});
        RightTools::setSaveFileProvider({});
        MainWindowGLFixture::TearDown();
    }

    // Cubes, or T shapes whose slabs overhang and need supports.
    void openModels(int count, bool overhanging = false)
    {
        QStringList files;
        const std::vector<Facet> facets =
            overhanging ? SupportShapes::tSlab(3, 10, 15, 3, 12).facets() : cubeFacets();
        for (int i = 0; i < count; ++i)
            files << writeFile(dir, QStringLiteral("model%1.stl").arg(i), binaryStl(facets));
        window = OrvoStartup::startMainWindow(nullptr, files);
        ASSERT_TRUE(waitFor([&] { return models() == count && idle(); })) << "the models arrive";
        frame();
    }
};

TEST_F(QuickPrintAndExportInWindow, QuickPrintSupportsAndSlicesEveryModelAndEndsItsRun)
{
    QStringList savesAsked;
    // Records the caption, so the test can wait for the moment the run asks for a file, and hands
    // back an empty path.
    RightTools::setSaveFileProvider([&savesAsked](QWidget*, const QString& caption, const QString&, const QString&) {
        savesAsked << caption;
        return QString();
    });
    openModels(3, true);
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    // Starts with nothing selected, so the three selected models seen after the click are the
    // run's own doing.
    manager.clearSelectionWithUndo();
    // The spy must listen before the click, or an early signal would be missed.
    QSignalSpy slicing(workspace()->jobPanel(), &RightTools::slicingModel);
    QPushButton* ok = window->findChild<QWidget*>(QStringLiteral("OrvoOnePrintWid"))->findChild<QPushButton*>(QStringLiteral("pushButton_OK"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    // Checked without waiting: the selection has to happen within the click itself.
    EXPECT_EQ(manager.selectedInstances().size(), 3);
    ASSERT_TRUE(waitFor([&] { return slicing.count() == 1; }, 120000)) << "supports end in slicing";
    EXPECT_EQ(OrvoSupportManager::instance().supportGroups().size(), 3u) << "every model got its supports";
    const OrvoSupportParam::Snapshot param = OrvoSupportParam::instance()->snapshot();
    EXPECT_FLOAT_EQ(param.bodyRadius, 1.0f);
    EXPECT_FLOAT_EQ(param.headRatio, 0.8f);
    EXPECT_FLOAT_EQ(param.touchRadius, 0.5f);
    EXPECT_FLOAT_EQ(param.headLength, 3.0f);
    EXPECT_FLOAT_EQ(param.liftHeight, 5.0f);
    EXPECT_FLOAT_EQ(param.baseThickness, 1.0f);
    EXPECT_EQ(slicing.first().at(0).value<Profile>().name, workspace()->jobPanel()->currentProfile().name);
    ASSERT_TRUE(waitFor([&] { return !savesAsked.isEmpty(); }, 120000)) << "a sliced Quick Print asks where to save";
    // The run must count as ended even though the save got an empty path.
    EXPECT_FALSE(workspace()->oneClickPrintRunning());
}

TEST_F(QuickPrintAndExportInWindow, CtrlEWritesTheMirroredRotatedCubeInWorldCoordinates)
{
    openModels(1);
    OrvoModelInstance* cube = OrvoModelInstanceManager::instance().instances().first();
    // A mirror reverses the winding of triangles, so the export has to turn them back for the
    // faces to point outward; the signed volume below tests this.
    cube->setMirrorFlags(OrvoModelInstance::MirrorX);
    cube->setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 30));
    cube->setPosition(QVector3D(12, -7, 5));
    OrvoModelInstanceManager::instance().selectAllWithUndo();
    const QString path = dir + QStringLiteral("/cube out.stl");
    OrvoSaveDialog::setAsker([&path](QWidget*, const QString&, const QString&, const QString&) { return path; });

    // Key shortcuts reach only a focused window.
    ASSERT_TRUE(TestEnvironment::holdFocus(window.get()));
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return idle() && !workspace()->stlExport()->isRunning(); }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes per triangle: 84 + 12 * 50 =
    // 684.
    ASSERT_EQ(bytes.size(), 684);

    // Read back, the file stands where the cube stands and faces outward.
    OrvoSTLImporter importer;
    OrvoTriangleSoup soup;
    importer.parseBuffer(bytes.constData(), std::size_t(bytes.size()), soup);
    ASSERT_EQ(soup.triangleCount(), 12u) << "the export reads back";
    // Sums the signed volumes of the tetrahedra between the origin and each triangle. For a closed
    // mesh the total doesn't depend on its position, and inward faces would give -1000 instead of
    // 1000.
    double volume = 0.0;
    const QList<QVector3D>& v = soup.vertices;
    const QList<unsigned int>& t = soup.indices;
    for (qsizetype i = 0; i + 2 < t.size(); i += 3)
        volume += QVector3D::dotProduct(v[t[i]], QVector3D::crossProduct(v[t[i + 1]], v[t[i + 2]])) / 6.0;
    EXPECT_NEAR(volume, 1000.0, 0.1);
    QVector3D centre;
    // Averages over the indices, not the vertices, so it doesn't matter whether the importer
    // merges equal corners. Each face adds six entries whose mean is the face's centre, whichever
    // diagonal splits it, so the total is the cube's centre.
    for (unsigned int i : t)
        centre += v[i] / float(t.size());
    // The box around a rotated cube keeps the cube's centre, so the two can be compared despite
    // the 30 degree turn.
    EXPECT_NEAR((centre - cube->getBound().center()).length(), 0.0f, 0.05f);
}

}  // namespace

// The real main window saving a scene as a project, starting anew and
// opening the project again, on a real display.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "ProjectFixtures.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoStartup.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoSaveDialog.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoSceneImporter.h"
#include "supportedit/OrvoSupportManager.h"

#include <QLabel>
#include <QPushButton>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

using namespace MeshFileHelpers;

OrvoModelInstanceManager& projectManager()
{
    return OrvoModelInstanceManager::instance();
}

QByteArray projectEntry(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.goToFirstFile())
        return {};
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    return entry.readAll();
}

struct PlacedModel
{
    QString source;
    QVector3D position;
    int mirror;
    qsizetype supports;
};

QList<PlacedModel> placedModels()
{
    QList<PlacedModel> placed;
    for (const auto& record : projectManager().instanceRecordList()) {
        spOrvoGroup group;
        spSupportInstanceList list;
        projectManager().supportsOfInstance(record->instance.data(), group, list);
        if (!list)
            list = record->supportList;
        placed.append({record->sourcePath, record->instance->getPosition(), record->instance->getMirrorFlags(),
                       list ? list->size() : 0});
    }
    std::sort(placed.begin(), placed.end(), [](const PlacedModel& a, const PlacedModel& b) {
        return std::tie(a.source, a.mirror) < std::tie(b.source, b.mirror);
    });
    return placed;
}

class ProjectFiles : public MainWindowGLFixture
{
protected:
    void SetUp() override
    {
        MainWindowGLFixture::SetUp();
        if (IsSkipped())
            return;
        OrvoSaveDialog::setAsker([this](QWidget*, const QString&, const QString&, const QString&) { return answer; });
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            for (const QLabel* label : box.findChildren<QLabel*>()) {
                if (label->text() == QStringLiteral("Confirm"))
                    return 1;
            }
            return 3;
        });
    }
    void TearDown() override
    {
        OrvoSaveDialog::setAsker({});
        MainWindowGLFixture::TearDown();
    }

    QString answer;
};

TEST_F(ProjectFiles, SaveNewOpenAndCloseWithASave)
{
    const QString a = writeFile(dir, QStringLiteral("a.stl"), binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(10, 10, 10))));
    const QString b = writeFile(dir, QStringLiteral("b.stl"), binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(6, 8, 4))));
    window = OrvoStartup::startMainWindow(nullptr, {a, b});
    ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); }));
    OrvoModelInstanceManager& manager = projectManager();

    // A duplicate of a; b mirrored and moved; a with two columns and a bar.
    manager.selectOnlyWithUndo(manager.instances().first());
    manager.duplicateSelected();
    ASSERT_EQ(models(), 3);
    OrvoModelInstance* second = manager.instances()[1];
    manager.selectOnlyWithUndo(second);
    manager.mirror(OrvoModelInstance::MirrorX);
    manager.moveTo(QVector3D(30, -20, second->getPosition().z()));
    const auto first = manager.instanceRecordList().first()->instance;
    spOrvoGroup group;
    const spSupportInstanceList supports = ProjectFixtures::sampleSupports(first, &group);
    OrvoSupportManager::instance().onAddSupportsToInstance(first.data(), group, supports);
    const QList<PlacedModel> before = placedModels();

    answer = dir + QStringLiteral("/scene");
    const QString path = dir + QStringLiteral("/scene.oprj");
    workspace()->sceneSaveAs();
    ASSERT_TRUE(waitFor([&] { return idle() && QFileInfo(path).isFile(); }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("scene.oprj-ORVO Vevazavi"));
    manager.selectAllWithUndo();
    const QImage saved = frame();
    const QByteArray entry = projectEntry(path);

    workspace()->toolBars()->button(QStringLiteral("TopToolNew"))->click();  // No
    ASSERT_EQ(models(), 0);

    workspace()->openFiles({path}, false);
    ASSERT_TRUE(waitFor([&] { return models() == 3 && idle(); }));
    const QList<PlacedModel> after = placedModels();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].source, before[i].source) << i;
        EXPECT_EQ(after[i].position, before[i].position) << i;
        EXPECT_EQ(after[i].mirror, before[i].mirror) << i;
        EXPECT_EQ(after[i].supports, before[i].supports) << i;
    }
    manager.selectAllWithUndo();
    EXPECT_EQ(frame(), saved) << "the opened project looks as the saved scene did";

    // Ctrl+S writes the same document again.
    workspace()->sceneSave();
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(projectEntry(path), entry);

    // A move, then close, answering Yes: the window closes once written.
    manager.selectOnlyWithUndo(manager.instances().first());
    const QVector3D start = manager.instances().first()->getPosition();
    manager.moveTo(QVector3D(-35, 25, start.z()));
    const QVector3D moved = manager.instances().first()->getPosition();
    ASSERT_GT((moved - start).length(), 1.0f);
    EXPECT_FALSE(window->close());
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }));
    OrvoSceneImporter importer;
    const OrvoProjectData data = importer.load(path);
    bool found = false;
    for (const auto& model : data.models) {
        for (const auto& object : model.objects)
            found = found || (object.instance->getPosition() - moved).length() < 1e-3f;
    }
    EXPECT_TRUE(found) << "the file holds the move";
}

}  // namespace

// The real main window saving a scene as a project, starting anew and
// opening the project again, on a real display.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "ProjectFixtures.h"
#include "SupportShapes.h"
#include "common/CaseNames.h"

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
#include "scene/OrvoSupportInstance.h"
#include "supportedit/OrvoSupportManager.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <limits>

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

// The file keeps six significant digits, which can move an edge of the drawn
// supports across a pixel's centre here and there.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

int indexOfPart(const spOrvoSupportPoint& r)
{
    const spOrvoSupportInstance part = r ? r->instance.toStrongRef() : spOrvoSupportInstance();
    return part ? part->index() : -1;
}

// A part's record: its kind, its links by the parts' numbers, its measures.
struct PartRecord
{
    int index = -1;
    std::vector<int> kind;
    std::vector<int> next, previous, bars, ends;
    std::vector<float> measures;
};

void addMeasures(std::vector<float>& to, const QVector3D& v)
{
    to.insert(to.end(), {v.x(), v.y(), v.z()});
}

std::vector<PartRecord> recordsOf(const spSupportInstanceList& parts)
{
    std::vector<PartRecord> records;
    for (const spOrvoSupportInstance& part : parts ? *parts : SupportInstanceList()) {
        const spOrvoSupportPoint r = part->supportPoint();
        const spOrvoSupportPoint next = r->successor.toStrongRef();
        // The file holds a column's two ends; its length comes back as their
        // distance, where generation keeps the length up to where a branch
        // meets its trunk, or a trunk's down to the tray. Nothing reads it
        // after generation: a measure along a column divides it out.
        const bool column = r->type == OrvoSupportPoint::Body;
        PartRecord record{part->index(), {r->type, r->shape, r->baseType}, {indexOfPart(next)}, {}, {}, {},
                          {r->startRadius, r->endRadius, column ? 0.0f : r->length}};
        for (const spOrvoSupportPoint& p : r->predecessors)
            record.previous.push_back(indexOfPart(p));
        for (const spOrvoSupportPoint& p : r->braces)
            record.bars.push_back(indexOfPart(p));
        for (const QWeakPointer<OrvoSupportPoint>& p : r->bracedBodies)
            record.ends.push_back(indexOfPart(p.toStrongRef()));
        addMeasures(record.measures, r->startPoint);
        addMeasures(record.measures, r->endPoint);
        addMeasures(record.measures, r->direction);
        for (const QVector3D& p : r->basePoints)
            addMeasures(record.measures, p);
        records.push_back(record);
    }
    return records;
}

// The file keeps six significant digits and the base's thickness to two
// decimals, and a column comes back ending where its foot starts, where
// generation lets them overlap by a thousandth; all else comes back within
// that.
bool sameMeasures(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) > 2e-3f + 1e-5f * std::fabs(b[i]))
            return false;
    }
    return true;
}

std::string textOf(const PartRecord& r)
{
    QStringList texts{QStringLiteral("#%1 type %2 shape %3 base %4:").arg(r.index).arg(r.kind[0]).arg(r.kind[1]).arg(r.kind[2])};
    for (const float m : r.measures)
        texts << QString::number(double(m), 'g', 9);
    return texts.join(QLatin1Char(' ')).toStdString();
}

std::string closestOf(const PartRecord& a, const std::vector<PartRecord>& records)
{
    const PartRecord* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const PartRecord& b : records) {
        if (b.kind != a.kind || b.measures.size() != a.measures.size())
            continue;
        float worst = 0.0f;
        for (size_t i = 0; i < a.measures.size(); ++i)
            worst = std::max(worst, std::fabs(a.measures[i] - b.measures[i]));
        if (worst < best) {
            best = worst;
            closest = &b;
        }
    }
    return closest ? textOf(*closest) : std::string("none");
}

std::vector<int> renumbered(const std::vector<int>& indexes, const QHash<int, int>& numbers)
{
    std::vector<int> out;
    for (const int i : indexes)
        out.push_back(numbers.value(i, -1));
    return out;
}

// The parts come back in the file's order, each chain's parts together, so
// every part is matched to the saved part of its kind and measures; their
// links must then name matched parts.
void expectSameRecords(const std::vector<PartRecord>& after, const std::vector<PartRecord>& before)
{
    EXPECT_EQ(after.size(), before.size());
    QHash<int, int> numbers{{-1, -1}};
    QHash<int, const PartRecord*> saved;
    std::vector<bool> taken(before.size(), false);
    for (const PartRecord& a : after) {
        size_t i = 0;
        while (i < before.size() && (taken[i] || a.kind != before[i].kind || !sameMeasures(a.measures, before[i].measures)))
            ++i;
        if (i == before.size()) {
            ADD_FAILURE() << "no saved part like " << textOf(a) << "; the closest: " << closestOf(a, before);
            continue;
        }
        taken[i] = true;
        numbers.insert(a.index, before[i].index);
        saved.insert(a.index, &before[i]);
    }
    for (const PartRecord& a : after) {
        const PartRecord* b = saved.value(a.index);
        if (!b)
            continue;
        EXPECT_EQ(renumbered(a.next, numbers), b->next) << textOf(a);
        EXPECT_EQ(renumbered(a.previous, numbers), b->previous) << textOf(a);
        EXPECT_EQ(renumbered(a.bars, numbers), b->bars) << textOf(a);
        EXPECT_EQ(renumbered(a.ends, numbers), b->ends) << textOf(a);
    }
}

// The records of every model's supports, in the order of the models.
std::vector<PartRecord> recordsOfScene()
{
    std::vector<PartRecord> records;
    for (const auto& model : projectManager().instanceRecordList()) {
        const std::vector<PartRecord> own =
            recordsOf(OrvoSupportManager::instance().supportLists().value(model->instance.data()));
        records.insert(records.end(), own.begin(), own.end());
    }
    return records;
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

    // Saves the scene as "scene.oprj" in the test's folder, keeping the frame
    // of the saved scene and the saved document, then starts anew (answering
    // No) and opens the project, which holds count models.
    void saveStartAnewAndOpen(int count, QImage& saved, QByteArray& entry)
    {
        answer = dir + QStringLiteral("/scene");
        const QString path = dir + QStringLiteral("/scene.oprj");
        workspace()->sceneSaveAs();
        ASSERT_TRUE(waitFor([&] { return idle() && QFileInfo(path).isFile(); }));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("scene.oprj-ORVO Vevazavi"));
        projectManager().selectAllWithUndo();
        saved = frame();
        entry = projectEntry(path);

        workspace()->toolBars()->button(QStringLiteral("TopToolNew"))->click();  // No
        ASSERT_EQ(models(), 0);
        workspace()->openFiles({path}, false);
        ASSERT_TRUE(waitFor([&] { return models() == count && idle(); }));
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
    // Handed over as a generation run hands its supports over.
    OrvoSupportManager::instance().onAddSupportsToInstance(first.data(), group, supports);
    OrvoSupportManager::instance().onGenerateSupportCommand();
    OrvoSupportManager::instance().onGenerateSupportFinish();
    const QList<PlacedModel> before = placedModels();

    QImage saved;
    QByteArray entry;
    ASSERT_NO_FATAL_FAILURE(saveStartAnewAndOpen(3, saved, entry));
    const QString path = dir + QStringLiteral("/scene.oprj");
    const QList<PlacedModel> after = placedModels();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].source, before[i].source) << i;
        EXPECT_EQ(after[i].position, before[i].position) << i;
        EXPECT_EQ(after[i].mirror, before[i].mirror) << i;
        EXPECT_EQ(after[i].supports, before[i].supports) << i;
    }
    manager.selectAllWithUndo();
    EXPECT_LE(differingPixels(frame(), saved), 20) << "the opened project looks as the saved scene did";

    // Ctrl+S writes the same document again.
    workspace()->sceneSave();
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(projectEntry(path).toStdString(), entry.toStdString());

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

struct GeneratedCase
{
    const char* name;
    std::function<IndexedMesh()> mesh;
};

void PrintTo(const GeneratedCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class ProjectWithGeneratedSupports : public ProjectFiles, public ::testing::WithParamInterface<GeneratedCase>
{
};

// Generated supports saved in a project, the scene started anew and the
// project opened: every record, the frame and the saved document come back.
TEST_P(ProjectWithGeneratedSupports, ReopensAsSavedAndSavesTheSameDocument)
{
    const QString file = writeFile(dir, QStringLiteral("shape.stl"), binaryStl(GetParam().mesh().facets()));
    window = OrvoStartup::startMainWindow(nullptr, {file});
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); }));
    auto* generate = window->findChild<QPushButton*>(QStringLiteral("m_pBtnGenerateSupport"));
    ASSERT_TRUE(generate);
    generate->click();
    ASSERT_TRUE(waitFor(
        [&] { return OrvoSupportManager::instance().supportGroups().size() == 1 && generate->isEnabled() && idle(); },
        120000));
    const std::vector<PartRecord> before = recordsOfScene();
    ASSERT_FALSE(before.empty());

    QImage saved;
    QByteArray entry;
    ASSERT_NO_FATAL_FAILURE(saveStartAnewAndOpen(1, saved, entry));
    const QString path = dir + QStringLiteral("/scene.oprj");
    expectSameRecords(recordsOfScene(), before);
    projectManager().selectAllWithUndo();
    EXPECT_LE(differingPixels(frame(), saved), 20) << "the opened project looks as the saved scene did";

    workspace()->sceneSave();
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(projectEntry(path).toStdString(), entry.toStdString());
}

const GeneratedCase kGeneratedCases[] = {
    // Columns landing on the stem, bars between columns.
    {"t slab", [] { return SupportShapes::tSlab(3, 25, 15, 3, 12); }},
    // Leaning heads on the faces, columns landing on columns.
    {"inverted pyramid", [] { return SupportShapes::invertedPyramid(12, 14); }},
    // Low points whose heads reach the tray without a column.
    {"bumpy shape", [] { return SupportShapes::bumpyShape(800, 10); }},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ProjectWithGeneratedSupports, ::testing::ValuesIn(kGeneratedCases), CaseNames::byName);

}  // namespace

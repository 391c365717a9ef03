// The letters of the 3D text: preview letters that come and go without
// undo, empty letters, a missing font, and merges run on a real worker
// thread with the exact engine, judged by CGAL.
#include "LetterFixtureHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"

#include "dental/OrvoLabelExactMerge.h"

#include <QSignalSpy>
#include <QThread>

#include <cmath>

namespace {

using namespace MeshFileHelpers;

class Letters : public LetterScene
{
};

TEST_F(Letters, EachCharacterGivesOneLetterCentredOnItsOriginAtTheDefaultScale)
{
    preview(QStringLiteral("KE8"));
    ASSERT_EQ(text.previewLetters().size(), 3);
    EXPECT_EQ(text.letters(), (QStringList{"K", "E", "8"}));
    for (const spOrvoModelInstance& letter : text.previewLetters()) {
        EXPECT_EQ(letter->getName(), "3dfont_modle");
        EXPECT_EQ(letter->getScale(), QVector3D(0.1f, 0.1f, 0.4f)) << "size 1, thickness 4";
        const OrvoBoundingBox box = letter->getBound();
        EXPECT_NEAR(box.center().length(), 0.0f, 1e-5f);
        // The mesh is two units deep, so 2 * 0.4 = 0.8; with the box centred on the origin, z runs
        // from -0.4 to 0.4.
        EXPECT_NEAR(box.zMax() - box.zMin(), 0.8f, 1e-5f) << "two font units at thickness 4";
        EXPECT_EQ(letter->getUnit(), "millimeter");
    }
    // K and E differ in width; the row follows the text.
    EXPECT_NE(text.letterWidth(0), text.letterWidth(1));
}

TEST_F(Letters, PreviewLettersComeAndGoWithoutUndo)
{
    // One real command first, so count and index both start at 1. Both are checked at the end
    // because an undo moves the index but leaves the count alone.
    undo.push(new QUndoCommand(QStringLiteral("a real edit")));
    const int steps = undo.count();
    preview(QStringLiteral("AB"));
    EXPECT_EQ(manager.instanceRecordList().size(), 2);
    EXPECT_EQ(root->getNumChildren(), 2u) << "drawn and picked like models";
    // A new preview replaces the last one: three records are left, not 2 + 3 = 5.
    preview(QStringLiteral("ABC"));
    EXPECT_EQ(manager.instanceRecordList().size(), 3) << "the old letters left";
    text.deleteFont();
    EXPECT_TRUE(manager.instanceRecordList().isEmpty());
    EXPECT_EQ(undo.count(), steps) << "typing never touches the history";
    EXPECT_EQ(undo.index(), steps);
}

TEST_F(Letters, EmptyTextHandsNoLetters)
{
    preview(QString());
    EXPECT_TRUE(text.previewLetters().isEmpty());
    EXPECT_TRUE(manager.instanceRecordList().isEmpty());
    // A line that could carry text, with two distinct points and their normals; layoutText still
    // returns false because there is no letter to place.
    QList<QVector3D> p{{0, 0, 0}, {1, 0, 0}}, n{{0, 0, 1}, {0, 0, 1}};
    EXPECT_FALSE(text.layoutText(p, n));
}

TEST_F(Letters, LettersWithoutOutlineKeepTheirPlaceButStayOutOfTheScene)
{
    // A space and a character beyond the basic plane (two code units).
    preview(QStringLiteral("A ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("B"));
    // QString counts UTF-16 code units: A, the space, two surrogate halves and B make 5. Indices 2
    // and 3 are the halves, B is 4.
    ASSERT_EQ(text.previewLetters().size(), 5);
    EXPECT_EQ(manager.instanceRecordList().size(), 2) << "only A and B have a mesh";
    OrvoFontEngine engine;
    ASSERT_TRUE(engine.loadFace(FontFixture::dejaVuSansPath(), 0));
    EXPECT_FLOAT_EQ(text.letterWidth(1), engine.glyph(' ').horizontalAdvance * 0.1f);
    // Half of a surrogate pair has no glyph of its own, so its width is exactly zero.
    EXPECT_EQ(text.letterWidth(2), 0.0f);
    QList<QVector3D> p{{0, 0, 0}, {1, 0, 0}}, n{{0, 0, 1}, {0, 0, 1}};
    // p goes in with the two points of the line and comes back with the layout, which is why p[2]
    // and p[3] can be read below.
    ASSERT_TRUE(text.layoutText(p, n));
    // The row holds letters of zero width; a division by such a width would show here as an
    // infinity or a NaN.
    for (const QVector3D& q : p)
        EXPECT_TRUE(std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()));
    // The step is 1.3 times the mean of both widths: widths of 0.6 and 0.4 would give 1.3 * 0.5 =
    // 0.65. The factor is a double, and the product is rounded to float last.
    EXPECT_FLOAT_EQ(p[3].x() - p[2].x(), float(1.3 * ((text.letterWidth(0) + text.letterWidth(1)) * 0.5f)))
        << "the space takes the room of its advance";
}

TEST_F(Letters, AMissingFontIsNamedOnceAndGivesNoLetters)
{
    QSignalSpy named(&text, &OrvoText3dModelInstance::fontUnavailable);
    // Two attempts with different texts but the same font must give one signal in all, not one for
    // each attempt or letter.
    text.setFontProperty(fontOf(QStringLiteral("AB"), 1, 4, QStringLiteral("STLITI.ttf")));
    text.createPreviewLetters();
    text.setFontProperty(fontOf(QStringLiteral("ABC"), 1, 4, QStringLiteral("STLITI.ttf")));
    text.createPreviewLetters();
    ASSERT_EQ(named.count(), 1);
    // The signal carries the name in lower case with its folder in front, not the string given to
    // setFontProperty.
    EXPECT_EQ(named.at(0).at(0).toString(), "fonts/stliti.ttf");
    EXPECT_TRUE(text.previewLetters().isEmpty());
    EXPECT_FALSE(text.hasPreviewLetters());

    // A merge asked for anyway ends quietly: no label failed.
    spOrvoModelInstance cube = addModel(cubeMesh(QVector3D(0, 0, 0), QVector3D(10, 10, 10)).vertices,
                                        cubeMesh(QVector3D(0, 0, 0), QVector3D(10, 10, 10)).indices);
    QSignalSpy failed(&text, &OrvoText3dModelInstance::addlabelfailed);
    QSignalSpy ended(&text, &OrvoText3dModelInstance::endUIset);
    // Called directly on the test's own thread with an empty list of poses. endUIset must still
    // come once, so that whoever waits for the end is released.
    text.mergeLettersInto({}, cube.data());
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(ended.count(), 1);
}

// ---- merges on the worker thread ------------------------------------------

class Merge : public LetterScene
{
protected:
    void SetUp() override
    {
        LetterScene::SetUp();
        worker.setInstanceManager(&manager);
        // The worker changes threads before the thread starts, so the functor that labelTop posts
        // to it runs there and not on the test thread.
        worker.moveToThread(&thread);
        // Makes one slot for each signal name; each slot appends its name to the list, so a whole
        // run can be compared as one string.
        const auto note = [this](const char* name) { return [this, name] { order << name; }; };
        // A direct connection runs the slot inside the emit. The names therefore stand in the
        // order of emission, and all of them are in the list before the posted functor sets done.
        QObject::connect(&worker, &OrvoText3dModelInstance::setUIstate, &worker, note("setUIstate"), Qt::DirectConnection);
        QObject::connect(&worker, &OrvoText3dModelInstance::addlabelfailed, &worker, note("addlabelfailed"), Qt::DirectConnection);
        QObject::connect(&worker, &OrvoText3dModelInstance::addTextFinsh, &worker, note("addTextFinsh"), Qt::DirectConnection);
        QObject::connect(&worker, &OrvoText3dModelInstance::endUIset, &worker, note("endUIset"), Qt::DirectConnection);
        QObject::connect(&worker, &OrvoText3dModelInstance::sig_DeleteSelectInstances, &worker, note("sig_DeleteSelectInstances"), Qt::DirectConnection);
        QObject::connect(&worker, &OrvoText3dModelInstance::BoolOperateModelFinished, &worker,
                [this](OrvoModelLoader::ModelInfo info, bool) {
                    order << "BoolOperateModelFinished";
                    merged = info;
                }, Qt::DirectConnection);
        thread.start();
    }
    void TearDown() override
    {
        // The thread has to end before the base class takes the scene down, since the worker holds
        // a pointer to its manager. A QThread must also not be destroyed while it runs.
        thread.quit();
        thread.wait();
        LetterScene::TearDown();
    }

    // Lays "KE" on the top face of the model as the view would and asks
    // the worker for the merge; waits for its end.
    void labelTop(const spOrvoModelInstance& model, bool unite, const QString& letters = QStringLiteral("KE"))
    {
        // The same font goes to both objects: text lays out the preview and yields the poses,
        // while the worker makes its own letters for the merge.
        const OrvoFontProperty font = fontOf(letters, 5.0f, 4.0f);
        text.setFontProperty(font);
        text.createPreviewLetters();
        const OrvoBoundingBox box = model->getBound();
        // The line starts 3 to the left of the middle of the top face and runs along +x, with both
        // normals pointing up.
        const QVector3D top(box.center().x() - 3, box.center().y(), box.zMax());
        QList<QVector3D> p{top, top + QVector3D(1, 0, 0)}, n{{0, 0, 1}, {0, 0, 1}};
        // Taken before layoutText, which rewrites p; afterwards p[0] and p[1] need not be the
        // line's ends.
        const QVector3D d = p[1] - p[0];
        ASSERT_TRUE(text.layoutText(p, n));
        text.orientLetters(n, d);
        text.moveLetters(p);
        // Copied by value, so the worker reads a list of its own whatever text does next.
        const QList<orvoFontMatrixProperty> poses = *text.letterPoses();
        // A raw pointer is enough: the caller's shared pointer keeps the model alive while this
        // method waits.
        OrvoModelInstance* target = model.data();
        // The worker lives on another thread, so the call is queued and returns at once. Operation
        // and font are set before the merge that uses them.
        QMetaObject::invokeMethod(&worker, [this, unite, font, poses, target] {
            worker.setBoolOperateType(unite);
            worker.onChangeFontProperty(font);
            worker.mergeLettersInto(poses, target);
            lettersSolid = LabelOracle::Solid();
            for (const spOrvoModelInstance& letter : worker.finalLetters()) {
                const LabelOracle::Solid s = worldSolid(*letter);
                // The offset is read before the vertices are appended. If the first letter has 100
                // vertices, index 0 of the second becomes 100.
                const auto base = std::uint32_t(lettersSolid.vertices.size());
                lettersSolid.vertices += s.vertices;
                for (const std::uint32_t i : s.indices)
                    lettersSolid.indices << base + i;
            }
            // Set last: the atomic store makes order, merged and lettersSolid visible to the test
            // thread, which reads them only after seeing it.
            done = true;
        });
        ASSERT_TRUE(TestEnvironment::waitFor([this] { return done.load(); }, 120000));
    }

    OrvoText3dModelInstance worker;
    QThread thread;
    // Appended to on the worker thread and not cleared by labelTop; a test that labels twice
    // clears it in between.
    QStringList order;
    OrvoModelLoader::ModelInfo merged;
    LabelOracle::Solid lettersSolid;
    // Must be set back to false before another labelTop, or the wait would end at once and read
    // the results of the run before.
    std::atomic<bool> done{false};
};

TEST_F(Merge, RaisedAndEngravedLettersGiveTheExactUnionAndDifference)
{
    const IndexedMesh cube = cubeMesh(QVector3D(0, 0, 0), QVector3D(30, 30, 30));
    const LabelOracle::Solid cubeSolid{cube.vertices, cube.indices};
    for (const bool unite : {true, false}) {
        SCOPED_TRACE(unite ? "Bulge" : "Sunken");
        order.clear();
        done = false;
        spOrvoModelInstance model = addModel(cube.vertices, cube.indices);
        labelTop(model, unite);
        ASSERT_EQ(order.join(' ').toStdString(),
                  "setUIstate BoolOperateModelFinished addTextFinsh endUIset sig_DeleteSelectInstances");
        ASSERT_EQ(merged._items.size(), 1);
        const spOrvoModelInstance result = merged._items[0]._instance;
        EXPECT_TRUE(result->isBooleanResult()) << "carries the label flag";
        const LabelOracle::Solid solid = worldSolid(*result);
        ASSERT_TRUE(LabelOracle::closedByCgal(solid));
        EXPECT_FALSE(LabelOracle::selfIntersects(solid));
        // The expected volume comes from the oracle, fed with the plain cube and the letters the
        // worker really used, so it does not depend on the merged mesh.
        const double expected = LabelOracle::booleanVolume(cubeSolid, lettersSolid, unite);
        ASSERT_TRUE(std::isfinite(expected));
        EXPECT_NEAR(LabelOracle::volume(solid), expected, 1e-6 * expected);
        // The cube holds 30 * 30 * 30 = 27000. Engraved letters that missed it would leave exactly
        // 27000 and fail here.
        EXPECT_TRUE(unite ? expected > 27000.0 : expected < 27000.0);
        manager.removeInstances(manager.recordsOf({model.data()}));
    }
}

TEST_F(Merge, ARefusedModelReportsTheFailureAndStaysAsItWas)
{
    const std::vector<Facet> facets = openCubeFacets();
    QList<QVector3D> vertices;
    QList<unsigned int> indices;
    // Each facet brings three vertices of its own, so the indices simply count up 0, 1, 2, 3 and
    // corners are repeated instead of shared.
    for (const Facet& f : facets) {
        for (const QVector3D& v : {f.a, f.b, f.c}) {
            indices << unsigned(vertices.size());
            vertices << v * 3.0f;
        }
    }
    spOrvoModelInstance model = addModel(vertices, indices);
    labelTop(model, true);
    // On failure addlabelfailed takes the place of the result and no deletion is asked for, but
    // the two closing signals still come.
    EXPECT_EQ(order.join(' ').toStdString(), "setUIstate addlabelfailed addTextFinsh endUIset");
    EXPECT_TRUE(merged._items.isEmpty());
    EXPECT_EQ(manager.instanceRecordList().size(), 1 + 2) << "the model and the preview letters";
}

TEST_F(Merge, OnlyEmptyLettersFailAndEmptyOnesAreLeftOut)
{
    const IndexedMesh cube = cubeMesh(QVector3D(0, 0, 0), QVector3D(30, 30, 30));
    spOrvoModelInstance model = addModel(cube.vertices, cube.indices);
    // Spaces have a width, so the layout succeeds, but none has a mesh; the worker is left with
    // nothing to merge and reports a failure.
    labelTop(model, true, QStringLiteral("   "));
    EXPECT_EQ(order.join(' ').toStdString(), "setUIstate addlabelfailed addTextFinsh endUIset");
    order.clear();
    done = false;
    // The same model is used again after the failure. The space between the two letters is skipped
    // and does not spoil the merge.
    labelTop(model, true, QStringLiteral("K K"));
    EXPECT_EQ(order.join(' ').toStdString(),
              "setUIstate BoolOperateModelFinished addTextFinsh endUIset sig_DeleteSelectInstances");
    ASSERT_EQ(merged._items.size(), 1);
    EXPECT_TRUE(LabelOracle::closedByCgal(worldSolid(*merged._items[0]._instance)));
}

}  // namespace

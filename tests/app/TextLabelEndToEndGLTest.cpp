// 3D text labels in the real main window, built by the start-up code with
// a 30 mm cube among its arguments: the letters follow the pointer over the
// top face, a click raises them on the cube (one undo step, CGAL's union as
// the yardstick), Undo brings the cube back, Sunken engraves them, and
// leaving the mode takes the preview letters away.
#include "FontFixture.h"
#include "LabelOracle.h"
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoOperationModes.h"
#include "app/OrvoStartup.h"
#include "dental/OrvoFontWidget.h"
#include "dental/OrvoLabelExactMerge.h"
#include "dental/OrvoText3dModelInstance.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QDoubleSpinBox>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace MeshFileHelpers;

// Drives a real window with synthetic mouse events and judges the resulting meshes by volume
// instead of by vertices. The fixture prepares the font and the current folder before the window
// starts, and lookDownOn fixes the camera so that pointOf can turn scene points into widget
// pixels. labelAt then hovers, copies the letter meshes, clicks and waits for the model that takes
// the cube's place. The cube's solid and the copied letters go to LabelOracle for the expected
// volume. The camera must be set before a pixel is computed, and the letters copied before the
// click.
OrvoModelInstanceManager& labelSceneManager()
{
    return OrvoModelInstanceManager::instance();
}

// Preview letters share the scene manager with ordinary models, so the instance name is what
// separates them. Both names count, and the spelling has to match exactly.
bool isLetterRecord(const spOrvoInstanceRecord& r)
{
    return r->instance->getName() == QLatin1String("3dfont_modle") || r->instance->getName() == QLatin1String("letter");
}

// The pointers are plain ones taken from the records: they identify a model but do not keep it
// alive.
QList<OrvoModelInstance*> modelsBesideLetters()
{
    QList<OrvoModelInstance*> models;
    for (const spOrvoInstanceRecord& r : labelSceneManager().instanceRecordList()) {
        if (!isLetterRecord(r))
            models << r->instance.data();
    }
    return models;
}

// World coordinates make solids of differently placed instances comparable, so cube and letters
// can be combined. The arrays are copied out because the local mesh ends with the function.
LabelOracle::Solid worldSolidOf(const OrvoModelInstance& instance)
{
    OrvoModelData world;
    OrvoLabelExactMerge::worldMeshOf(instance, world);
    return {*world.vertexArray(), *world.indexArray()};
}

class TextLabelEndToEnd : public MainWindowGLFixture
{
protected:
    void SetUp() override
    {
        MainWindowGLFixture::SetUp();
        // A skip in the base set-up only leaves that function, so it is tested again here.
        // programFolder then stays empty, which tells TearDown that nothing was changed.
        if (IsSkipped())
            return;
        // Start-up makes the program's folder current; the fonts go below it.
        previousFolder = QDir::currentPath();
        programFolder = QCoreApplication::applicationDirPath();
        QDir::setCurrent(programFolder);
        // Noted before the font is installed, so that TearDown leaves a fonts folder that was
        // already there.
        hadFonts = QDir(programFolder).exists(QStringLiteral("fonts"));
        ASSERT_TRUE(FontFixture::installFont(programFolder));
    }
    void TearDown() override
    {
        // The base goes first, while the font file and the current folder are still as the window
        // knew them.
        MainWindowGLFixture::TearDown();
        if (programFolder.isEmpty())
            return;
        QFile::remove(programFolder + QStringLiteral("/fonts/simhei.ttf"));
        // rmdir takes away only an empty folder, so other files in it would keep it.
        if (!hadFonts)
            QDir(programFolder).rmdir(QStringLiteral("fonts"));
        QDir::setCurrent(previousFolder);
    }

    OrvoText3dModelInstance& preview() const { return *view()->privateRecord()->text3d; }

    QPoint pointOf(const QVector3D& scene) const
    {
        // The mapped y counts upwards from the bottom edge, a widget's y downwards from the top.
        // With a height of 600, a mapped y of 100.7 becomes 600 - 1 - 100 = 499.
        const QVector3D w = view()->windowMatrix().map(scene);
        return QPoint(int(w.x()), view()->height() - 1 - int(w.y()));
    }

    void lookDownOn(OrvoModelInstance* model)
    {
        OrvoWorldViewPrivate* d = view()->privateRecord();
        d->viewTransform->setRotation(OrvoCameraAnimation::presetRotation(QVector3D(330, 0, 180)));
        d->viewTransform->setPosition(QVector3D());
        view()->applyCameraDistance(300.0f);
        frame();
        QMatrix4x4 camera;
        d->viewTransform->computeLocalToWorldMatrix(camera);
        // The pan is worked out from where the model's centre lies in camera coordinates, so
        // rotation, position and distance must be set first. For a centre at (12, -5) and a
        // viewHeight of 200 the pan is (-12, 5 + 50) = (-12, 55).
        const QVector3D shown = camera.map(model->getBound().center());
        d->viewTransform->pan(QVector3D(-shown.x(), -shown.y() + d->viewHeight / 4, 0));
        frame();
    }

    void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button)
    {
        // The event's last button argument is the state after the event: a press reports the
        // button as held, a release reports none. sendEvent returns once the handler has run, so
        // callers can check the preview at once.
        QMouseEvent event(type, QPointF(at), QPointF(view()->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(view(), &event);
    }

    // The screen rectangle the preview letters cover.
    QRect lettersOnScreen() const
    {
        // Starts as a null rectangle, which a union ignores; without letters it stays null and
        // changedPixels counts 0. Each corner gets a size of 1 by 1 because a rectangle of size 0
        // would be ignored too.
        QRect r;
        for (const spOrvoModelInstance& letter : preview().previewLetters()) {
            const OrvoBoundingBox b = letter->getBound();
            for (const QVector3D& corner : {b.minimum(), b.maximum(), QVector3D(b.xMin(), b.yMax(), b.zMax()),
                                            QVector3D(b.xMax(), b.yMin(), b.zMax())})
                r |= QRect(pointOf(corner), QSize(1, 1));
        }
        return r;
    }

    static int changedPixels(const QImage& a, const QImage& b, const QRect& in)
    {
        int changed = 0;
        for (int y = in.top(); y <= in.bottom(); ++y) {
            // Only the first image's bounds are tested, so the second must be at least as large.
            // Each differing pixel adds 1.
            for (int x = in.left(); x <= in.right(); ++x)
                changed += a.rect().contains(x, y) && a.pixel(x, y) != b.pixel(x, y);
        }
        return changed;
    }

    // Hover, then a click at the point; the merge runs on the worker.
    OrvoModelInstance* labelAt(const QPoint& at, OrvoModelInstance* before, LabelOracle::Solid& letters)
    {
        mouse(QEvent::MouseMove, at, Qt::NoButton);
        EXPECT_TRUE(preview().isFontShown());
        letters = {};
        for (const spOrvoModelInstance& letter : preview().previewLetters()) {
            const LabelOracle::Solid s = worldSolidOf(*letter);
            // Each letter's indices start at 0, so they are shifted by the vertices gathered so
            // far. If the first letter has 100 vertices, index 3 of the second becomes 103. The
            // base must be read before the vertices are appended.
            const auto base = std::uint32_t(letters.vertices.size());
            letters.vertices += s.vertices;
            for (const std::uint32_t i : s.indices)
                letters.indices << base + i;
        }
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
        // Being idle is not enough, as that can also hold before the merge has begun. The wait
        // therefore also asks for exactly one model that is not the old one.
        EXPECT_TRUE(waitFor([&] {
            const QList<OrvoModelInstance*> models = modelsBesideLetters();
            return idle() && models.size() == 1 && models.first() != before;
        }, 120000));
        const QList<OrvoModelInstance*> models = modelsBesideLetters();
        // A null result lets the calling test stop with its own ASSERT, which a function returning
        // a value cannot use.
        return models.size() == 1 ? models.first() : nullptr;
    }

    QString previousFolder;
    QString programFolder;
    bool hadFonts = false;
};

TEST_F(TextLabelEndToEnd, LettersFollowThePointerAndMergeIntoTheModelInOneUndoStep)
{
    const IndexedMesh cubeMeshData = cubeMesh(QVector3D(0, 0, 0), QVector3D(30, 30, 30));
    const QString cubeFile = writeFile(dir, QStringLiteral("cube.stl"), binaryStl(cubeMeshData.facets()));
    window = OrvoStartup::startMainWindow(nullptr, {cubeFile});
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the cube arrives";
    ASSERT_NE(view(), nullptr);
    // Kept to recognise the cube by address, after the click and again after Undo.
    OrvoModelInstance* cube = modelsBesideLetters().first();
    const LabelOracle::Solid cubeSolid = worldSolidOf(*cube);
    QUndoStack* undo = workspace()->undoStack();
    // The cube stays selected as it arrived: a click on it selects nothing new.
    const int stepsBefore = undo->count();
    lookDownOn(cube);
    const QImage plain = frame();

    // The text tool, "KE" at size 5 and thickness 4.
    workspace()->onToolBtnToggled(OrvoOperationModes::TEXT_MODE, true);
    OrvoFontWidget* panel = workspace()->fontPanel();
    // Picks the second spin box in child order, so a box added ahead of it in the panel would
    // shift the index.
    panel->findChildren<QDoubleSpinBox*>()[1]->setValue(5.0);
    QTest::keyClicks(panel->findChild<QLineEdit*>(QStringLiteral("fontContentEdit")), QStringLiteral("KE"));
    ASSERT_EQ(preview().previewLetters().size(), 2);
    EXPECT_EQ(undo->count(), stepsBefore) << "typing is no undo step";

    // A move over the top face lays the letters on it.
    const OrvoBoundingBox box = cube->getBound();
    // The point has the height of the top face and lies 4 to the low-x side of its centre.
    const QPoint over = pointOf(QVector3D(box.center().x() - 4, box.center().y(), box.zMax()));
    mouse(QEvent::MouseMove, over, Qt::NoButton);
    ASSERT_TRUE(preview().isFontShown());
    for (const spOrvoModelInstance& letter : preview().previewLetters()) {
        // The letter's own z axis must still point straight up. A tilt of one degree would give a
        // length of about 0.017, far above the tolerance.
        EXPECT_NEAR((letter->getAttitude().rotatedVector(QVector3D(0, 0, 1)) - QVector3D(0, 0, 1)).length(), 0.0f, 1e-4f)
            << "the letter lies on the face";
        EXPECT_NEAR(letter->getPosition().z(), 30.0f, 1e-3f);
    }
    // Kept for the check after the merge as well, when the preview letters are hidden.
    const QRect lettersRect = lettersOnScreen();
    const QImage hovered = frame();
    EXPECT_GT(changedPixels(plain, hovered, lettersRect), 20) << "the letters show";

    // The click raises them: one model replaces the cube.
    LabelOracle::Solid letters;
    OrvoModelInstance* raised = labelAt(over, cube, letters);
    ASSERT_NE(raised, nullptr);
    const LabelOracle::Solid raisedSolid = worldSolidOf(*raised);
    // A volume only has a meaning for a closed surface, so this comes before the comparison.
    ASSERT_TRUE(LabelOracle::closedByCgal(raisedSolid));
    const double union_ = LabelOracle::booleanVolume(cubeSolid, letters, true);
    // The cube alone has 30 * 30 * 30 = 27000, so the union is larger only if the letters stand
    // out of it.
    EXPECT_GT(union_, 27000.0);
    // The tolerance is relative: at a volume of 27000 it allows 0.027.
    EXPECT_NEAR(LabelOracle::volume(raisedSolid), union_, 1e-6 * union_);
    EXPECT_EQ(undo->count(), stepsBefore + 1) << "one step: merged model in, cube out";
    // With the preview hidden, the changed pixels must come from the merged model.
    preview().isShowFont(false);
    EXPECT_GT(changedPixels(plain, frame(), lettersRect), 20) << "the view shows the raised letters";

    // One Undo brings the cube back.
    undo->undo();
    // Compared by address: Undo must return the same instance, not an equal copy.
    ASSERT_EQ(modelsBesideLetters(), (QList<OrvoModelInstance*>{cube}));

    // Sunken cuts the letters' part inside the cube away; a merge ends the
    // tool, so it is chosen again.
    workspace()->onToolBtnToggled(OrvoOperationModes::TEXT_MODE, true);
    panel->findChildren<QRadioButton*>()[1]->click();
    // Clicking before the choice has reached the label code would raise the letters again.
    ASSERT_TRUE(waitFor([&] { return !workspace()->text3d()->unitesLetters(); }));
    OrvoModelInstance* engraved = labelAt(over, cube, letters);
    ASSERT_NE(engraved, nullptr);
    const LabelOracle::Solid engravedSolid = worldSolidOf(*engraved);
    ASSERT_TRUE(LabelOracle::closedByCgal(engravedSolid));
    const double difference = LabelOracle::booleanVolume(cubeSolid, letters, false);
    // Below 27000 only if the letters reach into the cube.
    EXPECT_LT(difference, 27000.0);
    EXPECT_NEAR(LabelOracle::volume(engravedSolid), difference, 1e-6 * difference);

    // Leaving the mode takes the preview letters away.
    workspace()->onToolBtnToggled(OrvoOperationModes::TEXT_MODE, false);
    for (const spOrvoInstanceRecord& r : labelSceneManager().instanceRecordList())
        EXPECT_FALSE(isLetterRecord(r));
    EXPECT_TRUE(preview().previewLetters().isEmpty());
}

}  // namespace

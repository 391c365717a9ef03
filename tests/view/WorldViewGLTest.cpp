/*
 * Exercises the shown world view through real GL frames: tray and model drawing, image export,
 * clipping, shading, camera presets, program loading, and the handling of threads and a vanishing
 * context. Tests place meshes through the fixture, change the view or its private record, let the
 * event loop run, then often compare grabbed pixels with points mapped through the window matrix.
 * Camera presets are animated, so a test that needs the final picture must call settle() first.
 * The last test makes its own view, because the fixture already waits for the programs whose late
 * building it checks.
 */
#include "WorldViewGLHelpers.h"

#include "common/TestEnvironment.h"
#include "core/OrvoLayerImageStore.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoProgram.h"
#include "scene/OrvoNodeCallBack.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>
#include <QThread>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QColor kViewBackground(26, 26, 26);

bool isGrey(const QColor& c)
{
    return c.red() == c.green() && c.green() == c.blue();
}

// Window pixel (from the bottom-left) of a scene point, as a grabbed-image point.
QPoint imagePointOf(const QMatrix4x4& windowMatrix, const QVector3D& p, int height)
{
    // Window y 10.7 lies in row 10 from the bottom, which in an image 480 high is row 480 - 1 - 10
    // = 469.
    const QVector3D w = windowMatrix.map(p);
    return QPoint(int(w.x()), height - 1 - int(w.y()));
}

class WorldViewGLTest : public ShownWorldViewFixture
{
protected:
    // Gives a preset's camera move time to end, then asks for one more paint, so frames and
    // matrices read afterwards are final.
    void settle()
    {
        runFor(600);
        view->update();
        runFor(50);
    }
};

// Counts paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // UpdateRequest counts as well, so a repaint that is only asked for also shows up.
        // Returning false lets the view still receive the event.
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            ++paints;
        return false;
    }
};

// Counts update traversals that reach the node it is installed on.
class TraversalProbe : public OrvoNodeCallBack
{
public:
    int calls = 0;
    void operator()(OrvoNode*, OrvoNodeVistor*) override { ++calls; }
};

}  // namespace

TEST_F(WorldViewGLTest, TrayFloorLinesAndBackground)
{
    view->setTopView();
    settle();
    const QImage image = frame();
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    const QMatrix4x4 window = view->windowMatrix();
    // Outside the tray: the clear colour.
    EXPECT_EQ(image.pixelColor(3, 3), kViewBackground);
    // Along a strip across the floor: grey floor between lighter grid lines.
    const QPoint a = imagePointOf(window, QVector3D(-55, 5, 0), kHeight);
    const QPoint b = imagePointOf(window, QVector3D(-15, 5, 0), kHeight);
    ASSERT_EQ(a.y(), b.y());
    QList<int> levels;
    for (int x = std::min(a.x(), b.x()); x <= std::max(a.x(), b.x()); ++x) {
        const QColor c = image.pixelColor(x, a.y());
        EXPECT_TRUE(isGrey(c)) << x;
        levels << c.red();
    }
    // The floor is the darkest level on the strip, and a line counts where the level first rises
    // more than 20 above it, so a line several pixels wide counts once.
    const int floorLevel = *std::min_element(levels.begin(), levels.end());
    const int floor = int(levels.count(floorLevel));
    int lines = 0;
    for (int i = 1; i < levels.size(); ++i)
        lines += levels[i] > floorLevel + 20 && levels[i - 1] <= floorLevel + 20;
    EXPECT_GT(floorLevel, 26);
    EXPECT_GT(floor, levels.size() / 2);
    EXPECT_EQ(lines, 4) << "grid lines at -50, -40, -30 and -20 mm";
}

TEST_F(WorldViewGLTest, BoxCoversTheRectangleTheWindowMatrixPredicts)
{
    const QVector3D lo(0, 0, 0), hi(40, 20, 10);
    auto box = makeBoxInstance(lo, hi);
    place(box);
    for (int preset = 0; preset < 2; ++preset) {
        SCOPED_TRACE(preset == 0 ? "home" : "top");
        if (preset == 0)
            view->setHomeView();
        else
            view->setTopView();
        settle();
        const QRect predicted = predictedRect(view->windowMatrix(), lo, hi, kHeight);
        const QRect drawn = rectOfNode(*box);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_NEAR(drawn.left(), predicted.left(), 2);
        EXPECT_NEAR(drawn.right(), predicted.right(), 2);
        EXPECT_NEAR(drawn.top(), predicted.top(), 2);
        EXPECT_NEAR(drawn.bottom(), predicted.bottom(), 2);
    }
}

// At every widget size, odd ones included, the window matrix puts a box's
// edges in the pixels GL draws them in: not a pixel off on either side.
TEST_F(WorldViewGLTest, BoxEdgesLieOnThePixelsTheWindowMatrixGivesAtOddAndEvenSizes)
{
    const QVector3D lo(-80, -50, 0), hi(80, 50, 5);
    auto box = makeBoxInstance(lo, hi);
    place(box);
    const QSize sizes[] = {{kWidth, kHeight}, {kWidth + 1, kHeight}, {kWidth, kHeight + 1}, {kWidth + 1, kHeight + 1}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QString("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        view->resize(size);
        view->setTopView();
        settle();
        ASSERT_EQ(view->size(), size);
        // Same bounds as predictedRect, but left unrounded, because the check needs to know how
        // far into a pixel each edge falls.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int bits = 0; bits < 8; ++bits) {
            const QVector3D p(bits & 1 ? hi.x() : lo.x(), bits & 2 ? hi.y() : lo.y(), bits & 4 ? hi.z() : lo.z());
            const QVector3D w = view->windowMatrix().map(p);
            x0 = std::min(x0, w.x());
            x1 = std::max(x1, w.x());
            y0 = std::min(y0, float(size.height()) - w.y());
            y1 = std::max(y1, float(size.height()) - w.y());
        }
        // The view draws multisampled, so every pixel the box overlaps
        // changes; an edge within 0.15 of a pixel border may miss the
        // border pixel's nearest sample and is left out.
        const QRect drawn = rectOfNode(*box);
        ASSERT_FALSE(drawn.isNull());
        // An edge at 100.4 must change pixel 100, whichever side it is; an edge at 100.05 or 100.9
        // is skipped as too near a border.
        const auto check = [](const char* side, float edge, int drawnPixel) {
            const float inPixel = edge - std::floor(edge);
            if (inPixel < 0.15f || inPixel > 0.85f)
                return;
            EXPECT_EQ(drawnPixel, int(std::floor(edge))) << side << " edge at " << edge;
        };
        check("left", x0, drawn.left());
        check("right", x1, drawn.right());
        check("top", y0, drawn.top());
        check("bottom", y1, drawn.bottom());
    }
    view->resize(kWidth, kHeight);
}

TEST_F(WorldViewGLTest, TrackballFollowsTheSelectionCentre)
{
    auto box = makeBoxInstance(QVector3D(0, 0, 0), QVector3D(40, 20, 10));
    place(box);
    OrvoModelInstanceManager::instance().selectOnlyWithUndo(box.data());
    ASSERT_TRUE(d->trackBall->hasSelection());
    EXPECT_TRUE(d->trackBall->isVisible());
    EXPECT_TRUE(d->selectionBox->isVisible());
    // The middle of the box: (0 + 40) / 2, (0 + 20) / 2 and (0 + 10) / 2.
    EXPECT_EQ(d->trackBallTransform->getPosition(), QVector3D(20, 10, 5));
    EXPECT_TRUE(d->moveIndicator->isActive());
    EXPECT_EQ(d->moveIndicator->getPosition(), QVector3D(20, 10, 5));
    OrvoModelInstanceManager::instance().clearSelectionWithUndo();
    EXPECT_FALSE(d->trackBall->hasSelection());
    EXPECT_FALSE(d->trackBall->isVisible());
    EXPECT_FALSE(d->scaleIndicator->isActive());
}

TEST_F(WorldViewGLTest, PerspectivePreviewIsStoredOnceAndLeavesOneParent)
{
    auto box = makeBoxInstance(QVector3D(0, 0, 0), QVector3D(40, 20, 10));
    place(box);
    layerImageStore()->clear();
    view->savePerspectivImage(QString());
    ASSERT_EQ(layerImageStore()->count(), 1);
    const QList<LayerImageEntry> entries = layerImageStore()->takeSorted();
    EXPECT_EQ(entries.at(0).name, QStringLiteral("preview.png"));
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(entries.at(0).png, "PNG"));
    EXPECT_EQ(stored.size(), QSize(640, 480));
    // 0.05 of 255 is 12.75, which may end up as 12 or 13, hence the tolerance of 1.
    const QColor blue = QColor::fromRgbF(0.05f, 0.231f, 0.474f);
    for (const QPoint& corner : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 479), QPoint(639, 479)}) {
        const QColor c = stored.pixelColor(corner);
        EXPECT_NEAR(c.red(), blue.red(), 1);
        EXPECT_NEAR(c.green(), blue.green(), 1);
        EXPECT_NEAR(c.blue(), blue.blue(), 1);
    }
    // A second parent, or a child left in the image group, would mean the export kept the model
    // attached after drawing.
    EXPECT_EQ(box->getNumParents(), 1u);
    EXPECT_EQ(d->imageGroup->getNumChildren(), 0u);
}

TEST_F(WorldViewGLTest, TopImageFramesTheBoxAndRestoresTheView)
{
    auto model = makeBoxInstance(QVector3D(0, 0, 0), QVector3D(40, 20, 10));
    place(model);
    const QImage image = view->renderSceneImage(OrvoWorldView::TopImage);
    ASSERT_EQ(image.size(), QSize(640, 480));
    // 40 wide in a 4:3 box 48 wide: 640 / 1.2 = 533 px; 20 deep: 267 px.
    const QRect box = rectOf(image.convertToFormat(QImage::Format_RGB32), isModelColour);
    // The 4:3 frame is 48 wide and so 36 high, which makes 480 / 36 = 13.3 pixels per unit both
    // ways.
    EXPECT_NEAR(box.width(), 533, 2);
    EXPECT_NEAR(box.height(), 267, 2);
    EXPECT_EQ(image.pixel(0, 0), qRgb(44, 44, 44)) << "0.172 grey";
    // The view draws on in its own framebuffer and viewport afterwards.
    view->setTopView();
    settle();
    EXPECT_EQ(frame().pixelColor(3, 3), kViewBackground);
    EXPECT_FALSE(rectOfNode(*model).isNull());
}

TEST_F(WorldViewGLTest, EmptySceneImageIsTheBackground)
{
    const QImage image = view->renderSceneImage(OrvoWorldView::PerspectiveImage);
    ASSERT_EQ(image.size(), QSize(640, 480));
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(rgb.pixelColor(320, 240), rgb.pixelColor(0, 0));
    EXPECT_TRUE(view->renderSceneImage(7).isNull()) << "no such kind";
}

TEST_F(WorldViewGLTest, IdleViewNeitherTraversesNorPaints)
{
    auto probe = QSharedPointer<TraversalProbe>::create();
    // Probe and counter go in after SetUp has run its events, so the first paints are not counted.
    d->sceneRoot->setUpdateCallback(probe);
    PaintCounter counter;
    view->installEventFilter(&counter);
    runFor(300);
    EXPECT_EQ(probe->calls, 0);
    EXPECT_EQ(counter.paints, 0);
    // Both hooks come off again, as the counter is a local object that dies before the view.
    view->removeEventFilter(&counter);
    d->sceneRoot->setUpdateCallback(nullptr);
}

TEST_F(WorldViewGLTest, ProgramThatFailsIsReportedAndNotKept)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.glsl"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The undeclared name makes the fragment shader fail to compile; closing the file puts the
    // text on disk before it is loaded.
    file.write("#version 120\nvoid main() { gl_FragColor = undefinedThing; }\n");
    file.close();
    QSignalSpy errors(view.get(), &OrvoWorldView::errorAboutOpenGL);
    // Compiling needs a current context, which outside a paint the caller must provide.
    view->makeCurrent();
    EXPECT_TRUE(view->loadProgram(QStringLiteral(":/shader/vshader.glsl"), broken).isNull());
    EXPECT_TRUE(view->loadProgram(QStringLiteral(":/shader/missing.glsl"), QStringLiteral(":/shader/fshader.glsl")).isNull());
    EXPECT_FALSE(view->loadProgram(QStringLiteral(":/shader/vshader.glsl"), QStringLiteral(":/shader/fshader.glsl")).isNull());
    // One report for the shader that fails to compile and one for the missing file; the good pair
    // adds none.
    EXPECT_EQ(errors.count(), 2);
}

namespace {

class WorldViewShadingGLTest : public WorldViewGLTest
{
protected:
    // Straight down onto the tray, or straight up from below it.
    void lookFrom(bool below)
    {
        view->setTopView();
        settle();
        // The preset's move must be over before the rotation is set, or its next step could
        // overwrite it.
        if (below)
            d->viewTransform->setRotation(QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 180));
        view->update();
        runFor(50);
    }

    QColor colourAt(const QVector3D& p)
    {
        return frame().pixelColor(imagePointOf(view->windowMatrix(), p, kHeight));
    }
};

}  // namespace

TEST_F(WorldViewShadingGLTest, FloorLayerIsGreenAndOutsideTheTrayTakesTheBeyondColour)
{
    place(makeQuadInstance(-20, -20, 20, 20, 0.003f, true));
    // Crosses the +X side of the 192 mm wide tray at x = 96.
    place(makeQuadInstance(86, -10, 106, 10, 5.0f, true));
    lookFrom(false);
    const QColor floorLayer = colourAt(QVector3D(0, 0, 0.003f));
    EXPECT_LT(floorLayer.red(), 10);
    EXPECT_LT(floorLayer.blue(), 10);
    EXPECT_GT(floorLayer.green(), 100);
    // The tray is centred on the origin, so x = 90 is 6 mm inside its side at 96 and x = 102 is 6
    // mm beyond it.
    const QColor inside = colourAt(QVector3D(90, 0, 5));
    const QColor outside = colourAt(QVector3D(102, 0, 5));
    EXPECT_GT(inside.blue(), inside.red()) << "the model colour";
    EXPECT_GT(outside.red(), outside.green()) << "the not-selected beyond colour (255, 128, 96)";
    EXPECT_GT(outside.green(), outside.blue());
}

TEST_F(WorldViewShadingGLTest, OverhangsAreMarkedOnColouredModelsOnly)
{
    auto coloured = makeQuadInstance(-30, -10, -10, 10, 5.0f, false);
    auto grey = makeQuadInstance(10, -10, 30, 10, 5.0f, false);
    place(coloured);
    place(grey);
    // The uniforms go on this one instance's state set, so the other quad keeps the model colour
    // while this one has equal channels in ambient and diffuse.
    const QVector3D greyColour(0.5f, 0.5f, 0.5f);
    for (const char* name : {"material.ambient", "material.diffuse"})
        grey->getOrCreateStateSet()->addUniform(spOrvoUniform::create(QString::fromLatin1(name), greyColour),
                                                OrvoStateAttribute::ON);
    d->sceneRoot->setLabelSupportArea(true);
    // The marking does not depend on the side the face is seen from.
    lookFrom(false);
    const QColor marked = colourAt(QVector3D(-20, 0, 5));
    EXPECT_EQ(marked.red(), 0);
    EXPECT_EQ(marked.green(), 0);
    EXPECT_NEAR(marked.blue(), 178, 1) << "facing straight down: (0, 0, 0.7)";
    const QColor plain = colourAt(QVector3D(20, 0, 5));
    // Seen from above it shows the back material, never the marking.
    EXPECT_GT(plain.red(), 10) << "a grey model is never marked";
    EXPECT_GT(plain.green(), 10);
}

TEST_F(WorldViewShadingGLTest, FragmentsBelowTheLowerClipPlaneAreDiscarded)
{
    auto low = makeQuadInstance(-20, -20, 20, 20, 3.0f, true);
    place(low);
    lookFrom(false);
    // Checked first with no plane set, so that the empty rectangle below comes from clipping and
    // not from a model out of view.
    EXPECT_FALSE(rectOfNode(*low).isNull());
    // Keeps z >= 4 only.
    d->sceneRoot->setLowerClipPlane(QVector4D(0, 0, 1, -4));
    EXPECT_TRUE(rectOfNode(*low).isNull());
    // The plane value at z = 3 is now 3 - 2 = 1, so the quad is kept; with -4 it was 3 - 4 = -1,
    // and negative values are discarded.
    d->sceneRoot->setLowerClipPlane(QVector4D(0, 0, 1, -2));
    EXPECT_FALSE(rectOfNode(*low).isNull());
}

// With no plane set the models draw with a program built without the clip
// test; a plane that clips nothing binds the one with it. The two must draw
// the same bytes, and a plane through a model must still cut it.
TEST_F(WorldViewShadingGLTest, ProgramWithoutTheClipTestDrawsTheSamePictureAndPlanesStillCut)
{
    const OrvoStateSet::AttributeList& attributes = d->sceneRoot->getStateSet()->getAttributeList();
    const auto found = attributes.find({OrvoStateAttribute::PROGRAM, 0u});
    ASSERT_NE(found, attributes.end());
    const auto* program = dynamic_cast<const OrvoProgram*>(found->second.attribute.data());
    // Without a linked unclipped program, the comparison below could pass with one program drawing
    // both frames.
    ASSERT_TRUE(program && program->getUnclippedProgram() && program->getUnclippedProgram()->isLinked());
    place(makeBoxInstance(QVector3D(-20, -15, 0), QVector3D(20, 15, 10)));
    const QImage unclipped = frame();
    // Keeps z <= 1000: the whole box.
    d->sceneRoot->setUpperClipPlane(QVector4D(0, 0, -1, 1000));
    // Keeps z + 1 >= 0, which holds for the whole box from z = 0 up.
    d->sceneRoot->setLowerClipPlane(QVector4D(0, 0, 1, 1));
    EXPECT_EQ(changedRect(unclipped, frame()), QRect());
    // Keeps z <= 5: the top face goes and the box's inside shows.
    d->sceneRoot->setUpperClipPlane(QVector4D(0, 0, -1, 5));
    const QImage cut = frame();
    // The top face at z = 10 gives -10 + 5 = -5 and is cut, so the pixel where its centre was must
    // now show something else.
    const QPoint topCentre = imagePointOf(view->windowMatrix(), QVector3D(0, 0, 10), kHeight);
    EXPECT_NE(cut.pixelColor(topCentre), unclipped.pixelColor(topCentre));
    EXPECT_TRUE(isModelColour(unclipped.pixelColor(topCentre)));
    // The layer sliders' values at their ends draw the first picture again.
    d->sceneRoot->setUpperClipPlane(QVector4D(0, 0, 0, 0));
    // With no normal the plane value is the same everywhere, here 0 and 0.01, so no fragment falls
    // below zero.
    d->sceneRoot->setLowerClipPlane(QVector4D(0, 0, 0, 0.01f));
    EXPECT_EQ(changedRect(unclipped, frame()), QRect());
}

// The build of a mesh's ray tree takes every core, so a paint leaves it until
// its frame is done, which the event loop sees; it still comes unasked.
TEST_F(WorldViewGLTest, APaintAsksForTheRayTreesOnlyOnceItsFrameIsDone)
{
    auto box = makeBoxInstance(QVector3D(-5, -5, 0), QVector3D(5, 5, 10));
    place(box);
    auto* mesh = dynamic_cast<OrvoModelData*>(box->getChild(0).data());
    ASSERT_TRUE(mesh);
    // Neither this grab nor the sleep below runs the event loop, so a request that is left for the
    // loop stays pending until after the null check.
    frame();
    // Time enough for the pool to build a twelve-triangle tree, were it asked.
    QThread::msleep(300);
    EXPECT_EQ(mesh->rayTree(), nullptr);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return mesh->rayTree() != nullptr; }, 10000));
}

TEST_F(WorldViewGLTest, ResizeToZeroHeightKeepsAFiniteAspect)
{
    // Width over height would divide by zero here, and an infinite aspect would spoil a projection
    // built from it.
    view->resize(300, 0);
    runFor(50);
    EXPECT_TRUE(std::isfinite(d->aspectRatio));
    EXPECT_TRUE(std::isfinite(d->viewWidth));
    view->resize(kWidth, kHeight);
    runFor(50);
    EXPECT_FLOAT_EQ(d->aspectRatio, float(kWidth) / float(kHeight));
}

namespace {

QQuaternion cameraRotation(const OrvoWorldViewPrivate& d)
{
    // Read from the complete matrix and not from getRotation(), so turns baked into the transform
    // count too.
    QMatrix4x4 m;
    d.viewTransform->computeLocalToWorldMatrix(m);
    return quaternionFromMatrix(m);
}

float rotationGap(const QQuaternion& a, const QQuaternion& b)
{
    // q and -q are the same rotation, so the nearer of the two signs counts; the 360 degree part
    // of the top preset flips the sign.
    return std::min((a - b).length(), (a + b).length());
}

QQuaternion presetRotation(float x, float z)
{
    // The right factor acts first: the scene spins about its vertical by z, then tips about the
    // screen's X axis by x.
    return QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), x) * QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), z);
}

}  // namespace

TEST_F(WorldViewGLTest, PresetEndsAtItsRotationOffsetAndHomeDistance)
{
    // Starts away from the home distance, so the check below proves that the preset brings it
    // back.
    view->applyCameraDistance(400);
    view->setTopView();
    settle();
    EXPECT_LT(rotationGap(cameraRotation(*d), presetRotation(360, 180)), 1e-4f);
    EXPECT_LT((d->viewTransform->getPosition() - QVector3D(0, 60, 0)).length(), 1e-4f);
    EXPECT_FLOAT_EQ(d->cameraDistance, d->homeDistance);
    // Home after a printer change: exactly where the reset put the camera.
    view->onPrinterTypeChanged();
    const QQuaternion reset = cameraRotation(*d);
    view->setHomeView();
    settle();
    EXPECT_LT(rotationGap(cameraRotation(*d), reset), 1e-4f);
    EXPECT_LT(d->viewTransform->getPosition().length(), 1e-4f);
    EXPECT_FLOAT_EQ(d->cameraDistance, d->homeDistance);
}

TEST_F(WorldViewGLTest, PresetStartedMidMoveGoesOnFromThePictureOnScreen)
{
    view->setTopView();
    // settle() allows 600 ms for a move to finish; 120 ms is meant to stop in the middle of it.
    runFor(120);
    const QQuaternion midway = cameraRotation(*d);
    ASSERT_GT(rotationGap(midway, presetRotation(360, 180)), 1e-3f) << "the first move is still running";
    view->setFrontView();
    // Calling the tick directly takes a step of the new move with no waiting, so the gap stays
    // small unless the move starts from a wrong rotation.
    view->onUpdateTick();
    EXPECT_LT(rotationGap(cameraRotation(*d), midway), 0.05f) << "no jump back to where the first move began";
    settle();
    EXPECT_LT(rotationGap(cameraRotation(*d), presetRotation(270, 180)), 1e-4f);
    EXPECT_LT((d->viewTransform->getPosition() - QVector3D(0, -40, 0)).length(), 1e-4f);
}

namespace {

// Emits the job panel's preview request from its own thread.
class PreviewRequester : public QObject
{
    Q_OBJECT

public:
    // The emission happens in the thread that runs this call, which decides how an automatic
    // connection delivers it.
    void request() { Q_EMIT savePreviewImage(QString()); }

Q_SIGNALS:
    void savePreviewImage(QString path);
};

}  // namespace

TEST_F(WorldViewGLTest, PreviewAskedFromAnotherThreadIsMadeOnTheViewsThread)
{
    place(makeBoxInstance(QVector3D(0, 0, 0), QVector3D(40, 20, 10)));
    layerImageStore()->clear();
    PreviewRequester requester;
    // An automatic connection: emitted on the worker, the signal is queued for the view's thread,
    // and the slot runs once that thread's event loop does.
    QObject::connect(&requester, SIGNAL(savePreviewImage(QString)), view.get(), SLOT(savePerspectivImage(QString)));
    QThread worker;
    requester.moveToThread(&worker);
    worker.start();
    // Blocks until request() has run on the worker, so the signal is out before the count is
    // checked. It would deadlock if the requester still lived in this thread.
    QMetaObject::invokeMethod(&requester, &PreviewRequester::request, Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
    // With the worker finished the object comes back, so it is destroyed in its own thread.
    requester.moveToThread(QThread::currentThread());
    EXPECT_EQ(layerImageStore()->count(), 0) << "nothing is drawn off the GUI thread";
    runFor(100);
    ASSERT_EQ(layerImageStore()->count(), 1);
    EXPECT_EQ(layerImageStore()->takeSorted().at(0).name, QStringLiteral("preview.png"));
}

TEST_F(WorldViewGLTest, ContextGoingReleasesTheProgramsAndFramesStaySafe)
{
    ASSERT_FALSE(d->pickProgram.isNull());
    ASSERT_FALSE(d->programAttributes.isEmpty());
    // Emitted by hand, so the handler runs while the context is in fact still alive, and the view
    // can be asked to paint afterwards.
    Q_EMIT view->context()->aboutToBeDestroyed();
    EXPECT_TRUE(d->pickProgram.isNull());
    EXPECT_TRUE(d->pickFaceProgram.isNull());
    EXPECT_TRUE(d->programAttributes.isEmpty());
    // Without programs nothing is drawn, and nothing breaks.
    view->update();
    runFor(50);
    // A null image is the answer when there are no programs; with programs, even an empty scene
    // gives a picture.
    EXPECT_TRUE(view->renderSceneImage(OrvoWorldView::PerspectiveImage).isNull());
}

// Showing the view compiles nothing: the window appears with a cleared first
// frame, and the scene's programs follow with the next one.
TEST(WorldViewFirstFrame, ProgramsAreBuiltAfterTheWindowIsShown)
{
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    OrvoWorldView view;
    const OrvoWorldViewPrivate* d = view.privateRecord();
    QSignalSpy constructed(&view, &OrvoWorldView::contextConstructed);
    view.resize(320, 240);
    view.show();
    // The test has not run the event loop since show(), so these checks cover the work done inside
    // show() itself.
    EXPECT_EQ(constructed.count(), 0);
    EXPECT_TRUE(d->pickProgram.isNull());
    EXPECT_TRUE(d->programAttributes.isEmpty());

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30000));
    if (constructed.isEmpty()) {
        ASSERT_TRUE(constructed.wait(10000));
    }
    EXPECT_EQ(constructed.count(), 1);
    EXPECT_FALSE(d->pickProgram.isNull());
    EXPECT_FALSE(d->programAttributes.isEmpty());
    EXPECT_FALSE(view.renderSceneImage(OrvoWorldView::PerspectiveImage).isNull());
}

#include "WorldViewGLTest.moc"

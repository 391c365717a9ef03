/*
 * Builds small meshes, measures what the view draws and runs a real world view for the GL tests.
 * The mesh helpers wrap hand-made geometry in an instance, place() hands it to the process-wide
 * instance manager, and the rectangle helpers turn matrices or grabbed frames into pixel bounds
 * for comparison. SetUp leaves a shown view whose context is ready, and TearDown empties the
 * manager again, since it outlives each test.
 */
#include "WorldViewGLHelpers.h"

#include "boolOperation/OrvoModeSpliteHelper.h"
#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelData.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <climits>

QSharedPointer<OrvoModelInstance> makeBoxInstance(const QVector3D& lo, const QVector3D& hi)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    auto normals = QSharedPointer<OrvoModelData::NormalList>::create();
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    // Bit 0 of the number picks x, bit 1 y and bit 2 z, from hi when set: corner 5 is (hi.x, lo.y,
    // hi.z).
    auto corner = [&](int bits) {
        return QVector3D(bits & 1 ? hi.x() : lo.x(), bits & 2 ? hi.y() : lo.y(), bits & 4 ? hi.z() : lo.z());
    };
    // Each face: four corners counter-clockwise seen from outside, and its normal.
    const struct {
        int c[4];
        QVector3D n;
    } faces[] = {
        {{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}}, {{0, 1, 5, 4}, {0, -1, 0}},
        {{2, 6, 7, 3}, {0, 1, 0}},  {{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},
    };
    for (const auto& f : faces) {
        // Faces share no vertices, so each starts four further on: the third has base 8 and
        // triangles 8, 9, 10 and 8, 10, 11. The box ends with 24 vertices, and 36 indices, normals
        // and pick flags.
        const unsigned base = unsigned(vertices->size());
        for (int k = 0; k < 4; ++k)
            vertices->append(corner(f.c[k]));
        *indices << base << base + 1 << base + 2 << base << base + 2 << base + 3;
        // Normals and pick flags are kept per triangle corner.
        for (int k = 0; k < 6; ++k)
            normals->append(f.n);
    }
    auto picked = QSharedPointer<OrvoModelData::PickedList>::create(indices->size(), QVector2D(0, 0));
    auto mesh = spOrvoModelData::create();
    mesh->setVertexArray(vertices);
    mesh->setNormalArray(normals);
    mesh->setIndexArray(indices);
    mesh->setPickedFlags(picked);
    mesh->updateBoundingBox();
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(mesh);
    return instance;
}

QSharedPointer<OrvoModelInstance> makeQuadInstance(float x0, float y0, float x1, float y1, float z, bool facingUp)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create(
        OrvoModelData::VertexList{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
    const QVector3D n(0, 0, facingUp ? 1.0f : -1.0f);
    auto normals = QSharedPointer<OrvoModelData::NormalList>::create(6, n);
    // The winding flips together with the normal, so both agree on which side is the front.
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create(
        facingUp ? OrvoModelData::IndexList{0, 1, 2, 0, 2, 3} : OrvoModelData::IndexList{0, 2, 1, 0, 3, 2});
    auto mesh = spOrvoModelData::create();
    mesh->setVertexArray(vertices);
    mesh->setNormalArray(normals);
    mesh->setIndexArray(indices);
    mesh->setPickedFlags(QSharedPointer<OrvoModelData::PickedList>::create(6, QVector2D(0, 0)));
    mesh->updateBoundingBox();
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(mesh);
    return instance;
}

QRect predictedRect(const QMatrix4x4& windowMatrix, const QVector3D& lo, const QVector3D& hi, int viewHeight)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int bits = 0; bits < 8; ++bits) {
        const QVector3D p(bits & 1 ? hi.x() : lo.x(), bits & 2 ? hi.y() : lo.y(), bits & 4 ? hi.z() : lo.z());
        const QVector3D w = windowMatrix.map(p);
        x0 = std::min(x0, w.x());
        x1 = std::max(x1, w.x());
        // Window y counts up from the bottom while image rows count down, so y is flipped here.
        y0 = std::min(y0, float(viewHeight) - w.y());
        y1 = std::max(y1, float(viewHeight) - w.y());
    }
    // QRect takes inclusive corners, hence the -1: edges at 100 and 200 cover pixels 100 to 199, a
    // width of 100.
    return QRect(QPoint(int(std::lround(x0)), int(std::lround(y0))),
                 QPoint(int(std::lround(x1)) - 1, int(std::lround(y1)) - 1));
}

QRect rectOf(const QImage& image, const std::function<bool(const QColor&)>& test)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // With no hit x1 is still -1, and the null rectangle tells callers that nothing matched.
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

QRect changedRect(const QImage& before, const QImage& after)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    // Only the area common to both images is compared, so a difference in size alone does not
    // show.
    for (int y = 0; y < std::min(before.height(), after.height()); ++y)
        for (int x = 0; x < std::min(before.width(), after.width()); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

bool isModelColour(const QColor& c)
{
    // Greys have equal channels and give 0, well under the limit.
    return c.blue() - c.red() > 25;
}

void ShownWorldViewFixture::SetUp()
{
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    // The cut plane is one per process and draws while shown: an earlier
    // test's plane must not shade this one's frames.
    OrvoModeSpliteHelper::instance()->setPlaneVisible(false, QVector3D(), QVector3D());
    OrvoModelInstanceManager::instance().setUndoStack(&undo);
    view = std::make_unique<OrvoWorldView>();
    d = view->privateRecord();
    // The spy must exist before show(), and waiting is right only while it is empty: wait() looks
    // for a further emission, so after an early one it would run into its timeout.
    QSignalSpy constructed(view.get(), &OrvoWorldView::contextConstructed);
    view->resize(kWidth, kHeight);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 30000));
    if (constructed.isEmpty()) {
        ASSERT_TRUE(constructed.wait(10000));
    }
    runFor(50);
}

void ShownWorldViewFixture::TearDown()
{
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    const OrvoInstanceRecordList placed = manager.instanceRecordList();
    // Models go while the view and undo stack still exist. The manager lives on between tests, so
    // it must let go of the stack before the fixture destroys it.
    manager.removeInstances(placed);
    view.reset();
    manager.setUndoStack(nullptr);
    undo.clear();
}

void ShownWorldViewFixture::place(const QSharedPointer<OrvoModelInstance>& instance)
{
    auto record = spOrvoInstanceRecord::create();
    record->instance = instance;
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    manager.addInstancesWithUndo(OrvoInstanceRecordList{record}, false);
    // New models come selected; the tests look at them with no gizmo in front.
    manager.clearSelectionWithUndo();
}

QImage ShownWorldViewFixture::frame()
{
    // RGB32 keeps no alpha, so pixel comparisons see colour only.
    return view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

QRect ShownWorldViewFixture::rectOfNode(OrvoNode& node)
{
    const uint32_t mask = node.getNodeMask();
    // Mask 0 hides the node for one grab, and the old mask is back before the second. The result
    // covers just the pixels where the node changes the picture; parts hidden behind others do not
    // count.
    node.setNodeMask(0);
    const QImage without = frame();
    node.setNodeMask(mask);
    return changedRect(without, frame());
}

void ShownWorldViewFixture::runFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // Polling keeps timers and queued calls running; the last pass may overrun the time a little.
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

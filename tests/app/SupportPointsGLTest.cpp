// Support points for a model in the real main window: generation up to
// placement on a worker thread, in a context shared with the window's 3D
// view, gives the records of a plain context while the view keeps painting.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "SupportWorkerRun.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "supports/OrvoSupportParam.h"
#include "view/OrvoWorldView.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <algorithm>

namespace {

using namespace MeshFileHelpers;

// Runs the same placement twice and compares the serialized results byte for byte: first on the
// calling thread in a context of its own, then through placeOnWorker with the view's context. Both
// runs take the same model and parameter snapshot, so nothing may change either between them.
// Meanwhile a slot on frameSwapped counts the frames the view delivers during the worker run.
class SupportPointsInWindow : public MainWindowGLFixture
{
};

TEST_F(SupportPointsInWindow, WorkerRunMatchesAPlainContextWhileTheViewPaints)
{
    ASSERT_TRUE(QOpenGLContext::supportsThreadedOpenGL());
    const QString sphere = writeFile(dir, QStringLiteral("sphere.stl"), binaryStl(sphereFacets(20000, 15.0f)));
    window = OrvoStartup::startMainWindow(nullptr, {sphere});
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the model arrives";
    OrvoWorldView* view = workspace()->worldView();
    ASSERT_NE(view, nullptr);
    frame();
    OrvoModelInstance* model = OrvoModelInstanceManager::instance().instanceRecordList()[0]->instance.data();
    // The model is lifted before either run, so both place supports for the same raised position.
    model->setPosition(model->getPosition() + QVector3D(0, 0, 5));
    const OrvoSupportParam::Snapshot parameters = OrvoSupportParam::instance()->snapshot();

    // The inner scope ends the plain context before the worker starts. The surface is declared
    // first and so is destroyed last, outliving the context that was current on it.
    QByteArray plain;
    {
        QOffscreenSurface surface;
        surface.setFormat(QSurfaceFormat::defaultFormat());
        surface.create();
        QOpenGLContext context;
        context.setFormat(QSurfaceFormat::defaultFormat());
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        plain = SupportWorkerRun::placeHere(*model, parameters);
        context.doneCurrent();
    }
    // Without this check two empty results would compare equal below and the test would pass with
    // nothing placed.
    ASSERT_FALSE(plain.isEmpty());

    ASSERT_NE(view->context(), nullptr);
    int frames = 0;
    qint64 longestStall = 0;
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    // The slot writes to locals by reference, so it is disconnected once the worker returns; the
    // view lives on after these locals are gone. A stall is measured from one swap to the next,
    // and the wait after the last swap is not counted.
    const QMetaObject::Connection counting = QObject::connect(view, &QOpenGLWidget::frameSwapped, [&] {
        longestStall = std::max(longestStall, sinceFrame.elapsed());
        sinceFrame.restart();
        ++frames;
    });
    const SupportWorkerRun::WorkerResult worker =
        SupportWorkerRun::placeOnWorker(*view->context(), *model, parameters, [&] { view->update(); });
    QObject::disconnect(counting);
    EXPECT_TRUE(worker.current);
    EXPECT_EQ(worker.records, plain);
    EXPECT_GT(frames, 0);
    RecordProperty("frames", frames);
    RecordProperty("longest_stall_ms", int(longestStall));
}

}  // namespace

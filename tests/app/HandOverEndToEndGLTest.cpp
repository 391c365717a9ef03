// Hand-overs to the real window that the start-up code builds, on a real
// display: a print request from dental CAD software with its material, a
// malformed one, a scanner hand-over through the chooser, the Help dialogs
// and an offered update that closes the window.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"
#include "network/NetworkTestHelpers.h"

#include "app/AboutUsUI.h"
#include "app/HellowDialog.h"
#include "app/MeditChooseDialog.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoStartup.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "network/OrvoCloudEndpoints.h"
#include "network/OrvoCloudToken.h"
#include "network/OrvoSoftUpdate.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

#include <functional>

namespace {

using namespace MeshFileHelpers;

// Shared by the hand-over tests and, through UpdateEndToEnd, by the update tests. Message boxes
// are answered by code and recorded, so no test waits for a user.
class HandOverEndToEnd : public MainWindowGLFixture
{
protected:
    void SetUp() override
    {
        MainWindowGLFixture::SetUp();
        // A skip in the base SetUp() only returns from that function, so it has to be asked for
        // here before going on.
        if (IsSkipped())
            return;
        // Every box is recorded; "Confirm" and the inch prompt are answered No.
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            // Each box is stored as "title|text", with an empty half if its label is not found.
            // The tests compare these strings.
            const auto* title = box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelTitle"));
            const auto* text = box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"));
            boxes.append((title ? title->text() : QString()) + QLatin1Char('|') + (text ? text->text() : QString()));
            // Only the update offer gets 1, the answer that accepts it; any other box gets 3.
            return boxes.last().startsWith(QLatin1String("Update Available")) ? 1 : 3;
        });
    }

    // Writes a cube with edges of 10 whose lowest corner is lo, so its centre is lo + (5, 5, 5).
    // Returns the path of the file and creates the folder if needed.
    QString cube(const QString& folder, const QString& name, const QVector3D& lo)
    {
        QDir().mkpath(folder);
        return writeFile(folder, name, binaryStl(cubeFacets(lo, lo + QVector3D(10, 10, 10))));
    }

    // Runs `act` on the first shown window of type T, from inside its loop.
    template <typename T>
    static void whenShown(std::function<void(T*)> act)
    {
        // Polls every 5 ms, and as a timer it also runs inside the loop of a modal dialog. It has
        // to be started before the call that opens the dialog. The tests' lambdas capture locals
        // by reference, so the window has to appear before the test returns.
        auto* timer = new QTimer(qApp);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<T*>(w); found && found->isVisible()) {
                    // Stopped before act() runs, because act() may process events and must not be
                    // entered twice. deleteLater() is used since this code runs in the timer's own
                    // signal.
                    timer->stop();
                    timer->deleteLater();
                    act(found);
                    return;
                }
            }
        });
        timer->start();
    }

    // Compares the stored source path as an exact string, so callers pass it in the same clean
    // form. Returns null if no record matches; otherwise the record keeps ownership of the
    // instance.
    OrvoModelInstance* modelNamed(const QString& path) const
    {
        for (const auto& record : OrvoModelInstanceManager::instance().instanceRecordList()) {
            if (record->sourcePath == path)
                return record->instance.get();
        }
        return nullptr;
    }

    QStringList boxes;
};

TEST_F(HandOverEndToEnd, APrintRequestOpensItsModelsAndSelectsItsResin)
{
    const QString absolute = cube(dir + QStringLiteral("/cad"), QStringLiteral("upper.stl"), QVector3D(0, 0, 0));
    // The returned path is not needed: the request names this file only as "models/lower.stl",
    // relative to its own folder.
    cube(dir + QStringLiteral("/request/models"), QStringLiteral("lower.stl"), QVector3D(0, 0, 0));
    const QString request = writeFile(dir + QStringLiteral("/request"), QStringLiteral("case.printRequest"),
                                      "<PrintRequest><Files><File><Path>" + absolute.toUtf8() +
                                          "</Path><Material>Grey</Material></File><File><Path>models/lower.stl</Path>"
                                          "<Material>Grey</Material></File></Files></PrintRequest>");
    window = OrvoStartup::startMainWindow(nullptr, {request});
    // The resin the request asks for, in this test's settings folder; added
    // before the deferred start reads the request.
    RightTools* panel = workspace()->jobPanel();
    // A copy of the current profile under a new name. The request asks for "Grey" and the profile
    // is called "Grey Resin", so the two names are not equal and still have to be matched.
    Profile grey = panel->currentProfile();
    grey.name = QStringLiteral("Grey Resin");
    OrvoPrinterConfigManager* store = OrvoPrinterConfigManager::instance();
    ASSERT_TRUE(store->addProfile(panel->currentPrinterProperty(), grey, panel->currentPrinterType(),
                                  panel->printerSerialNumber(), panel->manufacturer()));
    // Refreshes the list but passes the name that is already current, so the selection of "Grey
    // Resin" checked below has to come from the request.
    panel->updateProfiles(panel->currentProfile().name);

    // Waits for both models and for the work to end, since the checks below read the finished
    // scene.
    ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); })) << models();
    EXPECT_NE(modelNamed(absolute), nullptr);
    EXPECT_NE(modelNamed(QDir::cleanPath(dir + QStringLiteral("/request/models/lower.stl"))), nullptr)
        << "the relative path is read beside the request";
    EXPECT_EQ(panel->form()->comboBox_profile->currentText(), QStringLiteral("Grey Resin"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    // Takes the added profile out of the store again.
    store->deleteProfile(panel->currentPrinterType(), panel->printerSerialNumber(), QStringLiteral("Grey Resin"),
                         panel->manufacturer());
}

TEST_F(HandOverEndToEnd, ARequestWithAnEmptyPathShowsOneBoxAndOpensNothing)
{
    const QString request = writeFile(dir, QStringLiteral("empty.printRequest"),
                                      "<PrintRequest><Files><File><Path></Path><Material>Grey</Material></File>"
                                      "</Files></PrintRequest>");
    window = OrvoStartup::startMainWindow(nullptr, {request});
    // The spy needs the workspace, so it can only be attached after the start. That is early
    // enough, because the request is read once the event loop runs in waitFor().
    QSignalSpy opened(workspace(), &OrvoMainWidget::readOpenedFileNames);
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 20000));
    // The condition is never true, so this simply runs the event loop for 300 ms. A second box or
    // a late load would show up in that time.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Error|Element path value is empty in printRequest file.")});
    EXPECT_EQ(window->startMode(), 1);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(models(), 0);
}

TEST_F(HandOverEndToEnd, AScannerHandOverLoadsTheChosenModelsWhereTheFileHasThem)
{
    const QString a = cube(dir, QStringLiteral("a.stl"), QVector3D(30, 30, 0));
    const QString b = cube(dir, QStringLiteral("b.stl"), QVector3D(0, 0, 0));
    const QString c = cube(dir, QStringLiteral("c.stl"), QVector3D(-40, -40, 0));
    int rows = 0;
    int ticked = 0;
    // Armed before the start, since the chooser opens from it. It counts the rows and ticks first,
    // then unticks the second row, b.stl, ticks the box for original coordinates and accepts.
    whenShown<MeditChooseDialog>([&](MeditChooseDialog* chooser) {
        auto* list = chooser->findChild<QListWidget*>(QStringLiteral("listWidget"));
        rows = list->count();
        for (int i = 0; i < rows; ++i)
            ticked += qobject_cast<QCheckBox*>(list->itemWidget(list->item(i)))->isChecked();
        qobject_cast<QCheckBox*>(list->itemWidget(list->item(1)))->click();
        chooser->findChild<QCheckBox*>(QStringLiteral("checkBox"))->click();
        chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    });
    // The last argument is a marker and not a file: the chooser has to list three rows for these
    // four arguments.
    window = OrvoStartup::startMainWindow(nullptr, {a, b, c, QStringLiteral("medit")});
    ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); })) << models();
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(ticked, 3);
    EXPECT_EQ(modelNamed(b), nullptr);
    // Expected centres when nothing is moved: a.stl starts at (30, 30, 0) and so has its centre at
    // (35, 35, 5), c.stl starts at (-40, -40, 0) and has it at (-35, -35, 5). Models placed anew
    // on the plate would miss these x and y values.
    const std::pair<QString, QVector3D> kept[] = {{a, QVector3D(35, 35, 5)}, {c, QVector3D(-35, -35, 5)}};
    for (const auto& [path, centre] : kept) {
        OrvoModelInstance* model = modelNamed(path);
        ASSERT_NE(model, nullptr) << path.toStdString();
        const QVector3D at = model->getBound().center();
        EXPECT_NEAR(at.x(), centre.x(), 0.01) << path.toStdString();
        EXPECT_NEAR(at.y(), centre.y(), 0.01) << path.toStdString();
    }
}

TEST_F(HandOverEndToEnd, TheHelpDialogsOfTheStartedWindow)
{
    // What the program's start sets before the window exists.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString::fromLatin1(OrvoStartup::kApplicationVersion));
    window = OrvoStartup::startMainWindow(nullptr, {});
    // Put back right after the start, before a failing ASSERT can leave the test, so other tests
    // are not affected.
    QCoreApplication::setApplicationVersion(version);
    AboutUsUI* about = window->aboutDialog();
    // The second call finds the box already visible and has to leave the same one open.
    window->showAbout();
    window->showAbout();
    EXPECT_EQ(window->aboutDialog(), about);
    ASSERT_TRUE(about->isVisible());
    EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("1.2.0.5"));
    EXPECT_EQ(about->grab().toImage().pixelColor(200, 5), QColor(64, 64, 64));
    about->findChild<QPushButton*>(QStringLiteral("About_OK"))->click();
    EXPECT_FALSE(about->isVisible());

    int page = -1;
    QColor band;
    // Set up before showWhatsNew(), since page and band are read directly after that call returns.
    whenShown<HellowDialog>([&](HellowDialog* dialog) {
        page = dialog->pages()->currentIndex();
        band = dialog->grab().toImage().pixelColor(300, 20);
        dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnAboutusClose"))->click();
    });
    window->showWhatsNew();
    EXPECT_EQ(page, 4);
    EXPECT_EQ(band, QColor(0, 163, 224));
}

// The update service on loopback offers a newer version.
class UpdateEndToEnd : public HandOverEndToEnd
{
protected:
    void SetUp() override
    {
        HandOverEndToEnd::SetUp();
        if (IsSkipped())
            return;
        // The test server speaks HTTPS with a certificate of the test's own authority, which Qt
        // has to accept. This and the API address are set before a test starts the window, because
        // the start-up already runs an update check.
        trustTestCaInQt();
        OrvoCloudEndpoints::setApiBase(server.httpsBase());
        OrvoCloudToken::setStore(credentials);
        download = server.httpsUrl(QStringLiteral("/dl/Kestova_1.2.0.6.zip"));
    }
    // GoogleTest also calls this after a skipped SetUp(). The address and the credential store are
    // process-wide, so they are reset for the tests that follow.
    void TearDown() override
    {
        HandOverEndToEnd::TearDown();
        OrvoCloudEndpoints::setApiBase(QString());
        OrvoCloudToken::setStore(nullptr);
    }
    // The address is put into the JSON unescaped, so it must not contain quotes or backslashes.
    // The reply stays in force for later checks until it is replaced.
    void offer(const QString& address)
    {
        server.setReply(kPath, httpReply(200, "{\"code\":200,\"data\":{\"url\":\"" + address.toUtf8() +
                                                  "\",\"version\":\"1.2.0.6\"}}"));
    }
    // Looks at the first recorded box only, so boxes has to be cleared before a new round.
    bool offered() const
    {
        return !boxes.isEmpty() && boxes.first().startsWith(QLatin1String("Update Available"));
    }

    const QString kPath = QStringLiteral("/v1/upper-software/upgrade");
    HttpTestServer server;
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
    UrlRecorder browser;
    QString download;
};

TEST_F(UpdateEndToEnd, YesAtStartUpOpensTheDownloadAndClosesTheWindow)
{
    offer(download);
    window = OrvoStartup::startMainWindow(nullptr, {});
    // Set before the event loop gets to run in waitFor(), so a slow machine does not turn the
    // offer into a timeout.
    window->updateCheck()->setTimeoutMs(60000);
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); })) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(offered());
    EXPECT_EQ(browser.urls, QList<QUrl>{QUrl(download)});
}

TEST_F(UpdateEndToEnd, AChangedSceneIsOfferedForSavingBeforeTheWindowCloses)
{
    // A reply without data offers nothing, so the check at start-up passes quietly and the window
    // stays open for the real one.
    server.setReply(kPath, httpReply(200, R"({"code":200})"));
    window = OrvoStartup::startMainWindow(nullptr, {cube(dir, QStringLiteral("part.stl"), QVector3D(0, 0, 0))});
    // The check of the start-up has to be over as well, so that the one started below is a
    // separate round with the new reply.
    ASSERT_TRUE(waitFor([&] { return models() == 1 && idle() && window->updateCheck()->isFinished(); }));
    // The save question depends on this: an unchanged scene would leave only the update box and
    // fail the count below.
    ASSERT_TRUE(OrvoSceneInfoManager::instance()->isDirty());
    boxes.clear();
    offer(download);
    window->startUpdateCheck();
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); })) << boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).startsWith(QLatin1String("Update Available|")));
    // The question is answered with No, and the window still has to close and the download still
    // has to open.
    EXPECT_TRUE(boxes.at(1).startsWith(QLatin1String("Confirm|"))) << boxes.at(1).toStdString();
    EXPECT_EQ(browser.urls, QList<QUrl>{QUrl(download)});
}

TEST_F(UpdateEndToEnd, AnAddressOfAnotherSchemeOpensNothingAndTheWindowStays)
{
    server.setReply(kPath, httpReply(200, R"({"code":200})"));
    window = OrvoStartup::startMainWindow(nullptr, {});
    ASSERT_TRUE(waitFor([&] { return window->updateCheck()->isFinished(); }));
    // Neither address is HTTPS: one is a local file, the other plain HTTP. Both keep the file name
    // of the accepted download, so only the kind of address differs.
    for (const QString& address : {QStringLiteral("file:///tmp/Kestova_1.2.0.6.zip"),
                                   QStringLiteral("http://127.0.0.1:9/dl/Kestova_1.2.0.6.zip")}) {
        boxes.clear();
        offer(address);
        window->startUpdateCheck();
        // The first box is the offer, which is accepted; the second follows because the address is
        // refused.
        ASSERT_TRUE(waitFor([&] { return boxes.size() == 2; })) << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(offered());
        EXPECT_TRUE(window->isVisible());
        // The next round starts only after this check has finished.
        ASSERT_TRUE(waitFor([&] { return window->updateCheck()->isFinished(); }));
    }
    // Checked after both rounds, so one opened address from either of them fails the test.
    EXPECT_TRUE(browser.urls.isEmpty());
}

}  // namespace

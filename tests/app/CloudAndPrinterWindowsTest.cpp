// The real main window with its sign-in window, job panel rows and printer
// window, against a local HTTPS server and an FTP server on loopback.
#include "network/NetworkTestHelpers.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "network/OrvoCloudEndpoints.h"
#include "network/OrvoCloudToken.h"
#include "network/OrvoLoginWindow.h"
#include "network/OrvoMachineComboBox.h"
#include "network/OrvoPrinterItem.h"
#include "network/OrvoPrinterNet.h"
#include "network/User.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

namespace {

// Fixes type and address, so that test printers differ only in serial number and alias; the
// leading :: names the four-argument helper outside this namespace.
void addUserPrinter(const QString& sn, const QString& alias)
{
    ::addUserPrinter(QStringLiteral("TOLK"), sn, alias, QStringLiteral("127.0.0.1"));
}

// Fixture that prepares settings, credential store and endpoints before any window exists. A test
// then registers its printers and server replies and calls open() itself, so that the window
// starts with them in place.
class CloudAndPrinterWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        trustTestCaInQt();
        QSettings().remove(QStringLiteral("USERINFO"));
        // Removing a group deletes its child keys too, so this has to precede the write of
        // PrinterType below. Settings outlast a single test, hence the cleaning at both ends.
        QSettings().remove(QStringLiteral("PrinterSetting"));
        QSettings().setValue(QStringLiteral("PrinterSetting/PrinterType"), QStringLiteral("TOLK"));
        OrvoCloudToken::setStore(store);
        OrvoCloudEndpoints::setApiBase(cloud.httpsBase());
        removeUserPrinters(QStringLiteral("TOLK"));
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    }

    void open()
    {
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->resize(1200, 800);
        window->show();
    }

    // The window goes first, while the endpoint and the store it was working with are still set;
    // only then are the process-wide values put back for the next test.
    void TearDown() override
    {
        window.reset();
        OrvoCloudEndpoints::setApiBase(QString());
        OrvoCloudToken::setStore(nullptr);
        User::instance().signOut();
        QSettings().remove(QStringLiteral("USERINFO"));
        removeUserPrinters(QStringLiteral("TOLK"));
    }

    OrvoMainWidget* workspace() const { return window->mainWidget(); }
    RightTools* panel() const { return workspace()->jobPanel(); }
    OrvoLoginWindow* loginWindow() const { return window->findChild<OrvoLoginWindow*>(); }
    QPushButton* toolButton(const char* name) const
    {
        return workspace()->toolBars()->button(QString::fromLatin1(name));
    }
    // Searches the panel afresh on each call and gives null when no row has that serial number,
    // which lets the tests poll it until a row appears.
    OrvoPrinterItem* row(const QString& sn) const
    {
        for (OrvoPrinterItem* item : panel()->findChildren<OrvoPrinterItem*>())
            if (item->printerSn() == sn)
                return item;
        return nullptr;
    }

    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    HttpTestServer cloud;
    MessageBoxRecorder boxes;
    UrlRecorder browser;
    std::unique_ptr<OrvoMainWindow> window;
};

TEST_F(CloudAndPrinterWindows, ASignInMarksTheBoundRowWhoseButtonOpensTheDashboard)
{
    addUserPrinter(QStringLiteral("SN1"), QStringLiteral("lab"));
    addUserPrinter(QStringLiteral("SN2"), QStringLiteral("desk"));
    cloud.setReply(QStringLiteral("/cloud/account/login"),
                   httpReply(200, "{\"code\":200,\"data\":{\"uid\":\"5\",\"token\":\"tk\",\"cloud_url\":\"" +
                         cloud.httpsUrl(QStringLiteral("/dash")).toUtf8() + "\"}}"));
    // The list names SN1 but not SN2, so after the sign-in one row should count as bound and the
    // other not. Both replies have to be set before the sign-in asks for them.
    cloud.setReply(QStringLiteral("/cloud/printer/getlist"),
                   httpReply(200, R"({"code":200,"token":"tk","data":[{"printer_sn":"SN1","printer_name":"lab"}]})"));
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return row(QStringLiteral("SN2")) != nullptr; }, 5000));

    toolButton("LeftToolLogin")->click();
    ASSERT_TRUE(loginWindow()->isVisible());
    loginWindow()->findChild<QLineEdit*>(QStringLiteral("lineEdit_username"))->setText(QStringLiteral("me@x.org"));
    auto* password = loginWindow()->findChild<QLineEdit*>(QStringLiteral("lineEdit_password"));
    password->setText(QStringLiteral("pw"));
    // Return in the password field submits the form; no button is clicked.
    QTest::keyClick(password, Qt::Key_Return);
    // isVisibleTo asks whether the button would show inside the window, so the result doesn't
    // depend on the window itself being on screen. On a timeout the texts of the recorded message
    // boxes explain the failure.
    ASSERT_TRUE(QTest::qWaitFor([this] { return toolButton("LeftToolLoginUser")->isVisibleTo(window.get()); }, 10000))
        << boxes.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(toolButton("LeftToolLogin")->isVisibleTo(window.get()));

    OrvoPrinterItem* bound = row(QStringLiteral("SN1"));
    OrvoPrinterItem* other = row(QStringLiteral("SN2"));
    ASSERT_TRUE(bound && other);
    // Both rows show their button, so its visibility says nothing about the binding; isCloudBound
    // is what tells them apart.
    EXPECT_TRUE(bound->isButtonVisible());
    EXPECT_TRUE(other->isButtonVisible());
    EXPECT_TRUE(bound->isCloudBound());
    EXPECT_FALSE(other->isCloudBound());
    QTest::mouseClick(bound->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    ASSERT_EQ(browser.urls.size(), 1);
    // The address is the cloud_url of the login reply with the token added as a query: /dash and
    // tk give /dash?token=tk.
    EXPECT_EQ(browser.urls.at(0).toString(QUrl::FullyEncoded), cloud.httpsUrl(QStringLiteral("/dash?token=tk")));

    // Once signed out, the same row must ask for a login instead of opening a page: the URL count
    // stays at 1. Comparing the whole list of texts also proves that no box appeared earlier in
    // the test. The row is looked up again rather than kept across the sign-out.
    loginWindow()->on_pushButton_logout_clicked();
    row(QStringLiteral("SN1"))->on_pushButton_clicked();
    EXPECT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Please login!")});
}

TEST_F(CloudAndPrinterWindows, ThePrinterWindowAddsAPrinterAndManagesItsSlices)
{
    PyFtpServer::Options options;
    // The banner carries type, serial number and name, joined by underscores. The checks below
    // expect lab2 as the name in the lists and AB12345678 as the serial number of the new row.
    options.banner = QStringLiteral("TOLK_AB12345678_lab2");
    PyFtpServer printer(options);
    ASSERT_TRUE(printer.isRunning()) << printer.startError().toStdString();
    for (const char* name : {"a.oslr", "b.oslr"})
        writeBytes(printer.root() + QLatin1Char('/') + QLatin1String(name), "x");
    // A folder beside the two files, which the file list must leave out.
    QDir(printer.root()).mkdir(QStringLiteral("Printed"));
    open();
    // Panel and printer window each get a memory store of their own, set before the first
    // connection is made.
    RightTools::setCredentialStore(std::make_shared<MemoryCredentialStore>());
    // The server's port is known only once it runs, so the panel is told of it before the printer
    // window is opened.
    panel()->setFtpPort(printer.port());
    OrvoPrinterNet* dialog = panel()->printerNet();
    dialog->setCredentialStore(std::make_shared<MemoryCredentialStore>());
    panel()->on_pushButton_editmachine_clicked();
    ASSERT_TRUE(dialog->isVisible());
    OrvoPrinterNetEditForm& form = dialog->form();

    QTest::mouseClick(form.btn_NewPrinter, Qt::LeftButton);
    form.le_ftpMachinesIP->setText(QStringLiteral("127.0.0.1"));
    QTest::mouseClick(form.btn_NewFtpMachine, Qt::LeftButton);
    // The work goes on after the click returns, so each step waits for the window to be idle
    // before its results are read.
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 20000));
    EXPECT_EQ(form.lb_ConnectStatus->text(), QStringLiteral("Printer added successfully."));
    ASSERT_NE(form.listWidget_machines->currentItem(), nullptr);
    EXPECT_EQ(form.listWidget_machines->currentItem()->text(), QStringLiteral("lab2"));
    EXPECT_FALSE(form.label_wifi_pic->pixmap().isNull());
    // findText gives -1 for a missing entry, so 0 or more means that the panel's own list has
    // learnt of the printer too.
    EXPECT_GE(panel()->form()->comboBox_printers->findText(QStringLiteral("lab2")), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return row(QStringLiteral("AB12345678")) != nullptr; }, 5000));

    QTest::mouseClick(form.btn_RefreshFtpFileList, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 20000));
    QStringList names;
    // Slashes are dropped and the names sorted, so the comparison depends neither on how paths are
    // shown nor on the order of the listing.
    for (int i = 0; i < form.fileList->topLevelItemCount(); ++i)
        names << form.fileList->topLevelItem(i)->text(0).remove(QLatin1Char('/'));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.oslr"), QStringLiteral("b.oslr")}));

    // Choice 0 dismisses the question and choice 1 confirms it, so the same button is tried both
    // ways.
    boxes.choice = 0;
    QTest::mouseClick(form.btnDelFtpFile, Qt::LeftButton);
    EXPECT_EQ(form.fileList->topLevelItemCount(), 2) << "a closed box keeps the file";
    boxes.choice = 1;
    // No item is selected by the test, so the deletion takes whichever one the window made
    // current. Its name is read beforehand because the item leaves the list with the file.
    const QString first = form.fileList->currentItem()->text(0).remove(QLatin1Char('/'));
    QTest::mouseClick(form.btnDelFtpFile, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 20000));
    // Checks the server's disk as well as the list, since a row could vanish while its file
    // stayed.
    EXPECT_FALSE(QFile::exists(printer.root() + QLatin1Char('/') + first));
    EXPECT_EQ(form.fileList->topLevelItemCount(), 1);
    dialog->on_btn_close_clicked();
}

}  // namespace

// The network-printer dialog against real FTP servers on loopback.
#include "NetworkTestHelpers.h"

#include "network/OrvoPrinterNet.h"
#include "network/OrvoSliceListing.h"
#include "printer/OrvoPrinterConfigManager.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Runs the dialog's add, remove and slice-file actions end to end, with a local FTP server playing
// the printer and its greeting carrying the identification. A test picks the printer type, then
// add() enters an address, presses Save and runs the event loop until the dialog is no longer
// busy. Results are read from the status label, the machine list, spied signals and QSettings.
// Stored printers outlive a dialog, so the PrinterDialog fixture clears them before and after each
// test. SliceFiles builds on it with one stored, selected printer whose files live in the server's
// root directory.
const QString kAdded = QStringLiteral("Printer added successfully.");
const QString kMismatch = QStringLiteral("The printer type is not match.\nPlease select other printer.");
const QString kLoginFailed = QStringLiteral("Failed to login the selected printer.\nPlease check your printer and network.");
const QString kNoGreeting =
    QStringLiteral("Failed to connect the printer.\nPlease check IP Address or your printer's network.");

// Stored printers are kept per type, and just the two types used here are emptied. A test that
// adds printers of another type has to extend the list, or they leak into later tests.
void clearUserPrinters()
{
    // Removing a group name deletes the keys below it too, including PrinterSetting/PrinterSN,
    // which the add tests read.
    QSettings().remove(QStringLiteral("PrinterSetting"));
    for (const QString& type : {QStringLiteral("TOLK"), QStringLiteral("TOLK S")})
        removeUserPrinters(type);
}

// Gives each test a new dialog with its own credential store and no stored printers. Tests that
// need existing printers add them before calling setPrinterType, which fills the machine list.
class PrinterDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before the dialog exists, so it cannot start out with printers left by an aborted
        // run.
        clearUserPrinters();
        dialog = std::make_unique<OrvoPrinterNet>();
        store = std::make_shared<MemoryCredentialStore>();
        dialog->setCredentialStore(store);
    }
    void TearDown() override
    {
        // The dialog is destroyed first, so that it is gone by the time the settings it worked on
        // are cleared.
        dialog.reset();
        clearUserPrinters();
    }

    OrvoPrinterNetEditForm& form() { return dialog->form(); }
    QString status() { return form().lb_ConnectStatus->text(); }
    QStringList rowTexts()
    {
        QStringList texts;
        for (int i = 0; i < form().listWidget_machines->count(); ++i)
            texts.append(form().listWidget_machines->item(i)->text());
        return texts;
    }

    // Types the address and presses Save; waits until the worker is done.
    void add(const QString& address, int port)
    {
        dialog->setPort(port);
        dialog->on_btn_NewPrinter_clicked();
        form().le_ftpMachinesIP->setText(address);
        // A real click rather than a direct call to the handler: a disabled Save button would
        // swallow it and the test would notice.
        QTest::mouseClick(form().btn_NewFtpMachine, Qt::LeftButton);
        // Waiting has to process events, because the end of the worker's job is seen on this
        // thread. A timeout leaves add() but not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog->isBusy(); }, 20000));
        EXPECT_TRUE(form().btn_NewFtpMachine->isEnabled()) << "Save is usable again";
    }

    std::unique_ptr<OrvoPrinterNet> dialog;
    std::shared_ptr<MemoryCredentialStore> store;
    // Its choice answers the dialog's confirmation boxes: 1 confirms, 0 is a closed box and 2 is
    // cancel.
    MessageBoxRecorder boxes;
};

struct AddCase
{
    const char* name;
    // The type selected in the dialog, written as a display name such as "TOLK S", while the
    // banner carries the code "TOLKS".
    QString type;
    QString banner;
    QString status;
    QString emittedTag;  // empty: no printer added
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

// PrinterDialog is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class AddByGreeting : public PrinterDialog, public ::testing::WithParamInterface<AddCase>
{
};

TEST_P(AddByGreeting, TakesTheTagOfTheGreetingOrRefusesIt)
{
    const AddCase c = GetParam();
    PyFtpServer::Options options;
    options.banner = c.banner;
    PyFtpServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.startError().toStdString();
    dialog->setPrinterType(c.type);
    // Counted after the type is set, because that call fills the list, and the Virtual Printer row
    // is part of the count.
    const int rowsBefore = form().listWidget_machines->count();
    QSignalSpy added(dialog.get(), &OrvoPrinterNet::addPrinterWithPrinterInfo);
    add(QStringLiteral("127.0.0.1"), server.port());
    EXPECT_EQ(status(), c.status);
    if (c.emittedTag.isEmpty()) {
        EXPECT_EQ(added.count(), 0);
        EXPECT_EQ(form().listWidget_machines->count(), rowsBefore);
        return;
    }
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), c.emittedTag);
    EXPECT_EQ(added.at(0).at(1).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(form().listWidget_machines->count(), rowsBefore + 1);
    // Takes everything from the third part on, so an alias with underscores stays whole.
    // "TOLK_ABCDEFGHIJ_ABCDEFGH" gives "ABCDEFGH" here and the serial "ABCDEFGHIJ" below.
    EXPECT_EQ(form().listWidget_machines->currentItem()->text(), c.emittedTag.section(QLatin1Char('_'), 2));
    EXPECT_EQ(QSettings().value(QStringLiteral("PrinterSetting/PrinterSN")).toString(),
              c.emittedTag.section(QLatin1Char('_'), 1, 1));
}

// A greeting without an alias is completed before it is emitted: "TOLK_ABCDEFGHIJ" gains the first
// eight characters of its serial as a third part. The tag keeps the code "TOLKS" even though the
// dialog's type is "TOLK S". A greeting with no usable serial gives the mismatch text, not the
// connection text, since a server did answer.
const AddCase kAdds[] = {
    {"SerialAndAlias", QStringLiteral("TOLK"), QStringLiteral("TOLK_AB12345678_lab2"), kAdded,
     QStringLiteral("TOLK_AB12345678_lab2")},
    {"SerialOnlyGivesItsFirstEight", QStringLiteral("TOLK"), QStringLiteral("TOLK_ABCDEFGHIJ"), kAdded,
     QStringLiteral("TOLK_ABCDEFGHIJ_ABCDEFGH")},
    {"TolkSAcceptsItsCode", QStringLiteral("TOLK S"), QStringLiteral("TOLKS_S1_x"), kAdded,
     QStringLiteral("TOLKS_S1_x")},
    {"TolkSRefusesTolk", QStringLiteral("TOLK S"), QStringLiteral("TOLK_S1_x"), kMismatch, QString()},
    {"TolkRefusesTolkSAfterTheLogin", QStringLiteral("TOLK"), QStringLiteral("TOLKS_S1_x"), kMismatch, QString()},
    {"OneWordIsAnUnknownPrinter", QStringLiteral("TOLK"), QStringLiteral(" "), kMismatch, QString()},
    {"NoSerialIsRefused", QStringLiteral("TOLK"), QStringLiteral("TOLK"), kMismatch, QString()},
};

INSTANTIATE_TEST_SUITE_P(Greetings, AddByGreeting, ::testing::ValuesIn(kAdds),
                         [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

TEST_F(PrinterDialog, ARefusedLoginSaysSoAndLeavesSaveUsable)
{
    PyFtpServer::Options options;
    // The greeting fits the selected type, which leaves the password as the one thing that can
    // fail.
    options.banner = QStringLiteral("TOLK_AB12345678_lab2");
    options.password = QStringLiteral("not the default");
    PyFtpServer server(options);
    ASSERT_TRUE(server.isRunning());
    dialog->setPrinterType(QStringLiteral("TOLK"));
    add(QStringLiteral("127.0.0.1"), server.port());
    EXPECT_EQ(status(), kLoginFailed);
}

TEST_F(PrinterDialog, NoListenerGivesTheConnectText)
{
    PyFtpServer server;  // for a port that is then closed
    const int port = server.port();
    dialog->setPrinterType(QStringLiteral("TOLK"));
    add(QStringLiteral("127.0.0.9"), port);
    EXPECT_EQ(status(), kNoGreeting);
}

struct TypedAddressCase
{
    const char* name;
    QString typed;
    QString host;     // where the printer listens; empty: nobody is asked
    QString stored;   // the address the printer is added with
};

void PrintTo(const TypedAddressCase& c, std::ostream* os) { *os << c.name; }

class AddressInput : public PrinterDialog, public ::testing::WithParamInterface<TypedAddressCase>
{
};

// A valid address must reach the server and be reported in its normalised form. An invalid one
// must produce the address text and no printer, even though a matching server is running on the
// port.
TEST_P(AddressInput, IsCheckedAndNormalisedToDecimalBeforeConnecting)
{
    const TypedAddressCase c = GetParam();
    PyFtpServer::Options options;
    options.banner = QStringLiteral("TOLK_AB12345678_lab2");
    // Rows with an invalid address name no host, yet the server still needs one to start and
    // supply a port.
    options.host = c.host.isEmpty() ? QStringLiteral("127.0.0.1") : c.host;
    PyFtpServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.startError().toStdString();
    dialog->setPrinterType(QStringLiteral("TOLK"));
    QSignalSpy added(dialog.get(), &OrvoPrinterNet::addPrinterWithPrinterInfo);
    add(c.typed, server.port());
    if (c.stored.isEmpty()) {
        EXPECT_EQ(status(), QStringLiteral("The IP address is invalid."));
        EXPECT_EQ(added.count(), 0);
        return;
    }
    EXPECT_EQ(status(), kAdded);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(1).toString(), c.stored);
}

const TypedAddressCase kTypedAddresses[] = {
    {"OctetOver255", QStringLiteral("300.0.0.1"), QString(), QString()},
    {"NotAnAddress", QStringLiteral("printer.local"), QString(), QString()},
    {"LeadingZeros", QStringLiteral(" 127.000.000.001 "), QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1")},
    // Read as octal, "010" would be 8: nothing listens there.
    {"LeadingZeroIsNotOctal", QStringLiteral("127.0.0.010"), QStringLiteral("127.0.0.10"), QStringLiteral("127.0.0.10")},
};

INSTANTIATE_TEST_SUITE_P(Addresses, AddressInput, ::testing::ValuesIn(kTypedAddresses),
                         [](const ::testing::TestParamInfo<TypedAddressCase>& info) { return std::string(info.param.name); });

TEST_F(PrinterDialog, AKnownSerialIsUpdatedWithoutANewRow)
{
    // Same serial as the greeting below but a different alias and address, so a match can only be
    // made on the serial.
    ASSERT_TRUE(addUserPrinter(QStringLiteral("TOLK"), QStringLiteral("AB12345678"), QStringLiteral("old"), QStringLiteral("10.0.0.1")));
    PyFtpServer::Options options;
    options.banner = QStringLiteral("TOLK_AB12345678_lab2");
    PyFtpServer server(options);
    dialog->setPrinterType(QStringLiteral("TOLK"));
    // Stored printers come first and the Virtual Printer row last; the removal tests rely on this
    // order for their row numbers.
    EXPECT_EQ(rowTexts(), (QStringList{QStringLiteral("old"), QStringLiteral("Virtual Printer")}));
    add(QStringLiteral("127.0.0.1"), server.port());
    EXPECT_EQ(status(), QStringLiteral("The printer has exist. \n sn:AB12345678"));
    // The row has taken the alias from the greeting, "old" becoming "lab2", and the number of rows
    // is unchanged.
    EXPECT_EQ(rowTexts(), (QStringList{QStringLiteral("lab2"), QStringLiteral("Virtual Printer")}));
}

TEST_F(PrinterDialog, ATakenAliasGrowsUntilItIsUniqueInEitherOrder)
{
    // "lab" is taken and grows to "lab1", which is taken too and grows to "lab11". With "lab1"
    // stored first, a single pass over the list would already be past it when "lab" turns into
    // "lab1", so the check has to start again after each change.
    for (const QStringList& order : {QStringList{QStringLiteral("lab"), QStringLiteral("lab1")},
                                     QStringList{QStringLiteral("lab1"), QStringLiteral("lab")}}) {
        // Also drops the printer added in the previous round, whose alias would otherwise be
        // taken.
        clearUserPrinters();
        ASSERT_TRUE(addUserPrinter(QStringLiteral("TOLK"), QStringLiteral("S1"), order[0], QStringLiteral("10.0.0.1")));
        ASSERT_TRUE(addUserPrinter(QStringLiteral("TOLK"), QStringLiteral("S2"), order[1], QStringLiteral("10.0.0.2")));
        PyFtpServer::Options options;
        options.banner = QStringLiteral("TOLK_S3_lab");
        PyFtpServer server(options);
        dialog->setPrinterType(QStringLiteral("TOLK"));
        QSignalSpy added(dialog.get(), &OrvoPrinterNet::addPrinterWithPrinterInfo);
        add(QStringLiteral("127.0.0.1"), server.port());
        ASSERT_EQ(added.count(), 1);
        EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("TOLK_S3_lab11"));
    }
}

// ---------------------------------------------------------------- removing

TEST_F(PrinterDialog, RemovesOnlyOnOkAndNeverTheVirtualPrinter)
{
    ASSERT_TRUE(addUserPrinter(QStringLiteral("TOLK"), QStringLiteral("S1"), QStringLiteral("a"), QStringLiteral("10.0.0.1")));
    ASSERT_TRUE(addUserPrinter(QStringLiteral("TOLK"), QStringLiteral("S2"), QStringLiteral("b"), QStringLiteral("10.0.0.2")));
    dialog->setPrinterType(QStringLiteral("TOLK"));
    QSignalSpy removed(dialog.get(), &OrvoPrinterNet::deletePrinterBySN);
    QListWidget* list = form().listWidget_machines;
    list->setCurrentRow(0);
    // Both answers other than OK must leave the signal count at zero and all three rows in place.
    for (int closedOrCancel : {0, 2}) {
        boxes.choice = closedOrCancel;
        dialog->on_btn_DeleteSelectedMachine_clicked();
    }
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(list->count(), 3);
    boxes.choice = 1;
    // A row that carries a two-part tag has a serial as well.
    list->item(0)->setData(Qt::UserRole, QStringLiteral("TOLK_S1"));
    dialog->on_btn_DeleteSelectedMachine_clicked();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), QStringLiteral("S1"));
    EXPECT_EQ(rowTexts(), (QStringList{QStringLiteral("b"), QStringLiteral("Virtual Printer")}));
    // Row 1 is now Virtual Printer. The box would still be answered with OK, so the refusal has to
    // come from the row itself.
    list->setCurrentRow(1);
    dialog->on_btn_DeleteSelectedMachine_clicked();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(list->count(), 2);
}

TEST_F(PrinterDialog, RemovingFromAnEmptyListTellsThePanel)
{
    // An unknown type leaves the list without even the Virtual Printer row, which is how the list
    // can be empty at all.
    dialog->setPrinterType(QStringLiteral("no such type"));
    ASSERT_EQ(form().listWidget_machines->count(), 0);
    QSignalSpy messages(dialog.get(), &OrvoPrinterNet::SendToMessage);
    dialog->on_btn_DeleteSelectedMachine_clicked();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toInt(), 1);
    EXPECT_EQ(messages.at(0).at(2).toString(), QStringLiteral("Printer list is empty"));
}

// ---------------------------------------------------------------- slice files

class SliceFiles : public PrinterDialog
{
protected:
    void SetUp() override
    {
        // The base part clears the stored printers, so it must run before one is added below.
        PrinterDialog::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // dead server.
        ASSERT_TRUE(server.isRunning()) << server.startError().toStdString();
        ASSERT_TRUE(addUserPrinter(QStringLiteral("TOLK"), QStringLiteral("S1"), QStringLiteral("lab"), QStringLiteral("127.0.0.1")));
        dialog->setPort(server.port());
        dialog->setPrinterType(QStringLiteral("TOLK"));
        form().listWidget_machines->setCurrentRow(0);
        // Selecting a row in code does not emit itemClicked, so the handler is called by hand as a
        // user's click would.
        dialog->on_listWidget_machines_itemClicked(form().listWidget_machines->item(0));
    }

    QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < form().fileList->topLevelItemCount(); ++i)
            names.append(form().fileList->topLevelItem(i)->text(0));
        return names;
    }

    void refresh()
    {
        QTest::mouseClick(form().btn_RefreshFtpFileList, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog->isBusy(); }, 20000));
    }

    // Outlives the dialog, which TearDown destroys before the fixture's members go.
    PyFtpServer server;
};

TEST_F(SliceFiles, TheListLacksThePrintedFolderAndDeletingNeedsOk)
{
    for (const char* name : {"a.oslr", "b.oslr"})
        writeBytes(server.root() + QLatin1Char('/') + QLatin1String(name), "x");
    QDir(server.root()).mkdir(QStringLiteral("Printed"));
    refresh();
    // A listed name may carry a slash and the order is up to the server, so slashes are removed
    // and the names sorted before comparing.
    QStringList names = listed();
    for (QString& n : names)
        n.remove(QLatin1Char('/'));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.oslr"), QStringLiteral("b.oslr")}));
    EXPECT_TRUE(form().btnDelFtpFile->isEnabled());

    boxes.choice = 0;  // closing the box keeps the file
    dialog->on_btnDelFtpFile_clicked();
    // No job may have been started; otherwise the file could still vanish after the check below.
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/a.oslr")));

    boxes.choice = 1;
    form().fileList->setCurrentItem(form().fileList->topLevelItem(0));
    // Either file can be in the first row, so its name is read from there, and before the deletion
    // takes the row away.
    const QString first = form().fileList->topLevelItem(0)->text(0);
    dialog->on_btnDelFtpFile_clicked();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog->isBusy(); }, 20000));
    EXPECT_FALSE(QFile::exists(server.root() + QLatin1Char('/') + QString(first).remove(QLatin1Char('/'))));
    // The deleted file is gone from the list without a call to refresh().
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(SliceFiles, AnEmptyPrinterSaysSo)
{
    refresh();
    EXPECT_EQ(status(), QStringLiteral("No slice file Found."));
    // With nothing listed there is nothing to delete, so the button has to be off.
    EXPECT_FALSE(form().btnDelFtpFile->isEnabled());
}

TEST(OrvoSliceListing, SkipsPrintedAndControlCharactersAndCapsTheNames)
{
    // Mixes both line endings, a blank line, the folder name with and without a slash, and a name
    // with a control character. A space inside a name is kept, and the last name counts although
    // no line end follows it.
    const QByteArray listing = "/Printed\r\na.oslr\r\nbad\x01name\nPrinted\n\nc d.oslr";
    EXPECT_EQ(OrvoSliceListing::parse(listing), (QStringList{QStringLiteral("a.oslr"), QStringLiteral("c d.oslr")}));
    QByteArray flood;
    for (int i = 0; i < 20000; ++i)
        flood += "f" + QByteArray::number(i) + ".oslr\n";
    const QStringList capped = OrvoSliceListing::parse(flood);
    ASSERT_EQ(capped.size(), OrvoSliceListing::kMaxNames);
    // Numbering starts at f0, so a last name of f9999 means the first 10000 names are kept and the
    // rest of the 20000 dropped.
    EXPECT_EQ(capped.last(), QStringLiteral("f9999.oslr"));
}

}  // namespace

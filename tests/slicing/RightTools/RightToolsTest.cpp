// The job panel with the real configuration store (in the test's settings
// folder), real probes and scripted FTP printers on 127.0.0.1.
#include "common/CaseNames.h"
#include "JobPanelTestHelpers.h"
#include "NetworkTestHelpers.h"
#include "PrinterTestHelpers.h"

#include "network/OrvoMachineComboBox.h"
#include "network/OrvoPrinterItem.h"
#include "network/OrvoPrinterNet.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "slicing/OrvoSliceWoker.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "common/TestProcess.h"
#include "core/OrvoMessageBox.h"
#include "network/OrvoDownloadTool.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

using namespace JobPanelTest;

namespace {

// Works the job panel through its slots and public calls, with the configuration store, settings
// and network checks behind it. The fixture writes a seed configuration, and tests then build a
// panel, choose a device type, add printers and compare the combo boxes, the printer rows and the
// stored settings. Whether the store was changed is judged by the bytes of the user's file. Slice
// results and failures are handed straight to the panel's slots, so no worker runs here. Much of
// the state is process-wide, so the fixture resets it before and after each test, and replaced
// providers are set back.
QByteArray userFileBytes()
{
    QFile f(OrvoPrinterConfigManager::instance()->userConfigPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// One entry per row in list order, the virtual printer's included. An entry is null if the row's
// widget is of another class.
QList<OrvoPrinterItem*> rowsOf(RightTools& panel)
{
    QList<OrvoPrinterItem*> rows;
    QListWidget* list = panel.form()->listWidget_printer;
    for (int i = 0; i < list->count(); ++i)
        rows.append(qobject_cast<OrvoPrinterItem*>(list->itemWidget(list->item(i))));
    return rows;
}

// findText() matches the whole text by default, so "TOLK" does not find "TOLK S". The slot is
// called by hand because setCurrentIndex() does not emit activated().
void selectDevice(RightTools& panel, const QString& type)
{
    QComboBox* combo = panel.form()->comboBox_deviceType;
    const int index = combo->findText(type);
    combo->setCurrentIndex(index);
    panel.on_comboBox_deviceType_activated(index);
}

// A printer that greets, answers login and then waits for the client to go.
ScriptedFtpServer::Script greeter()
{
    return [](ScriptedFtpSession& s) {
        s.serveLogin();
        // The 200 replies satisfy a connection check. An empty command means that the client has
        // closed the connection, which ends the script.
        for (std::string cmd = s.command(); !cmd.empty(); cmd = s.command())
            s.reply(cmd.compare(0, 4, "QUIT") == 0 ? "221 bye" : "200 ok");
    };
}

class JobPanel : public ::testing::Test
{
protected:
    // The panel is left to the tests, so that one can change the stored type or the seed file
    // before a panel reads them.
    void SetUp() override
    {
        resetPrinterState();
        writeSeedConfiguration();
    }
    // Destroying the panel stores its selection, so the reset has to come afterwards or that
    // selection would reach the next test.
    void TearDown() override
    {
        panel.reset();
        resetPrinterState();
    }
    std::unique_ptr<RightTools> panel;
};

TEST_F(JobPanel, InitListsDeviceTypesSortedAndSelectsTheFirstWithoutAStoredType)
{
    // "TOLK S" sorts after "TOLK" and so cannot be the first entry. The check further down would
    // notice a panel that left this type in place.
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK S"));
    panel = makePanel();
    const QStringList types = comboTexts(panel->form()->comboBox_deviceType);
    QStringList sorted = types;
    // QString's operator< compares code units, so the expected order is case-sensitive.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(types, sorted);
    EXPECT_TRUE(types.contains(QStringLiteral("TOLK")));
    EXPECT_EQ(panel->form()->comboBox_deviceType->currentIndex(), 0);
    EXPECT_EQ(currentPrinterType()->printerType(), types.first()) << "the program works for the type shown";
    EXPECT_FALSE(panel->form()->pushButton_slice->isEnabled());
    EXPECT_FALSE(panel->form()->pushButton_send_slice->isEnabled());
    EXPECT_TRUE(panel->form()->comboBox_printers->isHidden());
    // The hidden combo box still holds the current printer, so its text is meaningful although
    // nobody sees it.
    EXPECT_EQ(panel->form()->comboBox_printers->currentText(), QStringLiteral("Virtual Printer"));
}

TEST_F(JobPanel, PrinterAddedByIdentificationIsListedOnlyUnderItsModelAndTheVirtualRowStaysLast)
{
    panel = makePanel();
    selectDevice(*panel, QStringLiteral("TOLK"));
    const QByteArray before = userFileBytes();
    // The identification writes the type "TOLK S" as TOLKS, without the space. With "TOLK"
    // selected this is therefore another model.
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLKS_123_My_Printer"), QStringLiteral("127.0.0.5"));
    EXPECT_EQ(userFileBytes(), before) << "a printer of another model changes nothing";
    EXPECT_FALSE(comboTexts(panel->form()->comboBox_printers).contains(QStringLiteral("MyPrinter")));

    selectDevice(*panel, QStringLiteral("TOLK S"));
    // The first two underscores separate model, serial and name, and further ones are dropped:
    // TOLKS_123_My_Printer gives TOLKS, 123 and MyPrinter.
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLKS_123_My_Printer"), QStringLiteral("127.0.0.5"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLKS_124_Alpha"), QStringLiteral("127.0.0.6"));
    EXPECT_EQ(comboTexts(panel->form()->comboBox_printers),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("MyPrinter"), QStringLiteral("Virtual Printer")}));
    const QList<OrvoPrinterItem*> rows = rowsOf(*panel);
    ASSERT_EQ(rows.size(), 3);
    // The row list keeps the virtual printer at its end, while the combo box sorts it in among the
    // other names.
    EXPECT_EQ(rows.last()->printerName(), QStringLiteral("Virtual Printer"));
    for (OrvoPrinterItem* row : rows)
        EXPECT_FALSE(row->linkState()) << "rows show unreachable until their printer answers";
}

// A configuration file the store cannot write (for root too: no file may
// grow): adding and removing a printer say so instead of doing nothing.
TEST_F(JobPanel, AddingOrRemovingAPrinterTheStoreCannotKeepSaysSo)
{
    panel = makePanel();
    selectDevice(*panel, QStringLiteral("TOLK S"));
    // Added while the file can still be written, so that there is a stored printer whose removal
    // can fail.
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLKS_301_Bench"), QStringLiteral("127.0.0.7"));
    ASSERT_TRUE(comboTexts(panel->form()->comboBox_printers).contains(QStringLiteral("Bench")));
    const QByteArray before = userFileBytes();
    MessageRecorder messages;
    {
        // Limited to this block: the two calls that write the store fall under it, while reading
        // back and reporting happen after it is lifted.
        PrinterTest::FileSizeLimit noGrowth(256);
        panel->deletePrinterBySN(QStringLiteral("301"));
        panel->addPrinterWithPrinterInfo(QStringLiteral("TOLKS_302_Shelf"), QStringLiteral("127.0.0.8"));
    }
    EXPECT_TRUE(messages.anyContains(QStringLiteral("The printer 301 could not be removed")))
        << qPrintable(messages.texts().join(u'|'));
    EXPECT_TRUE(messages.anyContains(QStringLiteral("The printer Shelf could not be added")))
        << qPrintable(messages.texts().join(u'|'));
    // The panel must go on showing what the file holds: Bench is still stored, so it is still
    // listed.
    EXPECT_EQ(userFileBytes(), before);
    EXPECT_TRUE(comboTexts(panel->form()->comboBox_printers).contains(QStringLiteral("Bench")));
}

// One refused printer. The texts are plain UTF-8 so that the table can hold a control character.
struct RefusedPrinterCase
{
    const char* name;
    const char* identification;
    const char* ip;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the struct's raw bytes.
void PrintTo(const RefusedPrinterCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// JobPanel is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RefusedPrinter : public JobPanel, public ::testing::WithParamInterface<RefusedPrinterCase>
{
};

TEST_P(RefusedPrinter, LeavesTheConfigurationByteIdentical)
{
    panel = makePanel();
    selectDevice(*panel, QStringLiteral("TOLK"));
    const QByteArray before = userFileBytes();
    const RefusedPrinterCase& c = GetParam();
    panel->addPrinterWithPrinterInfo(QString::fromUtf8(c.identification), QString::fromUtf8(c.ip));
    // The same data comes in a second time as a search result, since both ways into the store have
    // to refuse it.
    panel->finishedSearch({{QStringLiteral("svc"), QStringLiteral("host"), QString::fromUtf8(c.ip),
                            QString::fromUtf8(c.identification)}});
    EXPECT_EQ(userFileBytes(), before);
    // The one entry left is the virtual printer.
    EXPECT_EQ(panel->form()->comboBox_printers->count(), 1);
}

const RefusedPrinterCase kRefusedPrinters[] = {
    {"leading underscore", "_x", "127.0.0.7"},
    {"model outside the catalogue", "FOO_1_a", "127.0.0.7"},
    {"address out of range", "TOLK_1_a", "127.0.0.256"},
    {"control character", "TOLK_1_a\x01", "127.0.0.7"},
    {"no address", "TOLK_1_a", ""},
};
INSTANTIATE_TEST_SUITE_P(Table, RefusedPrinter, ::testing::ValuesIn(kRefusedPrinters), CaseNames::byName);

TEST_F(JobPanel, SearchResultsAreAddedOnceWithTheSerialAlias)
{
    panel = makePanel();
    selectDevice(*panel, QStringLiteral("TOLK"));
    // Two results share a serial, one has a model outside the catalogue and one is ordinary, so
    // two printers remain. A result without a name takes the first eight characters of its serial:
    // ABCDEFGHIJK becomes ABCDEFGH.
    panel->finishedSearch({
        {QStringLiteral("a"), QStringLiteral("h"), QStringLiteral("127.0.0.8"), QStringLiteral("TOLK_ABCDEFGHIJK")},
        {QStringLiteral("b"), QStringLiteral("h"), QStringLiteral("127.0.0.9"), QStringLiteral("TOLK_ABCDEFGHIJK")},
        {QStringLiteral("c"), QStringLiteral("h"), QStringLiteral("127.0.0.10"), QStringLiteral("FOO_1_a")},
        {QStringLiteral("d"), QStringLiteral("h"), QStringLiteral("127.0.0.11"), QStringLiteral("TOLK_77_bench")},
    });
    EXPECT_EQ(comboTexts(panel->form()->comboBox_printers),
              (QStringList{QStringLiteral("ABCDEFGH"), QStringLiteral("Virtual Printer"), QStringLiteral("bench")}))
        << "names sort case-sensitively";
    // Reads the file again, so the checks below cover what was stored and not just what is in
    // memory.
    OrvoPrinterConfigManager::instance()->reload();
    const QList<OrvoPrinterProperty> stored = OrvoPrinterConfigManager::instance()->getPrinters(QStringLiteral("TOLK"));
    int abc = 0;
    for (const OrvoPrinterProperty& p : stored)
        if (p.sn == QStringLiteral("ABCDEFGHIJK")) {
            ++abc;
            // The first result for a serial wins: .8 is kept and .9 is ignored.
            EXPECT_EQ(p.ip, QStringLiteral("127.0.0.8"));
        }
    EXPECT_EQ(abc, 1);
    EXPECT_FALSE(panel->printerNet()->isHidden()) << "the printer window is refreshed and shown";
    // The search opened this window, so it is hidden again before the test ends.
    panel->printerNet()->hide();
}

TEST_F(JobPanel, ProbesMarkTheReachablePrinterAndSendFollowsEachAnswer)
{
    ScriptedFtpServer printer(greeter());
    panel = makePanel(printer.port());
    selectDevice(*panel, QStringLiteral("TOLK"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_SN1_lab"), QStringLiteral("127.0.0.1"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_SN2_zoo"), QStringLiteral("127.0.0.2"));
    panel->changePrinterSelect(QStringLiteral("lab"));
    EXPECT_EQ(panel->currentPrinterIp(), QStringLiteral("127.0.0.1"));
    // This is a request and not the final state: the button is enabled once the selected printer
    // has answered, hence the wait.
    panel->setSendSliceBtnEnabled(true);
    ASSERT_TRUE(waitUntil([&] { return panel->form()->pushButton_send_slice->isEnabled(); }))
        << "the answer of the printer enables Send";
    const QList<OrvoPrinterItem*> rows = rowsOf(*panel);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->linkState());
    // A row also shows unreachable before its check has run. Three link states show that the
    // answers are in, so the state of row 1, "zoo", is then a result.
    EXPECT_TRUE(waitUntil([&] { return panel->linkStates().size() == 3 && !rows[1]->linkState(); }));

    panel->changePrinterSelect(QStringLiteral("Virtual Printer"));
    // The same request as for "lab" has no effect here, however long one waits, so the state is
    // checked at once.
    panel->setSendSliceBtnEnabled(true);
    EXPECT_FALSE(panel->form()->pushButton_send_slice->isEnabled()) << "the virtual printer never sends";
}

TEST_F(JobPanel, RowsWithTheSameNameSendToTheAddressOfTheRowPicked)
{
    panel = makePanel();
    selectDevice(*panel, QStringLiteral("TOLK"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_SNA_desk"), QStringLiteral("127.0.0.21"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_SNB_desk"), QStringLiteral("127.0.0.22"));
    const QList<OrvoPrinterItem*> rows = rowsOf(*panel);
    ASSERT_EQ(rows.size(), 3);
    // The order of two rows with equal names is left open, so each row is compared with its own
    // address.
    for (OrvoPrinterItem* row : rows) {
        // Skips the virtual printer, which also has a row.
        if (row->printerName() != QStringLiteral("desk"))
            continue;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // A press on the row widget is how the user picks a printer.
        QApplication::sendEvent(row, &press);
        EXPECT_EQ(panel->currentPrinterIp(), row->printerIp());
        // The text "desk" fits both entries. The entry's data holds the full identification, and
        // the serial in it tells them apart.
        EXPECT_EQ(panel->form()->comboBox_printers->currentData().toString(),
                  QStringLiteral("TOLK_") + row->printerSn() + QStringLiteral("_desk"));
    }
}

TEST_F(JobPanel, SelectionChainFillsManufacturerAndProfileAndTheStoredProfileWins)
{
    panel = makePanel();
    selectDevice(*panel, QStringLiteral("TOLK"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_SN1_lab"), QStringLiteral("127.0.0.1"));
    // Stored before the printer is selected, because the selection reads it. "Test 0.05" comes
    // first in the list, so "Test 0.1" can only be current through this setting.
    QSettings().setValue(QStringLiteral("PrinterSetting/ProfileName"), QStringLiteral("Test 0.1"));
    // Both spies are set before the selection, since the signals are sent while it runs.
    QSignalSpy profiles(panel.get(), &RightTools::updateProfile);
    QSignalSpy printers(panel.get(), &RightTools::updatePrinterProperty);
    panel->changePrinterSelect(QStringLiteral("lab"));
    EXPECT_EQ(panel->form()->comboBox_company->currentText(), QStringLiteral("Orvo"));
    EXPECT_EQ(comboTexts(panel->form()->comboBox_profile),
              (QStringList{QStringLiteral("Test 0.05"), QStringLiteral("Test 0.1")}));
    EXPECT_EQ(panel->form()->comboBox_profile->currentText(), QStringLiteral("Test 0.1"));
    EXPECT_DOUBLE_EQ(panel->currentProfile().thickness, 0.1);
    ASSERT_FALSE(profiles.isEmpty());
    ASSERT_FALSE(printers.isEmpty());
    // The chain may report intermediate steps, so the last signal is the one that has to be right.
    const auto last = printers.last().at(0).value<OrvoPrinterProperty>();
    EXPECT_EQ(last.sn, QStringLiteral("SN1"));
    EXPECT_EQ(last.alias, QStringLiteral("lab"));
    // Half of this width is the screen centre in x, 1920. 1 mm at 50 um per pixel adds 20, which
    // gives the 1940 expected below.
    EXPECT_EQ(last.width, 3840);
    EXPECT_EQ(panel->currentPrinterProperty().sn, QStringLiteral("SN1"));
    // (1, 0) mm lands 20 px right of the centre on a 50 um screen.
    EXPECT_EQ(panel->pixelTransform().map(QPointF(1, 0)), QPointF(1940, 1200));

    panel->saveCurrentSelection();
    QSettings settings;
    // The serial is stored rather than the name, as two printers may share a name.
    EXPECT_EQ(settings.value(QStringLiteral("PrinterSetting/PrinterSN")).toString(), QStringLiteral("SN1"));
    EXPECT_EQ(settings.value(QStringLiteral("PrinterSetting/PrinterType")).toString(), QStringLiteral("TOLK"));
}

TEST_F(JobPanel, RestartRestoresTheStoredPrinter)
{
    panel = makePanel();
    selectDevice(*panel, QStringLiteral("TOLK S"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLKS_77_alpha"), QStringLiteral("127.0.0.3"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLKS_78_beta"), QStringLiteral("127.0.0.4"));
    // "beta" sorts after "alpha", so a restart that simply took the first printer would be
    // noticed.
    panel->changePrinterSelect(QStringLiteral("beta"));
    panel.reset();  // stores the selection
    // The new panel has nothing but the stored settings to go by: they must bring back the device
    // type first, as the printer is listed only under its type.
    panel = makePanel();
    EXPECT_EQ(panel->form()->comboBox_deviceType->currentText(), QStringLiteral("TOLK S"));
    EXPECT_EQ(panel->form()->comboBox_printers->currentText(), QStringLiteral("beta"));
    EXPECT_EQ(panel->currentPrinterIp(), QStringLiteral("127.0.0.4"));
}

TEST_F(JobPanel, EmptyLayerWarnsOnlyWellBelowTheTop)
{
    panel = makePanel();
    // With the top at 10.0, an empty layer at 9.95 is accepted and one at 9.8 warns. In the third
    // case no empty layer was found, so its large gap must not count.
    struct
    {
        bool found;
        double gap;
        bool warns;
    } cases[] = {{true, 0.05, false}, {true, 0.2, true}, {false, 5.0, false}};
    for (const auto& c : cases) {
        // A new recorder for each case, so that a warning cannot be counted for the next one.
        MessageRecorder messages;
        SliceInfo info;
        info.emptyLayerFound = c.found;
        info.maxZ = 10.0f;
        info.emptyLayerZ = 10.0 - c.gap;
        info.layerCount = 3;
        panel->onSliceWorkFinished(info);
        EXPECT_EQ(messages.anyContains(QStringLiteral("There is no slice at ")), c.warns) << c.gap;
    }
    // No print time was set in the results above, so the estimate reads as zero.
    EXPECT_TRUE(panel->form()->label_rlt->text().startsWith(QStringLiteral("Estimated Time:00:00:00\n")));
    EXPECT_TRUE(panel->hasSliceResult());
}

TEST_F(JobPanel, FailedSlicingWarnsForDiskAndSettingsAndDropsAPendingSend)
{
    panel = makePanel();
    // A null text stands for a failure that ends without a message.
    struct
    {
        int code;
        const char* text;
    } cases[] = {{OrvoSliceWoker::NotEnoughDiskSpace, "Not enough space on system partition."},
                 {OrvoSliceWoker::InvalidSettings, "layer thickness"},
                 {OrvoSliceWoker::NoModel, nullptr},
                 {OrvoSliceWoker::Canceled, nullptr}};
    for (const auto& c : cases) {
        MessageRecorder messages;
        QSignalSpy after(panel.get(), &RightTools::updateUI_afterExportSlice);
        QSignalSpy sliced(panel.get(), &RightTools::updateUI_afterSlicing);
        panel->onSliceWorkFailed(c.code);
        // Both end signals are sent for each code, because the failed run may have been started
        // for a send as well as by Slice.
        EXPECT_EQ(after.size(), 1);
        ASSERT_EQ(sliced.size(), 1);
        EXPECT_FALSE(sliced[0][0].toBool());
        if (c.text)
            EXPECT_TRUE(messages.anyContains(QString::fromUtf8(c.text))) << c.code;
        else
            EXPECT_TRUE(messages.texts().isEmpty()) << c.code;
        EXPECT_FALSE(panel->isSendPending());
        // The model list must be usable again after a failure, or the user could not change the
        // scene and retry.
        EXPECT_TRUE(panel->form()->listWidget->isEnabled());
    }
}

// A profile without offset_x reads it as 0: the worker refuses it with 4, and
// the warning names the profile and the value.
TEST_F(JobPanel, ARefusedProfileIsNamedWithTheValueAtFault)
{
    // The seed file is changed before the panel is made, so that the panel reads the altered
    // profile.
    QFile seed(OrvoPrinterConfigManager::instance()->newConfigPath());
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    QByteArray bytes = seed.readAll();
    seed.close();
    // The first "Test 0.1" is the one of "TOLK".
    const qsizetype profile = bytes.indexOf("<Profile name=\"Test 0.1\"");
    // The search starts at the profile found above, so the attribute belongs to it and not to an
    // earlier profile.
    const qsizetype offset = bytes.indexOf("offset_x=\"1\"", profile);
    // indexOf() gives -1 for no match. The two checks stop the test before a wrong place in the
    // file is edited.
    ASSERT_GT(profile, 0);
    ASSERT_GT(offset, profile);
    // 12 is the length of offset_x="1", quotes included, so the attribute disappears and the rest
    // of the element stays as it was.
    bytes.replace(offset, 12, "");
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    seed.write(bytes);
    seed.close();

    panel = makePanel();
    selectDevice(*panel, QStringLiteral("TOLK"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_SN1_lab"), QStringLiteral("127.0.0.1"));
    panel->changePrinterSelect(QStringLiteral("lab"));
    panel->form()->comboBox_profile->setCurrentText(QStringLiteral("Test 0.1"));
    ASSERT_EQ(panel->currentProfile().name, QStringLiteral("Test 0.1"));
    // Confirms that the missing attribute was read as 0, which is the value the warning has to
    // name.
    ASSERT_EQ(panel->currentProfile().offsetX, 0.0f);
    MessageRecorder messages;
    // Only the code is passed in; the panel takes the profile's name and the faulty value from its
    // own current profile.
    panel->onSliceWorkFailed(OrvoSliceWoker::InvalidSettings);
    EXPECT_TRUE(messages.anyContains(QStringLiteral("\"Test 0.1\""))) << qPrintable(messages.texts().join('\n'));
    EXPECT_TRUE(messages.anyContains(QStringLiteral("offset_x is 0"))) << qPrintable(messages.texts().join('\n'));
}

// The dialog opens in the folder of the last save while it exists, else in
// the documents folder; the name is proposed as before.
TEST_F(JobPanel, TheSaveDialogOpensWhereTheUserSavedLast)
{
    panel = makePanel();
    selectDevice(*panel, QStringLiteral("TOLK"));
    // Save refuses to work without a slice result, so a single triangular layer is handed in
    // first. Its name becomes the start of the proposed file name.
    SliceInfo info;
    info.fileName = QStringLiteral("bracket");
    info.layerCount = 1;
    info.layers = {LayerContours{QPolygonF({{0, 0}, {1, 0}, {1, 1}})}};
    panel->onSliceWorkFinished(info);
    QStringList proposed;
    // Stands in for the file dialog. It notes the proposed path and returns an empty one, so
    // nothing is exported and the remembered folder stays as the case has set it.
    RightTools::setSaveFileProvider([&](QWidget*, const QString&, const QString& name, const QString&) {
        proposed << name;
        return QString();  // cancelled
    });
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QTemporaryDir last;
    const struct
    {
        const char* name;
        QString remembered;  // empty: none stored
        QString folder;
    } cases[] = {{"nothing remembered", QString(), documents},
                 {"the folder of the last save", last.path() + QLatin1Char('/'), last.path()},
                 {"a folder that is gone", last.path() + QStringLiteral("/gone/"), documents}};
    for (const auto& c : cases) {
        QSettings settings;
        // Removing the group also removes the key below it, so the first case starts with nothing
        // stored.
        settings.remove(QStringLiteral("FILESAVEPATH"));
        if (!c.remembered.isEmpty())
            settings.setValue(QStringLiteral("FILESAVEPATH/filePath"), c.remembered);
        settings.sync();
        proposed.clear();
        panel->on_pushButton_saveSlice_clicked();
        ASSERT_EQ(proposed.size(), 1) << c.name;
        // The folder is stored with a slash at its end, and the proposal must not double it:
        // "<folder>/" gives "<folder>/bracket-TOLK.oslr".
        EXPECT_EQ(proposed.first(), c.folder + QStringLiteral("/bracket-TOLK.oslr")) << c.name;
    }
    // The provider captures this test's list by reference, so it is taken out before the list goes
    // away.
    RightTools::setSaveFileProvider({});
}

TEST_F(JobPanel, SlcThicknessOffByMoreThanATenthOfAMicronAsks)
{
    panel = makePanel();
    selectDevice(*panel, QStringLiteral("TOLK"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_SN1_lab"), QStringLiteral("127.0.0.1"));
    panel->changePrinterSelect(QStringLiteral("lab"));
    panel->form()->comboBox_profile->setCurrentText(QStringLiteral("Test 0.05"));
    // In this mode Save converts the loaded file through saveSLCAsOcode.
    panel->setCurrentLoadedFileMode(ReviewSlcFile);
    // The profile is 0.05 mm. An offset of 0.00005 mm is 0.05 um, below the tenth of a micron, and
    // 0.001 mm is 1 um, above it. The first case holds the refusing answer 2, so a conversion
    // there shows that nothing was asked.
    struct
    {
        double offset;
        int answer;
        bool asks;
        bool converts;
    } cases[] = {{0.00005, 2, false, true}, {0.001, 1, true, true}, {0.001, 2, true, false}};
    for (const auto& c : cases) {
        // Rounding to float moves a value near 0.05 by a few billionths at most, far less than the
        // limit tested here.
        panel->setSLCInfo(float(0.05 + c.offset), 100);
        MessageRecorder messages;
        // The recorder answers the question in place of the user: 1 goes on with the conversion, 2
        // gives it up.
        messages.choice = c.answer;
        QSignalSpy convert(panel.get(), &RightTools::saveSLCAsOcode);
        panel->on_pushButton_saveSlice_clicked();
        EXPECT_EQ(messages.anyContains(QStringLiteral("Confirm: ")), c.asks) << c.offset;
        EXPECT_EQ(convert.size(), c.converts ? 1 : 0) << c.offset;
    }
}

TEST_F(JobPanel, SaveAndSendWithoutResultOrPrinterSayWhyAndStartNothing)
{
    panel = makePanel();
    MessageRecorder messages;
    QSignalSpy export_(panel.get(), &RightTools::startExportSlice);
    QSignalSpy after(panel.get(), &RightTools::updateUI_afterExportSlice);
    panel->on_pushButton_saveSlice_clicked();
    EXPECT_TRUE(messages.anyContains(QStringLiteral("No Slice: Slice not found or Printer not found")));
    panel->on_pushButton_send_slice_clicked();  // no file, Save disabled
    EXPECT_TRUE(messages.anyContains(QStringLiteral("Slice file is empty.Please slice model first.")));
    // Covers both clicks: neither may start an export.
    EXPECT_TRUE(export_.isEmpty());
    // The end of an export is reported although none began, which lets the receiver free its
    // controls. The exact count is left open.
    EXPECT_GE(after.size(), 1);
}

TEST_F(JobPanel, BackDropsThePathAndAPendingSend)
{
    panel = makePanel();
    SliceInfo loaded;
    loaded.fileName = QStringLiteral("/tmp/x.oslr");
    panel->setOcodeTaskInfo(loaded);
    panel->selectDeviceType(QStringLiteral("TOLK"));
    // A loaded slice file leaves nothing to slice, and choosing a device type must not enable the
    // button.
    EXPECT_FALSE(panel->form()->pushButton_slice->isEnabled());
    EXPECT_EQ(panel->sliceFilePath(), QStringLiteral("/tmp/x.oslr"));
    QSignalSpy back(panel.get(), &RightTools::updateUI_back);
    panel->on_pushButton_return_clicked();
    EXPECT_EQ(back.size(), 1);
    EXPECT_TRUE(panel->sliceFilePath().isEmpty());
    // Back also leaves the mode of the loaded file, so that Slice and Save apply to the scene
    // again.
    EXPECT_EQ(panel->getCurrentLoadedFileMode(), ReviewScene);
}

TEST_F(JobPanel, ListEventsSetTheListCursorAndNoOverrideCursor)
{
    panel = makePanel();
    // Override cursors form a stack, and each restore takes off one. Emptying it first means that
    // one found at the end was set by this test.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    for (int i = 0; i < 1000; ++i) {
        QEvent enter(QEvent::Enter);
        // Odd rounds enter the model list and even ones the printer list, 500 each. No leave event
        // follows, so a cursor pushed on entering would still be on the stack.
        QApplication::sendEvent(i % 2 ? panel->form()->listWidget : panel->form()->listWidget_printer, &enter);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(panel->form()->listWidget_printer->cursor().shape(), Qt::ArrowCursor);
}

// The longest result, every line of the table, reads whole: inside the
// buttons' margins, as tall as its lines, within what the panel scrolls to.
TEST_F(JobPanel, TheResultTextShowsEveryLineWhole)
{
    panel = makePanel();
    panel->resize(358, 700);
    // The layout gives no final sizes before the panel is shown, so the geometry below depends on
    // this.
    panel->show();
    selectDevice(*panel, QStringLiteral("TOLK"));
    SliceInfo info;
    info.printTime = 90061;
    info.volume = 12.5f;
    info.layerCount = 1234;
    panel->onSliceWorkFinished(info);
    panel->setSliceRltUI(true);
    // Lets the pending layout requests run before positions and heights are read.
    QCoreApplication::processEvents();

    const RightToolsUi* form = panel->form();
    const QLabel* label = form->label_rlt;
    EXPECT_GE(label->text().count(QLatin1Char('\n')), 20);
    const QWidget* viewport = form->scrollArea->viewport();
    // Measured in the coordinates of the scrolled contents, so the result does not depend on the
    // scroll position.
    const QRect inViewport(label->mapTo(form->scrollAreaWidgetContents, QPoint(0, 0)), label->size());
    EXPECT_GE(inViewport.left(), RightToolsUi::ResultTextLeft) << "the first letter of each line is not cut";
    // QRect::right() is left + width - 1, so the last visible column of a viewport 300 wide is
    // 299.
    EXPECT_LE(inViewport.right(), viewport->width() - 1) << "nor the last, under the scroll bar";
    // heightForWidth() gives the height needed at the label's actual width, lines added by
    // wrapping included.
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line is cut at the bottom";
    EXPECT_LE(inViewport.bottom(), form->scrollAreaWidgetContents->height()) << "the last line can be scrolled to";
    EXPECT_TRUE(label->wordWrap()) << "a long translation wraps instead of running under the scroll bar";
}

// The catalogue download that finds the disk full says so, with the
// system's reason; one that finds no server is only logged.
TEST_F(JobPanel, AFailedCatalogueDownloadOnThisComputerIsShown)
{
    // The download uses https, so the certificate of the test server has to be accepted first.
    trustTestCaInQt();
    HttpTestServer server;
    // The padding makes the file much longer than the limit of 4096 set below, so writing it has
    // to fail partway.
    QByteArray body = "<?xml version=\"1.0\"?>\n<Devices>" + QByteArray(20000, ' ') + "</Devices>\n";
    HttpTestServer::Reply reply;
    reply.body = body;
    server.setReply(QStringLiteral("/cfg/PrinterConfigNew2023.xml"), reply);
    QStringList shown;
    // Answers in place of the user, so a message box does not stop the test, and keeps the text
    // that was shown.
    OrvoMessageBox::setAnswerProvider([&](OrvoMessageBox& box) {
        shown << box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"))->text();
        return 1;
    });
    // Says whether writing is limited and how many message boxes are expected.
    struct Case
    {
        QString url;
        bool fullDisk;
        int boxes;
    };
    for (const Case& c : {Case{server.httpsUrl(QStringLiteral("/cfg/PrinterConfigNew2023.xml")), true, 1},
                          Case{QStringLiteral("https://127.0.0.1:1/cfg/PrinterConfigNew2023.xml"), false, 0}}) {
        shown.clear();
        // Set before the panel is made, because the panel starts the download without a further
        // call.
        RightTools::setConfigDownloadUrl(c.url);
        // Optional, so that the limit exists in just one of the cases and can be lifted before the
        // end of the loop body.
        std::optional<TestProcess::FileSizeLimit> limit;
        if (c.fullDisk)
            limit.emplace(4096);
        panel = std::make_unique<RightTools>();
        auto* tool = panel->findChild<OrvoDownloadTool*>();
        ASSERT_NE(tool, nullptr);
        QSignalSpy failed(tool, &OrvoDownloadTool::sigDownloadFailed);
        // Both cases end in this signal; only the message box tells them apart.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 20000)) << c.url.toStdString();
        limit.reset();
        ASSERT_EQ(shown.size(), c.boxes) << c.url.toStdString();
        if (c.boxes) {
            // Writing past a file size limit fails with EFBIG, so this is the system's text that
            // the message has to pass on.
            EXPECT_TRUE(shown.first().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
                << shown.first().toStdString();
        }
        panel.reset();
    }
    // Both settings are static and would otherwise apply to later tests.
    RightTools::setConfigDownloadUrl(QString());
    OrvoMessageBox::setAnswerProvider({});
}

// However short the panel, Slice, Save, Send and Back stay inside it, below
// the sections, which scroll.
TEST_F(JobPanel, ActionButtonsStayInViewAtAnyHeight)
{
    panel = makePanel();
    panel->show();
    RightToolsUi* form = panel->form();
    for (int h : {380, 560, 700, 1200}) {
        panel->resize(358, h);
        QCoreApplication::processEvents();
        const QRect inside = panel->rect();
        for (QPushButton* b : {form->pushButton_slice, form->pushButton_saveSlice, form->pushButton_send_slice,
                               form->pushButton_return}) {
            // The button's rectangle in the panel's own coordinates, to compare it with the
            // panel's area and with the scroll area.
            const QRect at(b->mapTo(panel.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(inside.contains(at)) << b->objectName().toStdString() << " at height " << h;
            EXPECT_GE(at.top(), form->scrollArea->geometry().bottom()) << h;
            EXPECT_GE(b->height(), 30);
        }
        // At 1200 the sections may fit as a whole, so scrolling is demanded only up to 700.
        if (h <= 700) {
            EXPECT_GT(form->scrollArea->verticalScrollBar()->maximum(), 0) << "the sections scroll at " << h;
        }
    }
}

TEST_F(JobPanel, PartialRetranslationChangesNoText)
{
    panel = makePanel();
    // A text that no translation would produce, so any retranslation of the button shows.
    panel->form()->pushButton_slice->setText(QStringLiteral("marker"));
    panel->retranslateUi(QStringLiteral("MENU"), QStringLiteral("de"));
    EXPECT_EQ(panel->form()->pushButton_slice->text(), QStringLiteral("marker"));
    // The same button does change with "ALL", which shows that the marker survived because of the
    // part that was named.
    panel->retranslateUi(QStringLiteral("ALL"), QStringLiteral("en"));
    EXPECT_EQ(panel->form()->pushButton_slice->text(), QStringLiteral("Slice"));
}

TEST_F(JobPanel, SectionButtonsFoldTheirSections)
{
    panel = makePanel();
    // isVisible() is false for a child of a window that is not shown, so without this the first
    // check would pass for the wrong reason.
    panel->show();
    panel->form()->pushButton_printers->click();
    EXPECT_FALSE(panel->form()->widget_printers->isVisible());
    panel->form()->pushButton_printers->click();
    EXPECT_TRUE(panel->form()->widget_printers->isVisible());
}

TEST_F(JobPanel, ClosingWhileProbesHangReturnsPromptly)
{
    // A printer that never greets: every probe waits for its greeting.
    ScriptedFtpServer silent([](ScriptedFtpSession& s) { s.command(); });
    // The server waits for a command and the client for a greeting, so neither side moves. The
    // server is declared before the panel is made and is still there when the panel goes.
    panel = makePanel(silent.port());
    selectDevice(*panel, QStringLiteral("TOLK"));
    // arg(i) replaces both markers, giving TOLK_H0_h0 to TOLK_H4_h4: five printers at one address,
    // each with a serial of its own and so each with a check to wait for.
    for (int i = 0; i < 5; ++i)
        panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_H%1_h%1").arg(i), QStringLiteral("127.0.0.1"));
    QElapsedTimer timer;
    timer.start();
    // The destructor has to break off the waiting checks; waiting for them one after another would
    // use up the two seconds.
    panel.reset();
    EXPECT_LT(timer.elapsed(), 2000);
}

}  // namespace

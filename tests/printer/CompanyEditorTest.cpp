// The manufacturer editor as a real window on the real store.
#include "printer/OrvoCompanyEditForm.h"

#include "EditorTestHelpers.h"
#include "PrinterTestHelpers.h"
#include "common/TestEnvironment.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace EditorTest;
using PrinterTest::readFile;
using PrinterTest::writeFile;

namespace {

// Printer T1 carries three Company entries, but the tests expect only Orvo and Acme from it: the
// one marked is_del="1" stays in the file without being listed. T2 has a single, different
// manufacturer, so a list filled for the wrong printer shows at once.
const QByteArray kCompanyUserBody = R"(
    <Device type="TOLK" width="3840" height="2400" z="180" pixel_size="50.000" rotation="false">
        <Printer ip="10.0.0.2" sn="T1" alias="Desk">
            <Company name="Orvo"><Profiles><Profile name="A"><Slice exposure="1"/></Profile></Profiles></Company>
            <Company name="Acme"><Profiles/></Company>
            <Company name="Gone" is_del="1"/>
        </Printer>
        <Printer ip="10.0.0.3" sn="T2" alias="Lab">
            <Company name="Solo"><Profiles/></Company>
        </Printer>
    </Device>)";

// Member order matters here. Members are destroyed in reverse, so the spy goes before the form it
// watches, and the form goes before the box and dialog answers and the store whose raw pointer it
// was given.
class CompanyEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = TestEnvironment::makeTempDir(QStringLiteral("company-editor"));
        store = makeStore(dir, kCompanyUserBody);
        form = std::make_unique<OrvoCompanyEditForm>(nullptr, store.get());
        // The spy is attached before open(), so an announcement made while the form is being
        // filled is recorded too.
        announced = std::make_unique<QSignalSpy>(form.get(), &OrvoCompanyEditForm::editCompanyFinished);
        open(QStringLiteral("T1"), QStringLiteral("Acme"));
    }

    // The device type, serial number and names go in before updateContents(), which fills the list
    // from them. A test may call this again on the same form to move it to another printer.
    void open(const QString& sn, const QString& company)
    {
        form->setDeviceType(QStringLiteral("TOLK"));
        form->setPrinterSn(sn);
        form->setCompanyName(company);
        form->setSelectName(company);
        form->updateContents();
        form->show();
    }

    QListWidget* list() const { return form->listWidget(); }
    // Matches the whole text and returns nullptr when nothing matches, so a caller that needs the
    // item has to check it first.
    QListWidgetItem* item(const QString& name) const
    {
        const auto found = list()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Reloads the store before asking, so the names come from what the store reads back and not
    // from the form's list. Comparing this with itemTexts() shows whether the list and the store
    // agree.
    QStringList stored(const QString& sn = QStringLiteral("T1"))
    {
        store->reload();
        QStringList names;
        for (const CompanyEntry& c : store->getPrinterPropertyBySn(QStringLiteral("TOLK"), sn).companies)
            names.append(c.name);
        return names;
    }
    // Gives the first argument of the newest signal. An empty result has two meanings: nothing was
    // announced yet, or the newest announcement carried an empty name.
    QString lastAnnounced() const { return announced->isEmpty() ? QString() : announced->last().at(0).toString(); }

    QString dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
    BoxRecorder boxes;
    DialogAnswers dialogs;
    std::unique_ptr<OrvoCompanyEditForm> form;
    std::unique_ptr<QSignalSpy> announced;
};

TEST_F(CompanyEditor, ListsTheListedManufacturersAndAnnouncesTheSelection)
{
    EXPECT_EQ(itemTexts(list()), (QStringList{"Orvo", "Acme"}));
    EXPECT_EQ(list()->currentItem()->text(), QStringLiteral("Acme"));
    EXPECT_EQ(lastAnnounced(), QStringLiteral("Acme"));
    // The signal is emitted by hand, which runs the connected slots but does not by itself move
    // the current item.
    Q_EMIT list()->itemClicked(item(QStringLiteral("Orvo")));
    EXPECT_EQ(lastAnnounced(), QStringLiteral("Orvo")) << "a click announces at once";
    EXPECT_EQ(stored(), (QStringList{"Orvo", "Acme"}));
}

TEST_F(CompanyEditor, RenameRefusesTakenEmptyAndDigitLeadingNames)
{
    // Both ways of opening the editor run through the same steps. Each round starts with an
    // emptied box record and must leave the item named Acme again for the next one.
    for (bool editKey : {false, true}) {
        SCOPED_TRACE(editKey ? "edit key" : "double click");
        boxes.shown.clear();
        QListWidgetItem* acme = item(QStringLiteral("Acme"));
        ASSERT_NE(acme, nullptr);
        // One name held by the other item, one empty, one of blanks only and one starting with a
        // digit. Each refusal shows one box, hence the four equal texts below.
        for (const char* refused : {"Orvo", "", "  ", "3M"})
            renameInPlace(list(), acme, QLatin1String(refused), editKey);
        EXPECT_EQ(boxes.shown, QStringList(4, QStringLiteral("Warning | The Manufacturer name is not valid.")));
        EXPECT_EQ(acme->text(), QStringLiteral("Acme"));
        EXPECT_EQ(stored(), (QStringList{"Orvo", "Acme"}));

        // The surrounding blanks are dropped before the name is kept, and a digit is accepted when
        // it is not the first character.
        renameInPlace(list(), acme, QStringLiteral("  M3  "), editKey);
        EXPECT_EQ(acme->text(), QStringLiteral("M3"));
        EXPECT_EQ(stored(), (QStringList{"Orvo", "M3"}));
        EXPECT_EQ(lastAnnounced(), QStringLiteral("M3"));
        // Puts the old name back for the next round. The box count staying at 4 shows that neither
        // accepted rename warned.
        renameInPlace(list(), acme, QStringLiteral("Acme"), editKey);
        EXPECT_EQ(boxes.shown.size(), 4);
    }
}

TEST_F(CompanyEditor, TwoNewManufacturersGetTwoNames)
{
    // The first click takes the plain name, so the second has to find a free one and gets the
    // suffix _1. The newest entry becomes the current item and is the one announced.
    form->newButton()->click();
    form->newButton()->click();
    EXPECT_EQ(itemTexts(list()), (QStringList{"Orvo", "Acme", "New Manufacturer", "New Manufacturer_1"}));
    EXPECT_EQ(stored(), (QStringList{"Orvo", "Acme", "New Manufacturer", "New Manufacturer_1"}));
    EXPECT_EQ(lastAnnounced(), QStringLiteral("New Manufacturer_1"));
    EXPECT_EQ(list()->currentItem()->text(), QStringLiteral("New Manufacturer_1"));
    // Delete acts on the manufacturer just made, not on the one clicked before.
    form->removeButton()->click();
    EXPECT_EQ(stored(), (QStringList{"Orvo", "Acme", "New Manufacturer"}));
}

TEST_F(CompanyEditor, DeleteSelectsAndAnnouncesTheOtherAndRefusesTheLast)
{
    // Deletion works on the current item, so it is enough to set that without a click.
    list()->setCurrentItem(item(QStringLiteral("Orvo")));
    form->removeButton()->click();
    EXPECT_EQ(stored(), QStringList{"Acme"});
    EXPECT_EQ(itemTexts(list()), QStringList{"Acme"});
    EXPECT_EQ(lastAnnounced(), QStringLiteral("Acme"));
    // Being current and being selected are separate states in a list widget, so the selection is
    // checked on its own.
    EXPECT_TRUE(list()->currentItem()->isSelected());
    form->removeButton()->click();
    // Stops the test when the count is wrong, because the next line reads the first entry.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], QStringLiteral("Warning | The Manufacturer cannot be deleted. At least one "
                                             "Manufacturer is required."));
    EXPECT_EQ(stored(), QStringList{"Acme"});
}

TEST_F(CompanyEditor, ImportAddsTheFilesManufacturerAndAFailureWarns)
{
    // The dialog answer is looked up when the form asks for a file, so the path can be set after
    // the form was built.
    dialogs.openPath = dir + QStringLiteral("/resins.ocfg");
    writeFile(dialogs.openPath, "<Printer><Company name=\"Resins\"><Profiles><Profile name=\"R\"><Slice exposure=\"3\"/>"
                                "</Profile></Profiles></Company></Printer>");
    form->importButton()->click();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(stored(), (QStringList{"Orvo", "Acme", "Resins"}));
    EXPECT_EQ(itemTexts(list()), (QStringList{"Orvo", "Acme", "Resins"}));
    // SetUp already led to Acme being announced and the spy is not cleared, so an empty text here
    // means that the import sent a newer announcement with an empty name.
    EXPECT_EQ(lastAnnounced(), QString());

    // The bytes are kept to show that a refused import leaves the user file exactly as it was.
    const QByteArray before = readFile(store->userConfigPath());
    // Well-formed XML with a profile but no Company element, which is the case the warning text
    // speaks of.
    writeFile(dialogs.openPath, "<Profiles><Profile name=\"R\"/></Profiles>");
    form->importButton()->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith(QStringLiteral("Warning | The imported profile does not contain any "
                                                         "manufacturer,please import it in Profile Settings.")));
    EXPECT_TRUE(boxes.shown[0].contains(dialogs.openPath));
    EXPECT_EQ(readFile(store->userConfigPath()), before);

    // An empty path makes the dialog answer with no files. The count of 1 is the box left from the
    // failed import above.
    dialogs.openPath.clear();
    form->importButton()->click();
    EXPECT_EQ(boxes.shown.size(), 1) << "a cancelled dialog does nothing";
}

TEST_F(CompanyEditor, OtherPrinterShowsItsOwnManufacturers)
{
    // The form was already filled for T1 in SetUp, so this also shows that its old entries are
    // replaced and not added to.
    open(QStringLiteral("T2"), QStringLiteral("Solo"));
    EXPECT_EQ(itemTexts(list()), QStringList{"Solo"});
    EXPECT_EQ(lastAnnounced(), QStringLiteral("Solo"));
}

}  // namespace

// The profile and manufacturer editors opened from the real job panel of the
// real main window on a display: every change reaches "PrinterConfig.xml" and
// the job panel's lists at once, and a hostile exchange file changes nothing.
#include "common/TestEnvironment.h"
#include "tests/printer/EditorTestHelpers.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoOpenDialog.h"
#include "core/OrvoSaveDialog.h"
#include "printer/OrvoCompanyEditForm.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoProfileEditForm.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Drives the two editors through their own buttons and then checks each step in three places: the
// editor, the job panel's combo boxes and the bytes of the user's config file. The fixture puts
// recorders in place of message boxes and file dialogs before it builds the window, so a click
// that asks for a path is answered from savePath or openPath, and a box that appears ends up in
// shown(). Tests reach an editor by clicking the panel's edit button and then looking through the
// application's top-level widgets, which gives null when no widget has the wanted type.
template <typename T>
T* topLevelEditor()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(w))
            return found;
    }
    return nullptr;
}

QStringList comboTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// A file that can't be opened reads as empty, so a check for expected text fails on it instead of
// crashing.
QByteArray configBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProfileEditors : public ::testing::Test
{
protected:
    // The printer type and both recorders are set before the window exists, so its start already
    // runs with them. The skip returns before anything is built and leaves every pointer null.
    void SetUp() override
    {
        if (!TestEnvironment::hasGlDisplay())
            GTEST_SKIP() << "needs a display";
        dir = TestEnvironment::makeTempDir(QStringLiteral("editors"));
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        boxes = std::make_unique<EditorTest::BoxRecorder>();
        dialogs = std::make_unique<EditorTest::DialogAnswers>();
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->resize(1200, 800);
        window->show();
        panel = window->mainWidget()->jobPanel();
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp too, and then there is no window to take
        // down.
        if (!window)
            return;
        OrvoSceneInfoManager::instance()->clearDirty();
        // The window goes first, while the recorders still stand, so a box or dialog opened during
        // its destruction still meets them.
        window.reset();
        dialogs.reset();
        boxes.reset();
    }
    const QStringList& shown() const { return boxes->shown; }

    QComboBox* profiles() const { return panel->form()->comboBox_profile; }
    QComboBox* companies() const { return panel->form()->comboBox_company; }
    QString userFile() const { return OrvoPrinterConfigManager::instance()->userConfigPath(); }
    static QPushButton* button(QWidget* form, const char* name)
    {
        return form->findChild<QPushButton*>(QLatin1String(name));
    }

    QString dir;
    std::unique_ptr<EditorTest::BoxRecorder> boxes;
    std::unique_ptr<EditorTest::DialogAnswers> dialogs;
    std::unique_ptr<OrvoMainWindow> window;
    // Borrowed from the window and not valid after window.reset().
    RightTools* panel = nullptr;
};

TEST_F(ProfileEditors, ProfileMadeSavedExportedDeletedAndImportedAgain)
{
    const QString current = profiles()->currentText();
    ASSERT_FALSE(current.isEmpty());
    panel->form()->pushButton_profile_edit->click();
    auto* editor = topLevelEditor<OrvoProfileEditForm>();
    ASSERT_NE(editor, nullptr);
    // The lookup also finds hidden widgets, so visibility needs a check of its own.
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->currentProfile().name, current);

    button(editor, "btn_new")->click();
    const QString made = editor->currentProfile().name;
    EXPECT_EQ(made, QStringLiteral("New Profile"));
    // The field's 2.5 is stored as the whole number 2500, a factor of 1000; both the file and the
    // re-imported profile are checked for it.
    editor->findChild<QDoubleSpinBox*>(QStringLiteral("topExposureTime"))->setValue(2.5);
    button(editor, "btn_save")->click();
    const QByteArray saved = configBytes(userFile());
    EXPECT_TRUE(saved.contains("<Profile name=\"New Profile\" visiable=\"1\">")) << saved.constData();
    // The search starts at the new profile's name, so an equal exposure in an earlier profile
    // doesn't count.
    EXPECT_NE(saved.indexOf("exposure=\"2500\"", saved.indexOf("name=\"New Profile\"")), -1);
    EXPECT_TRUE(comboTexts(profiles()).contains(made));
    // A copy taken before the removal, to compare with what the import brings back.
    const Profile stored = editor->currentProfile();

    dialogs->savePath = dir + QStringLiteral("/new.ocfg");
    button(editor, "btn_export")->click();
    ASSERT_TRUE(QFile::exists(dialogs->savePath));
    button(editor, "btn_remove")->click();
    EXPECT_FALSE(comboTexts(profiles()).contains(made));
    EXPECT_FALSE(configBytes(userFile()).contains("name=\"New Profile\""));

    dialogs->openPath = dialogs->savePath;
    button(editor, "btn_import")->click();
    EXPECT_TRUE(comboTexts(profiles()).contains(made));
    // Without this flag the loop would pass silently if no profile had the name.
    bool found = false;
    for (const Profile& p : editor->profiles()) {
        if (p.name == made) {
            found = true;
            EXPECT_TRUE(OrvoPrinterConfigManager::isSameProfile(p, stored));
            EXPECT_EQ(p.exposure, 2500);
        }
    }
    EXPECT_TRUE(found);
    // No box up to here also means that the single one counted after the hostile import comes from
    // that import.
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();

    const QByteArray before = configBytes(userFile());
    dialogs->openPath = dir + QStringLiteral("/hostile.ocfg");
    {
        // The inner scope closes the file, which flushes it to disk before the import reads it.
        QFile hostile(dialogs->openPath);
        ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
        hostile.write("<Profiles><Profile name=\"Evil\"><Slice exposure=\"NaN\"/></Profile></Profiles>");
    }
    button(editor, "btn_import")->click();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("Warning | "))) << shown()[0].toStdString();
    EXPECT_TRUE(shown()[0].contains(dialogs->openPath));
    // Comparing the whole file catches any write, not only one that adds the refused profile.
    EXPECT_EQ(configBytes(userFile()), before);
    EXPECT_FALSE(comboTexts(profiles()).contains(QStringLiteral("Evil")));
}

TEST_F(ProfileEditors, ManufacturerMadeRenamedAndDeleted)
{
    const QString current = companies()->currentText();
    ASSERT_FALSE(current.isEmpty());
    panel->form()->pushButton_company_edit->click();
    auto* editor = topLevelEditor<OrvoCompanyEditForm>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    QListWidget* list = editor->listWidget();
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), current);

    editor->newButton()->click();
    EXPECT_TRUE(comboTexts(companies()).contains(QStringLiteral("New Manufacturer")));
    EXPECT_EQ(companies()->currentText(), QStringLiteral("New Manufacturer"));

    QListWidgetItem* item = list->currentItem();
    // The new row must be the current one, because F2 edits the current item and the remove button
    // is later expected to delete this same manufacturer.
    ASSERT_EQ(item->text(), QStringLiteral("New Manufacturer"));
    QTest::keyClick(list, Qt::Key_F2);
    // An item view creates its inline editor as a child of the viewport, and only while editing is
    // under way.
    auto* field = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("Resins"));
    QTest::keyClick(field, Qt::Key_Return);
    // Qt's item delegate queues the commit when Return is pressed, so the new name reaches the
    // list only once events are processed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(comboTexts(companies()).contains(QStringLiteral("Resins")));
    EXPECT_FALSE(comboTexts(companies()).contains(QStringLiteral("New Manufacturer")));
    EXPECT_TRUE(configBytes(userFile()).contains("<Company name=\"Resins\""));

    editor->removeButton()->click();
    EXPECT_FALSE(comboTexts(companies()).contains(QStringLiteral("Resins")));
    EXPECT_FALSE(configBytes(userFile()).contains("name=\"Resins\""));
    // The manufacturer chosen at the start must survive the removal of the other one.
    EXPECT_TRUE(comboTexts(companies()).contains(current));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
}

}  // namespace

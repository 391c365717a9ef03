// Every language of the View menu, applied to the whole window: every text
// a user sees (menus, their entries, buttons, labels and tool tips of the
// shown widgets) changes from its English one, except the texts that are the
// same in every language (names, numbers, units, keys).
#include "../instances/InstancesTestHelpers.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>

#include <map>
#include <memory>

namespace {

using WalkTexts = std::map<QString, QString>;

// Texts that are the same in every language.
bool sameInEveryLanguage(const QString& text)
{
    // The whole text must fit. "12.5 mm" passes as digits, signs and a unit, while "Size 12" fails
    // on its letters. The second branch lets through texts that begin with the product name as a
    // whole word.
    static const QRegularExpression plain(
        QStringLiteral("^[-+0-9.,:%\\s/()xXYZmsG°]*(mm|in|%|s)?[\\s:]*$|^(ORVO|Orvo)\\b.*$"));
    // These are compared whole and with their case: "Position" is excused, but "Position X" would
    // have to change.
    static const QStringList names{QStringLiteral("English"), QStringLiteral("中文"), QStringLiteral("Español"),
                                   QStringLiteral("Русский"), QStringLiteral("Deutsch"), QStringLiteral("Türkçe"),
                                   QStringLiteral("TOLK"), QStringLiteral("OK"), QStringLiteral("Position"),
                                   QStringLiteral("Normal"), QStringLiteral("Dialog"), QStringLiteral("Form"),
                                   QStringLiteral("Virtual Printer"),
                                   QStringLiteral("Profil"), QStringLiteral("Information")};
    return plain.match(text).hasMatch() || names.contains(text);
}

// Builds the key from the outermost parent down to the object, with the class name standing in for
// a missing object name. No shown text goes into it, so a widget can be found again after its text
// has changed.
QString pathOf(const QObject* object)
{
    QString path;
    for (const QObject* o = object; o; o = o->parent())
        path.prepend(QLatin1Char('/') + (o->objectName().isEmpty() ? QLatin1String(o->metaObject()->className())
                                                                     : o->objectName()));
    return path;
}

WalkTexts visibleTexts(const OrvoMainWindow& window)
{
    WalkTexts texts;
    // Blank texts are left out, as they have nothing to translate.
    const auto add = [&texts](const QString& key, const QString& text) {
        if (!text.trimmed().isEmpty())
            texts[key] = text;
    };
    // Menus are read through their actions because a closed menu is not visible, and the widget
    // loop below would pass over it.
    for (QMenu* menu : window.topMenus()) {
        add(pathOf(menu) + QStringLiteral("#title"), menu->title());
        // The position in the menu tells apart actions with the same path, such as unnamed ones
        // under one parent.
        for (QAction* action : menu->actions())
            add(pathOf(action) + QLatin1Char('#') + QString::number(menu->actions().indexOf(action)), action->text());
    }
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // isVisible is also false for a widget inside a hidden parent, so pages not on display are
        // not compared.
        if (!widget->isVisible())
            continue;
        add(pathOf(widget) + QStringLiteral("#tip"), widget->toolTip());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(pathOf(widget) + QStringLiteral("#text"), button->text());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(pathOf(widget) + QStringLiteral("#text"), label->text());
    }
    return texts;
}

class WindowLanguageWalk : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // Set before the window is built, so that a message box raised during start-up already
        // finds an answer.
        OrvoMessageBox::setAnswerProvider([](OrvoMessageBox&) { return 3; });
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->setWindowState(Qt::WindowNoState);
        window->resize(1280, 900);
        // Must come before the texts are collected, since widgets of an unshown window do not
        // count as visible.
        window->show();
        OrvoModelInstanceManager::instance().addInstancesWithUndo(InstancesTest::makeRecords(2), false);
        window->mainWidget()->enableWorkspaceAfterJob();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // Back to English while the window still exists, so that the next language is again
        // compared with English texts.
        window->loadLanguage(QStringLiteral("ALL"), QStringLiteral("english"));
        OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
        manager.removeInstances(manager.instanceRecordList());
        window.reset();
        // Removed after the language change and the window's end, so that a value stored by either
        // does not stay for later tests.
        QSettings().remove(QStringLiteral("LANGUAGE"));
        OrvoMessageBox::setAnswerProvider({});
    }

    std::unique_ptr<OrvoMainWindow> window;
};

TEST_P(WindowLanguageWalk, ChangesEveryVisibleText)
{
    const WalkTexts english = visibleTexts(*window);
    // Guards against an empty pass: with hardly any texts collected, the loop below would find
    // nothing unchanged.
    ASSERT_GT(english.size(), 50u);
    window->loadLanguage(QStringLiteral("ALL"), QLatin1String(GetParam()));
    // Lets events posted by the language change reach the widgets before the second reading.
    QCoreApplication::processEvents();
    const WalkTexts translated = visibleTexts(*window);
    QStringList unchanged;
    for (const auto& [key, text] : english) {
        const auto found = translated.find(key);
        // Counts only a text found again under the same key and still equal. A widget that is gone
        // or hidden after the change is not reported.
        if (found != translated.end() && found->second == text && !sameInEveryLanguage(text))
            unchanged << key + QStringLiteral(": \"") + text + QLatin1Char('"');
    }
    EXPECT_TRUE(unchanged.isEmpty()) << unchanged.size() << " texts stay English:\n"
                                     << unchanged.join(QLatin1Char('\n')).toStdString();
}

// One test for each language, so a failure names the language whose texts stayed English.
INSTANTIATE_TEST_SUITE_P(Languages, WindowLanguageWalk,
                         ::testing::Values("chinese", "spanish", "russian", "german", "turkish"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

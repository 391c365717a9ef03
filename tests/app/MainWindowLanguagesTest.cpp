// The window's languages and place: loading and removing the translator,
// what a failed load keeps, the scope of a re-application, the language of
// a first start, and where a stored place puts the window.
#include "common/CaseNames.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "core/OrvoMessageBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>

#include <memory>

namespace {

// Language and place are kept in QSettings, which outlives a window, and the translator and
// default locale belong to the whole application. SetUp therefore clears the two settings groups
// before it builds a window, and TearDown takes back whatever a test left in these shared places.
// A test that needs a second start resets the window and builds another.
class MainWindowLanguages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This has to come before the window is built, because a new window takes its start
        // language and its place from these two groups.
        QSettings().remove(QStringLiteral("LANGUAGE"));
        QSettings().remove(QStringLiteral("MainWindow"));
        window = std::make_unique<OrvoMainWindow>();
        window->init();
    }

    void TearDown() override
    {
        // The window must still exist here: loading English takes the translator out of the
        // application, where it would go on translating the texts of later tests. The call also
        // stores "english", so the LANGUAGE group is removed after it and not before.
        window->loadLanguage(QStringLiteral("ALL"), QStringLiteral("english"));
        window.reset();
        QSettings().remove(QStringLiteral("LANGUAGE"));
        QSettings().remove(QStringLiteral("MainWindow"));
        // FirstStartLanguage replaces the default locale for the whole process.
        QLocale::setDefault(QLocale::system());
    }

    static QString storedLanguage() { return QSettings().value(QStringLiteral("LANGUAGE/language")).toString(); }
    QString fileMenuTitle() const { return window->topMenus().first()->title(); }

    std::unique_ptr<OrvoMainWindow> window;
};

TEST_F(MainWindowLanguages, ALanguageTranslatesTheWindowAndEnglishRemovesTheTranslator)
{
    EXPECT_EQ(window->currentLanguage(), QStringLiteral("english"));
    // The spy is attached after init(), so the count of 1 below belongs to loadLanguage() alone.
    QSignalSpy told(window.get(), &OrvoMainWindow::updateLanguage);
    window->loadLanguage(QStringLiteral("ALL"), QStringLiteral("german"));
    EXPECT_EQ(window->currentLanguage(), QStringLiteral("german"));
    EXPECT_NE(fileMenuTitle(), QStringLiteral("File"));
    EXPECT_NE(QCoreApplication::translate("OrvoMainWindow", "Save"), QStringLiteral("Save"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("german"));
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().at(0).toString(), QStringLiteral("ALL"));
    EXPECT_EQ(told.first().at(1).toString(), QStringLiteral("german"));

    // Going through the menu entry checks its connection as well, which a direct loadLanguage()
    // call would miss.
    window->languageMenu()->actions().first()->trigger();  // "English"
    EXPECT_EQ(window->currentLanguage(), QStringLiteral("english"));
    EXPECT_EQ(fileMenuTitle(), QStringLiteral("File"));
    EXPECT_EQ(QCoreApplication::translate("OrvoMainWindow", "Save"), QStringLiteral("Save"))
        << "texts made after English come out in English";
    EXPECT_EQ(storedLanguage(), QStringLiteral("english"));
}

TEST_F(MainWindowLanguages, AnUnknownLanguageKeepsTheOneInForceAndStoresItAgain)
{
    window->loadLanguage(QStringLiteral("ALL"), QStringLiteral("spanish"));
    const QString spanishTitle = fileMenuTitle();
    // The unknown name is put into the settings first, because the key still holds "spanish" from
    // the load above. Without this line the last check would pass even if the failed load stored
    // nothing.
    QSettings().setValue(QStringLiteral("LANGUAGE/language"), QStringLiteral("klingon"));
    window->loadLanguage(QStringLiteral("ALL"), QStringLiteral("klingon"));
    EXPECT_EQ(window->currentLanguage(), QStringLiteral("spanish"));
    EXPECT_EQ(fileMenuTitle(), spanishTitle);
    EXPECT_EQ(storedLanguage(), QStringLiteral("spanish"));
}

TEST_F(MainWindowLanguages, AScopeOtherThanAllLeavesTheWindowsTexts)
{
    QSignalSpy told(window.get(), &OrvoMainWindow::updateLanguage);
    // The language in force does change to Russian, as the panel's request below shows; the scope
    // keeps the window's own texts as they were.
    window->loadLanguage(QStringLiteral("Position"), QStringLiteral("russian"));
    EXPECT_EQ(fileMenuTitle(), QStringLiteral("File"));
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().at(0).toString(), QStringLiteral("Position"));
    EXPECT_EQ(told.first().at(1).toString(), QStringLiteral("russian"));
    // A panel's request re-applies the language in force with its scope.
    Q_EMIT window->mainWidget()->reloadLanguage(QStringLiteral("OneQuickPrint"));
    ASSERT_EQ(told.count(), 2);
    EXPECT_EQ(told.last().at(0).toString(), QStringLiteral("OneQuickPrint"));
    EXPECT_EQ(told.last().at(1).toString(), QStringLiteral("russian"));
    EXPECT_EQ(fileMenuTitle(), QStringLiteral("File"));
}

TEST_F(MainWindowLanguages, EveryLanguageHasItsCatalogue)
{
    for (const char* language : {"chinese", "spanish", "russian", "german", "turkish"}) {
        // A fresh translator for each name keeps an earlier success from hiding a catalogue that
        // does not load. English is not in the list because it works by removing the translator.
        QTranslator translator;
        EXPECT_TRUE(translator.load(OrvoMainWindow::translationResource(QLatin1String(language)))) << language;
    }
    // The resource is named with "ge", not with the locale code "de", so it cannot be derived from
    // a QLocale name.
    EXPECT_EQ(OrvoMainWindow::translationResource(QStringLiteral("german")), QStringLiteral(":/ge_GE"));
}

struct FirstStartLocaleCase
{
    const char* name;
    const char* locale;
    const char* language;
};

// GoogleTest finds this overload through the namespace of the type, so it has to stay beside the
// struct; otherwise a failure would print the raw bytes of the case.
void PrintTo(const FirstStartLocaleCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// German has a catalogue and a menu entry, yet a German locale starts in English, just as French
// does, which has no entry at all.
const FirstStartLocaleCase kLocaleCases[] = {
    {"Chinese", "zh_CN", "chinese"},  {"Spanish", "es_ES", "spanish"},     {"Russian", "ru_RU", "russian"},
    {"German stays English", "de_DE", "english"}, {"Turkish", "tr_TR", "turkish"}, {"US English", "en_US", "english"},
    {"French stays English", "fr_FR", "english"},
};

class FirstStartLanguage : public MainWindowLanguages, public ::testing::WithParamInterface<FirstStartLocaleCase> {};

TEST_P(FirstStartLanguage, ComesFromTheLocaleTable)
{
    // SetUp has already started a window under the system's locale. It goes first, then the stored
    // language, and the locale is set before the new window is built, since a stored language
    // would win over the locale.
    window.reset();
    QSettings().remove(QStringLiteral("LANGUAGE"));
    QLocale::setDefault(QLocale(QLatin1String(GetParam().locale)));
    window = std::make_unique<OrvoMainWindow>();
    window->init();
    EXPECT_EQ(window->currentLanguage(), QLatin1String(GetParam().language));
}

INSTANTIATE_TEST_SUITE_P(Locales, FirstStartLanguage, ::testing::ValuesIn(kLocaleCases), CaseNames::byName);

TEST_F(MainWindowLanguages, ANewWindowStartsInTheLastLanguageAtTheStoredPlace)
{
    window->loadLanguage(QStringLiteral("ALL"), QStringLiteral("turkish"));
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(40, 50, 900, 700);
    window->show();
    // The window system may apply the geometry later, so pending events run before the place is
    // saved.
    QCoreApplication::processEvents();
    window->saveGeometrySettings();
    // The real geometry is read back instead of expecting 40, 50, 900 x 700, because a window
    // manager may move or resize the window.
    const QRect stored(window->geometry().topLeft(), window->size());
    window.reset();

    window = std::make_unique<OrvoMainWindow>();
    window->init();
    EXPECT_EQ(window->currentLanguage(), QStringLiteral("turkish"));
    EXPECT_NE(fileMenuTitle(), QStringLiteral("File"));
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->geometry(), stored);
}

TEST_F(MainWindowLanguages, WithoutAStoredPlaceOrWithOneKeyMissingTheWindowIsMaximised)
{
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    window.reset();
    QSettings settings;
    // Three of the four keys are present. A reader that took 0 for the missing y would put the
    // window at 40, 0 instead of maximising it.
    settings.setValue(QStringLiteral("MainWindow/width"), 900);
    settings.setValue(QStringLiteral("MainWindow/height"), 700);
    settings.setValue(QStringLiteral("MainWindow/x"), 40);
    window = std::make_unique<OrvoMainWindow>();
    window->init();
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized) << "no y";
}

// The stored values are written in the order width, height, x, y. A case marked maximised expects
// a null rectangle from placeFor().
struct StoredPlaceCase
{
    const char* name;
    OrvoMainWindow::StoredGeometry stored;
    QList<QRect> windows;
    bool maximised;
};

void PrintTo(const StoredPlaceCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

const QRect kScreenWindow(0, 0, 1920, 1080);
const QRect kSecondWindow(-1600, 0, 1600, 900);

// The numbers sit near the limits: -11 is just past -10, -1700 lies left of the second window's
// edge at -1600, and 1600 is beyond 0.8 x 1920 = 1536. In the one-window case of width 300, x =
// 400 is within 1536 but larger than the width.
const StoredPlaceCase kPlaceCases[] = {
    {"a plausible place inside the window", {1000, 700, 100, 80}, {kScreenWindow}, false},
    {"left of -10 with one window", {1000, 700, -11, 0}, {kScreenWindow}, true},
    {"left of -10 with several windows goes through the extents", {1000, 700, -11, 0},
     {kScreenWindow, kSecondWindow}, false},
    {"left of every window", {1000, 700, -1700, 10}, {kScreenWindow, kSecondWindow}, true},
    {"beyond 0.8 of the widest window", {1000, 700, 1600, 10}, {kScreenWindow}, true},
    {"x beyond its own width with one window", {300, 700, 400, 10}, {kScreenWindow}, true},
    {"an empty window list", {1000, 700, 100, 80}, {}, true},
};

class StoredPlaces : public ::testing::TestWithParam<StoredPlaceCase> {};

TEST_P(StoredPlaces, PutTheWindowThereOrMaximiseIt)
{
    const StoredPlaceCase& c = GetParam();
    const QRect place = OrvoMainWindow::placeFor(c.stored, c.windows);
    EXPECT_EQ(place.isNull(), c.maximised);
    if (!c.maximised)
        EXPECT_EQ(place, QRect(c.stored.x, c.stored.y, c.stored.width, c.stored.height));
}

INSTANTIATE_TEST_SUITE_P(Places, StoredPlaces, ::testing::ValuesIn(kPlaceCases), CaseNames::byName);

}  // namespace

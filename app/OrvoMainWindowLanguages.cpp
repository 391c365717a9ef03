// The window's language (one translator for the whole program, chosen from
// the menu, restored at start-up or re-applied for a panel) and its place.
#include "app/OrvoMainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QWindow>

namespace {

const QString kLanguageKey = QStringLiteral("LANGUAGE/language");
const QString kEnglish = QStringLiteral("english");

// One language the program can switch to; the lookups below search these rows.
struct LanguageRow
{
    // The key by which loadLanguage() finds the row and which the settings store, not a text for
    // display.
    const char* name;
    const char* resource;  // none for English: its texts are the code's own
    const char* locale;    // the system locale that starts in it; none for German
};

// In the order loadLanguage compares them.
constexpr LanguageRow kLanguageRows[] = {
    {"chinese", ":/zh_CN", "zh_CN"}, {"spanish", ":/es_ES", "es_ES"}, {"english", "", "en_US"},
    {"russian", ":/ru_RU", "ru_RU"}, {"german", ":/ge_GE", ""},       {"turkish", ":/tr_TR", "tr_TR"},
};

// Compares the whole name, case included. An unknown name gives null, which callers have to check
// before using the row.
const LanguageRow* languageRowOf(const QString& name)
{
    for (const LanguageRow& row : kLanguageRows) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

}  // namespace

QString OrvoMainWindow::translationResource(const QString& language)
{
    const LanguageRow* row = languageRowOf(language);
    // English gives an empty resource as well, so the result alone does not tell it from an
    // unknown name.
    return row ? QString::fromLatin1(row->resource) : QString();
}

QString OrvoMainWindow::languageOfLocale(const QString& localeName)
{
    for (const LanguageRow& row : kLanguageRows) {
        // The whole locale name must match: "zh_CN" gives "chinese", while "es_MX" finds no row.
        // Rows with an empty locale are skipped, so that an empty locale name does not select
        // German.
        if (*row.locale && localeName == QLatin1String(row.locale))
            return QString::fromLatin1(row.name);
    }
    return QString();
}

// Switches the translator if it can, and in every case announces and stores the language in use
// afterwards. An unknown name or a failed load therefore re-applies the current language, which is
// also what a reload for a single panel does.
void OrvoMainWindow::loadLanguage(QString scope, QString language)
{
    const LanguageRow* row = languageRowOf(language);
    if (row && language == kEnglish) {
        // The application keeps only a pointer to an installed translator, so it is taken out
        // before reset() destroys it.
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
        m_currentLanguage = kEnglish;
    } else if (row) {
        // A failed load would empty the translator in use: load into a new one.
        auto loaded = std::make_unique<QTranslator>();
        if (loaded->load(QString::fromLatin1(row->resource))) {
            if (m_translator)
                QCoreApplication::removeTranslator(m_translator.get());
            // This assignment destroys the previous translator, which is why it was removed just
            // above; the new one is installed only once the member owns it.
            m_translator = std::move(loaded);
            QCoreApplication::installTranslator(m_translator.get());
            m_currentLanguage = language;
        }
    }
    Q_EMIT updateLanguage(scope, m_currentLanguage);
    // Other scopes name a single panel and reach it through the signal above; the window's own
    // menus change only with "ALL".
    if (scope == QLatin1String("ALL"))
        retranslateUi();
    // Stores the language in use and not the argument, so a name that could not be loaded does not
    // get into the settings.
    QSettings().setValue(kLanguageKey, m_currentLanguage);
}

void OrvoMainWindow::retranslateUi()
{
    // Matched to m_topMenus by position: the menus must be created in this order, and a fifth one
    // needs a title here, or the loop reads past the array.
    const QString titles[] = {tr("File"), tr("Edit"), tr("View"), tr("Help")};
    for (int i = 0; i < m_topMenus.size(); ++i)
        m_topMenus.at(i)->setTitle(titles[i]);
    struct Text
    {
        const char* action;
        QString text;
        QString keys;  // translatable, so a language may choose other keys
    };
    // The second argument "keys" is the translation's disambiguation: it keeps key texts such as
    // "S" apart from equal texts used as labels. An empty key text clears the action's shortcut.
    const Text texts[] = {
        {"actionNew", tr("New"), tr("Ctrl+N", "keys")},
        {"actionOpen", tr("Open"), tr("Ctrl+O", "keys")},
        {"actionOpenRecent", tr("Open Recent"), QString()},
        {"actionExamples", tr("Examples"), QString()},
        {"actionSave", tr("Save"), tr("Ctrl+S", "keys")},
        {"actionSaveAs", tr("Save as"), tr("Ctrl+Shift+S", "keys")},
        {"actionExportSTL", tr("Export STL"), tr("Ctrl+E", "keys")},
        {"actionExit", tr("Exit"), tr("Alt+F4", "keys")},
        {"actionUndo", tr("Undo"), tr("Ctrl+Z", "keys")},
        {"actionRedo", tr("Redo"), tr("Ctrl+Y", "keys")},
        {"actionSize", tr("Size"), tr("S", "keys")},
        {"actionRotation", tr("Rotation"), tr("R", "keys")},
        {"actionPosition", tr("Position"), tr("M", "keys")},
        {"actionSupports", tr("Supports"), tr("G", "keys")},
        {"actionSelectAll", tr("Select All"), tr("Ctrl+A", "keys")},
        {"actionDeselectAll", tr("Deselect All"), tr("Ctrl+Shift+A", "keys")},
        {"actionDuplicateSelected", tr("Duplicate Selected"), tr("Ctrl+D", "keys")},
        {"actionDeleteSelected", tr("Delete Selected"), tr("Delete", "keys")},
        {"actionMirrorXSelected", tr("Mirror X Selected"), tr("Ctrl+Shift+X", "keys")},
        {"actionMirrorYSelected", tr("Mirror Y Selected"), tr("Ctrl+Shift+Y", "keys")},
        {"actionMirrorZSelected", tr("Mirror Z Selected"), tr("Ctrl+Shift+Z", "keys")},
        {"actionPerspectiveView", tr("Perspective View"), tr("Ctrl+P", "keys")},
        {"actionLeftView", tr("Left View"), tr("Ctrl+L", "keys")},
        {"actionRightView", tr("Right View"), tr("Ctrl+R", "keys")},
        {"actionTopView", tr("Top View"), tr("Ctrl+T", "keys")},
        {"actionFrontView", tr("Front View"), tr("Ctrl+B", "keys")},
        {"actionShowManipulator", tr("Show Manipulator"), QString()},
        {"actionShowSidePanel", tr("Show Side Panel "), QString()},
        {"actionShowToolbar", tr("Show Toolbar"), QString()},
        {"actionLanguage", tr("Language"), QString()},
        {"actionBuildPlatformLite", tr("Build Platform-lite"), QString()},
        {"actionAbout", tr("About ORVO Vevazavi"), QString()},
        {"actionOnlineHelp", tr("Online Help"), QString()},
        {"actionWhatsNew", tr("What's New"), QString()},
        {"actionReleaseNotes", tr("Release Notes"), QString()},
        {"actionCheckForUpdates", tr("Check For Updates"), QString()},
    };
    for (const Text& t : texts) {
        // A name without an action is skipped, so a row here does not require its menu entry to
        // exist.
        if (QAction* action = menuAction(QLatin1String(t.action))) {
            action->setText(t.text);
            // Texts of a catalogue are read as the key names of the program's own language.
            action->setShortcut(QKeySequence(t.keys, QKeySequence::PortableText));
        }
    }
    // Set before the recent menu is rebuilt, so that the rebuild finds the text in the new
    // language.
    m_clearMenuText = tr("Clear Menu");
    rebuildRecentMenu();
}

void OrvoMainWindow::restoreSettings()
{
    QSettings settings;
    if (settings.contains(kLanguageKey)) {
        loadLanguage(QStringLiteral("ALL"), settings.value(kLanguageKey).toString());
    } else {
        const QString language = languageOfLocale(QLocale().name());
        // A locale without a row loads nothing here and so stores no language from this place.
        if (!language.isEmpty())
            loadLanguage(QStringLiteral("ALL"), language);
    }
    // Opened only after the language was read: the group's prefix would otherwise apply to the
    // language key too.
    settings.beginGroup(QStringLiteral("MainWindow"));
    // All four values are needed; if one is missing, as on a first start, the window is maximised
    // and the others are ignored.
    for (const char* key : {"width", "height", "x", "y"}) {
        if (!settings.contains(QLatin1String(key))) {
            setWindowState(windowState() | Qt::WindowMaximized);
            return;
        }
    }
    StoredGeometry stored;
    stored.width = settings.value(QStringLiteral("width")).toInt();
    stored.height = settings.value(QStringLiteral("height")).toInt();
    stored.x = settings.value(QStringLiteral("x")).toInt();
    stored.y = settings.value(QStringLiteral("y")).toInt();
    // The window's own native window counts among the windows it is measured against.
    create();
    QList<QRect> windows;
    for (const QWindow* window : QGuiApplication::allWindows())
        windows.append(QRect(window->position(), window->size()));
    const QRect place = placeFor(stored, windows);
    // placeFor() answers with a default QRect, which is null, when the stored place is not usable.
    if (place.isNull())
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setGeometry(place);
}

// Only the stored top left corner is tested, against the area the windows span; the size is passed
// through as stored. For one window at (100, 100) of 1000x700, x may run from 100 to 900 and y
// from 100 to 660, so (200, 150) is kept and (950, 150) gives the empty rectangle.
QRect OrvoMainWindow::placeFor(const StoredGeometry& stored, const QList<QRect>& windows)
{
    const int X = stored.x;
    const int Y = stored.y;
    const bool implausible = X < -10 || Y < -10 || X > stored.width - 10 || Y > stored.height - 10;
    // The first test decides only when there is a single window. A 1024x768 place at x = 1100
    // exceeds 1014 and is refused here; with more windows the bounds below decide.
    if (implausible && windows.size() == 1)
        return QRect();
    // Start values beyond real coordinates, so that the first window replaces them all. An empty
    // list leaves them as they are, and an ordinary position then fails the test below.
    int right = -999999;
    int bottom = -999999;
    int left = 999999;
    int top = 999999;
    for (const QRect& w : windows) {
        // Counts 80 percent of each window's width, and of its height below, so a corner close to
        // the far edge is refused. The largest value of all windows wins.
        if (w.x() + 0.8 * w.width() > right)
            right = int(w.x() + 0.8 * w.width());
        if (w.y() + 0.8 * w.height() > bottom)
            bottom = int(w.y() + 0.8 * w.height());
        left = qMin(left, w.x());
        top = qMin(top, w.y());
    }
    if (X > right || Y > bottom || X < left || Y < top)
        return QRect();
    return QRect(X, Y, stored.width, stored.height);
}

void OrvoMainWindow::saveGeometrySettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("MainWindow"));
    settings.setValue(QStringLiteral("width"), width());
    settings.setValue(QStringLiteral("height"), height());
    // geometry() leaves out the window frame, as does setGeometry() in restoreSettings(), so the
    // place does not shift by the frame's width from one start to the next.
    settings.setValue(QStringLiteral("x"), geometry().x());
    settings.setValue(QStringLiteral("y"), geometry().y());
}

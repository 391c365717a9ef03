/*
 * Sets up the program's top-level window, wires the workspace to it, and handles its title, update
 * check and closing. The constructor sets only window properties; init() must follow, because it
 * creates the workspace, menus and update thread the other methods use. An update check runs on
 * its own thread, and m_silentUpdateCheck decides how much of its answer is shown. Closing takes
 * one pass for an unchanged scene, or two when a save is asked for: the first close is refused and
 * the finished save closes the window again. The title is put together from m_currentFileName and
 * m_loadedFileType, as the workspace and the instance manager report them.
 */
#include "app/OrvoMainWindow.h"

#include "app/AboutUsUI.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoStartup.h"
#include "app/OrvoThreadTeardown.h"
#include "app/TitleNameUpdater.h"
#include "core/OrvoAppFolders.h"
#include "core/OrvoEventHub.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "network/OrvoSoftUpdate.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "slicing/RightTools/RightTools.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QLoggingCategory>
#include <QPainter>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

OrvoMainWindow* g_mainWindow = nullptr;

namespace {
const QString kTitleEnd = QString::fromLatin1(OrvoStartup::kApplicationName);
}

OrvoMainWindow::OrvoMainWindow(QWidget* parent) : QMainWindow(parent)
{
    // Set before init(), so that code run while the workspace is being built can already reach the
    // window through the global.
    g_mainWindow = this;
    resize(1024, 768);
    setMouseTracking(true);
    setAttribute(Qt::WA_QuitOnClose, true);
    setObjectName(QStringLiteral("OrvoMainWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/orvo.ico")));
}

OrvoMainWindow::~OrvoMainWindow()
{
    if (m_softUpdate) {
        // A waiting request is dropped first: startAskedUpdateCheck(), called on the thread's
        // finished signal, could otherwise start the thread again during its teardown.
        m_updateCheckAsked = false;
        m_softUpdate->requestInterruption();  // a check in flight is aborted, not waited out
        OrvoThreadTeardown::quitAndWait(*m_softUpdate, QStringLiteral("the update check"));
        // The thread object has no parent, so it is deleted here, and only after the wait:
        // destroying a QThread that still runs aborts the program.
        delete m_softUpdate;
    }
    // The manager outlives the window; it must not call a dead listener.
    if (m_titleUpdater)
        OrvoModelInstanceManager::instance().setTitleListener(nullptr);
    currentPrinterType()->removePrinterTypeListener(this);
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

void OrvoMainWindow::init()
{
    m_mainWidget = new OrvoMainWidget(this);
    m_workspaceReady = true;
    // The language that stays in use when loadLanguage() gets an unknown name or a catalogue that
    // does not load.
    m_currentLanguage = QStringLiteral("english");

    connect(m_mainWidget, &OrvoMainWidget::reloadLanguage, this, &OrvoMainWindow::reloadLanguage);
    connect(m_mainWidget, &OrvoMainWidget::menuBarEnabled, this, &OrvoMainWindow::menuBarEnabled);
    connect(this, &OrvoMainWindow::mainWinSizeChanged, this, &OrvoMainWindow::onMainWinSizeChanged);
    // The workspace asks for its layout by way of the window: updateWidgetsSize raises
    // mainWinSizeChanged, whose slot hands the window's height back to the workspace.
    connect(m_mainWidget, &OrvoMainWidget::updateWidgetsSize, this, &OrvoMainWindow::mainWinSizeChanged);
    connect(m_mainWidget, &OrvoMainWidget::setMainWindowToolBarVisible, m_mainWidget,
            &OrvoMainWidget::setTopToolBarVisible);

    m_mainWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_mainWidget->build();
    setCentralWidget(m_mainWidget);

    m_titleUpdater = QSharedPointer<TitleNameUpdater>::create(this);
    OrvoModelInstanceManager::instance().setTitleListener(m_titleUpdater.data());
    m_closeAfterSave = false;

    currentPrinterType()->addPrinterTypeListener(this);

    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    // Second pass of a close with saving: m_closeAfterSave is set by then, so closeEvent() lets
    // this close through without a question. An abandoned save clears the flag, so that the next
    // close asks again.
    connect(sceneInfo, &OrvoSceneInfoManager::saveSceneFinished, this, &QWidget::close);
    connect(sceneInfo, &OrvoSceneInfoManager::saveSceneAbandoned, this, [this] { m_closeAfterSave = false; });

    m_loadedFileType = -1;
    connect(m_mainWidget, &OrvoMainWidget::loadFileType, this, &OrvoMainWindow::onloadFileType);
    connect(m_mainWidget, &OrvoMainWidget::modelChanged, this, &OrvoMainWindow::changeTitleShowName);

    m_softUpdate = new OrvoSoftUpdate;
    connect(m_softUpdate, SIGNAL(updateApp(QString,QString)), this, SLOT(updateApp(QString,QString)));
    connect(m_softUpdate, &OrvoSoftUpdate::updateCheckFailed, this, &OrvoMainWindow::updateCheckFailed);
    connect(m_softUpdate, &QThread::finished, this, &OrvoMainWindow::startAskedUpdateCheck);
    runUpdateCheck(true);

    m_aboutDialog = new AboutUsUI(this);
    m_aboutDialog->retranslateUi();
    setShowHello(true);

    createMenus();
    setMenusEnabled(false, false);
    connect(this, &OrvoMainWindow::updateLanguage, m_mainWidget->jobPanel(), &RightTools::retranslateUi);
    connect(this, &OrvoMainWindow::updateLanguage, m_mainWidget, &OrvoMainWidget::retranslateTextSecondHalf);
    connect(this, &OrvoMainWindow::updateLanguage, m_aboutDialog, &AboutUsUI::retranslateUi);
    connect(this, &OrvoMainWindow::reloadLanguage, this,
            [this](const QString& scope) { loadLanguage(scope, m_currentLanguage); });
    // Comes last because loadLanguage() emits updateLanguage and sets the menu texts: the menus
    // and the connections above must exist by then.
    restoreSettings();
}

void OrvoMainWindow::fitInto(const QRect& available)
{
    if (available.isEmpty())
        return;
    // The minimum goes down first, since resize() cannot go below it. With 1000x700 free, a
    // 1024x768 window becomes 1000x700; it is moved only if part of it then lies outside the area.
    setMinimumSize(minimumSize().boundedTo(available.size()));
    resize(size().boundedTo(available.size()));
    if (!available.contains(QRect(pos(), size())))
        move(available.topLeft());
}

void OrvoMainWindow::startUpdateCheck()
{
    // A check still running (the automatic one, or its thread still ending
    // after it answered) would swallow the request: it runs once that ends.
    if (m_softUpdate->isRunning()) {
        // A flag and not a count: several requests during one run lead to a single further check.
        m_updateCheckAsked = true;
        return;
    }
    // The answer of a check that has just ended can still wait in the queue:
    // it belongs to that check (an automatic one stays silent), not to this.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    runUpdateCheck(false);
}

void OrvoMainWindow::runUpdateCheck(bool silent)
{
    // updateApp() and updateCheckFailed() read this when the answer arrives, so it must not change
    // while an earlier answer is still queued.
    m_silentUpdateCheck = silent;
    // Takes the version from its ninth character on; a shorter string gives an empty version.
    const QString version = QCoreApplication::applicationVersion().mid(8);
    m_softUpdate->setQuery(QStringLiteral("vevazavi"), QStringLiteral("windows"), version, QString());
    m_softUpdate->start(QThread::InheritPriority);
}

void OrvoMainWindow::startAskedUpdateCheck()
{
    if (!m_updateCheckAsked)
        return;
    // Cleared before the restart: left set, it would start another check after every run.
    m_updateCheckAsked = false;
    // The thread has sent finished but may not have ended yet.
    m_softUpdate->wait();
    startUpdateCheck();
}

void OrvoMainWindow::updateApp(QString downloadAddress, QString version)
{
    // An offer is shown for the automatic check too; the silent flag holds back only the note
    // further down.
    if (!downloadAddress.isEmpty()) {
        // The version goes into the box's text: anything but a version number
        // makes the answer unusable.
        if (!isOfferedVersion(version)) {
            // Cut to 40 characters, because this text comes from the network and may have any
            // length here.
            qCWarning(lcApp) << "The update service offered an unusable version:" << version.left(40);
            updateCheckFailed(QStringLiteral("unusable version"));
            return;
        }
        offerUpdate(downloadAddress, version);
        return;
    }
    if (m_silentUpdateCheck)
        return;
    OrvoMessageBox::showInfo(nullptr, tr("Info"),
                             tr("ORVO Vevazavi Version") + QCoreApplication::applicationVersion().mid(7) +
                                 tr(" is already the latest version, no need to update."),
                             tr("OK"));
}

void OrvoMainWindow::updateCheckFailed(QString reason)
{
    qCInfo(lcApp) << "The update check failed:" << reason;
    if (m_silentUpdateCheck)
        return;
    OrvoMessageBox::showWarning(nullptr, tr("Warning"), tr("The update service could not be reached."), tr("OK"));
}

bool OrvoMainWindow::isOfferedVersion(const QString& version)
{
    constexpr qsizetype kLongestVersion = 32;
    if (version.isEmpty() || version.size() > kLongestVersion)
        return false;
    // QChar::isDigit() also accepts the digits of other scripts, hence the limit to codes below
    // 128. "1.12.3" passes, "1.2b" does not.
    for (const QChar c : version) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

void OrvoMainWindow::offerUpdate(const QString& address, const QString& version)
{
    const int answer = OrvoMessageBox::showChoice(
        m_mainWidget, tr("Update Available"),
        tr("A new version of ORVO Vevazavi (v ") + version + tr(") is available! \nWould you like to updrade now ?"),
        tr("Yes"), tr("No"));
    // Only the answer 1 (Yes) goes on; any other result leaves the program as it was.
    if (answer != 1)
        return;
    const QUrl url(address, QUrl::StrictMode);
    // The address comes from the network: only a secure web page is opened.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        qCWarning(lcApp) << "The update service offered an address that is not opened:" << url.scheme();
        OrvoMessageBox::showWarning(nullptr, tr("Warning"),
                                    tr("The download address is not trusted; it was not opened."), tr("OK"));
        return;
    }
    if (!isInstallerName(address))
        return;
    QDesktopServices::openUrl(url);
    // Goes through closeEvent(), so a changed scene still gets its save question and the window
    // may stay open although the page has been opened.
    close();
}

bool OrvoMainWindow::isInstallerName(const QString& address)
{
    const QString last = address.split(QLatin1Char('/')).last();
    // In "setup_1.4.exe" the last dot (9) follows the last underscore (5): true. In "setup.1_4"
    // the dot (5) comes before the underscore (7): false. With neither character both searches
    // give -1, which also counts as true.
    return last.lastIndexOf(QLatin1Char('.')) >= last.lastIndexOf(QLatin1Char('_'));
}

void OrvoMainWindow::printerTypeChanged(OrvoCurrentPrinterType* /*registry*/) {}

void OrvoMainWindow::onloadFileType(int type)
{
    m_loadedFileType = type;
}

void OrvoMainWindow::onSceneNameChanged(const QString& name)
{
    if (name.isEmpty())
        return;
    m_currentFileName = name;
    // A project's title carries no star, that of loaded models does. For other types the name is
    // only stored, and shows with the next title change.
    if (m_loadedFileType == OrvoMainWidget::ProjectFile)
        changeTitleShowName(QStringLiteral("SCENEFILE"), false);
    else if (m_loadedFileType == OrvoMainWidget::ModelFiles)
        changeTitleShowName(QStringLiteral("MODELFILE"), true);
    // Only a title that holds the placeholder can show the state; Qt warns otherwise.
    if (windowTitle().contains(QLatin1String("[*]")))
        setWindowModified(true);
}

void OrvoMainWindow::changeTitleShowName(QString /*tag*/, bool addStar)
{
    if (m_loadedFileType == OrvoMainWidget::SliceFile)
        return;
    // Qt replaces the inner [*] by an asterisk while the window is marked modified, so "crown.stl"
    // then reads "crown.stl [*]-" followed by the program name.
    const QString middle = addStar ? QStringLiteral(" [[*]]-") : QStringLiteral("-");
    setWindowTitle(m_currentFileName + middle + kTitleEnd);
}

void OrvoMainWindow::onProfileModified()
{
    if (!m_mainWidget || !m_mainWidget->saveToolEnabled()
        || !OrvoModelInstanceManager::instance().hasInstances())
        return;
    // A name ending in .oprj gets the star only if the scene has a file; any other name gets it
    // regardless.
    if (!m_currentFileName.endsWith(QStringLiteral(".oprj")) || m_mainWidget->sceneHasFile())
        changeTitleShowName(QStringLiteral("modifyProfile"), true);
}

void OrvoMainWindow::onMainWinSizeChanged()
{
    if (m_mainWidget)
        m_mainWidget->onMainWidgetSizeChanged(height());
}

bool OrvoMainWindow::askToSaveBeforeClose()
{
    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    if (!sceneInfo->isDirty())
        return true;
    const int answer = OrvoMessageBox::showChoice(
        this, tr("Confirm"), tr("The project has been changed. Do you want to save changes before closing? "),
        tr("Yes"), tr("Cancel"), nullptr, tr("No"));
    // 3 is the No button: the close goes on and the changes are dropped.
    if (answer == 3)
        return true;
    if (answer == 1) {
        // Set before the save is requested: should saveSceneFinished arrive within that call,
        // closeEvent() must already see the flag.
        m_closeAfterSave = true;
        sceneInfo->requestSave();
    }
    // Reached on Cancel and also after a save was requested; in the second case the finished save
    // brings its own close.
    return false;
}

void OrvoMainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeAfterSave) {
        // Good for one close only.
        m_closeAfterSave = false;
        finishClose(event);
        return;
    }
    if (!askToSaveBeforeClose()) {
        event->ignore();
        return;
    }
    finishClose(event);
}

void OrvoMainWindow::finishClose(QCloseEvent* event)
{
    saveGeometrySettings();
    Q_EMIT OrvoEventHub::instance()->closed(event);
    if (m_mainWidget)
        m_mainWidget->cancelAllStuff();
    // Accepted last, after the hub's listeners have seen the event and the workspace's running
    // work was cancelled.
    event->accept();
}

void OrvoMainWindow::paintEvent(QPaintEvent* event)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setPen(QColor(217, 217, 217));
    // The right and bottom lines lie 3 pixels inside the size: for 1024x768 they run at x = 1021
    // and y = 765.
    painter.drawLine(0, 0, 0, h - 3);
    painter.drawLine(0, 0, w - 3, 0);
    painter.drawLine(w - 3, 0, w - 3, h - 3);
    painter.drawLine(0, h - 3, w - 3, h - 3);
    // Ended before the base handler runs, so that two painters are never active on the window at
    // once.
    painter.end();
    QMainWindow::paintEvent(event);
}

void OrvoMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Until init() has created the workspace there is no m_mainWidget to pass the size to.
    if (!m_workspaceReady)
        return;
    m_mainWidget->onSliderLostFocus();
    m_mainWidget->onMainWidgetSizeChanged(height());
}

void OrvoMainWindow::keyPressEvent(QKeyEvent* event)
{
    // The hub hears of the key before the base class handles it, whether or not the base class
    // then uses it.
    Q_EMIT OrvoEventHub::instance()->keyPressed(event);
    QMainWindow::keyPressEvent(event);
}

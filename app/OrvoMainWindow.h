#pragma once

#include "printer/OrvoPrinterTypeUpdater.h"

#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

class AboutUsUI;
class OrvoMainWidget;
class QAction;
class QMenu;
class OrvoSoftUpdate;
class TitleNameUpdater;

// The program's only top-level window: hosts the workspace, keeps the title,
// asks before closing a changed scene and relays key presses to the hub.
class OrvoMainWindow : public QMainWindow, public OrvoPrinterTypeUpdater
{
    Q_OBJECT
public:
    explicit OrvoMainWindow(QWidget* parent = nullptr);
    ~OrvoMainWindow() override;

    void init();
    void setStartMode(int mode) { m_startMode = mode; }
    int startMode() const { return m_startMode; }
    OrvoMainWidget* mainWidget() const { return m_mainWidget; }
    bool closeAfterSave() const { return m_closeAfterSave; }
    OrvoSoftUpdate* updateCheck() const { return m_softUpdate; }

    // The instance manager's new display title.
    void onSceneNameChanged(const QString& name);

    void printerTypeChanged(OrvoCurrentPrinterType* registry) override;

    // Shrinks the window (and its minimum) where it is larger than the
    // screen's free area, and moves it into that area.
    void fitInto(const QRect& available);

    // The files named at start-up, opened by the deferred start.
    void setLoadParameters(const QString& files);
    // The paths of a print-request file, after the box of its error if it
    // has one; its materials go to requestedMaterials().
    QStringList readPrintRequest(const QString& path);
    const QStringList& requestedMaterials() const { return m_requestedMaterials; }
    // The scanner chooser's last "Keep original coordinates" answer.
    bool keepOriginalPosition() const { return m_keepOriginalPosition; }
    AboutUsUI* aboutDialog() const { return m_aboutDialog; }

    // Menus: built once by init, texts set by retranslateUi.
    void createMenus();
    // The file names of the built-in examples; their resource paths go to m_exampleFiles.
    QStringList listExamples();
    void rebuildRecentMenu();
    QMenu* recentMenu() const { return m_recentMenu; }
    QMenu* examplesMenu() const { return m_examplesMenu; }
    QMenu* languageMenu() const { return m_languageMenu; }
    // The action of the given object name ("actionSave", "actionShowToolbar", ...).
    QAction* menuAction(const QString& objectName) const;
    QList<QMenu*> topMenus() const { return m_topMenus; }

    // Languages and the window's place.
    QString currentLanguage() const { return m_currentLanguage; }
    void retranslateUi();
    void restoreSettings();
    void saveGeometrySettings();
    // The built-in catalogue of a language name ("" for English and unknown names).
    static QString translationResource(const QString& language);
    // The language a system locale name starts in; empty where it names none.
    static QString languageOfLocale(const QString& localeName);
    struct StoredGeometry
    {
        int width = 0, height = 0, x = 0, y = 0;
    };
    // Where a stored place puts the window among the given windows' frames:
    // the rectangle, or an empty one for maximised.
    static QRect placeFor(const StoredGeometry& stored, const QList<QRect>& windows);

Q_SIGNALS:
    void menuBarEnabled(bool enabled, bool wholeMenus);
    void mainWinSizeChanged();
    void reloadLanguage(QString scope);
    // A hand-over was handled: the application raises the window.
    void needToShow();
    void updateLanguage(QString scope, QString language);

public Q_SLOTS:
    // The check the user asks for ("Check For Updates"): it always answers.
    void startUpdateCheck();
    // Help: "What's New" runs the release-note dialog; "About" shows the
    // window's one About box.
    void showWhatsNew();
    void showAbout();
    // The answer of a check: an offer of a newer version, or (empty
    // address) the note that this one is the latest, which the automatic
    // check at start-up does not show.
    void updateApp(QString downloadAddress, QString version);
    // A check that could not be made: shown unless it was the automatic one.
    void updateCheckFailed(QString reason);
    void onloadFileType(int type);
    void changeTitleShowName(QString tag, bool addStar);
    void onMainWinSizeChanged();
    void onProfileModified();
    // A start-up or hand-over message: the files it names go to the workspace.
    void handleMessage(const QString& message);
    void onAppStartDelayExec();

    void setMenusEnabled(bool enabled, bool wholeMenus);
    void changeMenuStatus(int id, bool state);
    void changeShowSidePanelStatus(bool state);
    void addOpenedFilesRecord(QStringList files);
    void loadLanguage(QString scope, QString language);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // True when the close may go on; false when it waits or was refused.
    bool askToSaveBeforeClose();
    void finishClose(QCloseEvent* event);
    void offerUpdate(const QString& address, const QString& version);
    // One request; a silent one (the automatic check at start-up) shows
    // neither the latest-version note nor a failure.
    void runUpdateCheck(bool silent);
    // The check asked for while another was running, once that one has ended.
    void startAskedUpdateCheck();
    // The scanner hand-over's files, through the chooser when there are two or more.
    QStringList chooseScannerModels(QStringList files, bool* keep);
    // A version an answer may offer: digits and dots, at most 32 characters.
    static bool isOfferedVersion(const QString& version);
    // True when the last path part of the address has no "_" after its last ".".
    static bool isInstallerName(const QString& address);

    QAction* addMenuAction(QMenu* menu, const char* objectName, bool checkable = false);
    void createFileMenu();
    void createEditMenu();
    void createViewMenu();
    void createHelpMenu();
    void connectMenuActions();
    void connectViewActions();
    void emitToolClicked(const char* buttonName);
    void toggleTool(QAction* action, const char* buttonName);
    void setShortcuts();
    void rebuildExamplesMenu();
    // Whole menus off also switch their actions off, so that their keys
    // neither act nor fall through to the workspace's hot keys.
    void applyActionStates();

    OrvoMainWidget* m_mainWidget = nullptr;
    QList<QMenu*> m_topMenus;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_examplesMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QAction* m_recentAction = nullptr;
    QAction* m_examplesAction = nullptr;
    QAction* m_languageAction = nullptr;
    QList<QAction*> m_selectionActions;
    QList<QAction*> m_languageActions;
    QStringList m_exampleFiles;
    QString m_clearMenuText;
    std::unique_ptr<QTranslator> m_translator;
    bool m_menusEnabled = true;
    bool m_selectionActionsEnabled = true;
    OrvoSoftUpdate* m_softUpdate = nullptr;
    QString m_currentLanguage;
    QString m_currentFileName;
    QSharedPointer<TitleNameUpdater> m_titleUpdater;
    QString m_pendingFiles;
    int m_startMode = 0;
    bool m_closeAfterSave = false;
    int m_loadedFileType = -1;
    bool m_workspaceReady = false;
    bool m_silentUpdateCheck = true;  // the running check is the automatic one at start-up
    QStringList m_requestedMaterials;
    bool m_keepOriginalPosition = false;
    AboutUsUI* m_aboutDialog = nullptr;
    bool m_updateCheckAsked = false;  // asked while a check was still running
};

// The main window of the process (null before it exists and after it is gone).
extern OrvoMainWindow* g_mainWindow;

#pragma once

#include "printer/OrvoPrinterTypeUpdater.h"

#include <QMainWindow>
#include <QSharedPointer>
#include <QString>

class AboutUsUI;
class OrvoMainWidget;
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

Q_SIGNALS:
    void menuBarEnabled(bool enabled, bool wholeMenus);
    void mainWinSizeChanged();
    void reloadLanguage(QString scope);
    // A hand-over was handled: the application raises the window.
    void needToShow();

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

    OrvoMainWidget* m_mainWidget = nullptr;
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

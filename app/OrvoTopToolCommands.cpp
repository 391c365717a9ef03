/*
 * Carries out the save, replace, export and delete commands on the workspace's scene. A save
 * passes its checks and the path question, then saveTo marks the write as running, disables the
 * workspace and emits the request; one of the writeScene end methods later lifts that state.
 * m_afterSave carries the follow-up of a save across that gap, so that the scene is cleared only
 * once the write has finished. The STL export follows the same pattern, with its own thread object
 * and its own end methods.
 */
#include "app/OrvoTopToolCommands.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoOperationModes.h"
#include "app/OrvoSTLExportSelection.h"
#include "core/OrvoSaveDialog.h"
#include "app/OrvoSceneInfoManager.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoSceneWriteInfo.h"
#include "io/OrvoSTLExport.h"
#include "slicing/RightTools/RightTools.h"
#include "supportedit/OrvoSupportManager.h"

#include <QDebug>
#include <QFileInfo>
#include <QUndoStack>

namespace {

const char* const kProjectFilter = "Orvo Project (*.oprj)";
const char* const kProjectSuffix = ".oprj";
// Answers of the choice box.
constexpr int kSaveQuestionYes = 1;
constexpr int kSaveQuestionNo = 3;
const char* const kStlFilter = "STL Files(*.stl)";
// The text-label mode and the one after it edit letters, not models.
constexpr int kLetterEditModes[] = {OrvoOperationModes::TEXT_MODE, OrvoOperationModes::TEXT_MODE + 1};

// Without a progress bar instance the percentage is dropped.
void showProgress(int percent)
{
    if (OrvoProgressBar* bar = OrvoProgressBar::instance())
        bar->setInfo(QString(), percent);
}

}  // namespace

// The workspace becomes the QObject parent and so deletes this object. stlExport may be null, in
// which case exportSTL does nothing.
OrvoTopToolCommands::OrvoTopToolCommands(OrvoMainWidget* workspace, OrvoModelInstanceManager& manager,
                                         OrvoSTLExport* stlExport)
    : QObject(workspace), m_workspace(workspace), m_manager(manager), m_stlExport(stlExport)
{
}

// "part" becomes "part.oprj" and "part.OPRJ" stays as it is. An empty path stays empty, because
// the callers read it as a cancelled dialog.
QString OrvoTopToolCommands::withProjectSuffix(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1String(kProjectSuffix), Qt::CaseInsensitive))
        return path;
    return path + QLatin1String(kProjectSuffix);
}

QString OrvoTopToolCommands::askForPath(const QString& caption) const
{
    return withProjectSuffix(OrvoSaveDialog::ask(nullptr, caption, QString::fromLatin1(kProjectFilter)));
}

// More than a query: when it returns true it has already shown the warning. Without a job state
// object only the project write counts as busy.
bool OrvoTopToolCommands::busy() const
{
    const OrvoJobUiStates* states = m_workspace->jobUiStates();
    if (!m_writeRunning && !(states && states->jobRunning()))
        return false;
    const OrvoWorkspaceTexts& texts = m_workspace->texts();
    OrvoMessageBox::showWarning(m_workspace, texts.warningTitle, texts.busyText, texts.okButton);
    return true;
}

bool OrvoTopToolCommands::sceneSave()
{
    if (!m_manager.hasInstances())
        return false;
    if (busy())
        return false;
    const QString current = m_manager.scenePath();
    // The stored path alone is not enough: if its file was moved or deleted, the user is asked for
    // a place again.
    if (!current.isEmpty() && QFileInfo(current).isFile())
        return saveTo(current);
    const QString chosen = askForPath(m_workspace->texts().saveCaption);
    if (chosen.isEmpty())
        return false;
    m_manager.setSceneFileName(chosen);
    return saveTo(chosen);
}

bool OrvoTopToolCommands::sceneSaveAs()
{
    if (!m_manager.hasInstances())
        return false;
    if (busy())
        return false;
    const QString chosen = askForPath(m_workspace->texts().saveAsCaption);
    if (chosen.isEmpty())
        return false;
    m_manager.setSceneFileName(chosen);
    return saveTo(chosen);
}

void OrvoTopToolCommands::onSaveScene()
{
    // A write already under way answers the request when it ends.
    if (m_writeRunning)
        return;
    // False covers an empty scene, another running job and a cancelled dialog alike; each ends the
    // pending request.
    if (!sceneSave())
        OrvoSceneInfoManager::instance()->onSaveAbandoned();
}

// Saving means that the scene is still in place and that writeSceneFinished will clear it; Cleared
// means that it is already empty. Callers must not load over the scene on Saving or Kept.
OrvoTopToolCommands::Replace OrvoTopToolCommands::askBeforeReplace(bool openPending)
{
    if (!m_manager.hasInstances()) {
        // Even without models this drops a leftover project path and the undo history.
        sceneClear();
        return Replace::Cleared;
    }
    const OrvoWorkspaceTexts& texts = m_workspace->texts();
    const int answer = OrvoMessageBox::showChoice(m_workspace, texts.newProjectTitle, texts.saveCurrentProject,
                                                  texts.yesButton, QString(), nullptr, texts.noButton);
    // The panels close and the operation mode returns to 0 whatever the answer was, Kept included.
    m_workspace->hideOperationPanels();
    Q_EMIT m_workspace->clearPoint(false);
    m_workspace->onChangeOperationMode(0);
    Q_EMIT m_workspace->buttonToggledDefult(0, true);
    if (answer == kSaveQuestionYes) {
        // Set before sceneSave, because the write request is emitted inside that call and a
        // directly connected receiver could finish before it returns.
        m_afterSave = openPending ? ClearAndOpenPending : ClearScene;
        if (sceneSave())
            return Replace::Saving;
        // No write started (the dialog was cancelled): nothing is replaced.
        m_afterSave = Nothing;
        return Replace::Kept;
    }
    if (answer == kSaveQuestionNo) {
        sceneClear();
        return Replace::Cleared;
    }
    // An answer that is neither of the two constants leaves the scene alone.
    return Replace::Kept;
}

void OrvoTopToolCommands::sceneClear()
{
    m_manager.deleteAllWithUndo();
    m_manager.setSceneFileName(QString());
    // Must follow the deletion, which goes through the undo path; clearing the stack earlier could
    // leave a step that brings the old models back.
    if (QUndoStack* stack = m_manager.undoStack())
        stack->clear();
    if (RightTools* panel = m_workspace->jobPanel())
        panel->setProjectSaved(false);
}

// Collects the instance, source path and supports of each record at the time of the call. Records
// without an instance are skipped, so the request can hold fewer objects than the record list.
OrvoDB::OrvoSceneWriteInfo OrvoTopToolCommands::writeRequest(const QString& path) const
{
    OrvoDB::OrvoSceneWriteInfo info;
    info.path = path;
    for (const spOrvoInstanceRecord& record : m_manager.instanceRecordList()) {
        if (!record || !record->instance)
            continue;
        OrvoSceneObject object;
        object.instance = record->instance;
        object.path = record->sourcePath;
        // Needed only as an output argument of the call below; its content is not used here.
        spOrvoGroup group;
        m_manager.supportsOfInstance(record->instance.data(), group, object.supportInstances);
        // A hidden model keeps its supports in its record.
        if (!object.supportInstances)
            object.supportInstances = record->supportList;
        info.instances.append(object);
    }
    return info;
}

// True means that the request was sent, not that a file exists; the outcome arrives through one of
// the writeScene end methods.
bool OrvoTopToolCommands::saveTo(const QString& path)
{
    if (m_writeRunning)
        return false;
    if (path.isEmpty()) {
        qDebug() << "not have valid name!";
        return false;
    }
    if (!m_manager.hasInstances()) {
        qDebug() << "not have information to save!";
        return false;
    }
    // The flag and the disabled workspace come before the signal, so an end method called during
    // the emit still finds the state it has to undo.
    m_writeRunning = true;
    m_workspace->disableWorkspaceForJob();
    Q_EMIT m_workspace->writeSceneFile(writeRequest(path));
    return true;
}

void OrvoTopToolCommands::writeSceneFinished()
{
    m_writeRunning = false;
    m_workspace->enableWorkspaceAfterJob();
    showProgress(100);
    // The follow-up is copied and reset before it is acted on, so it applies to this write only.
    // ClearAndOpenPending, for example, clears the scene and then requests the pending project,
    // while the next plain save finds Nothing.
    const int after = m_afterSave;
    m_afterSave = Nothing;
    if (after == ClearScene || after == ClearAndOpenPending)
        sceneClear();
    if (after == ClearAndOpenPending) {
        // The workspace was enabled above for the finished write; the read that starts now is a
        // job of its own and disables it again.
        m_workspace->disableWorkspaceForJob();
        Q_EMIT m_workspace->readSceneFile(m_workspace->pendingProjectPath());
    }
    OrvoSceneInfoManager::instance()->onSaveFinished();
    Q_EMIT m_workspace->modelChanged(QStringLiteral("writeSceneFinished"), false);
    // Comes after a possible sceneClear, which sets the same mark to false.
    if (RightTools* panel = m_workspace->jobPanel())
        panel->setProjectSaved(true);
}

// Shared by the failed and the cancelled write. Resetting m_afterSave matters most: a leftover
// ClearScene would empty the scene after some later, unrelated save.
void OrvoTopToolCommands::endUnsavedWrite()
{
    m_writeRunning = false;
    m_afterSave = Nothing;
    m_workspace->enableWorkspaceAfterJob();
    showProgress(0);
    OrvoSceneInfoManager::instance()->onSaveAbandoned();
}

// Nothing was written: the scene stays changed and a close waiting for the
// save is called off.
void OrvoTopToolCommands::writeSceneFailed(const QString& reason)
{
    // Runs before the error box, so the workspace does not stay disabled until the user answers
    // it.
    endUnsavedWrite();
    const OrvoWorkspaceTexts& texts = m_workspace->texts();
    // A given reason goes on a second line under the general text.
    const QString text = reason.isEmpty() ? texts.saveFailed : texts.saveFailed + QLatin1Char('\n') + reason;
    OrvoMessageBox::showError(m_workspace->window(), texts.fileErrorTitle, text, texts.okButton);
}

void OrvoTopToolCommands::writeSceneCanceled()
{
    endUnsavedWrite();
}

// Returns without a message when there is no exporter, an export is running, or nothing is
// selected.
void OrvoTopToolCommands::exportSTL()
{
    if (!m_stlExport || m_stlExport->isRunning() || !m_manager.hasInstances() || !m_manager.hasSelection())
        return;
    QString chosen = OrvoSaveDialog::ask(nullptr, m_workspace->texts().exportCaption,
                                         QString::fromLatin1(kStlFilter));
    if (chosen.isEmpty())
        return;
    // Not every platform dialog adds the filter's suffix.
    if (!chosen.endsWith(QLatin1String(".stl"), Qt::CaseInsensitive))
        chosen += QLatin1String(".stl");
    m_workspace->disableWorkspaceForJob();
    // The selection and the path must be handed over before start, since the thread begins its
    // work from them.
    m_stlExport->prepare(OrvoSTLExportSelection::collect(m_manager, OrvoSupportManager::instance()), chosen);
    m_stlExport->start(QThread::InheritPriority);
}

void OrvoTopToolCommands::writeSTLFileFinished()
{
    m_workspace->enableWorkspaceAfterJob();
}

// Unlike the finished case, this also sets the progress back to 0 before the reason is shown.
void OrvoTopToolCommands::writeSTLFileFailed(const QString& reason)
{
    m_workspace->enableWorkspaceAfterJob();
    showProgress(0);
    const OrvoWorkspaceTexts& texts = m_workspace->texts();
    OrvoMessageBox::showError(m_workspace->window(), texts.fileErrorTitle, reason, texts.okButton);
}

// The mode decides what a delete applies to: support editing removes the selected supports, the
// letter modes remove nothing here, and other modes remove the selected models.
void OrvoTopToolCommands::deleteCurSelectModel(int operationMode)
{
    if (operationMode == OrvoOperationModes::SUPPORTEDIT_MODE) {
        OrvoSupportManager::instance().deleteSelectedSupports();
        return;
    }
    for (int mode : kLetterEditModes) {
        if (operationMode == mode)
            return;
    }
    if (!m_manager.hasSelection())
        return;
    m_manager.deleteSelectedWithUndo();
    // Evaluated after the deletion, so removing the last model sends false and removing one of
    // three sends true.
    Q_EMIT m_workspace->jobPanel()->slicingBtnEnabled(m_manager.hasInstances());
}

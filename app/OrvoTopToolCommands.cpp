#include "app/OrvoTopToolCommands.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoOperationModes.h"
#include "app/OrvoSTLExportSelection.h"
#include "core/OrvoSaveDialog.h"
#include "app/OrvoSceneInfoManager.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoSTLExport.h"
#include "slicing/RightTools/RightTools.h"
#include "supportedit/OrvoSupportManager.h"

#include <QFileInfo>

namespace {

const char* const kProjectFilter = "Orvo Project (*.oprj)";
const char* const kStlFilter = "STL Files(*.stl)";
// The text-label mode and the one after it edit letters, not models.
constexpr int kLetterEditModes[] = {OrvoOperationModes::TEXT_MODE, OrvoOperationModes::TEXT_MODE + 1};

void showProgress(int percent)
{
    if (OrvoProgressBar* bar = OrvoProgressBar::instance())
        bar->setInfo(QString(), percent);
}

}  // namespace

OrvoTopToolCommands::OrvoTopToolCommands(OrvoMainWidget* workspace, OrvoModelInstanceManager& manager,
                                         OrvoSTLExport* stlExport)
    : QObject(workspace), m_workspace(workspace), m_manager(manager), m_stlExport(stlExport)
{
}

bool OrvoTopToolCommands::sceneSave()
{
    if (!m_manager.hasInstances())
        return false;
    const QString current = m_manager.scenePath();
    if (!current.isEmpty() && QFileInfo(current).isFile())
        return saveTo(current);
    const QString chosen = OrvoSaveDialog::ask(nullptr, m_workspace->texts().saveCaption,
                                               QString::fromLatin1(kProjectFilter));
    if (chosen.isEmpty())
        return false;
    m_manager.setSceneFileName(chosen);
    return saveTo(chosen);
}

bool OrvoTopToolCommands::sceneSaveAs()
{
    if (!m_manager.hasInstances())
        return false;
    const QString chosen = OrvoSaveDialog::ask(nullptr, m_workspace->texts().saveAsCaption,
                                               QString::fromLatin1(kProjectFilter));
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
    if (!sceneSave())
        OrvoSceneInfoManager::instance()->onSaveAbandoned();
}

bool OrvoTopToolCommands::saveTo(const QString& path)
{
    if (m_writeRunning)
        return false;
    m_writeRunning = true;
    m_workspace->disableWorkspaceForJob();
    OrvoDB::OrvoSceneWriteInfo info;
    info.fileName = path;
    Q_EMIT m_workspace->writeSceneFile(info);
    return true;
}

void OrvoTopToolCommands::writeSceneFinished()
{
    m_writeRunning = false;
    m_workspace->enableWorkspaceAfterJob();
    showProgress(100);
    OrvoSceneInfoManager::instance()->onSaveFinished();
    Q_EMIT m_workspace->modelChanged(QStringLiteral("writeSceneFinished"), false);
}

// Nothing was written: the scene stays changed and a close waiting for the
// save is called off.
void OrvoTopToolCommands::writeSceneFailed()
{
    m_writeRunning = false;
    m_workspace->enableWorkspaceAfterJob();
    showProgress(0);
    OrvoSceneInfoManager::instance()->onSaveAbandoned();
    const OrvoWorkspaceTexts& texts = m_workspace->texts();
    OrvoMessageBox::showError(m_workspace->window(), texts.fileErrorTitle, texts.saveFailed, texts.okButton);
}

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
    m_stlExport->prepare(OrvoSTLExportSelection::collect(m_manager, OrvoSupportManager::instance()), chosen);
    m_stlExport->start(QThread::InheritPriority);
}

void OrvoTopToolCommands::writeSTLFileFinished()
{
    m_workspace->enableWorkspaceAfterJob();
}

void OrvoTopToolCommands::writeSTLFileFailed(const QString& reason)
{
    m_workspace->enableWorkspaceAfterJob();
    showProgress(0);
    const OrvoWorkspaceTexts& texts = m_workspace->texts();
    OrvoMessageBox::showError(m_workspace->window(), texts.fileErrorTitle, reason, texts.okButton);
}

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
    Q_EMIT m_workspace->jobPanel()->slicingBtnEnabled(m_manager.hasInstances());
}

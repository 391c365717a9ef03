#pragma once

#include <QObject>
#include <QString>

class OrvoMainWidget;
class OrvoModelInstanceManager;
class OrvoSTLExport;
class OrvoSceneInfoManager;

namespace OrvoDB {
struct OrvoSceneWriteInfo;
}

// What the file and edit commands of the top tool bar do to the scene:
// new, save, save under a new name, STL export of the selection and deleting
// the selection. The busy state of a save or an export lasts until its job
// ends, however it ends.
class OrvoTopToolCommands : public QObject
{
    Q_OBJECT
public:
    // What follows the next finished project write.
    enum AfterSave { ClearScene = 0, ClearAndOpenPending = 2, Nothing = 3 };
    // How the question before replacing the scene was answered.
    enum class Replace { Saving, Cleared, Kept };

    OrvoTopToolCommands(OrvoMainWidget* workspace, OrvoModelInstanceManager& manager, OrvoSTLExport* stlExport);

    bool writeRunning() const { return m_writeRunning; }
    int afterSaveAction() const { return m_afterSave; }

    // Asks for a path when the scene has none or its file is gone; true
    // when a write was started.
    bool sceneSave();
    bool sceneSaveAs();
    // A save asked for by the close prompt: when none starts, the request is
    // dropped, so the window stays open and a later save does not close it.
    void onSaveScene();
    // Asks whether to save a scene with models before it is replaced; with
    // openPending the project the workspace keeps is opened after the save.
    Replace askBeforeReplace(bool openPending);
    // Empties the scene: no models, no project path, nothing to undo.
    void sceneClear();
    void exportSTL();
    // The selected models go as one undo step; in the support-edit and label
    // modes the models stay.
    void deleteCurSelectModel(int operationMode);

    // The ends of the project write and of the STL export.
    void writeSceneFinished();
    void writeSceneFailed(const QString& reason);
    void writeSceneCanceled();
    void writeSTLFileFinished();
    // Nothing was written: the old file stays, the reason is shown.
    void writeSTLFileFailed(const QString& reason);

    // The write request for the scene as it is now.
    OrvoDB::OrvoSceneWriteInfo writeRequest(const QString& path) const;
    // The dialog's answer with the project suffix, which opening goes by.
    static QString withProjectSuffix(const QString& path);

private:
    // Shows the busy box while a job runs; one write at a time.
    bool busy() const;
    bool saveTo(const QString& path);
    QString askForPath(const QString& caption) const;
    // A write ended without a file: the busy state ends, the scene stays
    // changed and nothing that waited for the save follows.
    void endUnsavedWrite();

    OrvoMainWidget* m_workspace;
    OrvoModelInstanceManager& m_manager;
    OrvoSTLExport* m_stlExport;
    bool m_writeRunning = false;
    int m_afterSave = Nothing;
};

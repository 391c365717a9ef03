#pragma once

#include <QObject>
#include <QString>

class OrvoMainWidget;
class OrvoModelInstanceManager;
class OrvoSTLExport;
class OrvoSceneInfoManager;

// What the file and edit commands of the top tool bar do to the scene:
// save, save under a new name, STL export of the selection and deleting the
// selection. The busy state of a save or an export lasts until its job ends,
// however it ends.
class OrvoTopToolCommands : public QObject
{
    Q_OBJECT
public:
    OrvoTopToolCommands(OrvoMainWidget* workspace, OrvoModelInstanceManager& manager, OrvoSTLExport* stlExport);

    bool writeRunning() const { return m_writeRunning; }

    // Asks for a path when the scene has none or its file is gone; true
    // when a write was started.
    bool sceneSave();
    bool sceneSaveAs();
    // A save asked for by the close prompt: when none starts, the request is
    // dropped, so the window stays open and a later save does not close it.
    void onSaveScene();
    void exportSTL();
    // The selected models go as one undo step; in the support-edit and label
    // modes the models stay.
    void deleteCurSelectModel(int operationMode);

    // The ends of the project write and of the STL export.
    void writeSceneFinished();
    void writeSceneFailed();
    void writeSTLFileFinished();
    // Nothing was written: the old file stays, the reason is shown.
    void writeSTLFileFailed(const QString& reason);

private:
    bool saveTo(const QString& path);

    OrvoMainWidget* m_workspace;
    OrvoModelInstanceManager& m_manager;
    OrvoSTLExport* m_stlExport;
    bool m_writeRunning = false;
};

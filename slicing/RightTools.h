/*
 * Keeps the state of the job panel behind plain getters and passes requests on as signals. The
 * slots that enable buttons send their flag on as the matching signal, and the procInstances slots
 * go through emitForSelection() with a code from InstanceOperation. Profiles and strings are
 * returned by value, so what a caller holds does not follow later changes.
 */
#pragma once

#include "printer/OrvoPrinterProperty.h"
#include "scene/OrvoModelInstance.h"
#include "printer/Profile.h"
#include "slicing/SliceInfo.h"

#include <QList>
#include <QMap>
#include <QVector>
#include <QWidget>


// The right-hand job panel: printer, profile, slice, save and send. Until
// its controls exist it holds its column, keeps the state the workspace
// reads and answers the instance operations for the selected models.
class RightTools : public QWidget
{
    Q_OBJECT
public:
    // The constructor fixes the widget to this width, so a layout can stretch the panel in height
    // but not in width.
    static constexpr int kWidth = 320;

    // Codes of opereteModelInstances.
    enum InstanceOperation { Check = 0, Uncheck = 1, Copy = 2, Delete = 3, MirrorX = 4, MirrorY = 5,
                             // The codes leave the class as plain int values in the signal, so
                             // receivers depend on the numbers; a new operation should take a new
                             // number and leave the others unchanged.
                             MirrorZ = 6, ToPlatform = 7, Centered = 8 };

    explicit RightTools(QWidget* parent);
    ~RightTools() override;

    // Marks the project as unsaved and takes over the process-wide printer type, replacing a type
    // selected earlier.
    void init();
    void retranslateUi(QString scope, QString language);
    void cancelExport();

    void setProjectSaved(bool saved) { m_projectSaved = saved; }
    bool isProjectSaved() const { return m_projectSaved; }
    // Takes a plain int and stores it unchecked.
    void setCurrentLoadedFileMode(int mode) { m_loadedFileMode = mode; }

    void selectDeviceType(QString type);
    void selectProfileByName(QString name);
    void selectModelRow(int row);
    void setModelListEnable(bool enabled);

    // Inside this class the name hides the global currentPrinterType(), which returns the
    // registry; code here must write :: to reach that one.
    QString currentPrinterType() const { return m_printerType; }
    QString printerSerialNumber() const { return m_serialNumber; }
    QString manufacturer() const { return m_manufacturer; }
    Profile currentProfile() const { return m_profile; }
    QList<Profile> profiles() const { return m_profiles; }
    QString lastExportPath() const { return m_lastExportPath; }

Q_SIGNALS:
    void slicingBtnEnabled(bool enabled);
    void saveSliceBtnEnabled(bool enabled);
    void sendSliceBtnEnabled(bool enabled);
    void returnBtnEnabled(bool enabled);
    void sliceRLTVisible(bool visible);

    void slicingModel(Profile profile);
    void updateProfile(Profile profile);
    void updatePrinterProperty(OrvoPrinterProperty property);
    void savePreviewImage(QString path);
    void saveSLCAsOcode(Profile profile);
    void updateUI_beforeSlicing();
    void updateUI_afterSlicing(bool ok);
    void updateUI_beforeExportSlice();
    void updateUI_afterExportSlice();
    void updateUIAfterSendSlice();
    void updateUI_back();
    void sig_PrinterInfo(QString type, QString serialNumber, QString manufacturer, QString profileName);
    void updateCloudState();
    void opereteModelInstances(QVector<OrvoModelInstance*> instances, int code);
    void selectOrNotSelectModelItem(QVector<OrvoModelInstance*> instances, int code);
    void updateThickness(float thickness);
    void modifyProfile(QString name, bool changed);

public Q_SLOTS:
    void setOcodeTaskInfo(SliceInfo info);
    void setProfileInfo(Profile profile);
    void setSLCInfo(float volume, float height);
    void exportSliceSuccessful(QString path);
    void onLoadSceneOrOcodeUpdateViewShowInfo(QString printer, QString profile, bool project);
    void onSliceWorkFinished(SliceInfo info);
    void onSliceWorkFailed(int code);
    void refresh_NeedRetopo(QList<OrvoModelInstance*> instances);
    void updatePrinterItems(QMap<QString, QString> printers, bool signedIn);
    void onMainWidgetSizeChanged(int height);

    // This slot and the next three keep no state: every call emits, even if the value is the same
    // as before.
    void setSlicingBtnEnabled(bool enabled) { Q_EMIT slicingBtnEnabled(enabled); }
    void setSaveSliceBtnEnabled(bool enabled) { Q_EMIT saveSliceBtnEnabled(enabled); }
    void setSendSliceBtnEnabled(bool enabled) { Q_EMIT sendSliceBtnEnabled(enabled); }
    void setReturnBtnEnabled(bool enabled) { Q_EMIT returnBtnEnabled(enabled); }
    // Differs from the slots above in that it only stores the flag and emits no signal.
    void setSliceRltUI(bool visible) { m_sliceResultVisible = visible; }

    void on_pushButton_saveSlice_clicked();
    // These slots take no instances; each works on what is selected in the scene when it is
    // called, not when the user opened a menu or the signal was connected.
    void procInstancesCopy() { emitForSelection(Copy); }
    void procInstancesMirror_x() { emitForSelection(MirrorX); }
    void procInstancesMirror_y() { emitForSelection(MirrorY); }
    void procInstancesMirror_z() { emitForSelection(MirrorZ); }
    void procInstancesToPlatform() { emitForSelection(ToPlatform); }
    void procInstancesCentered() { emitForSelection(Centered); }

private:
    void emitForSelection(int code);

    bool m_projectSaved = false;
    bool m_sliceResultVisible = false;
    int m_loadedFileMode = 0;
    // Written by init(), selectDeviceType() and onLoadSceneOrOcodeUpdateViewShowInfo(); the last
    // call wins.
    QString m_printerType;
    QString m_serialNumber;
    QString m_manufacturer;
    QString m_lastExportPath;
    // A copy of its own: selectProfileByName() copies an entry of m_profiles into it, so changing
    // one later does not change the other.
    Profile m_profile;
    QList<Profile> m_profiles;
};

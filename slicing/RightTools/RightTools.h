#pragma once

#include "instances/OrvoModelListDelegate.h"
#include "network/OrvoDownloadTool.h"

#include "network/OrvoFoundPrinter.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/ReviewLayerMode.h"
#include "slicing/SliceInfo.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class OrvoCompanyEditForm;
class OrvoCredentialStore;
class OrvoDnsSdBackend;
class OrvoDownloadTool;
class OrvoExportSlice;
class OrvoPrinterItem;
class OrvoPrinterNet;
class OrvoPrinterSearch;
class OrvoProfileEditForm;
class OrvoReachabilityProbe;
class OrvoSendLocalSlices;
class QListWidgetItem;
class QMenu;
class QSettings;
class RightToolsUi;

// The right-hand job panel: device type, printer, manufacturer and profile,
// then slice, save and send. Lives on the GUI thread; the slicing worker,
// the export, the sender, the printer search and the reachability probes
// report back by queued signals, so the GUI thread never waits on the network.
class RightTools : public QWidget, public OrvoModelListDelegate
{
    Q_OBJECT
public:
    // Test and deployment seams, set before construction or init.
    using SaveFileProvider =
        std::function<QString(QWidget* parent, const QString& caption, const QString& name, const QString& filter)>;
    using DnsSdBackendFactory = std::function<std::unique_ptr<OrvoDnsSdBackend>()>;
    static void setSaveFileProvider(SaveFileProvider provider);
    static void setDnsSdBackendFactory(DnsSdBackendFactory factory);
    // Where the maker's printer configuration is downloaded from; empty: nowhere.
    static void setConfigDownloadUrl(const QString& url);
    // The store of the printers' FTP login; null: the platform's.
    static void setCredentialStore(std::shared_ptr<OrvoCredentialStore> store);

    explicit RightTools(QWidget* parent = nullptr);
    ~RightTools() override;

    void init();

    // The FTP port of connection check, probes and sender (21).
    void setFtpPort(int port);
    int ftpPort() const { return m_ftpPort; }

    bool isSceneLoaded() const { return m_sceneLoaded; }
    // Whether the scene has been written to a project since it last changed.
    bool isProjectSaved() const { return m_projectSaved; }
    void setProjectSaved(bool saved) { m_projectSaved = saved; }
    void setSceneLoaded(bool loaded) { m_sceneLoaded = loaded; }
    bool hasSliceResult() const { return m_hasSliceResult; }
    QString sliceFilePath() const { return m_sliceFilePath; }
    bool isSendPending() const { return m_sendAfterSave; }
    QString currentPrinterIp() const { return m_currentPrinterIp; }
    const QList<QPair<bool, QString>>& linkStates() const { return m_linkStates; }
    const QTransform& pixelTransform() const { return m_transform; }
    const Profile& currentProfile() const { return m_profile; }
    const OrvoPrinterProperty& currentPrinterProperty() const { return m_printerProperty; }
    // The printer chosen last, as announced by sig_PrinterInfo.
    QString currentPrinterType() const { return m_lastDeviceType; }
    QString printerSerialNumber() const { return m_lastSerial; }
    QString manufacturer() const { return m_lastCompany; }

    // Codes of opereteModelInstances.
    enum InstanceOperation { Check = 0, Uncheck = 1, Copy = 2, Delete = 3, MirrorX = 4, MirrorY = 5,
                             MirrorZ = 6, ToPlatform = 7, Centered = 8 };
    // Connection checks of the printer rows still under way.
    int pendingProbes() const;
    OrvoSendLocalSlices* sender() const { return m_sendLocalSlices; }
    OrvoPrinterNet* printerNet() const { return m_printerNet; }
    RightToolsUi* form() const { return ui.get(); }

    void setCurrentLoadedFileMode(ReviewLayerMode mode) { m_loadedFileMode = mode; }
    void saveCurrentSelection();
    void selectDeviceType(const QString& type);
    void selectProfileByName(const QString& name);
    // Stops a running export and a running upload; pending sends are dropped.
    void cancelExport();

    // The model list, as the instance manager drives it. These run with the
    // list's selection signal disconnected: they mirror the scene and never
    // send a request back.
    void addModelItem(const QString& name, OrvoModelInstance* instance) override;
    void removeModelItem(const QString& name, OrvoModelInstance* instance) override;
    void setModelItemsVisible(const QList<OrvoModelInstance*>& instances, int checkState) override;
    void syncModelSelection(OrvoModelInstance* instance, bool selected) override;
    // Selects the index-th of the selected rows and makes row index current.
    void selectModelRow(int index);
    QListWidgetItem* modelItem(OrvoModelInstance* instance) const { return m_modelItems.value(instance, nullptr); }
    OrvoModelInstance* instanceOf(QListWidgetItem* item) const;
    const QList<OrvoModelInstance*>& selectedInstancesForMenu() const { return m_selectedInstances; }
    // The seam of the row menu: called with the menu instead of running it.
    using MenuRunner = std::function<void(QMenu& menu)>;
    static void setMenuRunner(MenuRunner runner);

    // The FTP connection check; blocking, so never called on the GUI thread.
    static QString readPrinterGreeting(const QString& ip, int port);

public Q_SLOTS:
    // The instance menu acts on the scene's selection.
    void procInstancesCopy() { emitForSelection(Copy); }
    void procInstancesMirror_x() { emitForSelection(MirrorX); }
    void procInstancesMirror_y() { emitForSelection(MirrorY); }
    void procInstancesMirror_z() { emitForSelection(MirrorZ); }
    void procInstancesToPlatform() { emitForSelection(ToPlatform); }
    void procInstancesCentered() { emitForSelection(Centered); }
    // Job side.
    void on_pushButton_slice_clicked();
    void onSliceWorkFinished(SliceInfo info);
    void onSliceWorkFailed(int code);
    // Shows or hides the repair marker of the listed models' rows.
    void refresh_NeedRetopo(QList<OrvoModelInstance*> instances);
    void refreshRepairMarks(const QList<OrvoModelInstance*>& instances) override { refresh_NeedRetopo(instances); }
    void procInstancesDelete();
    void procSelectionChanged();
    void procStateChanged(QListWidgetItem* item, int state);
    void procCheckBoxRightButtonPress();
    void procItemClicked(QListWidgetItem* item);
    void onSliceWorkCanceled();
    void on_pushButton_saveSlice_clicked();
    void on_pushButton_saveSlice();
    void on_pushButton_send_slice_clicked();
    void exportSliceSuccessful(QString path);
    void exportSliceFailed();
    void exportSliceCanceled();
    void sendSliceSuccessful();
    void setProfileInfo(Profile profile);
    void setSLCInfo(float thickness, float layers);
    void setOcodeTaskInfo(SliceInfo info);
    void onLoadSceneOrOcodeUpdateViewShowInfo(QString printerName, QString profileName, bool isScene);
    void setSlicingBtnEnabled(bool enabled);
    void setSaveSliceBtnEnabled(bool enabled);
    void setReturnBtnEnabled(bool enabled);
    void setSaveSliceBtnVisible(bool visible);
    void setReturnBtnVisible(bool visible);
    void setSliceRltUI(bool isVisiable);
    void setModelListEnable(bool enable);
    void setSendSliceBtnEnabled(bool enabled);
    ReviewLayerMode getCurrentLoadedFileMode() const { return m_loadedFileMode; }

    // Form and wiring.
    void retranslateUi(QString partial, QString language);
    void onConfigDownloadFailed(OrvoDownloadTool::Failure kind, const QString& reason);
    void RecvFromMessage(int type, const QString& title, const QString& msg);
    void on_pushButton_modellist_clicked(bool checked);
    void on_pushButton_printers_clicked(bool checked);
    void on_pushButton_profiles_clicked(bool checked);
    void on_pushButton_return_clicked();

    // Printer list.
    void rebuildPrinterList(bool restore);
    void updatePrinterList() { rebuildPrinterList(true); }
    void changePrinterItem();
    void changePrinterSelect(const QString& printername);
    void on_printer_currentTextSet(const QString& text);
    void addPrinterWithPrinterInfo(const QString& printer_value, const QString& ftpServerAddress);
    void deletePrinterBySN(const QString& strMachines);
    void RecvRefreshPrinterList();
    void on_pushButton_editmachine_clicked();
    void onSearchPrinters();
    void finishedSearch(const QList<OrvoFoundPrinter>& printers);
    void updatePrinterItems(const QMap<QString, QString>& printerlist, bool show);

    // Device type, manufacturer and profile.
    void on_comboBox_deviceType_activated(int index);
    void on_comboBox_printers_currentTextChanged(const QString& text);
    void on_comboBox_company_currentTextChanged(const QString& text);
    void on_comboBox_profile_currentTextChanged(const QString& text);
    void updateCompanys(const QString& company);
    void updateProfiles(const QString& profile);
    void updateProfilesInit(const QString& profile);
    QList<Profile> getAllProfiles() const { return m_profiles; }
    QList<CompanyEntry> getAllCompanys() const { return m_companies; }

Q_SIGNALS:
    void opereteModelInstances(QVector<OrvoModelInstance*> instances, int code);
    // The models selected in the list, with the code 9.
    void selectOrNotSelectModelItem(QVector<OrvoModelInstance*> instances, int code);
    // The layer thickness of the chosen profile, in mm, for the layer slider and the view.
    void updateThickness(float thickness);
    void slicingModel(Profile profile);
    void updateProfile(Profile profile);
    void saveSLCAsOcode(Profile profile);
    void updatePrinterProperty(OrvoPrinterProperty property);
    void updateUI_beforeSlicing();
    void updateUI_afterSlicing(bool succeeded);
    void updateInfo_afterSlicing(QString printerType, float thickness, ReviewLayerMode mode);
    void updateUI_beforeExportSlice();
    void updateUI_afterExportSlice();
    void updateUI_back();
    void savePreviewImage(QString path);
    void startExportSlice(QString path);
    void slicingBtnEnabled(bool enabled);
    void saveSliceBtnEnabled(bool enabled);
    void sendSliceBtnEnabled(bool enabled);
    void returnBtnEnabled(bool enabled);
    void saveSliceBtnVisible(bool visible);
    void returnBtnVisible(bool visible);
    void updateUIAfterSendSlice();
    void sliceRLTVisible(bool visible);
    void startSearchDNS();
    void sig_PrinterInfo(QString deviceType, QString serial, QString company, QString profile);
    void updateCloudState();
    void updateCloudPrinterName(const QMap<QString, QString>& names);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void emitForSelection(int code);
    void getSelectItems();
    void connectListSelection();
    void disconnectListSelection();
    void openRowMenu(QListWidgetItem* item);
    void retranslateTexts();
    void connectFormSlots();
    void connectPrinterNet();
    void connectEditors();
    void fillDeviceTypes();
    void restoreDeviceType();
    void startDiscovery();
    void connectExport();
    void connectSender();
    void stopDiscovery();

    void warn(const QString& text, const QString& title = QString());
    void raiseProgressBar();
    void startExport(QString path);
    bool checkSlcThickness();
    void uploadSlice(const QString& printerValue, const QString& filePath);
    bool isCurrentPrinterReachable() const;
    void applySendState();

    QList<OrvoPrinterProperty> userPrintersOfType(const QString& type) const;
    bool addPrinterItem(const QString& key);
    void fillPrinterRows(const QList<OrvoPrinterProperty>& printers);
    void addPendingRows(quint64 generation, bool firstTurn = false);
    void addPrinterRow(const OrvoPrinterProperty& printer);
    QList<OrvoPrinterItem*> rows() const;
    void onProbed(quint64 round, const QString& ip, bool reachable);
    // Asks the printer at ip again, as after an upload that failed.
    void probeAgain(const QString& ip);
    // The warning of a run refused for its settings, naming the profile value at fault.
    QString invalidSettingsText() const;
    // Gives the result text the height of all its lines and lets the
    // scrolled content hold it.
    void fitResultText();
    void setLinkState(const QString& ip, bool reachable);

    QString deviceTypeText() const;
    QString currentPrinterKey() const;
    QString currentSerial() const;
    void rebuildTransform();
    void selectProfileItem(const QString& name);
    void fillProfileCombo(bool visibleOnly, const QString& keepText);

    OrvoProfileEditForm* m_profileEditForm = nullptr;
    OrvoCompanyEditForm* m_companyEditForm = nullptr;
    OrvoPrinterNet* m_printerNet = nullptr;
    std::unique_ptr<RightToolsUi> ui;
    // One handle for the whole panel: the chain writes several keys per
    // selection, and the store writes them out together.
    std::unique_ptr<QSettings> m_settings;
    QList<OrvoPrinterProperty> m_printers;
    OrvoPrinterProperty m_printerProperty;
    QList<Profile> m_profiles;
    QList<CompanyEntry> m_companies;
    Profile m_profile;
    QString m_companyName;
    QString m_companyValue;
    SliceInfo m_sliceInfo;
    QTransform m_transform;
    bool m_transformValid = false;
    ReviewLayerMode m_loadedFileMode = ReviewScene;
    OrvoExportSlice* m_exportSlice = nullptr;
    QThread m_discoveryThread;
    OrvoPrinterSearch* m_discovery = nullptr;
    OrvoSendLocalSlices* m_sendLocalSlices = nullptr;
    OrvoReachabilityProbe* m_probe = nullptr;
    quint64 m_probeRound = 0;
    QMap<QString, bool> m_probeAnswers;  // this round's answers by address
    QSet<QString> m_probing;             // addresses asked in this round
    QList<OrvoPrinterProperty> m_pendingRows;
    quint64 m_rowGeneration = 0;
    static constexpr int kRowsPerTurn = 4;
    // Later turns make rows for this long (at least one row each).
    static constexpr int kRowsBudgetMsPerLaterTurn = 8;
    int m_ftpPort = 21;
    QString m_sliceFilePath;
    bool m_hasSliceResult = false;
    bool m_showingLoadedFile = false;
    QString m_loadedDeviceType;
    QString m_profileName;
    OrvoDownloadTool* m_downloadTool = nullptr;
    QString m_lastDeviceType;
    QString m_lastCompany;
    QString m_lastSerial;
    QList<QPair<bool, QString>> m_linkStates;
    bool m_signedIn = false;
    QMap<QString, QString> m_cloudPrinters;
    QString m_currentPrinterIp;
    bool m_sendAfterSave = false;
    float m_slcThickness = 0.0f;
    bool m_sceneLoaded = false;
    bool m_projectSaved = false;
    bool m_sendWanted = false;  // what the job state asks of Send; reachability decides the rest
    bool m_uploading = false;
    QString m_uploadHost;  // the printer of the last upload started
    bool m_initialised = false;
    QMap<OrvoModelInstance*, QListWidgetItem*> m_modelItems;
    QList<OrvoModelInstance*> m_selectedInstances;
    bool m_contextMenuPending = false;
    // Settings writes end in a disk sync: they go here, one at a time, in order.
    QThreadPool m_settingsWriter;
};

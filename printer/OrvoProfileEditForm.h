#pragma once

#include "printer/OrvoPrinterEditForm.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "printer/ProfileImportResult.h"

#include <QIcon>
#include <QList>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QTabWidget;

// The profile editor: the profiles of one manufacturer on one printer, the
// selected one in value fields with markers where the downloaded version of
// the same profile differs, and New, Delete, in-place rename, Save,
// Show/Hide, Import and Export. Changes are announced with
// editProfileFinished (a profile or the selection) and editProfileFinishedNew
// (an import that may have changed the manufacturer list).
class OrvoProfileEditForm : public OrvoPrinterEditForm
{
    Q_OBJECT
public:
    explicit OrvoProfileEditForm(QWidget* parent = nullptr, OrvoPrinterConfigManager* store = nullptr);

    // Speed ranges by model, then re-reads the profiles and rebuilds the list.
    void updateContents();
    // Enables or disables the value fields, Save, Delete and Export together.
    void setProfileEnabled(bool enabled);
    void clearChangeMarks();

    QList<Profile> profiles() const { return m_profiles; }
    Profile currentProfile() const { return curProfile; }
    // The profile the fields hold, as Save would store it.
    Profile editedProfile() const;
    // True when the fields hold values other than the stored profile's.
    bool profileParaIsChanged();

public Q_SLOTS:
    void retranslate();
    void onItemClickedSlot(QListWidgetItem* item);
    void on_listWidget_profiles_itemDoubleClicked(QListWidgetItem* item);
    void editFinishSlot(QWidget* editor);
    void on_btn_save_clicked();
    void on_btn_new_clicked();
    void on_btn_ShowHide_clicked(bool checked);
    void on_btn_import_clicked();
    void on_btn_export_clicked();
    void on_btn_close_clicked();
    void on_checkBox_aa_toggled(bool checked);
    void on_checkBox_blur_toggled(bool checked);
    void deleteCurrent();

Q_SIGNALS:
    void editProfileFinished(const QString& name);
    void editProfileFinishedNew(const QString& name);

private:
    struct Texts
    {
        QString warning, confirm, saveQuestion, save, cancel, lastOne, invalidName, ok, open, filter,
            builtinDelete, manufacturerQuestion, duplicateTitle, duplicateText, replace, skip, exportFailed,
            importFailed;
    };

    void setupUi();
    void buildPrintTab(QWidget* page);
    void buildResinTab(QWidget* page);
    void buildGcodeTab(QWidget* page);
    void retranslateUi();
    void translateTexts();
    void connectValueFields();

    void updateCurrentProfiles();
    void refreshProfileList();
    void showProfile(const QString& name);
    void fillFields(const Profile& p);
    void setChangeMarks(const Profile& shown, const Profile& server);
    Profile fieldsProfile() const;
    void enableSave();
    bool isBuiltin(const QString& name) const;
    // The save question when the fields hold unsaved edits; writes them on "Save".
    void offerToSaveEdits();
    void saveEdits();
    QListWidgetItem* appendProfileItem(const Profile& p, Qt::Alignment alignment);
    void importProfileList(const QString& path, QList<Profile> profiles);
    void importManufacturerFile(const QString& path, const ProfileImportResult& checked);
    void reloadAfterFailure();

    QList<Profile> m_profiles;
    QList<Profile> m_serverProfiles;
    OrvoPrinterProperty m_printerProperty;
    Profile curProfile;
    Profile newProfile;
    Profile m_serverProfile;
    // The fields as showProfile left them: a field still showing its value
    // was not edited, and Save keeps the stored value for it.
    Profile m_shownFields;
    QIcon m_visibleIcon;
    QIcon m_hiddenIcon;
    Texts m_texts;

    QLabel* m_title = nullptr;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QPushButton* m_btnImport = nullptr;
    QPushButton* m_btnExport = nullptr;
    QPushButton* m_btnShowHide = nullptr;
    QPushButton* m_btnSave = nullptr;

    QDoubleSpinBox* m_thickness = nullptr;
    QSpinBox* m_bottomLayers = nullptr;
    QSpinBox* m_transitionLayers = nullptr;
    QDoubleSpinBox* m_topExposure = nullptr;
    QDoubleSpinBox* m_bottomExposure = nullptr;
    QDoubleSpinBox* m_topCoolDown = nullptr;
    QDoubleSpinBox* m_bottomCoolDown = nullptr;
    QComboBox* m_coolPoint = nullptr;
    QSpinBox* m_topSpeed = nullptr;
    QSpinBox* m_bottomSpeed = nullptr;
    QDoubleSpinBox* m_topHeight = nullptr;
    QDoubleSpinBox* m_bottomHeight = nullptr;
    QDoubleSpinBox* m_shrink = nullptr;
    QDoubleSpinBox* m_shrinkBottom = nullptr;
    QDoubleSpinBox* m_shrinkOut = nullptr;
    QDoubleSpinBox* m_shrinkOutBottom = nullptr;
    QCheckBox* m_checkAa = nullptr;
    QLabel* m_labelGreyLevel = nullptr;
    QComboBox* m_greyLevel = nullptr;
    QCheckBox* m_checkBlur = nullptr;
    QLabel* m_labelKernel = nullptr;
    QComboBox* m_blur = nullptr;
    QDoubleSpinBox* m_offsetX = nullptr;
    QDoubleSpinBox* m_offsetY = nullptr;
    QDoubleSpinBox* m_offsetZ = nullptr;
    QSpinBox* m_lightPower = nullptr;

    // Labels and their untranslated texts, for retranslateUi.
    std::vector<std::pair<QLabel*, const char*>> m_labels;
    std::vector<QPushButton*> m_markers;
};

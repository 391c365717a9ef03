#pragma once

#include "printer/CompanyEntry.h"
#include "printer/OrvoPrinterConfigCache.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/PrinterPropertyMap.h"
#include "printer/Profile.h"
#include "printer/ProfileImportResult.h"
#include "printer/SupportsParameter.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class OrvoPrinterConfigListener;

// Owner of the printer configuration: the built-in catalogue, the user's
// "PrinterConfig.xml" and the downloaded "PrinterConfigNew2023.xml", each
// parsed into a map of printer records. Lookups return copies.
//
// Edits, checks, support presets and merges work on the user file, never on
// the views: each reads the file, changes the document and saves it only
// when the document changed, so a call that changes nothing leaves the file
// byte for byte as it was. A caller that shows a view reloads it afterwards.
// Every read-modify-write holds an advisory lock beside the file
// ("PrinterConfig.xml.lock"), so edits of two programs never lose each other.
//
// Only getPrinterProperty may be called off the GUI thread: it reads the
// built-in view, which never changes after construction. The file parses
// live in OrvoPrinterConfigParser, the format in OrvoPrinterConfigFormat,
// the document lookups in OrvoPrinterConfigDom and the merges in
// OrvoPrinterConfigMerger.
class OrvoPrinterConfigManager
{
    Q_DECLARE_TR_FUNCTIONS(OrvoPrinterConfigManager)

public:
    static const QString BuiltinConfigPath;
    static const QString UserConfigName;
    static const QString NewConfigName;  // the downloaded configuration

    // The process-wide store on the settings folder; created on first use.
    static OrvoPrinterConfigManager* instance();

    // A store on the given settings folder. Problems the user must hear of go
    // to the listener (may be null) and are kept in startupWarnings(). The
    // built-in catalogue is the resource unless another file is named.
    OrvoPrinterConfigManager(const QString& settingsDir, OrvoPrinterConfigListener* listener,
                             const QString& catalogPath = BuiltinConfigPath);

    OrvoPrinterConfigManager(const OrvoPrinterConfigManager&) = delete;
    OrvoPrinterConfigManager& operator=(const OrvoPrinterConfigManager&) = delete;

    QString settingsDir() const { return m_settingsDir; }
    QString catalogPath() const { return m_catalogPath; }
    QString userConfigPath() const;
    QString newConfigPath() const;
    QStringList startupWarnings() const { return m_startupWarnings; }

    // Lookups in the built-in catalogue.
    OrvoPrinterProperty getPrinterProperty(const QString& model) const;
    bool hasDeviceType(const QString& model) const;
    bool hasPrinter(const QString& model, const QString& sn) const;
    bool getDefaultProfileByName(const QString& model, const QString& sn, const QString& name,
                                 Profile& out) const;
    bool getDefaultProfile(const QString& model, Profile& profile) const;

    // Lookups in the user view.
    QList<OrvoPrinterProperty> getPrinters(const QString& model) const;
    OrvoPrinterProperty getPrinterPropertyBySn(const QString& model, const QString& sn) const;
    OrvoPrinterProperty getCompanyPrinterProperty(const QString& model, const QString& sn,
                                                  const QString& company) const;
    bool hasUserDeviceType(const QString& model) const;
    bool findCompany(const QString& model, const QString& sn, const QString& name, CompanyEntry& out) const;
    bool getProfileByName(const QString& model, const QString& sn, const QString& name, Profile& out) const;

    // Lookup in the downloaded configuration.
    OrvoPrinterProperty getPrinterPropertyFromUserMemory(const QString& model, const QString& sn,
                                                         const QString& company) const;

    // True when the two profiles hold the same recipe.
    static bool isSameProfile(const Profile& a, const Profile& b);

    // Re-reading; each replaces one whole view.
    void reload();
    void reloadFiltered(const QString& model, const QString& sn, const QString& company);
    void loadNewDentalConfig(const QString& model, const QString& sn, const QString& company);
    // Creates the user file from the catalogue or adds the catalogue's
    // missing models to it. False when the file could not be written or read.
    bool createConfigFile();

    // Edits of the user file. False when the file cannot be read, locked or
    // saved, when what the call names is not found, when a name is taken, or
    // when a value is not a finite number (nothing is written then).
    // Adds the printer model's device when the file lacks it; never changes one.
    bool savePrinterProperty(const OrvoPrinterProperty& property);
    // 0: not stored, 1: new printer stored (seeded from the downloaded
    // configuration when it has "Orvo" profiles for the model), 2: existing
    // printer's address and alias updated.
    int addPrinter(const OrvoPrinterProperty& property);
    bool addCompany(const QString& type, const QString& sn, const QString& name);
    // Into an existing manufacturer; the property names the printer.
    bool addProfile(const OrvoPrinterProperty& property, const Profile& profile, const QString& type,
                    const QString& sn, const QString& company);
    // The printer of this serial, whatever its model.
    bool updatePrinterAlias(const QString& alias, const QString& sn);
    bool updateCompany(const QString& type, const QString& sn, const QString& oldName, const QString& newName);
    bool updateProfile(const QString& type, const QString& sn, const QString& oldName, const Profile& profile,
                       const QString& company);
    bool setProfileVisible(const QString& type, const QString& sn, const QString& company,
                           const QString& profileName, bool visible);
    bool deletePrinter(const QString& type, const QString& sn);
    bool deleteCompany(const QString& type, const QString& sn, const QString& name);
    bool deleteProfile(const QString& type, const QString& sn, const QString& profileName, const QString& company);
    // Every profile of the manufacturer on every printer of the model, in one save.
    bool removeCompanyProfiles(const QString& type, const QString& company);
    // Adds the profiles to an existing manufacturer in one save, each under
    // the name uniqueProfileName would give it, also unique among the others
    // added; the names given are written back into the list. All or none.
    bool addProfiles(const OrvoPrinterProperty& property, QList<Profile>& profiles, const QString& type,
                     const QString& sn, const QString& company);

    // Profile exchange files (OrvoProfileExchange). Export writes the profile
    // list through a temporary file; false, with the reason, when it cannot.
    bool exportProfiles(const QString& path, const QList<Profile>& profiles, QString* error = nullptr) const;
    // Reads a file for the profile editor; never writes.
    ProfileImportResult checkImport(const QString& path, QList<Profile>& profiles, const QString& type,
                                    const QString& sn, const QString& company) const;
    // Merges a manufacturer file into the printer (type, sn) of the user
    // file; the file's manufacturer names decide, `company` is not consulted.
    // Writes only an Imported result with changes; the views are not reloaded.
    ProfileImportResult importProfiles(const QString& path, const QString& type, const QString& sn,
                                       const QString& company, ProfileImportMode mode);

    // Checks against the user file: -1 unreadable; 0 no such device;
    // 1 same geometry; 2 other geometry.
    int checkDeviceState(const OrvoPrinterProperty& property) const;
    // -1 unreadable or no such device or printer; 0 no profile of the name;
    // 1 same recipe; 2 other recipe.
    int findProfileInFile(const QString& type, const QString& sn, const Profile& profile) const;

    // Names not yet taken in the views ("name_N", "name(N)"); empty for empty input.
    QString uniqueCompanyName(const QString& type, const QString& sn, const QString& name) const;
    QString uniqueProfileName(const QString& type, const QString& sn, const QString& name) const;
    QString nextNumberedName(const QString& name) const;

    // The support preset stored with a profile; _Spacing 0 when there is none.
    SupportsParameter getSupportParameters(const QString& type, const QString& sn, const QString& company,
                                           const QString& profileName) const;
    bool saveSupportParameters(const QString& type, const QString& sn, const QString& company,
                               const QString& profileName, const SupportsParameter& preset);

    // Merges the built-in profiles into the user file once, and the
    // downloaded configuration by version. True when the file is merged or
    // needs nothing; false when a file cannot be read or saved.
    bool mergeDefaultProfiles();
    bool importNewConfig();

    const PrinterPropertyMap& userPrinters() const { return m_userPrinters; }
    const PrinterPropertyMap& defaultPrinters() const { return m_defaultPrinters; }
    const PrinterPropertyMap& newConfigPrinters() const { return m_newConfigPrinters; }
    // How many times the user file was parsed for reading; for tests and benchmarks.
    int userFileParseCount() const { return m_userFile.parseCount(); }

private:
    enum class EditResult { Failed, Unchanged, Changed };
    using Edit = std::function<EditResult(QDomDocument&)>;

    // Reads the user file, applies the edit and saves what changed.
    bool editUserFile(const char* operation, const Edit& edit);
    bool readUserDocument(QDomDocument& doc) const;
    // The cached parse of the user file, for reading only; null when unreadable.
    const QDomDocument* cachedUserDocument() const;
    bool readOrNewUserDocument(QDomDocument& doc, bool* missing) const;
    bool saveUserDocument(const QDomDocument& doc, const char* operation, QString* reason = nullptr);
    void seedPrinter(QDomDocument& doc, QDomElement& printer, const QString& type) const;
    bool prepareUserFile();
    bool setAsideDamagedFile(const QString& reason);
    QString backupPath() const;
    bool ensureSettingsDir();
    void warn(const QString& text);

    PrinterPropertyMap m_userPrinters;
    PrinterPropertyMap m_defaultPrinters;
    PrinterPropertyMap m_newConfigPrinters;
    QString m_settingsDir;
    QString m_catalogPath;
    OrvoPrinterConfigListener* m_listener = nullptr;
    QStringList m_startupWarnings;
    // Reads refresh it, so const lookups may too.
    mutable OrvoPrinterConfigCache m_userFile;
};

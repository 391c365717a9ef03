#pragma once

#include "printer/CompanyEntry.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/PrinterPropertyMap.h"
#include "printer/Profile.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class OrvoPrinterConfigListener;

// Owner of the printer configuration: the built-in catalogue, the user's
// "PrinterConfig.xml" and the downloaded "PrinterConfigNew2023D.xml", each
// parsed into a map of printer records. Lookups return copies.
//
// Only getPrinterProperty may be called off the GUI thread: it reads the
// built-in view, which never changes after construction. The file parses
// themselves live in OrvoPrinterConfigParser, the format in
// OrvoPrinterConfigFormat.
class OrvoPrinterConfigManager
{
    Q_DECLARE_TR_FUNCTIONS(OrvoPrinterConfigManager)

public:
    static const QString BuiltinConfigPath;
    static const QString UserConfigName;
    static const QString NewDentalConfigName;

    // The process-wide store on the settings folder; created on first use.
    static OrvoPrinterConfigManager* instance();

    // A store on the given settings folder. Problems the user must hear of go
    // to the listener (may be null) and are kept in startupWarnings().
    OrvoPrinterConfigManager(const QString& settingsDir, OrvoPrinterConfigListener* listener);

    OrvoPrinterConfigManager(const OrvoPrinterConfigManager&) = delete;
    OrvoPrinterConfigManager& operator=(const OrvoPrinterConfigManager&) = delete;

    QString settingsDir() const { return m_settingsDir; }
    QString userConfigPath() const;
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

    const PrinterPropertyMap& userPrinters() const { return m_userPrinters; }
    const PrinterPropertyMap& defaultPrinters() const { return m_defaultPrinters; }
    const PrinterPropertyMap& newConfigPrinters() const { return m_newConfigPrinters; }

private:
    bool prepareUserFile();
    bool setAsideDamagedFile(const QString& reason);
    QString backupPath() const;
    bool ensureSettingsDir();
    void warn(const QString& text);

    PrinterPropertyMap m_userPrinters;
    PrinterPropertyMap m_defaultPrinters;
    PrinterPropertyMap m_newConfigPrinters;
    QString m_settingsDir;
    OrvoPrinterConfigListener* m_listener = nullptr;
    QStringList m_startupWarnings;
};

#pragma once

#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class OrvoPrinterConfigManager;
class RightTools;
class QWidget;

// Makes the printer and profile a project was made with known to the
// printer configuration: a missing device, printer, manufacturer or profile
// is added, once; a device the user has configured is never changed.
class OrvoPrinterReconciler
{
    Q_DECLARE_TR_FUNCTIONS(OrvoPrinterReconciler)

public:
    // What the job panel is to select afterwards.
    struct Choice
    {
        QString printerType;
        QString profileName;
    };

    // Boxes go to boxParent; the manufacturer is the job panel's current one,
    // used when the project names none.
    OrvoPrinterReconciler(QWidget* boxParent, QString panelManufacturer, OrvoPrinterConfigManager* store = nullptr);

    // Nothing when the configuration cannot be read or the project's device
    // can neither be found nor added.
    std::optional<Choice> reconcile(const OrvoPrinterProperty& printer, Profile profile,
                                    const QString& fileManufacturer);

    // A device that could be real: a resolution of 1 to 65535 pixels and a
    // finite, positive pixel size and build height.
    static bool plausibleDevice(const OrvoPrinterProperty& printer);

    // For each profile in order and each material that is not blank: a
    // profile whose name starts with the material (case ignored) is selected;
    // the last material seen is returned through lastMaterial. Returns
    // whether any profile matched.
    static bool matchMaterials(const QStringList& profiles, const QStringList& materials,
                               const std::function<void(const QString&)>& select, QString* lastMaterial);
    // The same on the job panel's profile list, with the message when none matched.
    static void checkMaterial(RightTools& panel, const QStringList& materials);

private:
    // Adds the profile to the user's printer of the project's type; its name
    // may change to a free one.
    void addProfile(const OrvoPrinterProperty& printer, Profile& profile, const QString& fileManufacturer);
    // The user's printer of that type the profile goes to: the one with the
    // project's serial, else the project's printer added, else the first.
    std::optional<OrvoPrinterProperty> targetPrinter(const OrvoPrinterProperty& printer);
    void warn(const QString& text) const;

    QWidget* m_boxParent;
    QString m_panelManufacturer;
    OrvoPrinterConfigManager* m_store;
};

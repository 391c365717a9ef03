/*
 * Brings the printer and profile of a project into the printer configuration and reports which
 * names to select. reconcile settles the device type first; addProfile then picks a printer
 * through targetPrinter and stores the profile under its manufacturer, with a numbered name where
 * the plain one belongs to a different profile. The store is reloaded after additions, before it
 * is used further. Matching materials stands apart: checkMaterial takes the names from the panel's
 * list, lets matchMaterials select among them and shows a message when none fits.
 */
#include "app/OrvoPrinterReconciler.h"

#include "core/OrvoMessageBox.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <QComboBox>
#include <QDebug>

#include <cmath>

namespace {

constexpr int kReconcileMaxResolution = 65535;
// Copies of one profile under numbered names looked through.
constexpr int kReconcileMaxCopies = 1000;

// Answers of checkDeviceState and findProfileInFile.
constexpr int kReconcileNoDevice = 0;
constexpr int kReconcileSameDevice = 1;
constexpr int kReconcileOtherDimensions = 2;
// A negative answer of findProfileInFile has no constant; addProfile gives up on it.
constexpr int kReconcileNoProfile = 0;
constexpr int kReconcileSameProfile = 1;
constexpr int kReconcileOtherProfile = 2;

bool inReconcileResolution(int pixels)
{
    return pixels >= 1 && pixels <= kReconcileMaxResolution;
}

}  // namespace

// A null store means the shared instance. The store is borrowed and must outlive this object.
OrvoPrinterReconciler::OrvoPrinterReconciler(QWidget* boxParent, QString panelManufacturer,
                                             OrvoPrinterConfigManager* store)
    : m_boxParent(boxParent)
    , m_panelManufacturer(std::move(panelManufacturer))
    , m_store(store ? store : OrvoPrinterConfigManager::instance())
{
}

bool OrvoPrinterReconciler::plausibleDevice(const OrvoPrinterProperty& p)
{
    // The test for a finite value is needed beside the comparison, since infinity is also greater
    // than zero.
    return inReconcileResolution(p.width) && inReconcileResolution(p.height) && std::isfinite(p.pixelSize) && p.pixelSize > 0.0f &&
           p.z > 0;
}

void OrvoPrinterReconciler::warn(const QString& text) const
{
    OrvoMessageBox::showWarning(m_boxParent, tr("Warning"), text, tr("OK"));
}

std::optional<OrvoPrinterReconciler::Choice> OrvoPrinterReconciler::reconcile(const OrvoPrinterProperty& printer,
                                                                              Profile profile,
                                                                              const QString& fileManufacturer)
{
    const QString type = printer.type;
    // A project made without a printer names nothing to select.
    if (type.isEmpty())
        return std::nullopt;
    // This is a warning and no decision: an unknown type still goes on to checkDeviceState, which
    // may lead to its being added.
    if (!m_store->hasDeviceType(type))
        warn(tr("Unknown Printer:") + type);
    switch (m_store->checkDeviceState(printer)) {
    case kReconcileNoDevice:
        // Checked just before adding, because these values would become part of the user's
        // configuration.
        if (!plausibleDevice(printer)) {
            warn(tr("The printer %1 of the project has settings no printer can have; it was not added.").arg(type));
            return std::nullopt;
        }
        if (!m_store->savePrinterProperty(printer))
            return std::nullopt;
        m_store->reload();
        break;
    case kReconcileSameDevice:
        break;
    case kReconcileOtherDimensions:
        // The user's settings of the device stand; the project's only warn.
        warn(tr("The project was made for a %1 with other dimensions; the configured printer was kept.").arg(type));
        break;
    default:
        return std::nullopt;
    }
    // The profile is this method's own copy, and addProfile may rename it. The choice below must
    // therefore be built afterwards, from the name it leaves. When addProfile stores nothing, the
    // choice is still returned.
    addProfile(printer, profile, fileManufacturer);
    m_store->reload();
    return Choice{type, profile.name};
}

std::optional<OrvoPrinterProperty> OrvoPrinterReconciler::targetPrinter(const OrvoPrinterProperty& printer)
{
    const QList<OrvoPrinterProperty> printers = m_store->getPrinters(printer.type);
    for (const OrvoPrinterProperty& p : printers) {
        // Without the test for an empty serial, a project that has none would match a configured
        // printer that has none either.
        if (!printer.sn.isEmpty() && p.sn == printer.sn)
            return p;
    }
    // Adding takes both a serial and an address; an answer other than 1 falls through to the first
    // configured printer.
    if (!printer.sn.isEmpty() && !printer.ip.isEmpty() && m_store->addPrinter(printer) == 1) {
        m_store->reload();
        return printer;
    }
    if (!printers.isEmpty())
        return printers.first();
    return std::nullopt;
}

void OrvoPrinterReconciler::addProfile(const OrvoPrinterProperty& printer, Profile& profile,
                                       const QString& fileManufacturer)
{
    if (profile.name.isEmpty())
        return;
    // The manufacturer named by the project goes before the one of the panel.
    const QString company = fileManufacturer.isEmpty() ? m_panelManufacturer : fileManufacturer;
    if (company.isEmpty()) {
        qWarning() << "The profile" << profile.name << "of the project names no manufacturer; it was not added.";
        return;
    }
    const std::optional<OrvoPrinterProperty> target = targetPrinter(printer);
    if (!target)
        return;
    const QString& type = printer.type;
    const QString& sn = target->sn;
    const int found = m_store->findProfileInFile(type, sn, profile);
    // The same profile is already stored, or the lookup failed: nothing is written and the name
    // stays.
    if (found == kReconcileSameProfile || found < 0)
        return;
    if (found == kReconcileOtherProfile) {
        // Opened before: the copy made then, under the next free name, is
        // the one to select.
        for (int n = 1; n <= kReconcileMaxCopies; ++n) {
            // If "Fine" and "Fine_1" hold other settings and "Fine_2" holds these, "Fine_2" is
            // selected and nothing is added. Without this search, opening the project again would
            // add one more copy.
            Profile copy = profile;
            copy.name = profile.name + QLatin1Char('_') + QString::number(n);
            const int state = m_store->findProfileInFile(type, sn, copy);
            if (state == kReconcileSameProfile) {
                profile.name = copy.name;
                return;
            }
            // A free number or a failed lookup ends the search; the name for a new copy then comes
            // from the store.
            if (state != kReconcileOtherProfile)
                break;
        }
        profile.name = m_store->uniqueProfileName(type, sn, profile.name);
    } else if (found != kReconcileNoProfile) {
        return;
    }
    CompanyEntry existing;
    // The manufacturer has to exist before the profile is added beneath it.
    if (!m_store->findCompany(type, sn, company, existing)) {
        m_store->addCompany(type, sn, company);
        m_store->reload();
    }
    m_store->addProfile(*target, profile, type, sn, company);
}

bool OrvoPrinterReconciler::matchMaterials(const QStringList& profiles, const QStringList& materials,
                                           const std::function<void(const QString&)>& select, QString* lastMaterial)
{
    bool matched = false;
    for (const QString& profile : profiles) {
        for (const QString& material : materials) {
            // An empty material would be the start of every profile name and so match the first
            // one tried.
            if (material.trimmed().isEmpty())
                continue;
            // Noted before the comparison, so the caller has a name for its message even when
            // nothing matches.
            if (lastMaterial)
                *lastMaterial = material;
            if (profile.startsWith(material, Qt::CaseInsensitive)) {
                select(profile);
                matched = true;
                // Leaves the inner loop alone, so later profiles are still tried: with the
                // material "resin", both "Resin A" and "Resin B" are passed to select, in that
                // order.
                break;
            }
        }
    }
    return matched;
}

void OrvoPrinterReconciler::checkMaterial(RightTools& panel, const QStringList& materials)
{
    QStringList profiles;
    if (const RightToolsUi* ui = panel.form()) {
        // A panel without a form or profile box gives an empty list, which ends in the message
        // below, with no material named.
        for (int i = 0; ui->comboBox_profile && i < ui->comboBox_profile->count(); ++i)
            profiles.append(ui->comboBox_profile->itemText(i));
    }
    QString last;
    if (matchMaterials(
            profiles, materials, [&panel](const QString& name) { panel.selectProfileByName(name); }, &last))
        return;
    OrvoMessageBox::showInfo(nullptr, QStringLiteral("Info"),
                             tr("The current material\uff1a") + last +
                                 tr(" does not exist in the Profile list. Please select one manually."),
                             tr("OK"));
}

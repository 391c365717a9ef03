#include "printer/OrvoPrinterConfigManager.h"

#include "core/OrvoAppFolders.h"
#include "core/OrvoConstants.h"
#include "printer/OrvoPrinterConfigDom.h"
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigListener.h"
#include "printer/OrvoPrinterConfigMessageNotifier.h"
#include "printer/OrvoPrinterConfigMerger.h"
#include "printer/OrvoPrinterConfigParser.h"
#include "printer/OrvoPrinterLog.h"
#include "printer/OrvoProfileExchange.h"
#include "printer/OrvoSupportPresetFormat.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

using namespace OrvoConst;
using Format = OrvoPrinterConfigFormat;
using Parser = OrvoPrinterConfigParser;
using Dom = OrvoPrinterConfigDom;
using Merger = OrvoPrinterConfigMerger;
using SupportPreset = OrvoSupportPresetFormat;

const QString OrvoPrinterConfigManager::BuiltinConfigPath = QStringLiteral(":/configure/PrinterConfig.xml");
const QString OrvoPrinterConfigManager::UserConfigName = QStringLiteral("PrinterConfig.xml");
// The one name the download writes and every reader of it reads.
const QString OrvoPrinterConfigManager::NewConfigName = QStringLiteral("PrinterConfigNew2023.xml");

namespace {

const QString kBackupBaseName = QStringLiteral("PrinterConfig-Copy");

// Floats are compared in single precision, with a tolerance that scales with
// the magnitude so that values which survived a write and a read compare equal.
bool sameFloat(double a, double b)
{
    const double fa = static_cast<float>(a);
    const double fb = static_cast<float>(b);
    // An infinity equals only itself; NaN equals nothing.
    if (!std::isfinite(fa) || !std::isfinite(fb))
        return fa == fb;
    return std::fabs(fa - fb) <= 1e-6 * std::max({1.0, std::fabs(fa), std::fabs(fb)});
}

constexpr int kLockWaitMs = 10000;

// Held from the read of the user file to its save, so that edits of two
// processes (or two stores) follow each other and none overwrites another
// with what it read before.
class UserFileLock
{
public:
    explicit UserFileLock(const QString& userFile) : m_lock(userFile + QStringLiteral(".lock"))
    {
        QDir().mkpath(QFileInfo(userFile).absolutePath());
        m_locked = acquire();
        if (!m_locked)
            qCWarning(lcPrinter) << "the printer configuration is locked by another program:" << m_lock.error();
    }
    bool locked() const { return m_locked; }

private:
    // QLockFile's own wait doubles its sleep up to seconds, so a program that
    // edits again and again takes the lock back each time before a waiting
    // one looks: poll often instead, with a little jitter, until the deadline.
    bool acquire()
    {
        QDeadlineTimer deadline(kLockWaitMs);
        for (;;) {
            if (m_lock.tryLock(0))
                return true;
            if (m_lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
                return false;
            QThread::msleep(5 + QRandomGenerator::global()->bounded(10));
        }
    }

    QLockFile m_lock;
    bool m_locked = false;
};

}  // namespace

OrvoPrinterConfigManager* OrvoPrinterConfigManager::instance()
{
    // Function-local statics: the first of several concurrent callers builds
    // the store, the others wait for it.
    static OrvoPrinterConfigMessageNotifier notifier;
    static OrvoPrinterConfigManager store(getDir(QStringLiteral("SETTING_DIR")), &notifier);
    return &store;
}

OrvoPrinterConfigManager::OrvoPrinterConfigManager(const QString& settingsDir, OrvoPrinterConfigListener* listener,
                                                   const QString& catalogPath)
    : m_settingsDir(settingsDir), m_catalogPath(catalogPath), m_listener(listener), m_userFile(userConfigPath())
{
    // The built-in catalogue is loaded whatever state the user's folder is in,
    // so build areas and model checks always work.
    m_defaultPrinters = Parser::parseConfigFile(m_catalogPath);
    if (m_defaultPrinters.isEmpty())
        qCWarning(lcPrinter) << "built-in printer catalogue is missing or unreadable:" << m_catalogPath;

    if (!prepareUserFile())
        return;
    // A file that cannot be completed is still the user's: its printers and
    // profiles are loaded all the same.
    if (!createConfigFile())
        warn(tr("The printer configuration in the settings folder %1 cannot be written. "
                "Changes to printers and profiles cannot be saved.")
                 .arg(QDir::toNativeSeparators(m_settingsDir)));
    reload();
}

QString OrvoPrinterConfigManager::userConfigPath() const
{
    return m_settingsDir + QLatin1Char('/') + UserConfigName;
}

QString OrvoPrinterConfigManager::newConfigPath() const
{
    return m_settingsDir + QLatin1Char('/') + NewConfigName;
}

void OrvoPrinterConfigManager::warn(const QString& text)
{
    qCWarning(lcPrinter).noquote() << text;
    m_startupWarnings.append(text);
    if (m_listener)
        m_listener->printerConfigWarning(text);
}

bool OrvoPrinterConfigManager::ensureSettingsDir()
{
    if (QDir().mkpath(m_settingsDir))
        return true;
    warn(tr("The settings folder %1 cannot be used. The built-in printer catalogue is used; "
            "changes to printers and profiles cannot be saved.")
             .arg(QDir::toNativeSeparators(m_settingsDir)));
    return false;
}

// Makes sure the user file is either absent or parsable; a damaged one is
// moved aside so that nothing the user configured is lost.
bool OrvoPrinterConfigManager::prepareUserFile()
{
    if (!ensureSettingsDir())
        return false;
    const QString path = userConfigPath();
    if (!QFileInfo::exists(path))
        return true;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(tr("The printer configuration file %1 cannot be read (%2). The built-in printer catalogue is used.")
                 .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    if (bytes.trimmed().isEmpty()) {
        // Nothing to keep: an empty file is replaced without a backup.
        if (QFile::remove(path))
            return true;
        warn(tr("The empty printer configuration file %1 cannot be replaced. The built-in printer catalogue is used.")
                 .arg(QDir::toNativeSeparators(path)));
        return false;
    }

    QDomDocument doc;
    QString error;
    int line = 0;
    int column = 0;
    if (doc.setContent(bytes, &error, &line, &column))
        return true;
    return setAsideDamagedFile(QStringLiteral("%1 (line %2, column %3)").arg(error).arg(line).arg(column));
}

bool OrvoPrinterConfigManager::setAsideDamagedFile(const QString& reason)
{
    const QString path = userConfigPath();
    const QString backup = backupPath();
    qCWarning(lcPrinter) << "printer configuration cannot be parsed:" << reason;
    if (!QFile::rename(path, backup)) {
        warn(tr("The printer configuration file %1 is damaged and could not be moved aside. "
                "It was left unchanged; the built-in printer catalogue is used.")
                 .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    qCDebug(lcPrinter) << "成功删除:" << path;
    warn(tr("The printer configuration file could not be read and was kept as %1. "
            "A new configuration was created from the built-in printer catalogue.")
             .arg(QDir::toNativeSeparators(backup)));
    return true;
}

// A backup name no earlier backup uses, so a second damaged file never
// replaces the first.
QString OrvoPrinterConfigManager::backupPath() const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString stem = m_settingsDir + QLatin1Char('/') + kBackupBaseName + QLatin1Char('-') + stamp;
    QString candidate = stem + QStringLiteral(".xml");
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".xml");
    return candidate;
}

bool OrvoPrinterConfigManager::createConfigFile()
{
    m_userFile.invalidate();
    const QString path = userConfigPath();
    const UserFileLock lock(path);
    if (!lock.locked())
        return false;
    if (!QFileInfo::exists(path)) {
        qCDebug(lcPrinter) << "不存在，则创建，包括根节点:" << path;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QDomDocument doc = Format::newDocument();
        QDomElement root = doc.documentElement();
        for (auto it = m_defaultPrinters.cbegin(); it != m_defaultPrinters.cend(); ++it)
            root.appendChild(Format::writeDeviceElement(doc, it.value()));
        return Format::writeDocument(path, doc);
    }

    QDomDocument doc;
    if (!Format::readDocument(path, doc))
        return false;
    QDomElement root = doc.documentElement();
    QSet<QString> present;
    for (QDomElement d = root.firstChildElement(XmlDevice); !d.isNull(); d = d.nextSiblingElement(XmlDevice)) {
        const QString type = d.attribute(AttrType);
        if (m_defaultPrinters.contains(type))
            present.insert(type);
    }
    bool appended = false;
    for (auto it = m_defaultPrinters.cbegin(); it != m_defaultPrinters.cend(); ++it) {
        if (present.contains(it.key()))
            continue;
        root.appendChild(Format::writeDeviceElement(doc, it.value()));
        present.insert(it.key());
        appended = true;
    }
    return !appended || Format::writeDocument(path, doc);
}

void OrvoPrinterConfigManager::reload()
{
    m_userPrinters = m_userFile.printers();
}

void OrvoPrinterConfigManager::reloadFiltered(const QString& model, const QString& sn, const QString& company)
{
    m_userPrinters = m_userFile.printersFor(model, sn, company);
}

void OrvoPrinterConfigManager::loadNewDentalConfig(const QString& model, const QString& sn, const QString& company)
{
    Q_UNUSED(sn);
    m_newConfigPrinters = Parser::parseConfigFileForCompany(newConfigPath(), model, company,
                                                            Format::MaxDownloadedBytes);
}

OrvoPrinterProperty OrvoPrinterConfigManager::getPrinterProperty(const QString& model) const
{
    // An unknown model gets an empty property, never another model's geometry.
    const auto it = m_defaultPrinters.constFind(model);
    return it != m_defaultPrinters.cend() ? it.value() : OrvoPrinterProperty();
}

bool OrvoPrinterConfigManager::hasDeviceType(const QString& model) const
{
    return m_defaultPrinters.contains(model);
}

bool OrvoPrinterConfigManager::hasPrinter(const QString& model, const QString& sn) const
{
    for (auto it = m_defaultPrinters.constFind(model); it != m_defaultPrinters.cend() && it.key() == model; ++it) {
        if (it.value().sn == sn)
            return true;
    }
    return false;
}

bool OrvoPrinterConfigManager::getDefaultProfileByName(const QString& model, const QString& sn,
                                                       const QString& name, Profile& out) const
{
    Q_UNUSED(sn);
    for (auto it = m_defaultPrinters.constFind(model); it != m_defaultPrinters.cend() && it.key() == model; ++it) {
        for (const Profile& p : it.value().profiles) {
            if (p.name == name) {
                out = p;
                return true;
            }
        }
    }
    return false;
}

namespace {

// The template values of a new profile: the Slice values without the reader's
// limits, except that the Z factor is never left at 0.
void readTemplateSlice(const QDomElement& s, Profile& p)
{
    p.thickness = Format::readDecimal(s, AttrThickness);
    p.transitionLayers = Format::readInteger(s, AttrTransitionLayers);
    p.bottomLayers = Format::readInteger(s, AttrBottomLayers);
    p.exposure = Format::readInteger(s, AttrExposure);
    p.cooldown = Format::readInteger(s, AttrCooldown);
    p.cooldownPoint = Format::readInteger(s, AttrCooldownPoint);
    p.exposureBottom = Format::readInteger(s, AttrExposureBottom);
    p.cooldownBottom = Format::readInteger(s, AttrCooldownBottom);
    p.height = Format::readFloat(s, AttrHeight);
    p.speed = Format::readFloat(s, AttrSpeed);
    p.heightBottom = Format::readFloat(s, AttrHeightBottom);
    p.speedBottom = Format::readFloat(s, AttrSpeedBottom);
    p.antiAliasingLevel = Format::readInteger(s, AttrAntiAliasingLevel);
    p.antiAliasingGreyLevel = Format::readInteger(s, AttrAntiAliasingGreyLevel);
    p.blur = Format::readInteger(s, AttrBlur);
    p.checkBlur = Format::readInteger(s, AttrCheckBlur);
    p.shrinkIn = Format::readDecimal(s, AttrShrinkIn);
    p.shrinkOut = Format::readDecimal(s, AttrShrinkOut);
    p.offsetX = Format::readFloat(s, AttrOffsetX);
    p.offsetY = Format::readFloat(s, AttrOffsetY);
    p.offsetZ = Format::limitOffsetZ(Format::readFloat(s, AttrOffsetZ));
    p.ledPower = Format::readInteger(s, AttrLedPower);
}

}  // namespace

bool OrvoPrinterConfigManager::getDefaultProfile(const QString& model, Profile& profile) const
{
    QDomDocument doc;
    if (!Format::readDocument(m_catalogPath, doc))
        return false;
    const QDomElement root = doc.documentElement();
    for (QDomElement d = root.firstChildElement(); !d.isNull(); d = d.nextSiblingElement()) {
        if (d.attribute(AttrType) != model)
            continue;
        const QDomElement printer = d.firstChildElement(XmlPrinter);
        if (printer.isNull()) {
            qCDebug(lcPrinter) << "get failed!!! because the printer element is not found!";
            continue;
        }
        const QDomElement profiles = printer.firstChildElement(XmlProfiles);
        const QDomElement first = profiles.firstChildElement(XmlProfile);
        if (first.isNull()) {
            qCDebug(lcPrinter) << "get failed!!! because the profiles element is not found!";
            continue;
        }
        profile.name = first.attribute(AttrName);
        for (QDomElement s = first.firstChildElement(XmlSlice); !s.isNull(); s = s.nextSiblingElement(XmlSlice))
            readTemplateSlice(s, profile);
        return true;
    }
    return false;
}

QList<OrvoPrinterProperty> OrvoPrinterConfigManager::getPrinters(const QString& model) const
{
    return m_userPrinters.values(model);
}

OrvoPrinterProperty OrvoPrinterConfigManager::getPrinterPropertyBySn(const QString& model, const QString& sn) const
{
    for (auto it = m_userPrinters.constFind(model); it != m_userPrinters.cend() && it.key() == model; ++it) {
        if (it.value().sn == sn)
            return it.value();
    }
    return OrvoPrinterProperty();
}

OrvoPrinterProperty OrvoPrinterConfigManager::getCompanyPrinterProperty(const QString& model, const QString& sn,
                                                                        const QString& company) const
{
    for (auto it = m_userPrinters.constFind(model); it != m_userPrinters.cend() && it.key() == model; ++it) {
        const OrvoPrinterProperty& p = it.value();
        if (p.sn == sn && p.company && *p.company == company)
            return p;
    }
    return OrvoPrinterProperty();
}

bool OrvoPrinterConfigManager::hasUserDeviceType(const QString& model) const
{
    return m_userPrinters.contains(model);
}

bool OrvoPrinterConfigManager::findCompany(const QString& model, const QString& sn, const QString& name,
                                           CompanyEntry& out) const
{
    for (auto it = m_userPrinters.constFind(model); it != m_userPrinters.cend() && it.key() == model; ++it) {
        if (it.value().sn != sn)
            continue;
        for (const CompanyEntry& c : it.value().companies) {
            if (c.name == name) {
                out = c;
                return true;
            }
        }
    }
    return false;
}

bool OrvoPrinterConfigManager::getProfileByName(const QString& model, const QString& sn, const QString& name,
                                                Profile& out) const
{
    for (auto it = m_userPrinters.constFind(model); it != m_userPrinters.cend() && it.key() == model; ++it) {
        if (it.value().sn != sn)
            continue;
        for (const Profile& p : it.value().profiles) {
            if (p.name == name) {
                out = p;
                return true;
            }
        }
    }
    return false;
}

OrvoPrinterProperty OrvoPrinterConfigManager::getPrinterPropertyFromUserMemory(const QString& model,
                                                                               const QString& sn,
                                                                               const QString& company) const
{
    Q_UNUSED(sn);
    for (auto it = m_newConfigPrinters.constFind(model); it != m_newConfigPrinters.cend() && it.key() == model;
         ++it) {
        const OrvoPrinterProperty& p = it.value();
        qCDebug(lcPrinter)
            << "**********22222222222222222getPrinterPropertyFromUserMemory222222222222222222222**********:"
            << p.company.value_or(QString());
        if (p.company && *p.company == company)
            return p;
    }
    return OrvoPrinterProperty();
}

bool OrvoPrinterConfigManager::isSameProfile(const Profile& a, const Profile& b)
{
    // Each check logs its number at the first difference; symmetric in a and b.
    const auto differ = [](const char* step) {
        qCDebug(lcPrinter) << step;
        return false;
    };
    if (!sameFloat(a.thickness, b.thickness)) return differ("1");
    if (a.bottomLayers != b.bottomLayers) return differ("2");
    if (a.transitionLayers != b.transitionLayers) return differ("3");
    if (a.exposure != b.exposure) return differ("4");
    if (a.exposureBottom != b.exposureBottom) return differ("5");
    if (a.cooldown != b.cooldown) return differ("6");
    if (a.cooldownBottom != b.cooldownBottom) return differ("7");
    if (!sameFloat(a.height, b.height)) return differ("8");
    if (!sameFloat(a.heightBottom, b.heightBottom)) return differ("9");
    if (!sameFloat(a.speed, b.speed)) {
        qCDebug(lcPrinter) << "10" << a.speed << "------" << b.speed;
        return false;
    }
    if (!sameFloat(a.speedBottom, b.speedBottom)) {
        qCDebug(lcPrinter) << "11" << a.speedBottom << "------" << b.speedBottom;
        return false;
    }
    if (a.antiAliasingLevel != b.antiAliasingLevel) return differ("12");
    if (a.antiAliasingGreyLevel != b.antiAliasingGreyLevel) return differ("13");
    if (a.checkBlur != b.checkBlur) return differ("14");
    if (a.blur != b.blur) return differ("15");
    if (!sameFloat(a.shrinkIn, b.shrinkIn)) return differ("16");
    if (!sameFloat(a.shrinkOut, b.shrinkOut)) return differ("17");
    if (!sameFloat(a.shrinkInBottom, b.shrinkInBottom)) return differ("18");
    if (!sameFloat(a.shrinkOutBottom, b.shrinkOutBottom)) return differ("19");
    if (!sameFloat(a.offsetX, b.offsetX)) return differ("20");
    if (!sameFloat(a.offsetY, b.offsetY)) return differ("21");
    if (!sameFloat(a.offsetZ, b.offsetZ)) return differ("21");
    if (a.ledPower != b.ledPower) return differ("22");
    return true;
}

// ---- edits of the user file ----

bool OrvoPrinterConfigManager::readUserDocument(QDomDocument& doc) const
{
    QString error;
    if (Format::readDocument(userConfigPath(), doc, &error))
        return true;
    qCDebug(lcPrinter) << "the printer configuration cannot be read:" << error;
    return false;
}

const QDomDocument* OrvoPrinterConfigManager::cachedUserDocument() const
{
    QString error;
    const QDomDocument* doc = m_userFile.document(&error);
    if (!doc)
        qCDebug(lcPrinter) << "the printer configuration cannot be read:" << error;
    return doc;
}

// A missing user file starts as an empty configuration (written by the caller).
bool OrvoPrinterConfigManager::readOrNewUserDocument(QDomDocument& doc, bool* missing) const
{
    *missing = !QFileInfo::exists(userConfigPath());
    if (!*missing)
        return readUserDocument(doc);
    QDir().mkpath(m_settingsDir);
    doc = Format::newDocument();
    return true;
}

// What was written becomes the cached parse, so the next read needs none.
bool OrvoPrinterConfigManager::saveUserDocument(const QDomDocument& doc, const char* operation, QString* reason)
{
    QString error;
    QByteArray bytes;
    if (Format::writeDocument(userConfigPath(), doc, &error, &bytes)) {
        m_userFile.adopt(bytes, doc);
        return true;
    }
    m_userFile.invalidate();
    qCWarning(lcPrinter) << operation << "not saved:" << error;
    if (reason)
        *reason = error;
    return false;
}

// Edits the cached parse in place: an edit that fails may have begun, so the
// parse is dropped then, and one that is saved leaves it current.
bool OrvoPrinterConfigManager::editUserFile(const char* operation, const Edit& edit)
{
    const UserFileLock lock(userConfigPath());
    if (!lock.locked())
        return false;
    QString error;
    QDomDocument* cached = m_userFile.editableDocument(&error);
    if (!cached) {
        qCDebug(lcPrinter) << "the printer configuration cannot be read:" << error;
        return false;
    }
    QDomDocument doc = *cached;  // shares the cached tree
    switch (edit(doc)) {
    case EditResult::Failed:
        m_userFile.invalidate();
        return false;
    case EditResult::Unchanged:
        return true;
    case EditResult::Changed:
        break;
    }
    return saveUserDocument(doc, operation);
}

namespace {

// Appends the model's Device unless the document has one; true when added.
bool ensureDevice(QDomDocument& doc, const OrvoPrinterProperty& property)
{
    QDomElement root = doc.documentElement();
    if (!Dom::findDevice(root, property.type).isNull())
        return false;
    root.appendChild(Format::writeDeviceElement(doc, property));
    return true;
}

QDomElement newPrinterElement(QDomDocument& doc, const OrvoPrinterProperty& property)
{
    QDomElement printer = doc.createElement(XmlPrinter);
    printer.setAttribute(AttrIp, property.ip);
    printer.setAttribute(AttrSn, property.sn);
    printer.setAttribute(AttrAlias, property.alias);
    return printer;
}

// A profile as the store adds it: the Slice values, and the resin when the
// record names a currency.
QDomElement storedProfileElement(QDomDocument& doc, const Profile& profile)
{
    QDomElement e = doc.createElement(XmlProfile);
    e.setAttribute(AttrName, profile.name);
    e.setAttribute(AttrVisiable, Format::visibleText(profile.visiable));
    e.appendChild(Format::writeSliceElement(doc, profile));
    if (!profile.currency.isEmpty())
        e.appendChild(Format::writeResinElement(doc, profile));
    return e;
}

bool setSliceValues(QDomElement& slice, const Profile& profile)
{
    bool changed = false;
    for (const auto& [name, text] : Format::sliceValues(profile)) {
        if (Dom::setAttribute(slice, name, text))
            changed = true;
    }
    return changed;
}

// Writes the record over a stored profile: name, visibility and all Slice
// values; Resin and Supports stay. True when the element changed.
bool applyProfile(QDomDocument& doc, QDomElement& stored, const Profile& profile)
{
    bool changed = Dom::setAttribute(stored, AttrName, profile.name);
    if (Dom::setAttribute(stored, AttrVisiable, Format::visibleText(profile.visiable)))
        changed = true;
    const QList<QDomElement> slices = Dom::childElements(stored, XmlSlice);
    if (slices.isEmpty()) {
        stored.appendChild(Format::writeSliceElement(doc, profile));
        return true;
    }
    for (QDomElement slice : slices) {
        if (setSliceValues(slice, profile))
            changed = true;
    }
    return changed;
}

// The manufacturer an update names; logs the step that is missing.
QDomElement manufacturerToUpdate(const QDomDocument& doc, const QString& type, const QString& sn,
                                 const QString& name)
{
    const QDomElement device = Dom::findDevice(doc.documentElement(), type);
    if (device.isNull()) {
        qCDebug(lcPrinter) << "update failed!!! because the printer is not found!";
        return QDomElement();
    }
    const QDomElement printer = Dom::findPrinter(device, sn);
    if (printer.isNull())
        return QDomElement();
    const QDomElement manufacturer = Dom::findManufacturer(printer, name);
    if (manufacturer.isNull())
        qCDebug(lcPrinter) << "update failed!!! because the printers " << name << " is not found!";
    return manufacturer;
}

}  // namespace

bool OrvoPrinterConfigManager::savePrinterProperty(const OrvoPrinterProperty& property)
{
    if (property.type.isEmpty() || !Format::finiteValues(property))
        return false;
    const UserFileLock lock(userConfigPath());
    QDomDocument doc;
    bool missing = false;
    if (!lock.locked() || !readOrNewUserDocument(doc, &missing))
        return false;
    if (!ensureDevice(doc, property) && !missing)
        return true;  // an existing device is never changed
    return saveUserDocument(doc, "savePrinterProperty");
}

int OrvoPrinterConfigManager::addPrinter(const OrvoPrinterProperty& property)
{
    if (property.sn.isEmpty() || property.ip.isEmpty() || property.type.isEmpty() ||
        !Format::finiteValues(property))
        return 0;
    const UserFileLock lock(userConfigPath());
    QDomDocument doc;
    bool missing = false;
    if (!lock.locked() || !readOrNewUserDocument(doc, &missing))
        return 0;
    bool changed = ensureDevice(doc, property) || missing;
    QDomElement device = Dom::findDevice(doc.documentElement(), property.type);
    QDomElement printer = Dom::findPrinter(device, property.sn);
    int result = 2;
    if (!printer.isNull()) {
        if (Dom::setAttribute(printer, AttrIp, property.ip))
            changed = true;
        if (Dom::setAttribute(printer, AttrAlias, property.alias))
            changed = true;
        qCDebug(lcPrinter) << "add printer in printer:" << property.type << " successfully666" << property.sn;
    } else {
        printer = device.appendChild(newPrinterElement(doc, property)).toElement();
        qCDebug(lcPrinter) << "add printer in printer:" << property.type << " successfully";
        seedPrinter(doc, printer, property.type);
        changed = true;
        result = 1;
    }
    if (changed && !saveUserDocument(doc, "addPrinter"))
        return 0;
    return result;
}

// Gives a new printer the maker's profiles of the downloaded configuration;
// without that file the printer stays without a manufacturer.
void OrvoPrinterConfigManager::seedPrinter(QDomDocument& doc, QDomElement& printer, const QString& type) const
{
    QDomDocument downloaded;
    QString error;
    if (!Format::readDocument(newConfigPath(), downloaded, &error, Format::MaxDownloadedBytes)) {
        qCDebug(lcPrinter) << "new printer not seeded:" << error;
        return;
    }
    const QDomElement device = Dom::findDevice(downloaded.documentElement(), type);
    const QDomElement source = device.firstChildElement().firstChildElement();
    if (source.attribute(AttrName) != Merger::MakerCompany)
        return;
    QDomElement company = doc.createElement(source.tagName());
    company.setAttribute(AttrName, Merger::MakerCompany);
    QDomElement list = company.appendChild(doc.createElement(XmlProfiles)).toElement();
    QSet<QString> names;
    for (const QDomElement& p : Dom::childElements(source.firstChildElement(), XmlProfile)) {
        if (names.contains(p.attribute(AttrName)))
            continue;
        names.insert(p.attribute(AttrName));
        list.appendChild(Dom::profileCopy(doc, p, Dom::sourceVisibility(p)));
    }
    printer.appendChild(company);
    qCDebug(lcPrinter) << "add printer in printer:" << printer.attribute(AttrSn);
}

bool OrvoPrinterConfigManager::addCompany(const QString& type, const QString& sn, const QString& name)
{
    if (name.isEmpty())
        return false;
    const bool ok = editUserFile("addCompany", [&](QDomDocument& doc) {
        QDomElement printer = Dom::findPrinter(Dom::findDevice(doc.documentElement(), type), sn);
        if (printer.isNull() || !Dom::findManufacturer(printer, name).isNull())
            return EditResult::Failed;
        QDomElement company = doc.createElement(Format::CompanyTag);
        company.setAttribute(AttrName, name);
        printer.appendChild(company);
        return EditResult::Changed;
    });
    if (ok)
        qCDebug(lcPrinter) << "add company:" << name << " in printer:" << type << " successfully";
    return ok;
}

bool OrvoPrinterConfigManager::addProfile(const OrvoPrinterProperty& property, const Profile& profile,
                                          const QString& type, const QString& sn, const QString& company)
{
    if (property.alias.isEmpty() || property.sn.isEmpty() || property.ip.isEmpty() || profile.name.isEmpty())
        return false;
    if (!Format::finiteValues(profile)) {
        qCDebug(lcPrinter) << "add profile refused: a value is not a finite number:" << profile.name;
        return false;
    }
    qCDebug(lcPrinter) << "getCompany:" << company;
    qCDebug(lcPrinter) << "printerType:" << property.type;
    const bool ok = editUserFile("addProfile", [&](QDomDocument& doc) {
        // A printer made here would have no manufacturer to add to.
        QDomElement printer = Dom::findPrinter(Dom::findDevice(doc.documentElement(), type), sn);
        QDomElement manufacturer = Dom::findManufacturer(printer, company);
        if (manufacturer.isNull())
            return EditResult::Failed;
        QDomElement list = Dom::ensureProfileList(doc, manufacturer);
        if (!Dom::findProfile(list, profile.name).isNull()) {
            qCDebug(lcPrinter) << "add profile refused: the name is taken:" << profile.name;
            return EditResult::Failed;
        }
        list.appendChild(storedProfileElement(doc, profile));
        return EditResult::Changed;
    });
    if (ok)
        qCDebug(lcPrinter) << "add company:" << profile.name << " in printer:" << property.type << " successfully";
    return ok;
}

bool OrvoPrinterConfigManager::updatePrinterAlias(const QString& alias, const QString& sn)
{
    if (alias.isEmpty()) {
        qCDebug(lcPrinter) << "update failed!!! because the profile name is empty!";
        return false;
    }
    return editUserFile("updatePrinterAlias", [&](QDomDocument& doc) {
        for (const QDomElement& device : Dom::childElements(doc.documentElement(), XmlDevice)) {
            QDomElement printer = Dom::findPrinter(device, sn);
            if (!printer.isNull())
                return Dom::setAttribute(printer, AttrAlias, alias) ? EditResult::Changed : EditResult::Unchanged;
        }
        return EditResult::Failed;
    });
}

bool OrvoPrinterConfigManager::updateCompany(const QString& type, const QString& sn, const QString& oldName,
                                             const QString& newName)
{
    if (newName.isEmpty()) {
        qCDebug(lcPrinter) << "update failed!!! because the profile name is empty!";
        return false;
    }
    const bool ok = editUserFile("updateCompany", [&](QDomDocument& doc) {
        QDomElement manufacturer = manufacturerToUpdate(doc, type, sn, oldName);
        if (manufacturer.isNull())
            return EditResult::Failed;
        if (newName != oldName && !Dom::findManufacturer(manufacturer.parentNode().toElement(), newName).isNull()) {
            qCDebug(lcPrinter) << "update company refused: the name is taken:" << newName;
            return EditResult::Failed;
        }
        return Dom::setAttribute(manufacturer, AttrName, newName) ? EditResult::Changed : EditResult::Unchanged;
    });
    if (ok)
        qCDebug(lcPrinter) << "update company:" << newName << " in printer:" << type << " successfully";
    return ok;
}

bool OrvoPrinterConfigManager::updateProfile(const QString& type, const QString& sn, const QString& oldName,
                                             const Profile& profile, const QString& company)
{
    if (profile.name.isEmpty()) {
        qCDebug(lcPrinter) << "update failed!!! because the profile name is empty!";
        return false;
    }
    if (!Format::finiteValues(profile)) {
        qCDebug(lcPrinter) << "update profile refused: a value is not a finite number:" << profile.name;
        return false;
    }
    const bool ok = editUserFile("updateProfile", [&](QDomDocument& doc) {
        const QDomElement list = Dom::profileList(manufacturerToUpdate(doc, type, sn, company));
        QDomElement stored = Dom::findProfile(list, oldName);
        if (stored.isNull())
            return EditResult::Failed;
        if (profile.name != oldName && !Dom::findProfile(list, profile.name).isNull()) {
            qCDebug(lcPrinter) << "update profile refused: the name is taken:" << profile.name;
            return EditResult::Failed;
        }
        const bool changed = applyProfile(doc, stored, profile);
        qCDebug(lcPrinter) << "PROFILE_SLICE_THICKNESS:" << Format::decimalText(profile.thickness);
        return changed ? EditResult::Changed : EditResult::Unchanged;
    });
    if (ok)
        qCDebug(lcPrinter) << "update profile:" << profile.name << " in printer:" << type << " successfully";
    return ok;
}

bool OrvoPrinterConfigManager::setProfileVisible(const QString& type, const QString& sn, const QString& company,
                                                 const QString& profileName, bool visible)
{
    return editUserFile("setProfileVisible", [&](QDomDocument& doc) {
        const QDomElement printer = Dom::findPrinter(Dom::findDevice(doc.documentElement(), type), sn);
        QDomElement manufacturer = Dom::findManufacturer(printer, company);
        if (manufacturer.isNull())
            return EditResult::Failed;
        bool changed = Dom::profileList(manufacturer).isNull();
        QDomElement list = Dom::ensureProfileList(doc, manufacturer);
        QDomElement stored = Dom::findProfile(list, profileName);
        if (stored.isNull()) {
            stored = list.appendChild(doc.createElement(XmlProfile)).toElement();
            stored.setAttribute(AttrName, profileName);
        }
        if (Dom::setAttribute(stored, AttrVisiable, Format::visibleText(visible)))
            changed = true;
        return changed ? EditResult::Changed : EditResult::Unchanged;
    });
}

bool OrvoPrinterConfigManager::deletePrinter(const QString& type, const QString& sn)
{
    return editUserFile("deletePrinter", [&](QDomDocument& doc) {
        QDomElement device = Dom::findDevice(doc.documentElement(), type);
        if (device.isNull()) {
            qCDebug(lcPrinter) << "update failed!!! because the printer is not found!";
            return EditResult::Failed;
        }
        const QDomElement printer = Dom::findPrinter(device, sn);
        if (printer.isNull())
            return EditResult::Failed;
        device.removeChild(printer);
        return EditResult::Changed;
    });
}

bool OrvoPrinterConfigManager::deleteCompany(const QString& type, const QString& sn, const QString& name)
{
    return editUserFile("deleteCompany", [&](QDomDocument& doc) {
        const QDomElement device = Dom::findDevice(doc.documentElement(), type);
        for (QDomElement printer : Dom::childElements(device, XmlPrinter)) {
            if (printer.attribute(AttrSn) != sn)
                continue;
            const QDomElement manufacturer = Dom::findManufacturer(printer, name);
            if (!manufacturer.isNull()) {
                printer.removeChild(manufacturer);
                return EditResult::Changed;
            }
        }
        qCDebug(lcPrinter) << "delete company failed!!! because the printers profile is not found!";
        return EditResult::Failed;
    });
}

bool OrvoPrinterConfigManager::deleteProfile(const QString& type, const QString& sn, const QString& profileName,
                                             const QString& company)
{
    return editUserFile("deleteProfile", [&](QDomDocument& doc) {
        const QDomElement device = Dom::findDevice(doc.documentElement(), type);
        for (const QDomElement& printer : Dom::childElements(device, XmlPrinter)) {
            if (printer.attribute(AttrSn) != sn)
                continue;
            const QDomElement manufacturer = Dom::findManufacturer(printer, company);
            if (manufacturer.isNull())
                return EditResult::Failed;
            QDomElement list = Dom::profileList(manufacturer);
            if (list.isNull()) {
                qCDebug(lcPrinter) << "delete profile failed!!! because the printers " << XmlProfiles
                                   << " is not found!";
                return EditResult::Failed;
            }
            for (const QDomElement& p : Dom::childElements(list, XmlProfile)) {
                qCDebug(lcPrinter) << "e.attribute(ProfileTag::PROFILE_NAME) " << p.attribute(AttrName)
                                   << " profileName = " << profileName;
                if (p.attribute(AttrName) == profileName) {
                    list.removeChild(p);
                    return EditResult::Changed;
                }
            }
        }
        qCDebug(lcPrinter) << "delete profile failed!!! because the printers profile is not found!";
        return EditResult::Failed;
    });
}

bool OrvoPrinterConfigManager::removeCompanyProfiles(const QString& type, const QString& company)
{
    return editUserFile("removeCompanyProfiles", [&](QDomDocument& doc) {
        const QDomElement device = Dom::findDevice(doc.documentElement(), type);
        if (device.isNull())
            return EditResult::Failed;
        bool changed = false;
        for (const QDomElement& printer : Dom::childElements(device, XmlPrinter)) {
            QDomElement list = Dom::profileList(Dom::findManufacturer(printer, company));
            for (const QDomElement& p : Dom::childElements(list, XmlProfile)) {
                list.removeChild(p);
                changed = true;
            }
        }
        return changed ? EditResult::Changed : EditResult::Unchanged;
    });
}

// ---- checks and names ----

int OrvoPrinterConfigManager::checkDeviceState(const OrvoPrinterProperty& property) const
{
    const QDomDocument* doc = cachedUserDocument();
    if (!doc)
        return -1;
    const QDomElement device = Dom::findDevice(doc->documentElement(), property.type);
    if (device.isNull())
        return 0;
    const bool same = Format::readInteger(device, AttrWidth) == property.width &&
                      Format::readInteger(device, AttrHeight) == property.height &&
                      Format::readInteger(device, AttrZ) == property.z &&
                      sameFloat(Format::readDecimal(device, AttrPixelSize), property.pixelSize);
    return same ? 1 : 2;
}

namespace {

// The stored profile of that name: in the printer's own list (old layout),
// else in its manufacturers' lists, in order.
QDomElement findProfileOfPrinter(const QDomElement& printer, const QString& name)
{
    QDomElement found = Dom::findProfile(Dom::profileList(printer), name);
    for (QDomElement m = printer.firstChildElement(); found.isNull() && !m.isNull(); m = m.nextSiblingElement())
        found = Dom::findProfile(Dom::profileList(m), name);
    return found;
}

// The Slice values the editors and the slicer use, as the reader takes them.
bool sameSlice(const QDomElement& slice, const Profile& r)
{
    Profile s;
    Format::readSlice(slice, s);
    return sameFloat(s.thickness, r.thickness) && sameFloat(s.speed, r.speed) &&
           sameFloat(s.speedBottom, r.speedBottom) && sameFloat(s.height, r.height) &&
           sameFloat(s.heightBottom, r.heightBottom) && sameFloat(s.shrinkIn, r.shrinkIn) &&
           sameFloat(s.shrinkOut, r.shrinkOut) && s.bottomLayers == r.bottomLayers &&
           s.transitionLayers == r.transitionLayers && s.exposure == r.exposure &&
           s.exposureBottom == r.exposureBottom && s.cooldown == r.cooldown &&
           s.cooldownBottom == r.cooldownBottom && s.antiAliasingLevel == r.antiAliasingLevel &&
           s.antiAliasingGreyLevel == r.antiAliasingGreyLevel && s.blur == r.blur && s.checkBlur == r.checkBlur &&
           s.ledPower == r.ledPower && sameFloat(s.offsetX, r.offsetX) && sameFloat(s.offsetY, r.offsetY) &&
           sameFloat(s.offsetZ, r.offsetZ);
}

bool sameResin(const QDomElement& resin, const Profile& r)
{
    Profile s;
    Format::readResin(resin, s);
    return sameFloat(s.density, r.density) && sameFloat(s.price, r.price) && s.currency == r.currency;
}

}  // namespace

int OrvoPrinterConfigManager::findProfileInFile(const QString& type, const QString& sn, const Profile& profile) const
{
    const QDomDocument* doc = cachedUserDocument();
    if (!doc)
        return -1;
    const QDomElement printer = Dom::findPrinter(Dom::findDevice(doc->documentElement(), type), sn);
    if (printer.isNull())
        return -1;
    const QDomElement stored = findProfileOfPrinter(printer, profile.name);
    if (stored.isNull())
        return 0;
    for (QDomElement c = stored.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        qCDebug(lcPrinter) << c.tagName();
        if (c.tagName() == XmlSlice && !sameSlice(c, profile))
            return 2;
        if (c.tagName() == XmlResin && !profile.currency.isEmpty() && !sameResin(c, profile))
            return 2;
    }
    return 1;
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// name, else base_N with the next N that taken() refuses; a name ending in
// "_" and digits counts on from its number.
QString nextFreeUnderscoreName(const QString& name, const std::function<bool(const QString&)>& taken)
{
    QString base = name;
    qulonglong n = 0;
    qsizetype digitsFrom = name.size();
    while (digitsFrom > 0 && isAsciiDigit(name.at(digitsFrom - 1)))
        --digitsFrom;
    if (digitsFrom < name.size() && digitsFrom > 0 && name.at(digitsFrom - 1) == QLatin1Char('_')) {
        bool ok = false;
        const qulonglong value = name.mid(digitsFrom).toULongLong(&ok);
        if (ok) {
            base = name.left(digitsFrom - 1);
            n = value;
        }
    }
    QString candidate = name;
    while (taken(candidate))
        candidate = base + QLatin1Char('_') + QString::number(++n);
    return candidate;
}

}  // namespace

QString OrvoPrinterConfigManager::uniqueCompanyName(const QString& type, const QString& sn,
                                                    const QString& name) const
{
    if (name.isEmpty() || type.isEmpty())
        return QString();
    return nextFreeUnderscoreName(name, [&](const QString& candidate) {
        CompanyEntry entry;
        return findCompany(type, sn, candidate, entry);
    });
}

QString OrvoPrinterConfigManager::uniqueProfileName(const QString& type, const QString& sn,
                                                    const QString& name) const
{
    if (name.isEmpty() || type.isEmpty())
        return QString();
    return nextFreeUnderscoreName(name, [&](const QString& candidate) {
        Profile p;
        return getProfileByName(type, sn, candidate, p) || getDefaultProfileByName(type, sn, candidate, p);
    });
}

bool OrvoPrinterConfigManager::addProfiles(const OrvoPrinterProperty& property, QList<Profile>& profiles,
                                           const QString& type, const QString& sn, const QString& company)
{
    if (property.alias.isEmpty() || property.sn.isEmpty() || property.ip.isEmpty() || type.isEmpty())
        return false;
    QList<Profile> named = profiles;
    const bool ok = editUserFile("addProfiles", [&](QDomDocument& doc) {
        QDomElement printer = Dom::findPrinter(Dom::findDevice(doc.documentElement(), type), sn);
        QDomElement manufacturer = Dom::findManufacturer(printer, company);
        if (manufacturer.isNull())
            return EditResult::Failed;
        QDomElement list = Dom::ensureProfileList(doc, manufacturer);
        QSet<QString> taken = Dom::profileNames(list);
        for (Profile& p : named) {
            if (p.name.isEmpty())
                return EditResult::Failed;
            p.name = nextFreeUnderscoreName(p.name, [&](const QString& candidate) {
                Profile found;
                return taken.contains(candidate) || getProfileByName(type, sn, candidate, found) ||
                       getDefaultProfileByName(type, sn, candidate, found);
            });
            taken.insert(p.name);
            list.appendChild(storedProfileElement(doc, p));
        }
        return named.isEmpty() ? EditResult::Unchanged : EditResult::Changed;
    });
    if (ok)
        profiles = named;
    return ok;
}

QString OrvoPrinterConfigManager::nextNumberedName(const QString& name) const
{
    if (name.isEmpty())
        return QString();
    static const QRegularExpression numbered(QStringLiteral("\\(([0-9]+)\\)"));
    const QRegularExpressionMatch match = numbered.match(name);
    QString prefix = name;
    QString suffix;
    qulonglong n = 0;
    if (match.hasMatch()) {
        bool ok = false;
        n = match.captured(1).toULongLong(&ok);
        if (ok) {
            prefix = name.left(match.capturedStart());
            suffix = name.mid(match.capturedEnd());
        } else {
            n = 0;
        }
    }
    QString candidate = name;
    while (m_userPrinters.contains(candidate))
        candidate = prefix + QLatin1Char('(') + QString::number(++n) + QLatin1Char(')') + suffix;
    return candidate;
}

// ---- support presets ----

namespace {

// The profile element a preset belongs to; null when any step is missing.
QDomElement presetProfile(const QDomDocument& doc, const QString& type, const QString& sn, const QString& company,
                          const QString& profileName, bool* missingProfile)
{
    *missingProfile = false;
    const QDomElement printer = Dom::findPrinter(Dom::findDevice(doc.documentElement(), type), sn);
    const QDomElement manufacturer = Dom::findCompany(printer, company);
    if (manufacturer.isNull())
        return QDomElement();
    const QDomElement profile = Dom::findProfile(Dom::profileList(manufacturer), profileName);
    *missingProfile = profile.isNull();
    return profile;
}

}  // namespace

SupportsParameter OrvoPrinterConfigManager::getSupportParameters(const QString& type, const QString& sn,
                                                                 const QString& company,
                                                                 const QString& profileName) const
{
    if (type.isEmpty()) {
        qCDebug(lcPrinter) << "get failed!!! because the printerType name is empty!";
        return SupportsParameter();
    }
    const QDomDocument* doc = cachedUserDocument();
    if (!doc)
        return SupportsParameter();
    bool missingProfile = false;
    const QDomElement profile = presetProfile(*doc, type, sn, company, profileName, &missingProfile);
    if (profile.isNull()) {
        if (missingProfile)
            qCDebug(lcPrinter) << "update failed!!! because the supportsEle is not found!";
        return SupportsParameter();
    }
    return SupportPreset::read(profile.firstChildElement(Format::SupportsTag));
}

bool OrvoPrinterConfigManager::saveSupportParameters(const QString& type, const QString& sn, const QString& company,
                                                     const QString& profileName, const SupportsParameter& preset)
{
    if (type.isEmpty()) {
        qCDebug(lcPrinter) << "update failed!!! because the profile name is empty!";
        return false;
    }
    if (!SupportPreset::finiteValues(preset)) {
        qCDebug(lcPrinter) << "support preset refused: a size is not a finite number";
        return false;
    }
    return editUserFile("saveSupportParameters", [&](QDomDocument& doc) {
        bool missingProfile = false;
        QDomElement profile = presetProfile(doc, type, sn, company, profileName, &missingProfile);
        if (profile.isNull()) {
            if (missingProfile)
                qCDebug(lcPrinter) << "update failed!!! because the printers " << company << " is not found!";
            return EditResult::Failed;
        }
        QDomElement supports = profile.firstChildElement(Format::SupportsTag);
        bool changed = supports.isNull();
        if (supports.isNull())
            supports = profile.appendChild(doc.createElement(Format::SupportsTag)).toElement();
        else
            qCDebug(lcPrinter) << "SupportsParameter._LiftHeight" << preset._LiftHeight;
        if (SupportPreset::write(supports, preset))
            changed = true;
        return changed ? EditResult::Changed : EditResult::Unchanged;
    });
}

// ---- merges ----

bool OrvoPrinterConfigManager::mergeDefaultProfiles()
{
    // Once merged, the file carries the sign: checking it needs no new parse
    // while the file stays as it was.
    const QDomDocument* cached = cachedUserDocument();
    if (!cached)
        return false;
    if (cached->documentElement().attribute(Format::SignAttr) == QLatin1String("1"))
        return true;
    const UserFileLock lock(userConfigPath());
    QDomDocument user;
    if (!lock.locked() || !readUserDocument(user))
        return false;
    QDomDocument builtin;
    if (!Format::readDocument(m_catalogPath, builtin)) {
        qCWarning(lcPrinter) << "built-in printer catalogue is missing or unreadable:" << m_catalogPath;
        return false;
    }
    return !Merger::mergeDefaultProfiles(user, builtin) || saveUserDocument(user, "mergeDefaultProfiles");
}

bool OrvoPrinterConfigManager::importNewConfig()
{
    QDomDocument downloaded;
    QString error;
    if (!Format::readDocument(newConfigPath(), downloaded, &error, Format::MaxDownloadedBytes)) {
        qCDebug(lcPrinter) << "downloaded printer configuration not merged:" << error;
        return false;
    }
    const UserFileLock lock(userConfigPath());
    QDomDocument user;
    if (!lock.locked() || !readUserDocument(user))
        return false;
    return !Merger::importNewConfig(user, downloaded) || saveUserDocument(user, "importNewConfig");
}

// ---- profile exchange files ----

bool OrvoPrinterConfigManager::exportProfiles(const QString& path, const QList<Profile>& profiles,
                                              QString* error) const
{
    QString reason;
    if (path.isEmpty()) {
        reason = tr("No file was chosen.");
    } else {
        const QByteArray bytes = OrvoProfileExchange::profileListBytes(profiles, &reason);
        if (!bytes.isEmpty() && Format::writeBytes(path, bytes, &reason))
            return true;
    }
    qCWarning(lcPrinter) << "profiles not exported to" << path << ":" << reason;
    if (error)
        *error = reason;
    return false;
}

namespace {

ProfileImportResult readExchangeFile(const QString& path, QDomDocument& file)
{
    if (path.isEmpty())
        return ProfileImportResult::failed(OrvoPrinterConfigManager::tr("No file was chosen."));
    QString error;
    if (!Format::readDocument(path, file, &error, OrvoProfileExchange::MaxFileBytes))
        return ProfileImportResult::failed(OrvoPrinterConfigManager::tr("The file cannot be read: %1").arg(error));
    return ProfileImportResult::of(ProfileImportResult::Kind::Imported);
}

}  // namespace

ProfileImportResult OrvoPrinterConfigManager::checkImport(const QString& path, QList<Profile>& profiles,
                                                          const QString& type, const QString& sn,
                                                          const QString& company) const
{
    QDomDocument file;
    const ProfileImportResult read = readExchangeFile(path, file);
    if (read.kind == ProfileImportResult::Kind::Failed)
        return read;
    // Without a readable user file no printer matches, and a manufacturer
    // file is refused for that reason.
    const QDomDocument* user = cachedUserDocument();
    return OrvoProfileExchange::check(file, user ? *user : QDomDocument(), profiles, type, sn, company);
}

ProfileImportResult OrvoPrinterConfigManager::importProfiles(const QString& path, const QString& type,
                                                             const QString& sn, const QString& company,
                                                             ProfileImportMode mode)
{
    Q_UNUSED(company);
    QDomDocument file;
    const ProfileImportResult read = readExchangeFile(path, file);
    if (read.kind == ProfileImportResult::Kind::Failed)
        return read;
    const UserFileLock lock(userConfigPath());
    QDomDocument user;
    if (!lock.locked() || !readUserDocument(user))
        return ProfileImportResult::failed(tr("The printer configuration cannot be read."));
    ProfileImportResult r = OrvoProfileExchange::merge(user, file, type, sn, mode);
    if (r.kind != ProfileImportResult::Kind::Imported || r.count == 0)
        return r;
    QString error;
    if (!saveUserDocument(user, "importProfiles", &error))
        return ProfileImportResult::failed(tr("The printer configuration cannot be written: %1").arg(error));
    return r;
}

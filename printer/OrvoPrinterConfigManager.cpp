#include "printer/OrvoPrinterConfigManager.h"

#include "core/OrvoAppFolders.h"
#include "core/OrvoConstants.h"
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigListener.h"
#include "printer/OrvoPrinterConfigMessageNotifier.h"
#include "printer/OrvoPrinterConfigParser.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>

using namespace OrvoConst;
using Format = OrvoPrinterConfigFormat;
using Parser = OrvoPrinterConfigParser;

const QString OrvoPrinterConfigManager::BuiltinConfigPath = QStringLiteral(":/configure/PrinterConfig.xml");
const QString OrvoPrinterConfigManager::UserConfigName = QStringLiteral("PrinterConfig.xml");
const QString OrvoPrinterConfigManager::NewDentalConfigName = QStringLiteral("PrinterConfigNew2023D.xml");

namespace {

const QString kBackupBaseName = QStringLiteral("PrinterConfig-Copy");

// Floats are compared in single precision, with a tolerance that scales with
// the magnitude so that values which survived a write and a read compare equal.
bool sameFloat(double a, double b)
{
    const double fa = static_cast<float>(a);
    const double fb = static_cast<float>(b);
    return std::fabs(fa - fb) <= 1e-6 * std::max({1.0, std::fabs(fa), std::fabs(fb)});
}

}  // namespace

OrvoPrinterConfigManager* OrvoPrinterConfigManager::instance()
{
    // Function-local statics: the first of several concurrent callers builds
    // the store, the others wait for it.
    static OrvoPrinterConfigMessageNotifier notifier;
    static OrvoPrinterConfigManager store(getDir(QStringLiteral("SETTING_DIR")), &notifier);
    return &store;
}

OrvoPrinterConfigManager::OrvoPrinterConfigManager(const QString& settingsDir, OrvoPrinterConfigListener* listener)
    : m_settingsDir(settingsDir), m_listener(listener)
{
    // The built-in catalogue is loaded whatever state the user's folder is in,
    // so build areas and model checks always work.
    m_defaultPrinters = Parser::parseConfigFile(BuiltinConfigPath);
    if (m_defaultPrinters.isEmpty())
        qWarning() << "built-in printer catalogue is missing or unreadable:" << BuiltinConfigPath;

    if (!prepareUserFile())
        return;
    if (!createConfigFile()) {
        warn(tr("The printer configuration in the settings folder %1 cannot be written. "
                "The built-in printer catalogue is used; changes to printers and profiles cannot be saved.")
                 .arg(QDir::toNativeSeparators(m_settingsDir)));
        return;
    }
    reload();
}

QString OrvoPrinterConfigManager::userConfigPath() const
{
    return m_settingsDir + QLatin1Char('/') + UserConfigName;
}

void OrvoPrinterConfigManager::warn(const QString& text)
{
    qWarning().noquote() << text;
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
    qWarning() << "printer configuration cannot be parsed:" << reason;
    if (!QFile::rename(path, backup)) {
        warn(tr("The printer configuration file %1 is damaged and could not be moved aside. "
                "It was left unchanged; the built-in printer catalogue is used.")
                 .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    qDebug() << "成功删除:" << path;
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
    const QString path = userConfigPath();
    if (!QFileInfo::exists(path)) {
        qDebug() << "不存在，则创建，包括根节点:" << path;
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
    m_userPrinters = Parser::parseConfigFile(userConfigPath());
}

void OrvoPrinterConfigManager::reloadFiltered(const QString& model, const QString& sn, const QString& company)
{
    m_userPrinters = Parser::parseConfigFileForPrinter(userConfigPath(), model, sn, company);
}

void OrvoPrinterConfigManager::loadNewDentalConfig(const QString& model, const QString& sn, const QString& company)
{
    Q_UNUSED(sn);
    m_newConfigPrinters = Parser::parseConfigFileForCompany(
        m_settingsDir + QLatin1Char('/') + NewDentalConfigName, model, company);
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
    if (!Format::readDocument(BuiltinConfigPath, doc))
        return false;
    const QDomElement root = doc.documentElement();
    for (QDomElement d = root.firstChildElement(); !d.isNull(); d = d.nextSiblingElement()) {
        if (d.attribute(AttrType) != model)
            continue;
        const QDomElement printer = d.firstChildElement(XmlPrinter);
        if (printer.isNull()) {
            qDebug() << "get failed!!! because the printer element is not found!";
            continue;
        }
        const QDomElement profiles = printer.firstChildElement(XmlProfiles);
        const QDomElement first = profiles.firstChildElement(XmlProfile);
        if (first.isNull()) {
            qDebug() << "get failed!!! because the profiles element is not found!";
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
        qDebug() << "**********22222222222222222getPrinterPropertyFromUserMemory222222222222222222222**********:"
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
        qDebug() << step;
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
        qDebug() << "10" << a.speed << "------" << b.speed;
        return false;
    }
    if (!sameFloat(a.speedBottom, b.speedBottom)) {
        qDebug() << "11" << a.speedBottom << "------" << b.speedBottom;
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

#include "printer/OrvoPrinterConfigFormat.h"

#include "core/OrvoConstants.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"

#include <QFile>
#include <QSaveFile>

#include <cfloat>
#include <climits>
#include <cmath>

using namespace OrvoConst;

const QString OrvoPrinterConfigFormat::CompanyTag = QStringLiteral("Company");
const QString OrvoPrinterConfigFormat::IsDelAttr = QStringLiteral("is_del");

double OrvoPrinterConfigFormat::readDecimal(const QDomElement& e, const QString& attr, double fallback)
{
    if (!e.hasAttribute(attr))
        return fallback;
    bool ok = false;
    const double value = e.attribute(attr).toDouble(&ok);  // QString::toDouble is locale-free
    return ok && std::isfinite(value) ? value : 0.0;
}

float OrvoPrinterConfigFormat::readFloat(const QDomElement& e, const QString& attr, float fallback)
{
    const double value = readDecimal(e, attr, fallback);
    return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}

int OrvoPrinterConfigFormat::readInteger(const QDomElement& e, const QString& attr, int fallback)
{
    if (!e.hasAttribute(attr))
        return fallback;
    const double value = std::round(readDecimal(e, attr));
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

bool OrvoPrinterConfigFormat::readRotation(const QDomElement& e)
{
    const QString text = e.attribute(AttrRotation);
    return text == QLatin1String("true") || text == QLatin1String("1");
}

QString OrvoPrinterConfigFormat::decimalText(double value)
{
    return QString::number(value, 'f', 3);
}

QString OrvoPrinterConfigFormat::integerText(int value)
{
    return QString::number(value);
}

QString OrvoPrinterConfigFormat::rotationText(bool rotation)
{
    return rotation ? QStringLiteral("true") : QStringLiteral("false");
}

QString OrvoPrinterConfigFormat::visibleText(bool visible)
{
    return visible ? QStringLiteral("1") : QStringLiteral("0");
}

int OrvoPrinterConfigFormat::limitTransitionLayers(int value)
{
    return value < 0 || value > 50 ? 50 : value;
}

int OrvoPrinterConfigFormat::limitBlur(int value)
{
    return value == 1 || value == 2 ? value : 0;
}

int OrvoPrinterConfigFormat::limitCheckBlur(int value)
{
    return value == 1 ? 1 : 0;
}

void OrvoPrinterConfigFormat::limitShrinkPair(double& in, double& out)
{
    const auto inRange = [](double v) { return v >= -3.0 && v <= 3.0; };
    if (!inRange(in) || !inRange(out)) {
        in = 0.0;
        out = 0.0;
    }
}

float OrvoPrinterConfigFormat::limitOffsetZ(float value)
{
    return value > 0.0f ? value : 1.0f;
}

void OrvoPrinterConfigFormat::readSlice(const QDomElement& s, Profile& p)
{
    p.thickness = readDecimal(s, AttrThickness);
    p.bottomLayers = readInteger(s, AttrBottomLayers);
    p.transitionLayers = limitTransitionLayers(readInteger(s, AttrTransitionLayers));
    p.exposure = readInteger(s, AttrExposure);
    p.exposureBottom = readInteger(s, AttrExposureBottom);
    p.cooldown = readInteger(s, AttrCooldown);
    p.cooldownBottom = readInteger(s, AttrCooldownBottom);
    p.cooldownPoint = readInteger(s, AttrCooldownPoint);
    p.speed = readFloat(s, AttrSpeed);
    p.speedBottom = readFloat(s, AttrSpeedBottom);
    p.height = readFloat(s, AttrHeight);
    p.heightBottom = readFloat(s, AttrHeightBottom);
    p.antiAliasingLevel = readInteger(s, AttrAntiAliasingLevel);
    p.antiAliasingGreyLevel = readInteger(s, AttrAntiAliasingGreyLevel);
    p.blur = limitBlur(readInteger(s, AttrBlur));
    p.checkBlur = limitCheckBlur(readInteger(s, AttrCheckBlur));
    p.shrinkIn = readDecimal(s, AttrShrinkIn);
    p.shrinkOut = readDecimal(s, AttrShrinkOut);
    limitShrinkPair(p.shrinkIn, p.shrinkOut);
    p.shrinkInBottom = readDecimal(s, AttrShrinkInBottom);
    p.shrinkOutBottom = readDecimal(s, AttrShrinkOutBottom);
    limitShrinkPair(p.shrinkInBottom, p.shrinkOutBottom);
    p.offsetX = readFloat(s, AttrOffsetX);
    p.offsetY = readFloat(s, AttrOffsetY);
    p.offsetZ = limitOffsetZ(readFloat(s, AttrOffsetZ));
    p.ledPower = readInteger(s, AttrLedPower);
}

void OrvoPrinterConfigFormat::readResin(const QDomElement& r, Profile& p)
{
    p.density = readFloat(r, AttrDensity);
    p.price = readFloat(r, AttrPrice);
    p.currency = r.attribute(AttrCurrency);
}

bool OrvoPrinterConfigFormat::readProfileElement(const QDomElement& e, Profile& out)
{
    if (e.tagName() != XmlProfile)
        return false;
    Profile p;
    p.name = e.attribute(AttrName);
    p.visiable = readInteger(e, AttrVisiable, 1) != 0;
    p.visiableNew = readInteger(e, AttrVisiableNew, 0) != 0;
    // A profile without a Slice reads like one with an empty Slice.
    readSlice(QDomElement(), p);
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == XmlSlice)
            readSlice(c, p);
        else if (c.tagName() == XmlResin)
            readResin(c, p);
    }
    out = p;
    return true;
}

QDomElement OrvoPrinterConfigFormat::writeProfileElement(QDomDocument& doc, const Profile& p)
{
    QDomElement e = doc.createElement(XmlProfile);
    e.setAttribute(AttrName, p.name);
    e.setAttribute(AttrVisiable, visibleText(p.visiable));
    e.setAttribute(AttrVisiableNew, visibleText(p.visiableNew));

    QDomElement s = doc.createElement(XmlSlice);
    s.setAttribute(AttrThickness, decimalText(p.thickness));
    s.setAttribute(AttrBottomLayers, integerText(p.bottomLayers));
    s.setAttribute(AttrTransitionLayers, integerText(p.transitionLayers));
    s.setAttribute(AttrExposure, integerText(p.exposure));
    s.setAttribute(AttrExposureBottom, integerText(p.exposureBottom));
    s.setAttribute(AttrCooldown, integerText(p.cooldown));
    s.setAttribute(AttrCooldownBottom, integerText(p.cooldownBottom));
    s.setAttribute(AttrCooldownPoint, integerText(p.cooldownPoint));
    s.setAttribute(AttrSpeed, decimalText(p.speed));
    s.setAttribute(AttrSpeedBottom, decimalText(p.speedBottom));
    s.setAttribute(AttrHeight, decimalText(p.height));
    s.setAttribute(AttrHeightBottom, decimalText(p.heightBottom));
    s.setAttribute(AttrAntiAliasingLevel, integerText(p.antiAliasingLevel));
    s.setAttribute(AttrAntiAliasingGreyLevel, integerText(p.antiAliasingGreyLevel));
    s.setAttribute(AttrBlur, integerText(p.blur));
    s.setAttribute(AttrCheckBlur, integerText(p.checkBlur));
    s.setAttribute(AttrShrinkIn, decimalText(p.shrinkIn));
    s.setAttribute(AttrShrinkOut, decimalText(p.shrinkOut));
    s.setAttribute(AttrShrinkInBottom, decimalText(p.shrinkInBottom));
    s.setAttribute(AttrShrinkOutBottom, decimalText(p.shrinkOutBottom));
    s.setAttribute(AttrOffsetX, decimalText(p.offsetX));
    s.setAttribute(AttrOffsetY, decimalText(p.offsetY));
    s.setAttribute(AttrOffsetZ, decimalText(p.offsetZ));
    s.setAttribute(AttrLedPower, integerText(p.ledPower));
    e.appendChild(s);

    QDomElement r = doc.createElement(XmlResin);
    r.setAttribute(AttrDensity, decimalText(p.density));
    r.setAttribute(AttrPrice, decimalText(p.price));
    r.setAttribute(AttrCurrency, p.currency);
    e.appendChild(r);
    return e;
}

QDomElement OrvoPrinterConfigFormat::writeDeviceElement(QDomDocument& doc, const OrvoPrinterProperty& d)
{
    QDomElement e = doc.createElement(XmlDevice);
    e.setAttribute(AttrType, d.type);
    e.setAttribute(AttrWidth, integerText(d.width));
    e.setAttribute(AttrHeight, integerText(d.height));
    e.setAttribute(AttrZ, integerText(d.z));
    e.setAttribute(AttrPixelSize, decimalText(d.pixelSize));
    e.setAttribute(AttrRotation, rotationText(d.rotation));
    return e;
}

QDomDocument OrvoPrinterConfigFormat::newDocument()
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    doc.appendChild(doc.createElement(XmlDevices));
    return doc;
}

bool OrvoPrinterConfigFormat::readDocument(const QString& path, QDomDocument& doc, QString* error)
{
    doc = QDomDocument();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(file.readAll(), &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        doc = QDomDocument();
        return false;
    }
    return true;
}

bool OrvoPrinterConfigFormat::writeDocument(const QString& path, const QDomDocument& doc, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = doc.toByteArray(4);
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

/*
 * Converts between the printer configuration's XML text, its DOM tree, and Profile and
 * OrvoPrinterProperty values. Reading goes from readDocument() through parseBytes() to a tree,
 * from which readProfileElement() builds a Profile; missing or unusable numbers become fallbacks,
 * zeros or limits instead of errors. The element writers do the reverse with fixed number formats.
 * writeDocument() takes a tree to disk in a set order: check the characters, serialise with
 * toBytes(), parse the result back, then replace the file through writeBytes(). Document errors
 * are reported by a false return and an optional message pointer.
 */
#include "printer/OrvoPrinterConfigFormat.h"

#include "core/OrvoConstants.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"

#include <QDomNamedNodeMap>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>

using namespace OrvoConst;

const QString OrvoPrinterConfigFormat::CompanyTag = QStringLiteral("Company");
const QString OrvoPrinterConfigFormat::IsDelAttr = QStringLiteral("is_del");
const QString OrvoPrinterConfigFormat::SignAttr = QStringLiteral("sign");
const QString OrvoPrinterConfigFormat::SupportsTag = QStringLiteral("Supports");
const QString OrvoPrinterConfigFormat::ConnectiorAttr = QStringLiteral("Connectior");
const QString OrvoPrinterConfigFormat::InternalAttr = QStringLiteral("Internal");

double OrvoPrinterConfigFormat::readDecimal(const QDomElement& e, const QString& attr, double fallback)
{
    if (!e.hasAttribute(attr))
        return fallback;
    bool ok = false;
    const double value = e.attribute(attr).toDouble(&ok);  // QString::toDouble is locale-free
    // The fallback stands only for a missing attribute. Text that is present but is no finite
    // number, such as "abc", "nan" or an empty string, gives 0 whatever the fallback is.
    return ok && std::isfinite(value) ? value : 0.0;
}

float OrvoPrinterConfigFormat::readFloat(const QDomElement& e, const QString& attr, float fallback)
{
    const double value = readDecimal(e, attr, fallback);
    // A double beyond float's range has no defined conversion, so 1e39 becomes 0 here rather than
    // being cast.
    return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}

int OrvoPrinterConfigFormat::readInteger(const QDomElement& e, const QString& attr, int fallback)
{
    if (!e.hasAttribute(attr))
        return fallback;
    // Rounds halves away from zero, so "2.5" gives 3 and "-2.5" gives -3. The attribute exists at
    // this point, so unreadable text arrives as 0, not as the fallback. The clamping below
    // precedes the cast because converting a double outside int's range is undefined; "3000000000"
    // ends as INT_MAX.
    const double value = std::round(readDecimal(e, attr));
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

bool OrvoPrinterConfigFormat::readRotation(const QDomElement& e)
{
    // The match is exact: "True" or "yes" reads as false, and so does a missing attribute.
    const QString text = e.attribute(AttrRotation);
    return text == QLatin1String("true") || text == QLatin1String("1");
}

QString OrvoPrinterConfigFormat::decimalText(double value)
{
    // QString::number() uses the C locale, so the text has a decimal point on every system and
    // readDecimal() can take it back. Three decimals are kept: 0.05 becomes "0.050" and 1.23456
    // becomes "1.235".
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

QString OrvoPrinterConfigFormat::oneDecimalText(double value)
{
    // As C's "%.1f" rounds (1.25 gives "1.2"), without the C locale's separator.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    // to_chars() fails when the text exceeds the 64 bytes, from about 1e62 upwards; QString then
    // does the formatting.
    if (result.ec != std::errc())
        return QString::number(value, 'f', 1);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

// Raises the number of digits until the text parses back to the same float. For 16.5, one and two
// digits do not match and three give "16.5". NaN equals nothing, itself included, so it falls
// through to the last line.
QString OrvoPrinterConfigFormat::shortestFloatText(float value)
{
    // A float needs at most 9 significant digits to read back exactly.
    for (int digits = 1; digits < 9; ++digits) {
        const QString text = QString::number(static_cast<double>(value), 'g', digits);
        if (text.toFloat() == value)
            return text;
    }
    return QString::number(static_cast<double>(value), 'g', 9);
}

int OrvoPrinterConfigFormat::limitTransitionLayers(int value)
{
    // Values outside 0 to 50, negative ones included, become 50 and not the nearest bound: -1
    // gives 50.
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
    // The two values stand or fall together: 1.0 with 3.5 gives 0 and 0. A NaN fails the range
    // test and resets the pair too.
    if (!inRange(in) || !inRange(out)) {
        in = 0.0;
        out = 0.0;
    }
}

float OrvoPrinterConfigFormat::limitOffsetZ(float value)
{
    // Zero, negative values and NaN all fail the comparison and give 1.
    return value > 0.0f ? value : 1.0f;
}

// Assigns every Slice field on each call, so nothing from an earlier Slice survives. The limits
// are applied after parsing, and each shrink pair is checked only once both of its halves are
// read.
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
    // A profile without this attribute is visible; only a value that rounds to 0, which includes
    // unreadable text, hides it.
    p.visiable = readInteger(e, AttrVisiable, 1) != 0;
    p.visiableNew = readInteger(e, AttrVisiableNew, 0) != 0;
    // A profile without a Slice reads like one with an empty Slice.
    readSlice(QDomElement(), p);
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        // With several Slice elements the last one wins whole, since readSlice() overwrites all
        // its fields; OrvoPrinterConfigDom::sliceOf() picks the last one to agree with this.
        if (c.tagName() == XmlSlice)
            readSlice(c, p);
        else if (c.tagName() == XmlResin)
            readResin(c, p);
    }
    out = p;
    return true;
}

const QStringList& OrvoPrinterConfigFormat::sliceAttributeNames()
{
    // Holds the same 24 names in the same order as sliceValues(). attributeOrder() and
    // OrvoPrinterConfigDom::profileCopy() rely on this list, so a field written elsewhere but not
    // named here would sort after the known ones and be missing from copies.
    static const QStringList names = {
        AttrThickness, AttrBottomLayers, AttrTransitionLayers, AttrExposure, AttrExposureBottom, AttrCooldown,
        AttrCooldownBottom, AttrCooldownPoint, AttrSpeed, AttrSpeedBottom, AttrHeight, AttrHeightBottom,
        AttrAntiAliasingLevel, AttrAntiAliasingGreyLevel, AttrBlur, AttrCheckBlur, AttrShrinkIn, AttrShrinkOut,
        AttrShrinkInBottom, AttrShrinkOutBottom, AttrOffsetX, AttrOffsetY, AttrOffsetZ, AttrLedPower};
    return names;
}

QList<QPair<QString, QString>> OrvoPrinterConfigFormat::sliceValues(const Profile& p)
{
    // Keep in step with readSlice() and sliceAttributeNames(): a field survives a save and reload
    // only if it is written here and read there.
    return {
        {AttrThickness, decimalText(p.thickness)},
        {AttrBottomLayers, integerText(p.bottomLayers)},
        {AttrTransitionLayers, integerText(p.transitionLayers)},
        {AttrExposure, integerText(p.exposure)},
        {AttrExposureBottom, integerText(p.exposureBottom)},
        {AttrCooldown, integerText(p.cooldown)},
        {AttrCooldownBottom, integerText(p.cooldownBottom)},
        {AttrCooldownPoint, integerText(p.cooldownPoint)},
        {AttrSpeed, decimalText(p.speed)},
        {AttrSpeedBottom, decimalText(p.speedBottom)},
        {AttrHeight, decimalText(p.height)},
        {AttrHeightBottom, decimalText(p.heightBottom)},
        {AttrAntiAliasingLevel, integerText(p.antiAliasingLevel)},
        {AttrAntiAliasingGreyLevel, integerText(p.antiAliasingGreyLevel)},
        {AttrBlur, integerText(p.blur)},
        {AttrCheckBlur, integerText(p.checkBlur)},
        {AttrShrinkIn, decimalText(p.shrinkIn)},
        {AttrShrinkOut, decimalText(p.shrinkOut)},
        {AttrShrinkInBottom, decimalText(p.shrinkInBottom)},
        {AttrShrinkOutBottom, decimalText(p.shrinkOutBottom)},
        {AttrOffsetX, decimalText(p.offsetX)},
        {AttrOffsetY, decimalText(p.offsetY)},
        {AttrOffsetZ, decimalText(p.offsetZ)},
        {AttrLedPower, integerText(p.ledPower)},
    };
}

QDomElement OrvoPrinterConfigFormat::writeSliceElement(QDomDocument& doc, const Profile& p)
{
    QDomElement s = doc.createElement(XmlSlice);
    for (const auto& [name, text] : sliceValues(p))
        s.setAttribute(name, text);
    return s;
}

QDomElement OrvoPrinterConfigFormat::writeResinElement(QDomDocument& doc, const Profile& p)
{
    QDomElement r = doc.createElement(XmlResin);
    r.setAttribute(AttrDensity, decimalText(p.density));
    r.setAttribute(AttrPrice, decimalText(p.price));
    r.setAttribute(AttrCurrency, p.currency);
    return r;
}

QDomElement OrvoPrinterConfigFormat::writeProfileElement(QDomDocument& doc, const Profile& p)
{
    QDomElement e = doc.createElement(XmlProfile);
    e.setAttribute(AttrName, p.name);
    e.setAttribute(AttrVisiable, visibleText(p.visiable));
    e.setAttribute(AttrVisiableNew, visibleText(p.visiableNew));
    e.appendChild(writeSliceElement(doc, p));
    e.appendChild(writeResinElement(doc, p));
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

bool OrvoPrinterConfigFormat::readDocument(const QString& path, QDomDocument& doc, QString* error, qint64 maxBytes)
{
    doc = QDomDocument();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Read at most one byte past the limit, so a file that grows meanwhile is
    // still caught without reading it whole.
    const QByteArray bytes =
        maxBytes >= 0 ? file.read(std::min(file.size(), maxBytes) + 1) : file.readAll();
    // With a limit of 100, a file of 250 bytes yields 101 bytes and is refused, while one of
    // exactly 100 yields 100 and passes. A negative limit turns the check off.
    if (maxBytes >= 0 && bytes.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("file larger than %1 bytes").arg(maxBytes);
        return false;
    }
    return parseBytes(bytes, doc, error);
}

bool OrvoPrinterConfigFormat::parseBytes(const QByteArray& bytes, QDomDocument& doc, QString* error)
{
    doc = QDomDocument();
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        // A caller gets an empty document, not a partly built one, when parsing fails.
        doc = QDomDocument();
        return false;
    }
    return true;
}

namespace {

// The written order of the attributes of the known elements; others follow by name.
const QStringList* attributeOrder(const QString& tag)
{
    using F = OrvoPrinterConfigFormat;
    // Built once on first use and not changed after, so the pointer returned below stays valid
    // between calls.
    static const QHash<QString, QStringList> orders = {
        {XmlDevices, {F::SignAttr, XmlVersion}},
        {XmlDevice, {AttrType, AttrWidth, AttrHeight, AttrZ, AttrPixelSize, AttrRotation}},
        {XmlPrinter, {AttrIp, AttrSn, AttrAlias}},
        {F::CompanyTag, {AttrName, F::IsDelAttr}},
        {XmlProfile, {AttrName, AttrVisiable, AttrVisiableNew, XmlVersion}},
        {XmlSlice, F::sliceAttributeNames()},
        {XmlResin, {AttrDensity, AttrPrice, AttrCurrency}},
        {F::SupportsTag, {AttrDiameter, AttrHeadLength, AttrTouchpointSize, AttrLiftHeight, AttrSpacing,
                          AttrHeadType, AttrBaseType, F::ConnectiorAttr, F::InternalAttr}},
    };
    const auto it = orders.constFind(tag);
    return it == orders.cend() ? nullptr : &*it;
}

struct OrderedAttribute
{
    qsizetype rank;
    QString name;
    QString value;
};

QList<OrderedAttribute> orderedAttributes(const QDomElement& e)
{
    // A QDomNamedNodeMap has no fixed order, so the sort below is what makes equal documents give
    // equal bytes. Names are unique within an element, which leaves no ties for std::sort to
    // settle at will.
    const QDomNamedNodeMap map = e.attributes();
    const QStringList* order = attributeOrder(e.tagName());
    QList<OrderedAttribute> attrs;
    attrs.reserve(map.count());
    for (int i = 0; i < map.count(); ++i) {
        const QDomNode a = map.item(i);
        const qsizetype index = order ? order->indexOf(a.nodeName()) : -1;
        // Unlisted attributes, and those of an unlisted element, share the largest rank and so
        // come last, sorted among themselves by name.
        attrs.append({index < 0 ? std::numeric_limits<qsizetype>::max() : index, a.nodeName(), a.nodeValue()});
    }
    std::sort(attrs.begin(), attrs.end(), [](const OrderedAttribute& a, const OrderedAttribute& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.name < b.name;
    });
    return attrs;
}

// True when every character is one XML 1.0 can hold. The stream writer
// silently drops the others, which would change the user's text.
bool xmlCharsOnly(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x20 && c <= 0xD7FF)
            continue;
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0xE000 && c <= 0xFFFD))
            continue;
        // Characters above U+FFFF take two UTF-16 units: a high half followed by a low half passes
        // and both are skipped. A lone half fails, as do 0xFFFE, 0xFFFF and control characters
        // below 0x20 other than tab, line feed and carriage return.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (!pair)
            return false;
        ++i;
    }
    return true;
}

// Walks the whole subtree. An element's text lies in child nodes, so its own check covers the tag
// and the attributes; other nodes are checked by value, and the document node, whose value is
// empty, passes on to its children.
bool isXmlNode(const QDomNode& n)
{
    if (n.isElement()) {
        const QDomNamedNodeMap map = n.attributes();
        for (int i = 0; i < map.count(); ++i) {
            if (!xmlCharsOnly(map.item(i).nodeName()) || !xmlCharsOnly(map.item(i).nodeValue()))
                return false;
        }
        if (!xmlCharsOnly(n.nodeName()))
            return false;
    } else if (!xmlCharsOnly(n.nodeValue())) {
        return false;
    }
    for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (!isXmlNode(c))
            return false;
    }
    return true;
}

void writeNode(QXmlStreamWriter& w, const QDomNode& n)
{
    switch (n.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement e = n.toElement();
        w.writeStartElement(e.tagName());
        for (const OrderedAttribute& a : orderedAttributes(e))
            w.writeAttribute(a.name, a.value);
        for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
            writeNode(w, c);
        w.writeEndElement();
        break;
    }
    case QDomNode::TextNode:
        w.writeCharacters(n.nodeValue());
        break;
    case QDomNode::CDATASectionNode:
        w.writeCDATA(n.nodeValue());
        break;
    case QDomNode::CommentNode:
        w.writeComment(n.nodeValue());
        break;
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = n.toProcessingInstruction();
        if (pi.target() != QLatin1String("xml"))  // the declaration is written once, up front
            w.writeProcessingInstruction(pi.target(), pi.data());
        break;
    }
    // Other node kinds, such as a document type, are not written.
    default:
        break;
    }
}

bool isWellFormed(const QByteArray& bytes, QString* error)
{
    // Reading the text back finds what the character check cannot, such as a space inside an
    // element name or a document without a root element. atEnd() also turns true on an error, so
    // the loop stops there.
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return true;
    if (error)
        *error = QStringLiteral("the document cannot be written as XML: %1").arg(reader.errorString());
    return false;
}

}  // namespace

bool OrvoPrinterConfigFormat::isXmlText(const QString& text)
{
    return xmlCharsOnly(text);
}

QByteArray OrvoPrinterConfigFormat::toBytes(const QDomDocument& doc)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    w.writeStartDocument();
    for (QDomNode n = doc.firstChild(); !n.isNull(); n = n.nextSibling())
        writeNode(w, n);
    w.writeEndDocument();
    return bytes;
}

bool OrvoPrinterConfigFormat::finiteValues(const Profile& p)
{
    // Covers the decimal fields a profile is written with. An infinite or NaN value would be
    // written as "inf" or "nan" and come back from readDecimal() as 0, so the test belongs before
    // the write.
    const double values[] = {p.thickness, p.speed, p.speedBottom, p.height, p.heightBottom, p.shrinkIn,
                             p.shrinkOut, p.shrinkInBottom, p.shrinkOutBottom, p.offsetX, p.offsetY,
                             p.offsetZ, p.density, p.price};
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
}

bool OrvoPrinterConfigFormat::finiteValues(const OrvoPrinterProperty& device)
{
    return std::isfinite(device.pixelSize);
}

bool OrvoPrinterConfigFormat::writeDocument(const QString& path, const QDomDocument& doc, QString* error,
                                            QByteArray* written)
{
    // Has to come before toBytes(): the writer would drop the bad characters, and isWellFormed()
    // would then see nothing wrong.
    if (!isXmlNode(doc)) {
        if (error)
            *error = QStringLiteral("the document holds characters XML cannot hold");
        return false;
    }
    const QByteArray bytes = toBytes(doc);
    if (!isWellFormed(bytes, error) || !writeBytes(path, bytes, error))
        return false;
    // Set only after the commit, so it holds the bytes just put in the file, the form
    // OrvoPrinterConfigCache compares with later reads.
    if (written)
        *written = bytes;
    return true;
}

// QSaveFile writes to a temporary file and commit() renames it over the target, so a failure
// before that leaves the earlier file as it was.
bool OrvoPrinterConfigFormat::writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    // Unbuffered, so that a short write (a full disk, a file size limit) is
    // seen here: a buffered flush passes it over and commits a cut file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("the file could not be written whole: %1").arg(file.errorString());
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

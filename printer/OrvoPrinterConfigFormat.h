#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct OrvoPrinterProperty;
struct Profile;

// Conversions and writing rules of the printer configuration XML. Readers
// never fail: a missing or malformed value gives the attribute's default.
// Every conversion ignores the user's locale.
class OrvoPrinterConfigFormat
{
public:
    // Element and attribute names not shared with other files.
    static const QString CompanyTag;
    static const QString IsDelAttr;
    static const QString SignAttr;        // Devices: built-in profiles merged
    static const QString SupportsTag;
    static const QString ConnectiorAttr;  // the stored spelling
    static const QString InternalAttr;

    // Downloaded configurations larger than this are not parsed.
    static constexpr qint64 MaxDownloadedBytes = 8 * 1024 * 1024;

    // A decimal with a point; missing, non-numeric or non-finite text gives fallback.
    static double readDecimal(const QDomElement& e, const QString& attr, double fallback = 0.0);
    // As readDecimal, limited to the float range.
    static float readFloat(const QDomElement& e, const QString& attr, float fallback = 0.0f);
    // A decimal rounded to the nearest integer and held within the int range,
    // so "85.0" reads as 85.
    static int readInteger(const QDomElement& e, const QString& attr, int fallback = 0);
    // "true" or "1" is true; what the writer produces reads back unchanged.
    static bool readRotation(const QDomElement& e);

    static QString decimalText(double value);   // exactly three digits after the point
    static QString integerText(int value);
    static QString rotationText(bool rotation); // "true" / "false"
    static QString visibleText(bool visible);   // "1" / "0"
    static QString oneDecimalText(double value); // "%.1f"
    // The shortest text that reads back as the same float ("0.3", not "0.30000001").
    static QString shortestFloatText(float value);

    // The reader's limits of the Slice values.
    static int limitTransitionLayers(int value);
    static int limitBlur(int value);
    static int limitCheckBlur(int value);
    static void limitShrinkPair(double& in, double& out);
    static float limitOffsetZ(float value);

    // Profile element -> record: name, visibility, then every Slice and Resin
    // child in document order (the last of each kind wins). False for an
    // element not tagged Profile.
    static bool readProfileElement(const QDomElement& e, Profile& out);
    static void readSlice(const QDomElement& slice, Profile& out);
    static void readResin(const QDomElement& resin, Profile& out);

    // A Profile element with its Slice and Resin children.
    static QDomElement writeProfileElement(QDomDocument& doc, const Profile& profile);
    // The 24 Slice attributes in their written order, and their texts for a record.
    static const QStringList& sliceAttributeNames();
    static QList<QPair<QString, QString>> sliceValues(const Profile& profile);
    static QDomElement writeSliceElement(QDomDocument& doc, const Profile& profile);
    static QDomElement writeResinElement(QDomDocument& doc, const Profile& profile);
    // True when every real value of the record is a finite number: NaN and
    // infinities have no text the readers give back, so no writer takes them.
    static bool finiteValues(const Profile& profile);
    static bool finiteValues(const OrvoPrinterProperty& device);

    // A Device element with type, width, height, z, pixel_size and rotation.
    static QDomElement writeDeviceElement(QDomDocument& doc, const OrvoPrinterProperty& device);

    // A document holding the XML declaration and an empty Devices root.
    static QDomDocument newDocument();
    // Parses a file; false (and a null document) when it cannot be read or
    // parsed, or is larger than maxBytes (when maxBytes >= 0).
    static bool readDocument(const QString& path, QDomDocument& doc, QString* error = nullptr,
                             qint64 maxBytes = -1);
    // Parses text read elsewhere; false (and a null document) when it is not XML.
    static bool parseBytes(const QByteArray& bytes, QDomDocument& doc, QString* error = nullptr);
    // The document's text: UTF-8 declaration, an indentation of 4, and the
    // attributes of each element in a fixed order (the format's own order for
    // known elements, then by name), so equal documents give equal bytes.
    static QByteArray toBytes(const QDomDocument& doc);
    // True when every character is one XML 1.0 can hold.
    static bool isXmlText(const QString& text);
    // Writes toBytes() through a temporary file that replaces the old one only
    // when complete. Text that would not parse back (characters XML 1.0 cannot
    // hold) fails here, and the old file stays.
    // Writes the bytes through a temporary file that replaces the old one
    // only when complete.
    static bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    // The bytes written are handed back when asked for.
    static bool writeDocument(const QString& path, const QDomDocument& doc, QString* error = nullptr,
                              QByteArray* written = nullptr);
};

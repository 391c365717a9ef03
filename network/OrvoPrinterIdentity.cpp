/*
 * Splits a printer's identification text at its first two underscores into model, serial and
 * alias. parse first runs isAcceptable over the text and returns a default identity when a rule
 * fails.
 */
#include "network/OrvoPrinterIdentity.h"

#include "network/OrvoPrinterModelCode.h"

namespace {
bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);  // C0 and C1 controls, DEL
}
}  // namespace

bool OrvoPrinterIdentity::isAcceptable(const QString& text)
{
    // Counts UTF-16 units, so a surrogate pair uses two. Empty text passes here; parse turns it
    // away for lacking an underscore.
    if (text.size() > kMaxLength)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isControl(c.unicode()) || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return false;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;  // an unpaired half
    }
    return true;
}

OrvoPrinterIdentity OrvoPrinterIdentity::parse(const QString& text, TwoFields twoFields)
{
    OrvoPrinterIdentity id;
    if (!isAcceptable(text))
        return id;
    const int first = text.indexOf(QLatin1Char('_'));
    // Refuses text with no underscore and text that starts with one, which would leave the model
    // code empty.
    if (first <= 0)
        return id;
    const int second = text.indexOf(QLatin1Char('_'), first + 1);
    id.model = modelCodeToName(text.left(first));
    if (second < 0) {
        id.serial = text.mid(first + 1);
        id.alias = twoFields == TwoFields::AliasFromSerial ? id.serial.left(kSerialAliasLength)
                                                            : text;
    } else {
        // "AB_123_Lab" has underscores at 2 and 6, so the serial is 6 - 2 - 1 = 3 characters,
        // "123", and the alias "Lab". Further underscores stay in the alias.
        id.serial = text.mid(first + 1, second - first - 1);
        id.alias = text.mid(second + 1);
    }
    // "AB_" and "AB__Lab" end here; the model already filled in is dropped too.
    if (id.serial.isEmpty())
        return OrvoPrinterIdentity();
    return id;
}

bool OrvoPrinterIdentity::isKnownPrinter() const
{
    return !serial.isEmpty() && isKnownModelName(model);
}

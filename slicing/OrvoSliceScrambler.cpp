/*
 * Converts bytes and UTF-16 text to the 16-bit units of a slice file and back. The constructor
 * picks one row of constants and derives the inverse multiplier once, so the const methods only
 * read fixed state. Text and bytes share scramble; they differ in how a value is widened first.
 */
#include "slicing/OrvoSliceScrambler.h"

namespace {

struct Constants
{
    quint8 key;
    quint16 multiplier;
    quint16 addend;
};

// Key, multiplier and addend per set (header, task, G-code), today's and
// those of files written before.
constexpr Constants kCurrent[] = {{0x5A, 1, 0x3C6E}, {0xA7, 1, 0x1D35}, {0x3C, 1, 0x7F4A}};
constexpr Constants kEarlier[] = {{0x5A, 0x9E37, 0x3C6E}, {0xA7, 0x6F4B, 0x1D35}, {0x3C, 0xC2B3, 0x7F4A}};

}  // namespace

OrvoSliceScrambler::OrvoSliceScrambler(Set set, Generation generation)
{
    // The enum value is the row index, so Set and both tables must keep the same order.
    const Constants c = (generation == Generation::Current ? kCurrent : kEarlier)[int(set)];
    m_key = c.key;
    m_multiplier = c.multiplier;
    m_addend = c.addend;
    m_inverse = inverseOf(m_multiplier);
}

quint16 OrvoSliceScrambler::inverseOf(quint16 oddMultiplier)
{
    // Newton's iteration doubles the correct low bits each step: 3, 6, 12, 24.
    quint32 x = oddMultiplier;
    // For 3 this ends at 43691, as 3 * 43691 = 131073 = 2 * 65536 + 1. An even number has no
    // inverse.
    for (int i = 0; i < 4; ++i)
        x = (x * (2u - oddMultiplier * x)) & 0xFFFFu;
    return static_cast<quint16>(x);
}

quint16 OrvoSliceScrambler::scramble(quint16 value) const
{
    const quint32 mixed = static_cast<quint32>(value ^ m_key);
    return static_cast<quint16>((mixed * m_multiplier + m_addend) & 0xFFFFu);
}

quint16 OrvoSliceScrambler::unscramble(quint16 unit) const
{
    // The mask wraps a negative difference: unit 0 less 0x3C6E gives 0xC392.
    const quint32 shifted = (static_cast<quint32>(unit) - m_addend) & 0xFFFFu;
    return static_cast<quint16>(((shifted * m_inverse) & 0xFFFFu) ^ m_key);
}

quint16 OrvoSliceScrambler::scrambleByte(quint8 byte) const
{
    const auto widened = static_cast<quint16>(static_cast<qint16>(static_cast<qint8>(byte)));
    return scramble(widened);
}

quint8 OrvoSliceScrambler::unscrambleByte(quint16 unit) const
{
    return static_cast<quint8>(unscramble(unit) & 0xFFu);
}

QVector<quint16> OrvoSliceScrambler::scrambleBytes(const QByteArray& bytes) const
{
    QVector<quint16> units;
    units.reserve(bytes.size());
    for (char c : bytes)
        units.append(scrambleByte(static_cast<quint8>(c)));
    return units;
}

QVector<quint16> OrvoSliceScrambler::scrambleSection(const QByteArray& marker, const QString& text) const
{
    QVector<quint16> units = scrambleBytes(marker);
    units.reserve(marker.size() + text.size());
    // Characters are not sign-widened: 00FF stays 00FF, while a marker byte FF becomes FFFF.
    for (QChar ch : text)
        units.append(scramble(ch.unicode()));
    return units;
}

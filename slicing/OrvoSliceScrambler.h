#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

// The unit scrambler of slice files: a value v is stored as
// ((v XOR key) * multiplier + addend) mod 65536. The multipliers are odd, so
// each set is a bijection on 16-bit units and is undone exactly with the
// multiplier's inverse mod 65536.
//
// Files are written with multipliers of 1: a printer that undoes a unit as
// ((unit - addend) / multiplier) XOR key and keeps the low eight bits reads
// every byte back, which the earlier multipliers only allowed through the
// modular inverse (the product wraps for bytes widened to FFxx). Files
// written with the earlier constants still read.
class OrvoSliceScrambler
{
public:
    enum class Set { Header, Task, Gcode };
    enum class Generation { Current, Earlier };

    explicit OrvoSliceScrambler(Set set, Generation generation = Generation::Current);

    quint16 scramble(quint16 value) const;
    quint16 unscramble(quint16 unit) const;

    // Bytes are widened as signed 8-bit numbers (FF becomes FFFF) before
    // scrambling; unscrambling a byte keeps the low eight bits.
    quint16 scrambleByte(quint8 byte) const;
    quint8 unscrambleByte(quint16 unit) const;

    QVector<quint16> scrambleBytes(const QByteArray& bytes) const;
    // The section marker bytes followed by the text's UTF-16 code units.
    QVector<quint16> scrambleSection(const QByteArray& marker, const QString& text) const;

    quint16 multiplier() const { return m_multiplier; }
    quint16 inverse() const { return m_inverse; }
    quint16 key() const { return m_key; }
    quint16 addend() const { return m_addend; }

    static quint16 inverseOf(quint16 oddMultiplier);

private:
    quint16 m_key;
    quint16 m_multiplier;
    quint16 m_addend;
    quint16 m_inverse;
};

#pragma once

#include <QString>

// A printer's identification: model code, "_", serial, optionally "_" and an
// alias (the alias may hold further "_"). Printers announce it as the second
// word of their FTP greeting or as their DNS-SD host name.
struct OrvoPrinterIdentity
{
    // What a text with exactly two fields ("TOLK_ABCDEFGHIJK") yields.
    enum class TwoFields {
        AliasFromSerial,  // alias = the first 8 characters of the serial
        AliasIsWhole      // alias = the whole text
    };

    QString model;   // display name ("TOLK S"), or the unknown code itself
    QString serial;
    QString alias;

    // Empty fields when the text has fewer than two fields, starts with "_"
    // or is no acceptable identification (see isAcceptable).
    static OrvoPrinterIdentity parse(const QString& text, TwoFields twoFields);

    // At most 128 characters, none of them a control character or one that
    // XML 1.0 cannot carry: the text ends up in the printer configuration and
    // on screen.
    static bool isAcceptable(const QString& text);
    static constexpr int kMaxLength = 128;
    static constexpr int kSerialAliasLength = 8;

    bool isEmpty() const { return serial.isEmpty(); }
    // A serial and one of the printer models this program knows.
    bool isKnownPrinter() const;
};

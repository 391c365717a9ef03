#pragma once

#include <QString>

// The printer key the job panel keeps as data of each printer item: model
// code, "_", serial, "_", name (the name may hold further "_").
struct OrvoPrinterKey
{
    QString code;     // first field; empty for a key without "_"
    QString serial;   // second field, only when the key has more than two fields
    QString name;     // everything after the second "_", else after the last one
    int fields = 0;

    static OrvoPrinterKey parse(const QString& key);
    static QString make(const QString& deviceType, const QString& serial, const QString& name);
    // The item text: the third and later fields joined without separator.
    static QString itemText(const QString& key);
    // The display name of the model the key names; empty with two fields or fewer.
    QString modelName() const;
};

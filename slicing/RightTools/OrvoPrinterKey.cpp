/*
 * Splits and builds keys of the form code_serial_name, in which the first two "_" part the fields
 * and later ones belong to the name.
 */
#include "slicing/RightTools/OrvoPrinterKey.h"

#include "network/OrvoPrinterModelCode.h"

#include <QStringList>

OrvoPrinterKey OrvoPrinterKey::parse(const QString& key)
{
    OrvoPrinterKey k;
    const QStringList parts = key.split(QLatin1Char('_'));
    k.fields = int(parts.size());
    k.name = parts.last();
    if (parts.size() > 1)
        k.code = parts.first();
    if (parts.size() > 2) {
        k.serial = parts.at(1);
        // "C_12_Lab_2" gives the serial "12" and the name "Lab_2"; itemText makes "Lab2" of the
        // same key.
        k.name = parts.mid(2).join(QLatin1Char('_'));
    }
    return k;
}

QString OrvoPrinterKey::make(const QString& deviceType, const QString& serial, const QString& name)
{
    return modelNameToCode(deviceType) + QLatin1Char('_') + serial + QLatin1Char('_') + name;
}

QString OrvoPrinterKey::itemText(const QString& key)
{
    return key.split(QLatin1Char('_')).mid(2).join(QString());
}

QString OrvoPrinterKey::modelName() const
{
    return fields > 2 ? modelCodeToName(code) : QString();
}

#pragma once

#include "printer/OrvoPrinterConfigListener.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace PrinterTest {

// Writes bytes to path (creating folders); fails the test on error.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A configuration file with the given body inside the Devices root.
QByteArray configWithBody(const QByteArray& body);

// A profile element whose Slice carries the given attributes.
QByteArray profileXml(const QByteArray& name, const QByteArray& sliceAttrs, const QByteArray& extra = QByteArray());

// The backups ("PrinterConfig-Copy*.xml") of a settings folder, sorted.
QStringList backupFiles(const QString& settingsDir);

// Records the warnings a store gives the user.
class RecordingConfigListener : public OrvoPrinterConfigListener
{
public:
    void printerConfigWarning(const QString& text) override { warnings.append(text); }
    QStringList warnings;
};

}  // namespace PrinterTest

#pragma once

#include "printer/OrvoPrinterConfigListener.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "common/TestProcess.h"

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

// A document as one line per node, attributes sorted: equal texts mean equal
// documents element by element, attributes compared as sets. "<unparsable>"
// for text that is not XML.
QString canonicalXml(const QByteArray& xml);

// The fixture with each "from" (which must occur exactly once) replaced.
using Replacements = QList<QPair<QByteArray, QByteArray>>;
QByteArray withReplacements(QByteArray fixture, const Replacements& replacements);

// The process helpers of the shared test library, under their old names here.
using TestProcess::FileSizeLimit;
using TestProcess::runChildTest;

// Records the warnings a store gives the user.
class RecordingConfigListener : public OrvoPrinterConfigListener
{
public:
    void printerConfigWarning(const QString& text) override { warnings.append(text); }
    QStringList warnings;
};

}  // namespace PrinterTest

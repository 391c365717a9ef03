#include "PrinterTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace PrinterTest {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray configWithBody(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Devices>\n" + body + "\n</Devices>\n";
}

QByteArray profileXml(const QByteArray& name, const QByteArray& sliceAttrs, const QByteArray& extra)
{
    return "<Profile name=\"" + name + "\"" + extra + "><Slice " + sliceAttrs + "/></Profile>";
}

QStringList backupFiles(const QString& settingsDir)
{
    return QDir(settingsDir).entryList({QStringLiteral("PrinterConfig-Copy*.xml")}, QDir::Files, QDir::Name);
}

}  // namespace PrinterTest

/*
 * Builds, stores and compares the XML that the printer tests work on. Text from profileXml can be
 * nested in the root that configWithBody adds and saved with writeFile, while readFile and
 * canonicalXml turn results back into values a test can compare. Pieces are joined as given,
 * without XML escaping, and no state is kept between calls.
 */
#include "PrinterTestHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

namespace PrinterTest {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves only this function, so the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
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
    // The extra text directly follows the name's closing quote, so it must begin with a space.
    return "<Profile name=\"" + name + "\"" + extra + "><Slice " + sliceAttrs + "/></Profile>";
}

QStringList backupFiles(const QString& settingsDir)
{
    return QDir(settingsDir).entryList({QStringLiteral("PrinterConfig-Copy*.xml")}, QDir::Files, QDir::Name);
}

namespace {

void describe(const QDomNode& node, int depth, QStringList& lines)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    if (node.isElement()) {
        const QDomNamedNodeMap map = node.attributes();
        QStringList attrs;
        for (int i = 0; i < map.count(); ++i) {
            const QDomAttr a = map.item(i).toAttr();
            attrs.append(a.name() + QStringLiteral("=\"") + a.value() + QLatin1Char('"'));
        }
        // The attribute map promises no order; sorting makes equal elements give the same line.
        std::sort(attrs.begin(), attrs.end());
        lines.append(indent + QLatin1Char('<') + node.nodeName() + QLatin1Char(' ') + attrs.join(QLatin1Char(' ')));
    } else if (node.isText() || node.isComment() || node.isCDATASection()) {
        lines.append(indent + node.nodeName() + QStringLiteral(": ") + node.nodeValue().trimmed());
    }
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
        describe(c, depth + 1, lines);
}

}  // namespace

QString canonicalXml(const QByteArray& xml)
{
    QDomDocument doc;
    if (!doc.setContent(xml))
        return QStringLiteral("<unparsable>");
    QStringList lines;
    describe(doc.documentElement(), 0, lines);
    return lines.join(QLatin1Char('\n'));
}

QByteArray withReplacements(QByteArray fixture, const Replacements& replacements)
{
    for (const auto& [from, to] : replacements) {
        const int count = static_cast<int>(fixture.count(from));
        // EXPECT only records a wrong count; the replacement below still runs and changes every
        // occurrence.
        EXPECT_EQ(count, 1) << "fixture text " << from.toStdString();
        fixture.replace(from, to);
    }
    return fixture;
}

}  // namespace PrinterTest

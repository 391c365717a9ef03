/*
 * Turns the raw bytes of a printer's folder listing into displayable names. Both entry points
 * share parse, and the byte limit is applied before splitting, the name limit after filtering.
 */
#include "network/OrvoSliceListing.h"

#include "network/OrvoNetworkLog.h"

#include <QFile>

namespace {
bool nameHasControl(const QString& name)
{
    // The test runs on decoded characters, not bytes: "ä" is C3 84 in UTF-8, and its second byte
    // would fall in 0x80-0x9F although U+00E4 is printable.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() <= 0x9F))
            return true;
    return false;
}
}  // namespace

QStringList OrvoSliceListing::parse(const QByteArray& listing)
{
    QStringList names;
    const QByteArray bytes = listing.left(kMaxBytes);
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        start = end + 1;
        // Without this, a listing with CRLF line ends would lose its names to nameHasControl.
        if (line.endsWith('\r'))
            line.chop(1);
        const QString name = QString::fromUtf8(line);
        // The printer keeps printed jobs in this folder; it is no slice file.
        if (name.isEmpty() || name == QLatin1String("/Printed") || name == QLatin1String("Printed") || nameHasControl(name))
            continue;
        if (names.size() >= kMaxNames) {
            qCWarning(lcNetwork) << "printer listing cut at" << kMaxNames << "names";
            break;
        }
        names.append(name);
    }
    return names;
}

QStringList OrvoSliceListing::readFile(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    // An empty list alone is ambiguous; ok tells an unreadable file from an empty folder and must
    // not be null.
    return *ok ? parse(file.read(kMaxBytes)) : QStringList();
}

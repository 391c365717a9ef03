/*
 * Packs a list of arguments into one string and unpacks it again. join encodes each argument
 * before placing the separators, and split cuts at the separators before decoding, so a "?" inside
 * an argument is not taken for one.
 */
#include "app/OrvoInstanceMessage.h"

#include <QDir>
#include <QFileInfo>

namespace OrvoInstanceMessage {

namespace {

const QString kScannerWord = QStringLiteral("medit");

QString encode(QString argument)
{
    // "%" has to go first, or the "%" of a fresh "%3F" would be encoded again. "a?b%" becomes
    // "a%3Fb%25".
    return argument.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char('?'), QStringLiteral("%3F"));
}

// Reads "%25" and "%3F" back, left to right; any other "%" stays literal.
QString decode(const QString &part)
{
    QString out;
    out.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QStringView rest = QStringView(part).mid(i);
        if (rest.startsWith(QLatin1String("%25"))) {
            out.append(QLatin1Char('%'));
            // Two here and one from the loop step over the whole code. The result is not read
            // again, so "%253F" gives "%3F", not "?".
            i += 2;
        } else if (rest.startsWith(QLatin1String("%3F"), Qt::CaseInsensitive)) {
            out.append(QLatin1Char('?'));
            i += 2;
        } else {
            out.append(part.at(i));
        }
    }
    return out;
}

} // namespace

QStringList absoluteArguments(const QStringList &arguments, const QString &workingDir)
{
    QStringList out;
    const QDir base(workingDir);
    for (const QString &argument : arguments) {
        // An empty argument is kept, as resolving it would turn it into the folder itself.
        if (argument.isEmpty() || argument == kScannerWord || QFileInfo(argument).isAbsolute())
            out.append(argument);
        else
            out.append(QDir::cleanPath(base.absoluteFilePath(argument)));
    }
    return out;
}

QString join(const QStringList &arguments)
{
    QStringList parts;
    for (const QString &argument : arguments)
        parts.append(encode(argument));
    return parts.join(QLatin1Char('?'));
}

QStringList split(const QString &message)
{
    QStringList out;
    // Empty parts are kept, so empty arguments between others survive; an empty message gives one
    // empty argument.
    for (const QString &part : message.split(QLatin1Char('?')))
        out.append(decode(part));
    return out;
}

} // namespace OrvoInstanceMessage

/*
 * Checks that a printer answers on its FTP port and picks its identification out of the greeting,
 * without logging in. read validates its arguments, connects under two time limits and passes the
 * reply to identificationOf. The address helpers work on text alone and need no connection.
 */
#include "network/OrvoPrinterGreeting.h"

#include "network/FtpClient.h"
#include "network/OrvoNetworkLog.h"
#include "network/OrvoPrinterIdentity.h"

#include <QRegularExpression>

bool OrvoPrinterGreeting::isIPv4Address(const QString& text)
{
    // Anchored at both ends, so "256" cannot pass as "25" with a digit left over. Leading zeros up
    // to three digits are accepted.
    static const QRegularExpression ipv4(QRegularExpression::anchoredPattern(QStringLiteral(
        "((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)")));
    return ipv4.match(text).hasMatch();
}

QString OrvoPrinterGreeting::normalizedIPv4(const QString& text)
{
    const QString address = text.simplified();
    if (!isIPv4Address(address))
        return QString();
    QStringList parts = address.split(QLatin1Char('.'));
    for (QString& part : parts)
        part = QString::number(part.toInt());
    return parts.join(QLatin1Char('.'));
}

QString OrvoPrinterGreeting::identificationOf(const QString& greeting)
{
    QString line = greeting;
    // The line end must go first: in "220 AB_12\r\n" it would stick to the second word, and
    // isAcceptable refuses control characters.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    // Empty parts are kept, so two blanks after the reply code give an empty identification,
    // unlike OrvoPrinterFtpSteps::tagOf.
    const QStringList parts = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return QString();
    const QString word = parts.at(1);
    return OrvoPrinterIdentity::isAcceptable(word) ? word : QString();
}

namespace {
int keepWaiting(void* arg)
{
    const auto* stop = static_cast<const std::atomic<bool>*>(arg);
    return stop && stop->load() ? 0 : 1;
}
}  // namespace

OrvoPrinterGreeting::Result OrvoPrinterGreeting::read(const QString& ip, int port,
                                                      const std::atomic<bool>* stop,
                                                      int stepTimeoutMs)
{
    Result result;
    // Returns the default result, unreachable and without identification, before any client
    // exists.
    if (!isIPv4Address(ip) || port <= 0 || port > 65535)
        return result;
    FtpClient ftp;
    ftp.SetIdleLimit(stepTimeoutMs);
    // The idle limit bounds each wait; this bounds a greeting that trickles in.
    ftp.SetTimeLimit(2 * stepTimeoutMs);
    ftp.SetCallbackArg(const_cast<std::atomic<bool>*>(stop));
    ftp.SetCallbackIdleFunction(keepWaiting);
    ftp.SetCallbackIdletime(kSliceMs);
    const QByteArray host = QStringLiteral("%1:%2").arg(ip).arg(port).toLatin1();
    result.reachable = ftp.Connect(host.constData()) == 1;
    // A reachable printer may still end up with an empty identification, so callers have to look
    // at both fields.
    if (result.reachable)
        result.identification = identificationOf(QString::fromUtf8(ftp.GetResponse()));
    qCDebug(lcNetwork) << "greeting of" << ip << "reachable" << result.reachable
                       << "identification" << result.identification;
    return result;
}

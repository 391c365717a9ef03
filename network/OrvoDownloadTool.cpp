/*
 * Streams one HTTP or HTTPS download into a QSaveFile and commits it only once its size and, for
 * XML, its structure have passed. startRequest settles address, path and limit, then
 * openFileForWrite and startGet begin the transfer; httpReadyRead writes each block and feeds the
 * XML reader, and httpFinished follows a redirection, commits or fails. Code that stops a running
 * transfer records m_error and m_failure before calling abort, because abort emits finished at
 * once and httpFinished reads both.
 */
#include "network/OrvoDownloadTool.h"

#include "core/OrvoConstants.h"
#include "core/OrvoFullWrite.h"
#include "network/OrvoNetworkLog.h"
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

OrvoDownloadTool::OrvoDownloadTool(const QString& address, const QString& targetFolder, QObject* parent)
    : QObject(parent)
    , m_addressText(address)
    , m_targetFolder(targetFolder)
    , m_manager(new QNetworkAccessManager(this))
{
}

OrvoDownloadTool::~OrvoDownloadTool()
{
    if (m_reply) {
        // Disconnected first: abort emits finished synchronously, and httpFinished would otherwise
        // run on an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    if (m_file)
        m_file->cancelWriting();
}

bool OrvoDownloadTool::isDownloading() const { return !m_reply.isNull(); }
QString OrvoDownloadTool::errorString() const { return m_error; }
QString OrvoDownloadTool::filePath() const { return m_path; }
void OrvoDownloadTool::setTransferTimeoutMs(int ms) { m_timeoutMs = ms; }
void OrvoDownloadTool::setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }

QString OrvoDownloadTool::fileNameFor(const QUrl& url)
{
    const QString name = url.fileName(QUrl::FullyDecoded);
    // Tested after decoding, so an encoded separator cannot lead out of the target folder:
    // "..%5Cx.xml" decodes to "..\x.xml" and becomes "tmp", as does an address ending in a slash.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("tmp");
    return name;
}

QString OrvoDownloadTool::loggable(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// Plain HTTP only reaches this machine; an internet address goes over HTTPS.
QUrl OrvoDownloadTool::secured(const QUrl& url) const
{
    QUrl result = url;
    if (result.scheme() == QLatin1String("http") && !isLoopbackHost(result.host())) {
        result.setScheme(QStringLiteral("https"));
        // An explicit port 80 would send HTTPS to the plain HTTP port; -1 selects the scheme's
        // default. Another explicit port, such as 8080, is kept.
        if (result.port() == 80)
            result.setPort(-1);
    }
    return result;
}

void OrvoDownloadTool::startRequest()
{
    // A restart replaces the running transfer silently: without the disconnect, abort would make
    // httpFinished report the old download as failed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // httpFinished takes an empty m_error to mean that this side did not stop the transfer.
    m_error.clear();
    m_failure = Failure::Network;
    m_redirects = 0;
    // fromUserInput gives an address typed without a scheme http, which secured raises to https. A
    // local path becomes a file URL and is refused by the scheme test below.
    const QUrl url = secured(QUrl::fromUserInput(m_addressText.trimmed()));
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        fail(Failure::Address, QStringLiteral("Invalid URL: %1: %2").arg(m_addressText, url.errorString()));
        return;
    }
    const QString fileName = fileNameFor(url);
    QString folder = m_targetFolder;
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/tmp");
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    m_path = folder + QLatin1Char('/') + fileName;
    // Judged by the name in the first address; redirections keep the path, the XML check, the
    // required root and the limit chosen here.
    m_checkXml = fileName.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
    const bool printerConfig = fileName == OrvoPrinterConfigManager::NewConfigName;
    m_requiredRoot = printerConfig ? OrvoConst::XmlDevices : QString();
    // The store reads no larger configuration: a larger download must not
    // replace the one it can read.
    m_limit = printerConfig ? std::min(m_maxBytes, OrvoPrinterConfigFormat::MaxDownloadedBytes) : m_maxBytes;
    if (!openFileForWrite(m_path))
        return;
    startGet(url);
}

bool OrvoDownloadTool::openFileForWrite(const QString& fileName)
{
    if (m_file)
        m_file->cancelWriting();
    // Every hop starts with a new temporary file, byte count and XML reader, so the body of a
    // redirecting answer never mixes with the real one.
    m_file = std::make_unique<QSaveFile>(fileName);
    m_received = 0;
    m_xml.clear();
    m_rootSeen.clear();
    m_depth = 0;
    m_rootClosed = false;
    // Unbuffered: a write the disk refuses fails at once, with the system's reason.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(Failure::Storage, QStringLiteral("Unable to save the file %1: %2.")
                                   .arg(QDir::toNativeSeparators(fileName), m_file->errorString()));
        m_file.reset();
        return false;
    }
    return true;
}

void OrvoDownloadTool::startGet(const QUrl& url)
{
    m_currentUrl = url;
    QNetworkRequest request(url);
    // Qt must not follow redirections itself, or followRedirect could not count and judge each
    // hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Limits the time without any data, not the length of the whole download.
    request.setTransferTimeout(m_timeoutMs);
    m_reply = m_manager->get(request);
    // Bounded, so a fast server cannot pile the body up in memory.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QIODevice::readyRead, this, &OrvoDownloadTool::httpReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &OrvoDownloadTool::networkReplyProgress);
    connect(m_reply, &QNetworkReply::finished, this, &OrvoDownloadTool::httpFinished);
    qCInfo(lcNetwork).noquote() << QStringLiteral("Downloading %1...").arg(loggable(url));
}

void OrvoDownloadTool::feedCheck(const QByteArray& bytes)
{
    if (!m_checkXml)
        return;
    m_xml.addData(bytes);
    // The reader stops where the bytes run out, even inside a tag, and resumes with the next
    // block. For <a><b/></a> the depth goes 1, 2, 1, 0, and only the 0 marks the root as closed.
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isStartElement()) {
            if (m_rootSeen.isEmpty())
                m_rootSeen = m_xml.name().toString();
            ++m_depth;
        } else if (m_xml.isEndElement() && --m_depth == 0) {
            m_rootClosed = true;
        }
    }
}

void OrvoDownloadTool::httpReadyRead()
{
    if (!m_file || !m_reply)
        return;
    const QByteArray bytes = m_reply->readAll();
    m_received += bytes.size();
    // Catches bodies whose size was not announced. With a limit of 1000, 900 bytes plus a block of
    // 200 stop here before the block is written; exactly 1000 pass.
    if (m_received > m_limit) {
        m_error = QStringLiteral("larger than %1 bytes").arg(m_limit);
        m_failure = Failure::Content;
        m_reply->abort();
        // By now httpFinished has run inside abort and cleared m_reply and m_file, so nothing may
        // follow.
        return;
    }
    if (!OrvoFullWrite::write(*m_file, bytes)) {
        abortForStorage(QStringLiteral("Unable to save the file %1: %2.")
                            .arg(QDir::toNativeSeparators(m_path), m_file->errorString()));
        return;
    }
    feedCheck(bytes);
}

void OrvoDownloadTool::networkReplyProgress(qlonglong bytesRead, qlonglong totalBytes)
{
    // An announced size over the limit ends the transfer without waiting for that many bytes.
    if (totalBytes > m_limit && m_reply) {
        m_error = QStringLiteral("larger than %1 bytes").arg(m_limit);
        m_failure = Failure::Content;
        m_reply->abort();
        return;
    }
    // Qt passes -1 for an unknown total; that and a total of 0 give -1.0. 512 of 2048 bytes give
    // 0.25.
    const double progress = totalBytes > 0 ? double(bytesRead) / double(totalBytes) : -1.0;
    Q_EMIT sigProgress(bytesRead, totalBytes, progress);
    qCDebug(lcNetwork).noquote() << QString::number(progress * 100, 'f', 2) + QStringLiteral("%    ")
                                 << bytesRead / 1048576 << "MB" << "/" << totalBytes / 1048576 << "MB";
}

bool OrvoDownloadTool::contentAccepted(QString* why)
{
    if (!m_checkXml)
        return true;
    // Fed piece by piece, the reader waits for more after the last byte; that
    // is no fault once the root element has closed.
    if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        *why = QStringLiteral("not a readable XML file: %1").arg(m_xml.errorString());
        return false;
    }
    // Refuses an empty file and one cut off after, say, <a><b>, whose premature end the test above
    // lets through.
    if (!m_rootClosed) {
        *why = QStringLiteral("the XML file is incomplete");
        return false;
    }
    if (!m_requiredRoot.isEmpty() && m_rootSeen != m_requiredRoot) {
        *why = QStringLiteral("not a printer configuration (root element \"%1\")").arg(m_rootSeen);
        return false;
    }
    return true;
}

bool OrvoDownloadTool::followRedirect(const QUrl& target)
{
    const QUrl next = m_currentUrl.resolved(target);
    // The tenth redirection is still followed, the eleventh fails.
    if (++m_redirects > kMaxRedirects) {
        fail(Failure::Content, QStringLiteral("Download failed: more than %1 redirections.").arg(kMaxRedirects));
        return false;
    }
    // Tested on the address as the server sent it: secured would turn http into https and hide the
    // downgrade.
    if (m_currentUrl.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https")) {
        fail(Failure::Content,
             QStringLiteral("Download failed: refused a redirection from HTTPS to %1.").arg(loggable(next)));
        return false;
    }
    const QUrl url = secured(next);
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        fail(Failure::Content, QStringLiteral("Download failed: refused a redirection to %1.").arg(loggable(next)));
        return false;
    }
    if (!openFileForWrite(m_path))
        return false;
    startGet(url);
    return true;
}

// Dropping the temporary file leaves an existing target untouched. The signal goes out last, when
// error, kind and file are settled.
void OrvoDownloadTool::fail(Failure kind, const QString& why)
{
    m_error = why;
    m_failure = kind;
    qCWarning(lcNetwork).noquote() << why;
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    Q_EMIT sigDownloadFailed(kind, why);
}

void OrvoDownloadTool::abortForStorage(const QString& why)
{
    m_error = why;
    m_failure = Failure::Storage;
    // Sends no signal itself; httpFinished, run by this abort, reports the recorded reason once.
    m_reply->abort();
}

void OrvoDownloadTool::httpFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    reply->deleteLater();
    // Cleared before any signal, so isDownloading is already false in the slots. The local pointer
    // stays usable because deleteLater waits for the event loop.
    m_reply.clear();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt also reports statuses such as 404 as errors, so they end here as Network with Qt's own
    // text.
    if (reply->error() != QNetworkReply::NoError) {
        // A transfer this side stopped keeps the reason it was stopped for.
        if (m_failure == Failure::Storage)
            fail(Failure::Storage, m_error);
        else
            fail(m_error.isEmpty() ? Failure::Network : m_failure,
                 QStringLiteral("Download failed: %1.").arg(m_error.isEmpty() ? reply->errorString() : m_error));
        return;
    }
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (status >= 300 && status < 400 && target.isValid()) {
        followRedirect(target.toUrl());
        return;
    }
    // Reached by a 3xx answer without a target, among others.
    if (status < 200 || status >= 300) {
        fail(Failure::Content, QStringLiteral("Download failed: the server answered %1.").arg(status));
        return;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != m_received) {
        fail(Failure::Network,
             QStringLiteral("Download failed: got %1 of %2 bytes.").arg(m_received).arg(length.toLongLong()));
        return;
    }
    QString why;
    if (!contentAccepted(&why)) {
        fail(Failure::Content, QStringLiteral("Download failed: %1.").arg(why));
        return;
    }
    // Only commit replaces the target, so it comes after every check and before the finished
    // signal.
    if (!m_file || !m_file->commit()) {
        fail(Failure::Storage, QStringLiteral("Unable to save the file %1: %2.")
                                   .arg(QDir::toNativeSeparators(m_path), m_file ? m_file->errorString() : QString()));
        return;
    }
    m_file.reset();
    const QFileInfo info(m_path);
    qCInfo(lcNetwork).noquote() << QStringLiteral("Downloaded %1 bytes to %2 in %3")
                                       .arg(info.size())
                                       .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
    qCInfo(lcNetwork) << "Finished";
    Q_EMIT sigDownloadFinished();
}

#include "network/OrvoSendLocalSlices.h"

#include "core/OrvoAppFolders.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "network/FtpClient.h"
#include "network/OrvoNetworkLog.h"
#include "network/OrvoPrinterLogin.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

const QByteArray kPartSuffix = QByteArrayLiteral(".part");

bool startsWithReplyCode(const char* text)
{
    return text && std::isdigit(static_cast<unsigned char>(text[0])) &&
           std::isdigit(static_cast<unsigned char>(text[1])) && std::isdigit(static_cast<unsigned char>(text[2]));
}

// A refusal the printer gave for the command itself (5xx), not a lost connection.
bool refusedByPrinter(const char* text)
{
    return startsWithReplyCode(text) && text[0] == '5';
}

QString responseOf(FtpClient& client)
{
    return QString::fromLocal8Bit(client.GetResponse()).trimmed();
}

// Printers (address and port) whose server refused to rename a finished
// upload: later sends in this process store under the job's own name at once.
QMutex& noRenameMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString>& hostsWithoutRename()
{
    static QSet<QString> hosts;
    return hosts;
}

bool renamesOn(const QString& host)
{
    QMutexLocker lock(&noRenameMutex());
    return !hostsWithoutRename().contains(host);
}

void markNoRename(const QString& host)
{
    QMutexLocker lock(&noRenameMutex());
    hostsWithoutRename().insert(host);
}

}  // namespace

OrvoSendLocalSlices::OrvoSendLocalSlices(std::shared_ptr<OrvoCredentialStore> store, QObject* parent)
    : QThread(parent)
    , m_store(std::move(store))
    , m_progress(std::make_unique<OrvoDefaltProgressHandler>())
{
    m_progress->title = QStringLiteral("Sending slice");
    m_progress->stage = 1;
    m_progress->stageCount = 1;
}

OrvoSendLocalSlices::~OrvoSendLocalSlices()
{
    cancel();
    wait();
}

void OrvoSendLocalSlices::retranslateText()
{
    m_failureTitle = tr("Warning");
    m_successTitle = tr("Info");
    m_msgFileMissing = tr("Slice File: %1.is not exit.Please slice first.");
    m_msgConnectFailed = tr("Failed to connect the printer:%1.\nPlease check Network and try again.");
    m_msgLoginFailed = tr("Failed to log in the printer:%1.\nPlease check Network and try again.");
    m_msgListFailed = tr("Failed to get remote file list form selected printer.");
    m_msgDeleteFailed = tr("Failed to delete slice file [ %1 ]");
    m_msgSendFailed = tr("Failed to send slice to your printer:%1.\nPlease check network and try again.");
    m_msgSendSucceeded = tr("Slice has been send to your printer:%1 successfully.");
    m_msgCancelled = tr("Sending the slice to your printer:%1 was cancelled.");
    m_msgCancelledPieceLeft =
        tr("Sending the slice to your printer:%1 was cancelled; the partial file could not be removed.");
    m_msgPieceLeft = tr("The partial file %1 could not be removed from the printer.");
    m_msgPrinterAnswered = tr("The printer answered: %1");
    m_msgTimeLimit = tr("The printer took longer than %1 s for this step (slower than %2 KiB/s).");
}

void OrvoSendLocalSlices::setFilePath(const QString& path) { m_filePath = path; }
void OrvoSendLocalSlices::setHost(const QString& host) { m_host = host; }
void OrvoSendLocalSlices::setPort(const QString& port) { m_port = port; }

void OrvoSendLocalSlices::setTimeBounds(int baseMs, qint64 floorBytesPerSecond)
{
    m_stepBaseMs = std::max(1, baseMs);
    m_floorBytesPerSecond = std::max<qint64>(1, floorBytesPerSecond);
}

void OrvoSendLocalSlices::cancel()
{
    if (isRunning())
        m_cancel.store(true);
}

bool OrvoSendLocalSlices::cancelled() const
{
    return m_cancel.load();
}

int OrvoSendLocalSlices::onTransferProgress(int64_t sent, void* self)
{
    auto* me = static_cast<OrvoSendLocalSlices*>(self);
    if (me->cancelled())
        return 0;
    if (me->m_fileSize > 0.01)
        me->m_progress->setStageProgress(static_cast<float>(sent) / static_cast<float>(me->m_fileSize));
    return 1;
}

int OrvoSendLocalSlices::onIdle(void* self)
{
    auto* me = static_cast<OrvoSendLocalSlices*>(self);
    if (!me->cancelled())
        return 1;
    // The first wait after a cancel is ended; the clean-up that follows has
    // its own bound.
    if (!me->m_cleaningUp)
        return 0;
    return std::chrono::steady_clock::now() < me->m_cleanupDeadline ? 1 : 0;
}

// From here on every wait of the client ends within the clean-up budget.
void OrvoSendLocalSlices::startCleanup(FtpClient& client)
{
    if (!m_cleaningUp) {
        m_cleaningUp = true;
        m_cleanupDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCleanupBudgetMs);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_cleanupDeadline - std::chrono::steady_clock::now()).count();
    client.SetTimeLimit(static_cast<int>(std::max<long long>(1, left)));
    // Finer ticks, so the budget ends on time rather than on the next tick.
    client.SetCallbackIdletime(kCleanupTickMs);
}

void OrvoSendLocalSlices::finish(int type, const QString& message)
{
    if (!m_finished) {
        m_finished = true;
        Q_EMIT sendFinished();
    }
    Q_EMIT SendToMessage(type, type == 0 ? m_successTitle : m_failureTitle, message);
}

void OrvoSendLocalSlices::configureClient(FtpClient& client)
{
    client.SetCallbackArg(this);
    // A threshold of a hundredth of the file, but at most a quarter MiB, so a
    // cancel is noticed soon also on a slow link.
    client.SetCallbackBytes(std::min<qint64>(m_fileSize / 100, kMaxCallbackBytes));
    client.SetCallbackXferFunction(&OrvoSendLocalSlices::onTransferProgress);
    client.SetCallbackIdleFunction(&OrvoSendLocalSlices::onIdle);
    client.SetCallbackIdletime(kIdleTickMs);
    client.SetIdleLimit(kSilenceLimitMs);
}

// The next step, moving about `bytes`, must end within the base time plus
// those bytes at the floor rate.
void OrvoSendLocalSlices::limitStep(FtpClient& client, qint64 bytes)
{
    const qint64 ms = m_stepBaseMs + bytes * 1000 / m_floorBytesPerSecond;
    m_stepLimitMs = static_cast<int>(std::min<qint64>(ms, std::numeric_limits<int>::max()));
    client.SetTimeLimit(m_stepLimitMs);
}

QString OrvoSendLocalSlices::failureText(const QString& message) const
{
    return (cancelled() ? m_msgCancelled : message).arg(m_printerLabel);
}

QString OrvoSendLocalSlices::withDetail(const QString& message, const QString& detail) const
{
    return detail.isEmpty() ? message : message + QStringLiteral("\n\n") + detail;
}

// The printer's own reply, or what ended the step on this side.
QString OrvoSendLocalSlices::replyDetail(const QString& reason) const
{
    if (reason.isEmpty())
        return QString();
    if (reason.startsWith(QLatin1String("timed out: the time limit")))
        return m_msgTimeLimit.arg(QString::number(m_stepLimitMs / 1000.0, 'f', 1)).arg(m_floorBytesPerSecond / 1024);
    return m_msgPrinterAnswered.arg(reason);
}

// Reads the names in "/" into the listing file, at most kMaxListingBytes of
// them: a longer listing is cut there, and the names read are cleared.
bool OrvoSendLocalSlices::readListing(FtpClient& client, const QString& listFile, QString* reason)
{
    QFile out(listFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *reason = out.errorString();
        return false;
    }
    limitStep(client, kMaxListingBytes);
    ftphandle* data = client.RawOpen("/", FtpClient::listnames, FtpClient::ascii);
    if (!data) {
        *reason = responseOf(client);
        return false;
    }
    char line[FtpClient::kBufferBytes];
    qint64 total = 0;
    bool cut = false;
    int n = 0;
    while ((n = client.RawRead(line, sizeof(line), data)) > 0) {
        if (total + n > kMaxListingBytes) {
            cut = true;
            data->aborted = true;
            break;
        }
        total += n;
        out.write(line, n);
    }
    const bool failed = data->aborted && !cut;
    const bool closed = client.RawClose(data) == 1;
    if (failed || (!closed && !cut)) {
        *reason = responseOf(client);
        return false;
    }
    if (cut)
        qCWarning(lcNetwork) << "printer listing cut at" << kMaxListingBytes << "bytes";
    return true;
}

OrvoSendLocalSlices::Step OrvoSendLocalSlices::clearPrinterFolder(FtpClient& client)
{
    const QString listFile = getDir(QStringLiteral("SETTING_DIR")) + QStringLiteral("/filelist.txt");
    qCDebug(lcNetwork) << "filename" << listFile;
    QString reason;
    const bool listed = readListing(client, listFile, &reason);
    QFile file(listFile);
    if (!listed || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QFile::remove(listFile);
        if (!cancelled())
            finish(1, withDetail(m_msgListFailed, replyDetail(reason)));
        return Step::Stop;
    }
    QTextStream in(&file);
    int names = 0;
    while (!in.atEnd() && names < kMaxListedNames && !cancelled()) {
        const QString name = in.readLine();
        if (name.isEmpty())
            continue;
        ++names;
        // The printer's archive of finished jobs is no slice file.
        if (name == QLatin1String("/Printed") || name == QLatin1String("Printed"))
            continue;
        qCDebug(lcNetwork).noquote() << "Delete remote FTP file: [ " << name << " ]";
        const QByteArray bytes = name.toLocal8Bit();
        if (bytes.contains('\0') || !client.Delete(bytes.constData())) {
            Q_EMIT SendToMessage(1, m_failureTitle,
                                 withDetail(m_msgDeleteFailed.arg(name), replyDetail(responseOf(client))));
            break;
        }
    }
    file.close();
    file.remove();
    return cancelled() ? Step::Stop : Step::Done;
}

void OrvoSendLocalSlices::writeBlocks(FtpClient& client, QFile& local, ftphandle* data, Upload& upload)
{
    QByteArray block(FtpClient::kImageChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = local.read(block.data(), block.size());
        if (n < 0) {
            upload.reason = local.errorString();
            data->aborted = true;
            return;
        }
        if (n == 0)
            return;
        const int written = client.RawWrite(block.data(), static_cast<int>(n), data);
        // A transfer the progress callback ended still sent its block: the
        // connection's own count has it.
        upload.sent = std::max<qint64>(data->xfered, upload.sent + std::max(0, written));
        if (written != n || data->aborted) {
            upload.reason = responseOf(client);
            data->aborted = true;
            return;
        }
    }
}

// One STOR of the whole file under `remote`.
OrvoSendLocalSlices::Upload OrvoSendLocalSlices::storeAs(FtpClient& client, const QByteArray& remote)
{
    Upload upload;
    upload.name = remote;
    QFile local(m_filePath);
    if (!local.open(QIODevice::ReadOnly)) {
        upload.reason = local.errorString();
        return upload;
    }
    limitStep(client, m_fileSize);
    ftphandle* data = client.RawOpen(remote.constData(), FtpClient::putfile, FtpClient::image);
    if (!data) {
        upload.reason = responseOf(client);
        return upload;
    }
    upload.accepted = true;
    writeBlocks(client, local, data, upload);
    const bool whole = !data->aborted && upload.sent == m_fileSize;
    if (!whole)
        startCleanup(client);  // the closing reply of a cut upload is not worth a long wait
    const bool confirmed = client.RawClose(data) == 1;
    if (whole && !confirmed)
        upload.reason = responseOf(client);
    upload.complete = whole && confirmed && !cancelled();
    return upload;
}

// RNFR and RNTO one by one: a refused RNFR means the printer cannot rename,
// a refused RNTO that the job's old file stands in the way.
OrvoSendLocalSlices::Move OrvoSendLocalSlices::moveIntoPlace(FtpClient& client, const QByteArray& from,
                                                             const QByteArray& to)
{
    limitStep(client, 0);
    if (from.contains('\r') || from.contains('\n') || to.contains('\r') || to.contains('\n'))
        return Move::Refused;
    client.Raw(("RNFR " + from).constData());
    if (client.GetResponse()[0] != '3')
        return refusedByPrinter(client.GetResponse()) ? Move::Refused : Move::Lost;
    if (client.Raw(("RNTO " + to).constData()))
        return Move::Moved;
    if (!refusedByPrinter(client.GetResponse()))
        return Move::Lost;
    // Some servers never replace a file by a rename: the job's old file goes
    // only now that the new one is complete.
    if (client.Delete(to.constData()) && client.Rename(from.constData(), to.constData()))
        return Move::Moved;
    return refusedByPrinter(client.GetResponse()) ? Move::Refused : Move::Lost;
}

// The file under a temporary name, renamed into place; under its own name on
// printers that refuse either.
OrvoSendLocalSlices::Upload OrvoSendLocalSlices::sendFile(FtpClient& client, const QByteArray& remote)
{
    const QString printer = m_host + QLatin1Char(':') + m_port;
    if (!renamesOn(printer))
        return storeAs(client, remote);
    const QByteArray part = remote + kPartSuffix;
    Upload upload = storeAs(client, part);
    if (!upload.accepted && !cancelled() && refusedByPrinter(client.GetResponse()))
        return storeAs(client, remote);
    if (!upload.complete)
        return upload;
    const Move move = moveIntoPlace(client, part, remote);
    if (move == Move::Moved) {
        upload.name = remote;
        return upload;
    }
    if (move == Move::Lost) {
        upload.complete = false;
        upload.reason = responseOf(client);
        return upload;
    }
    qCInfo(lcNetwork).noquote() << "printer" << m_host << "refuses renames (" << responseOf(client)
                                << "); storing under the job's name";
    markNoRename(printer);
    client.Delete(part.constData());
    return storeAs(client, remote);
}

bool OrvoSendLocalSlices::login(FtpClient& client)
{
    return client.Login(m_userName.toLocal8Bit().constData(), m_password.toLocal8Bit().constData()) == 1;
}

bool OrvoSendLocalSlices::removeOverNewConnection(const QByteArray& piece)
{
    FtpClient fresh;
    fresh.SetCallbackArg(this);
    fresh.SetCallbackIdleFunction(&OrvoSendLocalSlices::onIdle);
    fresh.SetIdleLimit(kSilenceLimitMs);
    startCleanup(fresh);
    const QByteArray address = (m_host + QLatin1Char(':') + m_port).toLocal8Bit();
    const bool removed = fresh.Connect(address.constData()) && login(fresh) && fresh.Delete(piece.constData());
    if (!removed)
        qCWarning(lcNetwork).noquote() << "partial upload" << piece << "not removed:" << responseOf(fresh);
    fresh.Quit();
    return removed;
}

// Removes what a cut upload left; a lost control connection is replaced by
// a new one. True when nothing is left.
bool OrvoSendLocalSlices::removePiece(FtpClient& client, const QByteArray& piece)
{
    startCleanup(client);
    if (client.Delete(piece.constData()))
        return true;
    if (startsWithReplyCode(client.GetResponse())) {
        qCWarning(lcNetwork).noquote() << "partial upload" << piece << "not removed:" << responseOf(client);
        return false;
    }
    return removeOverNewConnection(piece);
}

void OrvoSendLocalSlices::reportUpload(const Upload& upload, bool pieceLeft)
{
    if (upload.complete) {
        finish(0, m_msgSendSucceeded.arg(m_printerLabel));
        return;
    }
    if (cancelled()) {
        finish(1, (pieceLeft ? m_msgCancelledPieceLeft : m_msgCancelled).arg(m_printerLabel));
        return;
    }
    QString message = m_msgSendFailed.arg(m_printerLabel);
    if (pieceLeft)
        message += QLatin1Char('\n') + m_msgPieceLeft.arg(QString::fromUtf8(upload.name));
    finish(1, withDetail(message, replyDetail(upload.reason)));
}

void OrvoSendLocalSlices::sendWith(FtpClient& client, const QFileInfo& info)
{
    const QByteArray address = (m_host + QLatin1Char(':') + m_port).toLocal8Bit();
    limitStep(client, 0);
    if (cancelled() || !client.Connect(address.constData())) {
        finish(1, withDetail(failureText(m_msgConnectFailed), cancelled() ? QString() : replyDetail(responseOf(client))));
        return;
    }
    limitStep(client, 0);
    if (!login(client)) {
        finish(1, withDetail(failureText(m_msgLoginFailed), cancelled() ? QString() : replyDetail(responseOf(client))));
        client.Quit();
        return;
    }
    const bool keepsFiles = m_printerModel.startsWith(QLatin1String("TOLK"));
    if (!keepsFiles && clearPrinterFolder(client) == Step::Stop) {
        if (!m_finished)
            finish(1, failureText(m_msgSendFailed));
        client.Quit();
        return;
    }
    Upload upload;
    if (!cancelled())
        upload = sendFile(client, "/" + info.fileName().toUtf8());
    if (!upload.complete && !upload.accepted)
        qCDebug(lcNetwork) << "upload refused:" << upload.reason;
    // Only bytes this send wrote are ever deleted: a refused STOR leaves the
    // printer's files as they were.
    const bool pieceLeft = !upload.complete && upload.accepted && upload.sent > 0 &&
                           !removePiece(client, upload.name);
    reportUpload(upload, pieceLeft);
    client.Quit();
}

void OrvoSendLocalSlices::run()
{
    m_finished = false;
    m_cleaningUp = false;
    // The handler outlives each send: mark the new run, so a Cancel of the
    // last one does not hide this one.
    m_progress->beginRun();
    // Read at each send, never while the program starts: the store may wait
    // for its service or ask the user to unlock it.
    const OrvoPrinterLogin login(m_store);
    m_userName = login.userName();
    m_password = login.password();
    const QFileInfo info(m_filePath);
    if (m_filePath.isEmpty() || !info.isFile()) {
        finish(1, m_msgFileMissing.arg(m_filePath));
    } else {
        m_fileSize = info.size();
        FtpClient client;
        configureClient(client);
        sendWith(client, info);
    }
    m_cancel.store(false);
}

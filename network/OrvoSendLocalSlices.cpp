#include "network/OrvoSendLocalSlices.h"

#include "core/OrvoAppFolders.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "network/FtpClient.h"
#include "network/OrvoNetworkLog.h"
#include "network/OrvoPrinterLogin.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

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
}

void OrvoSendLocalSlices::setFilePath(const QString& path) { m_filePath = path; }
void OrvoSendLocalSlices::setHost(const QString& host) { m_host = host; }
void OrvoSendLocalSlices::setPort(const QString& port) { m_port = port; }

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
    if (me->cancelled()) {
        me->startCleanup();
        return 0;
    }
    if (me->m_fileSize > 0.01)
        me->m_progress->setStageProgress(static_cast<float>(sent) / static_cast<float>(me->m_fileSize));
    return 1;
}

int OrvoSendLocalSlices::onIdle(void* self)
{
    auto* me = static_cast<OrvoSendLocalSlices*>(self);
    if (!me->cancelled())
        return 1;
    // The first wait after a cancel is ended; the clean-up that follows gets a
    // short grace to collect the closing reply and remove the partial file.
    if (!me->m_cleaningUp) {
        me->startCleanup();
        return 0;
    }
    return std::chrono::steady_clock::now() < me->m_cleanupDeadline ? 1 : 0;
}

void OrvoSendLocalSlices::startCleanup()
{
    if (m_cleaningUp)
        return;
    m_cleaningUp = true;
    m_cleanupDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCleanupBudgetMs);
    // Finer ticks, so the grace ends on time rather than on the next tick.
    if (m_client)
        m_client->SetCallbackIdletime(kCleanupTickMs);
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

OrvoSendLocalSlices::Step OrvoSendLocalSlices::clearPrinterFolder(FtpClient& client)
{
    const QString listFile = getDir(QStringLiteral("SETTING_DIR")) + QStringLiteral("/filelist.txt");
    qCDebug(lcNetwork) << "filename" << listFile;
    if (!client.Nlst(listFile.toLocal8Bit().constData(), "/")) {
        if (!cancelled())
            finish(1, m_msgListFailed);
        return Step::Stop;
    }
    QFile file(listFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        finish(1, m_msgListFailed);
        return Step::Stop;
    }
    QTextStream in(&file);
    int listed = 0;
    while (!in.atEnd() && listed < kMaxListedNames && !cancelled()) {
        const QString name = in.readLine();
        if (name.isEmpty())
            continue;
        ++listed;
        // The printer's archive of finished jobs is no slice file.
        if (name == QLatin1String("/Printed") || name == QLatin1String("Printed"))
            continue;
        qCDebug(lcNetwork).noquote() << "Delete remote FTP file: [ " << name << " ]";
        const QByteArray bytes = name.toLocal8Bit();
        if (bytes.contains('\0') || !client.Delete(bytes.constData())) {
            Q_EMIT SendToMessage(1, m_failureTitle, m_msgDeleteFailed.arg(name));
            break;
        }
    }
    return cancelled() ? Step::Stop : Step::Done;
}

bool OrvoSendLocalSlices::storeFile(FtpClient& client, const QByteArray& remote)
{
    return client.Put(QFile::encodeName(m_filePath).constData(), remote.constData(), FtpClient::image, 0) == 1;
}

void OrvoSendLocalSlices::removePartial(FtpClient& client, const QByteArray& remote)
{
    if (!client.Delete(remote.constData()))
        qCDebug(lcNetwork) << "partial remote file not removed:" << client.GetResponse();
}

QString OrvoSendLocalSlices::failureText(const QString& message) const
{
    return (cancelled() ? m_msgCancelled : message).arg(m_printerLabel);
}

void OrvoSendLocalSlices::sendWith(FtpClient& client, const QFileInfo& info)
{
    const QByteArray address = (m_host + QLatin1Char(':') + m_port).toLocal8Bit();
    if (cancelled() || !client.Connect(address.constData())) {
        finish(1, failureText(m_msgConnectFailed));
        return;
    }
    if (!client.Login(m_userName.toLocal8Bit().constData(), m_password.toLocal8Bit().constData())) {
        finish(1, failureText(m_msgLoginFailed));
        client.Quit();
        return;
    }
    const QByteArray remote = "/" + info.fileName().toUtf8();
    bool sent = false;
    if (m_printerModel.startsWith(QLatin1String("TOLK")) || clearPrinterFolder(client) == Step::Done) {
        const bool started = !cancelled();
        sent = started && storeFile(client, remote);
        if (!sent && started) {
            qCDebug(lcNetwork) << "upload failed:" << client.GetResponse();
            removePartial(client, remote);
        }
    }
    if (!m_finished)
        finish(sent ? 0 : 1, sent ? m_msgSendSucceeded.arg(m_printerLabel) : failureText(m_msgSendFailed));
    if (cancelled())
        startCleanup();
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
        m_client = &client;
        configureClient(client);
        sendWith(client, info);
        m_client = nullptr;
    }
    m_cancel.store(false);
}

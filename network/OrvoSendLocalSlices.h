#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>

class FtpClient;
class QFileInfo;
class OrvoCredentialStore;
class OrvoDefaltProgressHandler;

// Sends one slice file to one network printer over FTP on a thread of its
// own. The members are set while the thread is not running; each start is one
// send that ends with exactly one sendFinished.
class OrvoSendLocalSlices : public QThread
{
    Q_OBJECT
public:
    // Without a store the platform's protected credential store is used.
    explicit OrvoSendLocalSlices(std::shared_ptr<OrvoCredentialStore> store = nullptr,
                                 QObject* parent = nullptr);
    ~OrvoSendLocalSlices() override;  // cancels a running send and waits for it

    void retranslateText();
    void setFilePath(const QString& path);
    void setHost(const QString& host);
    void setPort(const QString& port);  // "21" unless set

    // Stops a running send; the partial remote file is removed.
    void cancel();

    QString m_printerModel;
    QString m_printerLabel;

    static constexpr int kIdleTickMs = 50;
    static constexpr int kSilenceLimitMs = 30000;
    static constexpr int kCleanupBudgetMs = 30;
    static constexpr int kCleanupTickMs = 5;
    static constexpr int kMaxListedNames = 1000;
    static constexpr qint64 kMaxCallbackBytes = 256 * 1024;

Q_SIGNALS:
    // type 0 information, 1 warning.
    void SendToMessage(int type, const QString& dlgTitle, const QString& msg);
    void sendFinished();

protected:
    void run() override;

private:
    enum class Step { Done, Stop };

    static int onTransferProgress(int64_t sent, void* self);
    static int onIdle(void* self);

    bool cancelled() const;
    void startCleanup();
    void finish(int type, const QString& message);
    void configureClient(FtpClient& client);
    Step clearPrinterFolder(FtpClient& client);
    bool storeFile(FtpClient& client, const QByteArray& remote);
    void removePartial(FtpClient& client, const QByteArray& remote);
    void sendWith(FtpClient& client, const QFileInfo& info);
    QString failureText(const QString& message) const;

    std::shared_ptr<OrvoCredentialStore> m_store;  // null: the platform's store
    QString m_filePath;
    QString m_userName;
    QString m_password;
    QString m_host;
    QString m_port = QStringLiteral("21");
    qint64 m_fileSize = 0;
    std::unique_ptr<OrvoDefaltProgressHandler> m_progress;
    QString m_failureTitle;
    QString m_successTitle;
    QString m_msgFileMissing;
    QString m_msgConnectFailed;
    QString m_msgLoginFailed;
    QString m_msgListFailed;
    QString m_msgDeleteFailed;
    QString m_msgSendFailed;
    QString m_msgSendSucceeded;
    QString m_msgCancelled;

    std::atomic<bool> m_cancel{false};
    // Only touched by the send thread.
    FtpClient* m_client = nullptr;
    bool m_cleaningUp = false;
    bool m_finished = false;
    std::chrono::steady_clock::time_point m_cleanupDeadline;
};

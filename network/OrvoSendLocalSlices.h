#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>

class FtpClient;
class QFile;
class QFileInfo;
class OrvoCredentialStore;
class OrvoDefaltProgressHandler;

// Sends one slice file to one network printer over FTP on a thread of its
// own. The members are set while the thread is not running; each start is one
// send that ends with exactly one sendFinished.
//
// The file goes to a temporary name beside the job and is renamed into place
// once complete, so a cut upload never stands under the job's name; printers
// that refuse the temporary name or the rename receive it under its own name.
// Whatever an unfinished upload left is removed, over a new connection when
// the old one is gone, within a bound of seconds on this thread.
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

    // Every step of a send must end within baseMs plus its bytes at the
    // floor rate, however steadily a printer trickles.
    void setTimeBounds(int baseMs, qint64 floorBytesPerSecond);

    QString m_printerModel;
    QString m_printerLabel;

    static constexpr int kIdleTickMs = 50;
    static constexpr int kSilenceLimitMs = 30000;
    // A cut upload gets this long to collect the printer's closing reply and
    // remove its piece, reconnecting when the control connection is gone.
    static constexpr int kCleanupBudgetMs = 5000;
    static constexpr int kCleanupTickMs = 5;
    static constexpr int kMaxListedNames = 1000;
    // The listing of the printer's folder is read up to this size.
    static constexpr qint64 kMaxListingBytes = kMaxListedNames * 256;
    static constexpr qint64 kMaxCallbackBytes = 256 * 1024;
    static constexpr int kStepBaseMs = 60000;
    static constexpr qint64 kFloorBytesPerSecond = 64 * 1024;

Q_SIGNALS:
    // type 0 information, 1 warning.
    void SendToMessage(int type, const QString& dlgTitle, const QString& msg);
    void sendFinished();

protected:
    void run() override;

private:
    enum class Step { Done, Stop };

    // What one STOR achieved.
    struct Upload
    {
        bool accepted = false;  // the printer answered STOR with 1xx
        bool complete = false;  // every byte sent and the printer confirmed it
        qint64 sent = 0;
        QByteArray name;        // where the bytes went
        QString reason;         // the printer's reply or the local cause
    };

    static int onTransferProgress(int64_t sent, void* self);
    static int onIdle(void* self);

    bool cancelled() const;
    void startCleanup(FtpClient& client);
    void finish(int type, const QString& message);
    void configureClient(FtpClient& client);
    void limitStep(FtpClient& client, qint64 bytes);
    Step clearPrinterFolder(FtpClient& client);
    bool readListing(FtpClient& client, const QString& listFile, QString* reason);
    Upload storeAs(FtpClient& client, const QByteArray& remote);
    void writeBlocks(FtpClient& client, QFile& local, struct ftphandle* data, Upload& upload);
    Upload sendFile(FtpClient& client, const QByteArray& remote);
    enum class Move { Moved, Refused, Lost };
    Move moveIntoPlace(FtpClient& client, const QByteArray& from, const QByteArray& to);
    bool removePiece(FtpClient& client, const QByteArray& piece);
    bool removeOverNewConnection(const QByteArray& piece);
    bool login(FtpClient& client);
    void sendWith(FtpClient& client, const QFileInfo& info);
    void reportUpload(const Upload& upload, bool pieceLeft);
    QString failureText(const QString& message) const;
    QString withDetail(const QString& message, const QString& detail) const;
    QString replyDetail(const QString& reason) const;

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
    QString m_msgCancelledPieceLeft;
    QString m_msgPieceLeft;
    QString m_msgPrinterAnswered;
    QString m_msgTimeLimit;

    int m_stepBaseMs = kStepBaseMs;
    int m_stepLimitMs = kStepBaseMs;  // of the step in progress
    qint64 m_floorBytesPerSecond = kFloorBytesPerSecond;

    std::atomic<bool> m_cancel{false};
    // Only touched by the send thread.
    bool m_cleaningUp = false;
    bool m_finished = false;
    std::chrono::steady_clock::time_point m_cleanupDeadline;
};

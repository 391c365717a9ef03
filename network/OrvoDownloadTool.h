#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// Downloads one file into a folder on the GUI thread. The bytes stream into
// a temporary file that replaces the target only when the download is
// complete and its content passes the check; otherwise the old file stays.
class OrvoDownloadTool : public QObject
{
    Q_OBJECT
public:
    // What made a download fail: storage is this computer's own (a full
    // disk, a folder that cannot be written), the others lie elsewhere.
    enum class Failure { Address, Network, Content, Storage };
    Q_ENUM(Failure)

    OrvoDownloadTool(const QString& address, const QString& targetFolder, QObject* parent = nullptr);
    ~OrvoDownloadTool() override;

    void startRequest();
    bool isDownloading() const;
    // Why the last download failed; empty after a success.
    QString errorString() const;
    // The path of the last started download.
    QString filePath() const;

    void setTransferTimeoutMs(int ms);
    // The printer configuration is held to the store's own, smaller limit.
    void setMaxBytes(qint64 bytes);

    static constexpr int kMaxRedirects = 10;
    static constexpr qint64 kReadBufferBytes = 256 * 1024;
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr qint64 kDefaultMaxBytes = 256LL * 1024 * 1024;

    // The name the last path segment gives; "tmp" when it names no file.
    static QString fileNameFor(const QUrl& url);
    // The address logs show: no user info, no query.
    static QString loggable(const QUrl& url);

public Q_SLOTS:
    void httpReadyRead();
    void networkReplyProgress(qlonglong bytesRead, qlonglong totalBytes);
    void httpFinished();

Q_SIGNALS:
    void sigProgress(qlonglong bytesRead, qlonglong totalBytes, double progress);
    void sigDownloadFinished();
    // Every failed download, with why (the system's words for storage).
    void sigDownloadFailed(OrvoDownloadTool::Failure kind, QString reason);

private:
    bool openFileForWrite(const QString& fileName);
    void startGet(const QUrl& url);
    void fail(Failure kind, const QString& why);
    // Records the failure of a write and stops the transfer.
    void abortForStorage(const QString& why);
    bool followRedirect(const QUrl& target);
    bool contentAccepted(QString* why);
    void feedCheck(const QByteArray& bytes);
    QUrl secured(const QUrl& url) const;

    QString m_addressText;
    QString m_targetFolder;
    QString m_defaultFileName = QStringLiteral("tmp");
    QString m_path;
    QUrl m_currentUrl;
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QString m_error;
    Failure m_failure = Failure::Network;
    qint64 m_received = 0;
    int m_redirects = 0;
    int m_timeoutMs = kDefaultTimeoutMs;
    qint64 m_maxBytes = kDefaultMaxBytes;
    qint64 m_limit = kDefaultMaxBytes;  // of the download in progress
    bool m_checkXml = false;
    QString m_requiredRoot;
    QXmlStreamReader m_xml;
    QString m_rootSeen;
    int m_depth = 0;
    bool m_rootClosed = false;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// One cloud request: a form-encoded POST over https, bounded in time and
// in reply size, answered once by `finished`. TLS is checked against the
// platform's roots and no redirection is followed. The body, the
// authorization and the reply are never logged. Lives on the thread of the
// manager it is given; destroying it aborts the request without an answer.
class OrvoCloudRequest : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Ok,            // 2xx with a body within the limit
        Timeout,
        TlsError,      // handshake failed or the certificate was refused
        NetworkError,  // no connection, reset, refused address
        ServerError,   // 4xx or 5xx
        Redirected,    // 3xx: not followed
        TooLarge
    };
    Q_ENUM(Outcome)

    struct Result
    {
        Outcome outcome = Outcome::NetworkError;
        int status = 0;
        QByteArray body;
    };

    using Form = QList<QPair<QString, QString>>;

    explicit OrvoCloudRequest(QNetworkAccessManager* manager, QObject* parent = nullptr);
    ~OrvoCloudRequest() override;

    // Starts the request; a running one is aborted first, without answer.
    void post(const QUrl& url, const Form& form, const QByteArray& authorization, int timeoutMs,
              qint64 maxReplyBytes);
    void abort();
    bool isRunning() const { return !m_reply.isNull(); }

    // Every key and value percent-encoded, joined by "=" and "&".
    static QByteArray encodeForm(const Form& form);
    static const char* outcomeName(Outcome outcome);

Q_SIGNALS:
    void finished(const OrvoCloudRequest::Result& result);

private:
    void onReadyRead();
    void onFinished();
    void end(Outcome outcome);
    void discardReply();

    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QByteArray m_body;
    qint64 m_maxBytes = 0;
    QString m_what;  // path only, for diagnostics
};

Q_DECLARE_METATYPE(OrvoCloudRequest::Result)

/*
 * Sends one form POST at a time and reports its end through the finished signal. post() starts the
 * reply and the timer; the timer, the size checks and onFinished() all lead to end(), which builds
 * the result, drops the reply and emits. m_reply marks a request as running, and clearing it turns
 * later calls of end() into no-ops. discardReply() is the silent way out, used by abort(), the
 * destructor and a new post().
 */
#include "network/OrvoCloudRequest.h"

#include "network/OrvoNetworkLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

OrvoCloudRequest::OrvoCloudRequest(QNetworkAccessManager* manager, QObject* parent)
    : QObject(parent), m_manager(manager)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { end(Outcome::Timeout); });
}

OrvoCloudRequest::~OrvoCloudRequest()
{
    discardReply();
}

QByteArray OrvoCloudRequest::encodeForm(const Form& form)
{
    QByteArray body;
    for (const auto& item : form) {
        // Each item adds at least "=", so an empty body means the first item. The pairs (a, "x y")
        // and (b, "1&2") give "a=x%20y&b=1%262".
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return body;
}

const char* OrvoCloudRequest::outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ok: return "ok";
    case Outcome::Timeout: return "timeout";
    case Outcome::TlsError: return "TLS error";
    case Outcome::NetworkError: return "network error";
    case Outcome::ServerError: return "server error";
    case Outcome::Redirected: return "redirected (not followed)";
    case Outcome::TooLarge: return "reply too large";
    }
    return "?";
}

void OrvoCloudRequest::post(const QUrl& url, const Form& form, const QByteArray& authorization, int timeoutMs,
                            qint64 maxReplyBytes)
{
    discardReply();
    m_body.clear();
    m_maxBytes = maxReplyBytes;
    m_what = url.path();
    if (url.scheme() != QLatin1String("https")) {
        // Requests carry passwords and tokens: never over plain connections.
        qCWarning(lcNetwork) << "cloud request" << m_what << "refused: not an https address";
        // Queued so that the caller gets its answer after post() has returned, as with a request
        // that was really sent.
        QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(Result{Outcome::NetworkError, 0, {}}); },
                                  Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Authorization", authorization);
    // A redirection ends the reply with its 3xx status instead of sending the form and the
    // authorization on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    m_reply = m_manager->post(request, encodeForm(form));
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::readyRead, this, &OrvoCloudRequest::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &OrvoCloudRequest::onFinished);
    // A declared length over the limit ends the request before the body is read. Without a usable
    // header ok is false, and onReadyRead() enforces the limit.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > m_maxBytes)
            end(Outcome::TooLarge);
    });
    // Bounds the whole exchange: arriving data does not restart the timer.
    m_timer.start(timeoutMs);
}

void OrvoCloudRequest::abort()
{
    discardReply();
}

void OrvoCloudRequest::discardReply()
{
    m_timer.stop();
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply.clear();
        // Must come before abort(), which emits finished at once and would otherwise call back
        // into onFinished().
        reply->disconnect(this);
        reply->abort();
        // Deferred because this can run inside a signal of the same reply.
        reply->deleteLater();
    }
}

void OrvoCloudRequest::onReadyRead()
{
    if (!m_reply)
        return;
    m_body += m_reply->readAll();
    // A body of exactly m_maxBytes is still accepted.
    if (m_body.size() > m_maxBytes)
        end(Outcome::TooLarge);
}

void OrvoCloudRequest::onFinished()
{
    QNetworkReply* reply = m_reply.data();
    if (!reply)
        return;
    // Fetches what arrived after the last readyRead.
    m_body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    Outcome outcome = Outcome::Ok;
    // The order matters: Qt reports a 404 both as a status and as an error, so the status is
    // tested first to give ServerError. A 3xx is no error under the manual policy and is caught
    // later. Without any HTTP answer the status is 0.
    if (error == QNetworkReply::SslHandshakeFailedError)
        outcome = Outcome::TlsError;
    else if (status >= 400)
        outcome = Outcome::ServerError;
    else if (error != QNetworkReply::NoError)
        outcome = Outcome::NetworkError;
    else if (status >= 300)
        outcome = Outcome::Redirected;
    else if (m_body.size() > m_maxBytes)
        outcome = Outcome::TooLarge;
    if (outcome != Outcome::Ok)
        qCWarning(lcNetwork) << "cloud request" << m_what << outcomeName(outcome) << "status" << status
                             << reply->errorString();
    end(outcome);
}

void OrvoCloudRequest::end(Outcome outcome)
{
    if (!m_reply)
        return;
    Result result;
    result.outcome = outcome;
    // Read before discardReply() clears m_reply.
    result.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (outcome == Outcome::Ok)
        result.body = m_body;
    if (outcome == Outcome::Timeout || outcome == Outcome::TooLarge)
        qCWarning(lcNetwork) << "cloud request" << m_what << outcomeName(outcome);
    discardReply();
    m_body.clear();
    // Comes last, with the state already reset, so a receiver may call post() again from its slot.
    Q_EMIT finished(result);
}

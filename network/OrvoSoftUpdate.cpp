/*
 * Posts the stored query as a form from a worker thread, waits for the reply in a local event loop
 * and turns it into one signal. The reply passes three gates in order: the transport outcome, a
 * parsable body, and the code inside that body. An interruption that comes before the reply ends
 * the run silently. The query has no lock, so it must be set while the thread is not running; the
 * timeout is atomic.
 */
#include "network/OrvoSoftUpdate.h"

#include "network/OrvoCloudEndpoints.h"
#include "network/OrvoCloudReply.h"
#include "network/OrvoCloudRequest.h"
#include "network/OrvoNetworkLog.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {
constexpr int kUpdateInterruptPollMs = 50;
}

OrvoSoftUpdate::OrvoSoftUpdate() = default;

OrvoSoftUpdate::~OrvoSoftUpdate()
{
    // The wait has to happen here, while the members that run() reads still exist.
    abortCheck();
}

void OrvoSoftUpdate::abortCheck()
{
    // Harmless when no check is running. It must be called from another thread, since a thread
    // cannot wait for itself.
    requestInterruption();
    wait();
}

void OrvoSoftUpdate::setQuery(const QString& type, const QString& system, const QString& version,
                              const QString& region)
{
    m_query.clear();
    m_query.addQueryItem(QStringLiteral("type"), type);
    m_query.addQueryItem(QStringLiteral("system"), system);
    m_query.addQueryItem(QStringLiteral("version"), version);
    m_query.addQueryItem(QStringLiteral("region"), region);
}

void OrvoSoftUpdate::run()
{
    // These objects are created inside run() so that they belong to this thread and its event
    // loop; the OrvoSoftUpdate object itself lives in the thread that created it.
    QNetworkAccessManager manager;
    OrvoCloudRequest request(&manager);
    QEventLoop loop;
    OrvoCloudRequest::Result result;
    bool answered = false;
    // With the loop as context, the lambda runs in this thread, so result and answered need no
    // lock.
    connect(&request, &OrvoCloudRequest::finished, &loop, [&](const OrvoCloudRequest::Result& r) {
        result = r;
        answered = true;
        loop.quit();
    });
    // Shutdown: the main window asks the thread to stop; the loop notices.
    QTimer interrupt;
    // An interruption request only sets a flag and does not wake an event loop, hence the poll; an
    // abort is noticed after roughly 50 ms at most.
    connect(&interrupt, &QTimer::timeout, &loop, [&] {
        if (isInterruptionRequested())
            loop.quit();
    });
    interrupt.start(kUpdateInterruptPollMs);
    OrvoCloudRequest::Form form;
    for (const auto& item : m_query.queryItems(QUrl::FullyDecoded))
        form.append(item);
    request.post(OrvoCloudEndpoints::url(OrvoCloudEndpoints::Endpoint::Update), form,
                 OrvoCloudEndpoints::authorization(OrvoCloudEndpoints::Endpoint::Update), m_timeoutMs.load(),
                 OrvoCloudReply::kMaxUpdateReplyBytes);
    if (!isInterruptionRequested())
        loop.exec();
    if (!answered) {
        qCInfo(lcNetwork) << "OrvoSoftUpdate::run" << "aborted";
        return;  // the request dies with this frame
    }
    if (result.outcome != OrvoCloudRequest::Outcome::Ok) {
        qCInfo(lcNetwork) << "OrvoSoftUpdate::run" << OrvoCloudRequest::outcomeName(result.outcome);
        Q_EMIT updateCheckFailed(QString::fromLatin1(OrvoCloudRequest::outcomeName(result.outcome)));
        return;
    }
    const OrvoCloudReply::Update update = OrvoCloudReply::parseUpdate(result.body);
    if (!update.valid) {
        qCInfo(lcNetwork) << "OrvoSoftUpdate::run" << "parse json null";
        Q_EMIT updateCheckFailed(QStringLiteral("malformed reply"));
        return;
    }
    if (update.code != 200) {
        qCInfo(lcNetwork) << "OrvoSoftUpdate::run" << "refused with code" << update.code;
        Q_EMIT updateCheckFailed(QStringLiteral("refused with code %1").arg(update.code));
        return;
    }
    // Empty texts are passed on unchanged, so the receiver must test them before offering a
    // download.
    Q_EMIT updateApp(update.url, update.version);
}

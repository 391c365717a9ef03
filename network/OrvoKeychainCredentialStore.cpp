/*
 * Offers the platform keychain as blocking calls: each method builds a QtKeychain job on its
 * stack, runs it to the end in a nested event loop and maps the job's error to its result.
 */
#include "network/OrvoKeychainCredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace {

// Runs a job to its end in a local loop; jobs report through a signal only.
void runToEnd(QKeychain::Job& job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // The job lives on the caller's stack, so it must not delete itself when finished.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    loop.exec();
}

}  // namespace

OrvoKeychainCredentialStore::OrvoKeychainCredentialStore(const QString& service)
    : m_service(service)
{
}

OrvoCredentialStore::Result OrvoKeychainCredentialStore::readSecret(const QString& key, QString* value,
                                                                    QString* error)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    // A missing entry is an ordinary answer, kept apart from Failed, and leaves both value and
    // error untouched.
    if (job.error() == QKeychain::EntryNotFound)
        return Result::NotFound;
    if (job.error() != QKeychain::NoError) {
        if (error)
            *error = job.errorString();
        return Result::Failed;
    }
    if (value)
        *value = job.textData();
    return Result::Found;
}

bool OrvoKeychainCredentialStore::writeSecret(const QString& key, const QString& value, QString* error)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    runToEnd(job);
    if (job.error() != QKeychain::NoError) {
        if (error)
            *error = job.errorString();
        return false;
    }
    return true;
}

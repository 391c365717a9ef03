/*
 * Carries out three blocking FTP jobs on a printer: checking its type and login, listing its root
 * and deleting one file. Each job opens its own connection through connectToPrinter, so no session
 * carries over between calls. The caller's stop flag is the only shared state. The client polls it
 * while waiting, and the jobs read it again after a failed step to tell Stopped from a real
 * refusal.
 */
#include "network/OrvoPrinterFtpSteps.h"

#include "network/FtpClient.h"
#include "network/OrvoNetworkLog.h"
#include "network/OrvoSliceListing.h"

#include <QFile>

#include <memory>

namespace {

// Idle callback for the client: 0 gives up the wait, 1 goes on. With a null flag the job runs
// until it finishes or a limit expires.
int ftpStepMayWait(void* arg)
{
    const auto* stop = static_cast<const std::atomic<bool>*>(arg);
    return stop && stop->load() ? 0 : 1;
}

// A client connected to the printer, or none.
std::unique_ptr<FtpClient> connectToPrinter(const OrvoPrinterFtpSteps::Login& login, const std::atomic<bool>* stop,
                                     QString* greeting)
{
    auto ftp = std::make_unique<FtpClient>();
    ftp->SetIdleLimit(OrvoPrinterFtpSteps::kStepTimeoutMs);
    // Gives 4 * 5000 = 20000 ms, a bound for a printer that keeps sending just often enough to
    // stay within the idle limit.
    ftp->SetTimeLimit(4 * OrvoPrinterFtpSteps::kStepTimeoutMs);
    // The cast only fits the client's untyped argument; ftpStepMayWait turns it back to const and
    // merely loads it. The flag must outlive the client.
    ftp->SetCallbackArg(const_cast<std::atomic<bool>*>(stop));
    ftp->SetCallbackIdleFunction(ftpStepMayWait);
    ftp->SetCallbackIdletime(100);
    const QByteArray host = QStringLiteral("%1:%2").arg(login.address).arg(login.port).toLatin1();
    if (ftp->Connect(host.constData()) != 1)
        return nullptr;
    if (greeting)
        *greeting = QString::fromUtf8(ftp->GetResponse()).trimmed();
    return ftp;
}

bool logInToPrinter(FtpClient& ftp, const OrvoPrinterFtpSteps::Login& login)
{
    return ftp.Login(login.user.toLocal8Bit().constData(), login.password.toLocal8Bit().constData()) == 1;
}

bool stepStopped(const std::atomic<bool>* stop)
{
    return stop && stop->load();
}

}  // namespace

QString OrvoPrinterFtpSteps::tagOf(const QString& greeting)
{
    // Empty parts are skipped, so "220  AB_12 ready" with two blanks still gives "AB_12".
    const QStringList words = greeting.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.size() < 2 ? QStringLiteral("Unknown_Printer") : words.at(1);
}

OrvoPrinterFtpSteps::AddResult OrvoPrinterFtpSteps::add(const Login& login, const QString& typeCode,
                                                        const std::atomic<bool>* stop)
{
    AddResult result;
    std::unique_ptr<FtpClient> ftp = connectToPrinter(login, stop, &result.greeting);
    // A connection without greeting text counts as a failure too, since the tag is taken from that
    // text.
    if (!ftp || result.greeting.isEmpty()) {
        if (ftp)
            ftp->Quit();
        result.outcome = stepStopped(stop) ? Outcome::Stopped : Outcome::NoGreeting;
        return result;
    }
    result.tag = tagOf(result.greeting);
    // Checked before the login, so user and password are not sent to a printer of the wrong type.
    // Tag "AB_12" passes for code "AB"; an empty code passes every tag.
    if (!result.tag.startsWith(typeCode))
        result.outcome = Outcome::TypeMismatch;
    else if (!logInToPrinter(*ftp, login))
        result.outcome = stepStopped(stop) ? Outcome::Stopped : Outcome::LoginRefused;
    else
        result.outcome = Outcome::Ok;
    ftp->Quit();
    return result;
}

OrvoPrinterFtpSteps::ListResult OrvoPrinterFtpSteps::list(const Login& login, const QString& listingPath,
                                                          const std::atomic<bool>* stop)
{
    ListResult result;
    std::unique_ptr<FtpClient> ftp = connectToPrinter(login, stop, nullptr);
    if (!ftp || !logInToPrinter(*ftp, login)) {
        result.outcome = stepStopped(stop) ? Outcome::Stopped : Outcome::LoginRefused;
        if (ftp)
            ftp->Quit();
        return result;
    }
    bool listed = ftp->Nlst(listingPath.toLocal8Bit().constData(), "/") == 1;
    // Second try with the local path in Latin-1, for a path the local encoding did not carry. A
    // plain ASCII path gives the same bytes both times.
    if (!listed && !stepStopped(stop))
        listed = ftp->Nlst(listingPath.toLatin1().constData(), "/") == 1;
    if (listed) {
        bool read = false;
        result.names = OrvoSliceListing::readFile(listingPath, &read);
        // A transfer that succeeded still ends as ListFailed when the written listing cannot be
        // read back.
        result.outcome = read ? Outcome::Ok : Outcome::ListFailed;
    } else {
        qCWarning(lcNetwork) << "Nlst error!!";
        result.outcome = stepStopped(stop) ? Outcome::Stopped : Outcome::ListFailed;
    }
    qCDebug(lcNetwork) << "ret = " << ftp->Quit();
    return result;
}

OrvoPrinterFtpSteps::Outcome OrvoPrinterFtpSteps::remove(const Login& login, const QString& name,
                                                         const std::atomic<bool>* stop)
{
    std::unique_ptr<FtpClient> ftp = connectToPrinter(login, stop, nullptr);
    if (!ftp || !logInToPrinter(*ftp, login)) {
        if (ftp)
            ftp->Quit();
        return stepStopped(stop) ? Outcome::Stopped : Outcome::LoginRefused;
    }
    qCInfo(lcNetwork).noquote() << QStringLiteral("Delete ftp file is [%1]").arg(name);
    const QByteArray path = (QStringLiteral("/") + name).toUtf8();
    const bool deleted = ftp->Delete(path.constData()) == 1;
    ftp->Quit();
    // A completed deletion is reported as Ok even if the stop flag was set meanwhile, because the
    // file is already gone.
    return deleted ? Outcome::Ok : (stepStopped(stop) ? Outcome::Stopped : Outcome::DeleteRefused);
}

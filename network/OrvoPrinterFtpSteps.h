#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

// The network-printer dialog's FTP work: blocking, bounded by the client's
// limits, stopped early by a stop flag. Runs on the dialog's worker, never
// on the GUI thread. Every path that connected sends QUIT.
class OrvoPrinterFtpSteps
{
public:
    struct Login
    {
        QString address;
        int port = 21;
        QString user;
        QString password;
    };

    enum class Outcome { Ok, NoGreeting, TypeMismatch, LoginRefused, ListFailed, DeleteRefused, Stopped };

    struct AddResult
    {
        Outcome outcome = Outcome::NoGreeting;
        QString greeting;
        QString tag;
    };
    struct ListResult
    {
        Outcome outcome = Outcome::ListFailed;
        QStringList names;
    };

    static constexpr int kStepTimeoutMs = 5000;

    // The printer tag of a greeting: its second blank-separated word;
    // "Unknown_Printer" with fewer than two words.
    static QString tagOf(const QString& greeting);

    // Greeting, type check against typeCode, login.
    static AddResult add(const Login& login, const QString& typeCode, const std::atomic<bool>* stop);
    // Names of "/" through a listing written to listingPath.
    static ListResult list(const Login& login, const QString& listingPath, const std::atomic<bool>* stop);
    // Deletes "/" + name; Ok, LoginRefused or DeleteRefused.
    static Outcome remove(const Login& login, const QString& name, const std::atomic<bool>* stop);
};

#pragma once

#include <QString>

#include <atomic>

// The connection check of a network printer: connect to its FTP port, read
// the greeting and take the printer's identification from it. Blocking;
// runs on any thread but the GUI thread.
class OrvoPrinterGreeting
{
public:
    struct Result
    {
        bool reachable = false;   // connected and greeted with a 2xx reply
        QString identification;   // the greeting's second word; empty when unusable
    };

    static constexpr int kDefaultPort = 21;
    // Connect and greeting may each take this long.
    static constexpr int kStepTimeoutMs = 3000;
    // How often a wait looks at the stop flag.
    static constexpr int kSliceMs = 100;

    // A dotted IPv4 address with every part 0 to 255, the whole text.
    static bool isIPv4Address(const QString& text);
    // The address with blanks removed and every part written in decimal
    // without leading zeros ("127.000.000.010" gives "127.0.0.10"); empty
    // when it is no such address. The resolver would read "010" as octal.
    static QString normalizedIPv4(const QString& text);

    // No connection at all for an address that is not IPv4. A set stop flag
    // ends the waits within a slice.
    static Result read(const QString& ip, int port = kDefaultPort,
                       const std::atomic<bool>* stop = nullptr,
                       int stepTimeoutMs = kStepTimeoutMs);

    // The identification in a greeting line: its second blank-separated word
    // (empty parts kept), if that is an acceptable identification.
    static QString identificationOf(const QString& greeting);
};

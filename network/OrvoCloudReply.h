#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The cloud service's three replies, read from their bytes. A reply counts
// only as a JSON object; `code` is its integer member, 0 when it is missing
// or not an integer. Texts the program keeps or shows are checked: the user
// id and the token at most 4 KiB of printable ASCII, names plain text of at
// most 128 characters.
struct OrvoCloudReply
{
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;
    static constexpr qint64 kMaxUpdateReplyBytes = 64 * 1024;
    static constexpr int kMaxSecretLength = 4096;
    static constexpr int kMaxNameLength = 128;

    struct Login
    {
        bool valid = false;        // an object; with code 200 also usable uid and token
        bool integerCode = false;
        int code = 0;
        QString uid;
        QString token;
        QString cloudUrl;
    };
    struct PrinterList
    {
        bool valid = false;
        bool integerCode = false;
        int code = 0;
        QString token;                  // empty when absent or unusable
        QMap<QString, QString> printers;  // serial -> name; bad entries skipped
    };
    struct Update
    {
        bool valid = false;
        bool integerCode = false;
        int code = 0;
        QString url;
        QString version;
    };

    static Login parseLogin(const QByteArray& body);
    static PrinterList parsePrinterList(const QByteArray& body);
    static Update parseUpdate(const QByteArray& body);

    static bool isUsableSecret(const QString& text);
    static bool isUsableName(const QString& text);
};

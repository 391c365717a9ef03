#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Where the cloud requests go and how they authorise themselves, and which
// pages the program may open in the browser with the user's token.
class OrvoCloudEndpoints
{
public:
    enum class Endpoint { Login, PrinterList, Update };

    static QUrl url(Endpoint endpoint);
    // "Bearer " + md5Hex(md5Hex(phrase)) of the endpoint's phrase.
    static QByteArray authorization(Endpoint endpoint);

    // Scheme, host and port that replace the configured API host in every
    // endpoint ("https://127.0.0.1:4711"); empty restores the default: the
    // https base in KESTOVA_CLOUD_API_BASE when set, else the built-in host.
    static void setApiBase(const QString& base);
    static QUrl apiBase();

    // The dashboard address cloudUrl?token=…[&client=dental], or an empty
    // URL when cloudUrl is not an https address without user info on the API
    // host's domain or the web site's host. The token is an encoded query item.
    static QUrl dashboardUrl(const QString& cloudUrl, const QString& token, bool addClient);
    static bool isAcceptedPage(const QUrl& url);

    static QUrl registerPage();
    static QUrl forgotPasswordPage();
};

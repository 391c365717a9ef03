/*
 * Builds the addresses and the authorization header of the cloud requests and decides which pages
 * may receive the user's token. Both jobs start from apiBase(), so changing the base moves the
 * endpoints and also the domain that isAcceptedPage() compares against. dashboardUrl() passes a
 * service-supplied address through that check before it adds the token.
 */
#include "network/OrvoCloudEndpoints.h"

#include "core/OrvoConstants.h"
#include "network/OrvoMd5Hex.h"

#include <QHostAddress>
#include <QUrlQuery>

// The phrases client and service share; a deployment sets its own.
#ifndef KESTOVA_CLOUD_LOGIN_PHRASE
#define KESTOVA_CLOUD_LOGIN_PHRASE "kestova-login"
#endif
#ifndef KESTOVA_CLOUD_LIST_PHRASE
#define KESTOVA_CLOUD_LIST_PHRASE "kestova-getlist"
#endif
#ifndef KESTOVA_CLOUD_UPDATE_PHRASE
#define KESTOVA_CLOUD_UPDATE_PHRASE "kestova-upgrade"
#endif

namespace {

// The override lives in a function static, handed out by reference so that setApiBase() can assign
// to it and apiBase() can read it.
QString& apiBaseOverride()
{
    static QString base;
    return base;
}

const char* endpointPath(OrvoCloudEndpoints::Endpoint endpoint)
{
    switch (endpoint) {
    case OrvoCloudEndpoints::Endpoint::Login:
        return "/cloud/account/login";
    case OrvoCloudEndpoints::Endpoint::PrinterList:
        return "/cloud/printer/getlist";
    // Update leaves the switch for the return below, which gives every path a result without a
    // default label.
    case OrvoCloudEndpoints::Endpoint::Update:
        break;
    }
    return "/v1/upper-software/upgrade";
}

const char* endpointPhrase(OrvoCloudEndpoints::Endpoint endpoint)
{
    switch (endpoint) {
    case OrvoCloudEndpoints::Endpoint::Login:
        return KESTOVA_CLOUD_LOGIN_PHRASE;
    case OrvoCloudEndpoints::Endpoint::PrinterList:
        return KESTOVA_CLOUD_LIST_PHRASE;
    case OrvoCloudEndpoints::Endpoint::Update:
        break;
    }
    return KESTOVA_CLOUD_UPDATE_PHRASE;
}

// The registrable part of a host name: its last two labels; an address is
// its own domain.
QString registrableDomain(const QString& host)
{
    if (!QHostAddress(host).isNull())
        return host;
    const QStringList labels = host.split(QLatin1Char('.'));
    // With four labels, "api.eu.example.com" keeps those from index 2 on: "example.com".
    return labels.size() <= 2 ? host : labels.mid(labels.size() - 2).join(QLatin1Char('.'));
}

bool isOnDomain(const QString& host, const QString& domain)
{
    return !domain.isEmpty() && (host == domain || host.endsWith(QLatin1Char('.') + domain));
}

}  // namespace

QUrl OrvoCloudEndpoints::apiBase()
{
    // The override is used as given, without the https test below; OrvoCloudRequest::post()
    // refuses other schemes.
    if (!apiBaseOverride().isEmpty())
        return QUrl(apiBaseOverride());
    // A staging service or a test server; only an https base is taken.
    const QUrl fromEnvironment(qEnvironmentVariable("KESTOVA_CLOUD_API_BASE"));
    // An unset variable gives an empty URL, which is invalid, so the built-in host follows.
    if (fromEnvironment.isValid() && fromEnvironment.scheme() == QLatin1String("https"))
        return fromEnvironment;
    return QUrl(QStringLiteral("https://") + OrvoConst::CloudApiHost);
}

void OrvoCloudEndpoints::setApiBase(const QString& base)
{
    apiBaseOverride() = base;
}

QUrl OrvoCloudEndpoints::url(Endpoint endpoint)
{
    QUrl url = apiBase();
    url.setPath(QLatin1String(endpointPath(endpoint)));
    return url;
}

QByteArray OrvoCloudEndpoints::authorization(Endpoint endpoint)
{
    return "Bearer " + md5Hex(md5Hex(QLatin1String(endpointPhrase(endpoint)))).toLatin1();
}

bool OrvoCloudEndpoints::isAcceptedPage(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    // Subdomains count for the API host's domain, while the web site's host must match exactly.
    return isOnDomain(host, registrableDomain(apiBase().host().toLower())) || host == OrvoConst::WebSiteHost.toLower();
}

QUrl OrvoCloudEndpoints::dashboardUrl(const QString& cloudUrl, const QString& token, bool addClient)
{
    // Strict parsing leaves a malformed address invalid instead of repairing it, and
    // isAcceptedPage() then refuses it.
    QUrl url(cloudUrl.trimmed(), QUrl::StrictMode);
    if (!isAcceptedPage(url) || url.hasFragment())
        return QUrl();
    QUrlQuery query(url);
    // Items already in the address are dropped so that none appears twice. For "lang=en&token=old"
    // and the token "a+b=" the query becomes "lang=en&token=a%2Bb%3D".
    query.removeAllQueryItems(QStringLiteral("token"));
    query.removeAllQueryItems(QStringLiteral("client"));
    // Encoded by hand so that "+", "&" and "=" in a token stay what they are.
    QString encoded = query.toString(QUrl::FullyEncoded);
    auto append = [&encoded](const char* key, const QString& value) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += QLatin1String(key) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    append("token", token);
    if (addClient)
        append("client", QStringLiteral("dental"));
    // The text is already percent-encoded and has to be taken as it stands.
    url.setQuery(encoded, QUrl::StrictMode);
    return url;
}

QUrl OrvoCloudEndpoints::registerPage()
{
    return QUrl(QStringLiteral("https://") + OrvoConst::WebSiteHost + QStringLiteral("/en_us/member/register.php"));
}

QUrl OrvoCloudEndpoints::forgotPasswordPage()
{
    return QUrl(OrvoConst::UrlForgetPassword);
}

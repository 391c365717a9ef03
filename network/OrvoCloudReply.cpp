/*
 * Parses the JSON answers to login, printer list and update requests into plain structs. Each
 * parser first opens the common envelope through openInto(), which fills valid, integerCode and
 * code, and reads the payload under "data" only for code 200. Callers look at valid first, then at
 * code: a valid reply with another code is the service's refusal.
 */
#include "network/OrvoCloudReply.h"

#include "network/OrvoPrinterIdentity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// integerCode tells a real code 0 from a missing or unusable one, which also leaves code at 0.
struct CloudEnvelope
{
    bool valid = false;
    bool integerCode = false;
    int code = 0;
    QJsonObject object;
};

CloudEnvelope openReply(const QByteArray& body)
{
    CloudEnvelope e;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return e;
    e.valid = true;
    e.object = doc.object();
    const QJsonValue code = e.object.value(QLatin1String("code"));
    if (code.isDouble()) {
        const double d = code.toDouble();
        // 200.0 passes and 200.5 does not. The bound is tested before the cast because converting
        // a double outside the range of int is undefined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2147483647.0) {
            e.integerCode = true;
            e.code = int(d);
        }
    }
    return e;
}

// Copies the envelope into a reply; valid needs an integer code unless the
// caller reads a missing or text code as 0.
template <typename Reply>
CloudEnvelope openInto(Reply& reply, const QByteArray& body, bool needIntegerCode)
{
    CloudEnvelope e = openReply(body);
    // For {"code":"200"} a login stays valid with code 0, thus a refusal, while a list or an
    // update becomes invalid.
    reply.valid = e.valid && (e.integerCode || !needIntegerCode);
    reply.integerCode = e.integerCode;
    reply.code = e.code;
    return e;
}

QString replyText(const QJsonObject& object, const char* key)
{
    // A missing member or one that is not a text reads as empty.
    return object.value(QLatin1String(key)).toString();
}

// Services send the id as a number or a text. A number past what a 64-bit
// integer holds (or not finite) names no account: it comes back empty, which
// no login accepts.
QString idText(const QJsonValue& id)
{
    if (!id.isDouble())
        return id.toString();
    const double d = id.toDouble();
    // The largest qint64 has no exact double and would round up to 2^63, so the limit itself is
    // excluded above, while -2^63 still fits.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!std::isfinite(d) || d >= kLimit || d < -kLimit)
        return QString();
    // Formatting the double directly would turn 12345678 into "1.23457e+07".
    return QString::number(qint64(d));
}

}  // namespace

bool OrvoCloudReply::isUsableSecret(const QString& text)
{
    if (text.isEmpty() || text.size() > kMaxSecretLength)
        return false;
    // The range leaves out the space, control characters and everything beyond ASCII.
    for (const QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    return true;
}

bool OrvoCloudReply::isUsableName(const QString& text)
{
    return !text.isEmpty() && text.size() <= kMaxNameLength && OrvoPrinterIdentity::isAcceptable(text);
}

OrvoCloudReply::Login OrvoCloudReply::parseLogin(const QByteArray& body)
{
    Login login;
    // A text code is an answer too: a refusal.
    const CloudEnvelope e = openInto(login, body, false);
    if (!login.valid || login.code != 200)
        return login;
    const QJsonObject data = e.object.value(QLatin1String("data")).toObject();
    login.uid = idText(data.value(QLatin1String("uid")));
    login.token = replyText(data, "token");
    login.cloudUrl = replyText(data, "cloud_url");
    // An empty cloudUrl is accepted here. The fields stay filled when the check fails, so they
    // mean nothing unless valid is true.
    if (!isUsableSecret(login.uid) || !isUsableSecret(login.token) || login.cloudUrl.size() > kMaxSecretLength)
        login.valid = false;
    return login;
}

OrvoCloudReply::PrinterList OrvoCloudReply::parsePrinterList(const QByteArray& body)
{
    PrinterList list;
    const CloudEnvelope e = openInto(list, body, true);
    if (!list.valid)
        return list;
    // Read before the code is tested, so a refused list request can still deliver a token. An
    // unusable one is dropped without making the list invalid.
    const QString token = replyText(e.object, "token");
    if (isUsableSecret(token))
        list.token = token;
    if (list.code != 200)
        return list;
    const QJsonArray data = e.object.value(QLatin1String("data")).toArray();
    for (const QJsonValue& entry : data) {
        // An entry that is not an object becomes an empty one; its empty serial then fails
        // isUsableName().
        const QJsonObject printer = entry.toObject();
        const QString serial = replyText(printer, "printer_sn");
        const QString name = replyText(printer, "printer_name");
        if (isUsableName(serial) && isUsableName(name))
            list.printers.insert(serial, name);  // a later equal serial wins
    }
    return list;
}

OrvoCloudReply::Update OrvoCloudReply::parseUpdate(const QByteArray& body)
{
    Update update;
    const CloudEnvelope e = openInto(update, body, true);
    if (!update.valid || update.code != 200)
        return update;
    const QJsonObject data = e.object.value(QLatin1String("data")).toObject();
    update.url = replyText(data, "url");
    update.version = replyText(data, "version");
    // Empty texts pass, so a valid update reply may carry no url or version.
    if (update.url.size() > kMaxSecretLength || !(update.version.isEmpty() || isUsableName(update.version)))
        update.valid = false;
    return update;
}

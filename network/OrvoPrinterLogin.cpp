#include "network/OrvoPrinterLogin.h"

#include "network/OrvoCredentialStore.h"
#include "network/OrvoKeychainCredentialStore.h"
#include "network/OrvoNetworkLog.h"

#include <QSettings>

namespace {
const QString kUserKey = QStringLiteral("PrinterLogin/user");
const QString kPasswordKey = QStringLiteral("printer-ftp-password");
}  // namespace

OrvoPrinterLogin::OrvoPrinterLogin(std::shared_ptr<OrvoCredentialStore> store)
    : m_store(store ? std::move(store) : std::make_shared<OrvoKeychainCredentialStore>())
{
}

const QString& OrvoPrinterLogin::defaultUser()
{
    static const QString user = QStringLiteral("oftp");
    return user;
}

const QString& OrvoPrinterLogin::defaultPassword()
{
    // The printers' factory password; a user's own one goes to the store.
    static const QString password = QStringLiteral("Pelo7K5318");
    return password;
}

QString OrvoPrinterLogin::userName() const
{
    return QSettings().value(kUserKey, defaultUser()).toString();
}

void OrvoPrinterLogin::setUserName(const QString& user)
{
    QSettings().setValue(kUserKey, user);
}

QString OrvoPrinterLogin::password() const
{
    QString value;
    QString error;
    switch (m_store->readSecret(kPasswordKey, &value, &error)) {
    case OrvoCredentialStore::Result::Found:
        return value;
    case OrvoCredentialStore::Result::Failed:
        qCWarning(lcNetwork) << "printer password not readable, using the default:" << error;
        break;
    case OrvoCredentialStore::Result::NotFound:
        break;
    }
    return defaultPassword();
}

bool OrvoPrinterLogin::setPassword(const QString& password, QString* error)
{
    return m_store->writeSecret(kPasswordKey, password, error);
}

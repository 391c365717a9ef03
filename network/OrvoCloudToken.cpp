/*
 * Reads and writes the cloud token through one process-wide credential store. read() first looks
 * for a token in the old settings key and moves it over; otherwise it asks the store.
 */
#include "network/OrvoCloudToken.h"

#include "network/OrvoCredentialStore.h"
#include "network/OrvoKeychainCredentialStore.h"
#include "network/OrvoNetworkLog.h"

#include <QSettings>

namespace {

const QString kTokenKey = QStringLiteral("userToken");
const QString kLegacyTokenKey = QStringLiteral("USERINFO/userToken");

std::shared_ptr<OrvoCredentialStore>& tokenStoreSlot()
{
    static std::shared_ptr<OrvoCredentialStore> store;
    return store;
}

}  // namespace

void OrvoCloudToken::setStore(std::shared_ptr<OrvoCredentialStore> store)
{
    tokenStoreSlot() = std::move(store);
}

std::shared_ptr<OrvoCredentialStore> OrvoCloudToken::store()
{
    // Created on first use, so a store set beforehand keeps the keychain one from being built.
    // Setting a null store brings this default back.
    if (!tokenStoreSlot())
        tokenStoreSlot() = std::make_shared<OrvoKeychainCredentialStore>();
    return tokenStoreSlot();
}

QString OrvoCloudToken::read()
{
    QSettings settings;
    if (settings.contains(kLegacyTokenKey)) {
        const QString legacy = settings.value(kLegacyTokenKey).toString();
        // Removed and synced before the write, so the plain copy goes even if the store then
        // refuses the token.
        settings.remove(kLegacyTokenKey);
        settings.sync();
        if (!legacy.isEmpty()) {
            write(legacy);
            return legacy;
        }
    }
    QString value;
    QString error;
    // NotFound is not logged: it only means that no token is stored.
    if (store()->readSecret(kTokenKey, &value, &error) == OrvoCredentialStore::Result::Failed)
        qCWarning(lcNetwork) << "cloud token not readable from the credential store:" << error;
    return value;
}

bool OrvoCloudToken::write(const QString& token)
{
    QString error;
    if (store()->writeSecret(kTokenKey, token, &error))
        return true;
    qCWarning(lcNetwork) << "the credential store refused the cloud token; the sign-in lasts this session:"
                         << error;
    return false;
}

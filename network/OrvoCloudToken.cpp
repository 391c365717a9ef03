#include "network/OrvoCloudToken.h"

#include "network/OrvoCredentialStore.h"
#include "network/OrvoKeychainCredentialStore.h"
#include "network/OrvoNetworkLog.h"

#include <QSettings>

namespace {

const QString kKey = QStringLiteral("userToken");
const QString kLegacyKey = QStringLiteral("USERINFO/userToken");

std::shared_ptr<OrvoCredentialStore>& storeSlot()
{
    static std::shared_ptr<OrvoCredentialStore> store;
    return store;
}

}  // namespace

void OrvoCloudToken::setStore(std::shared_ptr<OrvoCredentialStore> store)
{
    storeSlot() = std::move(store);
}

std::shared_ptr<OrvoCredentialStore> OrvoCloudToken::store()
{
    if (!storeSlot())
        storeSlot() = std::make_shared<OrvoKeychainCredentialStore>();
    return storeSlot();
}

QString OrvoCloudToken::read()
{
    QSettings settings;
    if (settings.contains(kLegacyKey)) {
        const QString legacy = settings.value(kLegacyKey).toString();
        settings.remove(kLegacyKey);
        settings.sync();
        if (!legacy.isEmpty()) {
            write(legacy);
            return legacy;
        }
    }
    QString value;
    QString error;
    if (store()->readSecret(kKey, &value, &error) == OrvoCredentialStore::Result::Failed)
        qCWarning(lcNetwork) << "cloud token not readable from the credential store:" << error;
    return value;
}

bool OrvoCloudToken::write(const QString& token)
{
    QString error;
    if (store()->writeSecret(kKey, token, &error))
        return true;
    qCWarning(lcNetwork) << "the credential store refused the cloud token; the sign-in lasts this session:"
                         << error;
    return false;
}

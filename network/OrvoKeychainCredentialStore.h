#pragma once

#include "network/OrvoCredentialStore.h"

// The platform's protected credential store through QtKeychain. There is no
// fallback to plain settings: a platform without a store keeps nothing.
class OrvoKeychainCredentialStore : public OrvoCredentialStore
{
public:
    explicit OrvoKeychainCredentialStore(const QString& service = QStringLiteral("Kestova"));

    Result readSecret(const QString& key, QString* value, QString* error) override;
    bool writeSecret(const QString& key, const QString& value, QString* error) override;

private:
    QString m_service;
};

#pragma once

#include <QString>

#include <memory>

class OrvoCredentialStore;

// The cloud user token, kept in the credential store under "userToken" and
// never in plain settings. A value an earlier version left in the settings
// ("USERINFO/userToken") is moved on first read and removed from the
// settings even when the store refuses it; the token then lives only for
// this session (the sign-in window keeps it in memory).
class OrvoCloudToken
{
public:
    // Without a store the platform's protected store is used.
    static void setStore(std::shared_ptr<OrvoCredentialStore> store);
    static std::shared_ptr<OrvoCredentialStore> store();

    static QString read();
    // False, logged without the value, when the store refused it.
    static bool write(const QString& token);
};

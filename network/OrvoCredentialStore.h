#pragma once

#include <QString>

// Where secrets live: the platform's protected store in the program, a map in
// tests. Calls are synchronous.
class OrvoCredentialStore
{
public:
    enum class Result { Found, NotFound, Failed };

    virtual ~OrvoCredentialStore() = default;

    virtual Result readSecret(const QString& key, QString* value, QString* error) = 0;
    virtual bool writeSecret(const QString& key, const QString& value, QString* error) = 0;
};

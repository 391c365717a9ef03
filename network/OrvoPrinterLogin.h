#pragma once

#include <QString>

#include <memory>

class OrvoCredentialStore;

// The one FTP login of the network printers: the user name in the settings,
// the password in the credential store, never in clear.
class OrvoPrinterLogin
{
public:
    // Without a store the platform's protected store is used.
    explicit OrvoPrinterLogin(std::shared_ptr<OrvoCredentialStore> store = nullptr);

    static const QString& defaultUser();
    static const QString& defaultPassword();

    QString userName() const;
    void setUserName(const QString& user);

    // The stored password; the default when none is stored or the store
    // cannot be read.
    QString password() const;
    // False (with the reason) when the store refuses it; nothing is kept then.
    bool setPassword(const QString& password, QString* error = nullptr);

private:
    std::shared_ptr<OrvoCredentialStore> m_store;
};

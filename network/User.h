#pragma once

#include <QMutex>
#include <QString>

// The signed-in cloud user of this process. The token lives here, in
// memory, and in the credential store; it never comes from plain settings.
// Empty until a sign-in fills it: nobody is signed in.
class User
{
public:
    static User& instance();

    // -1 while nobody is signed in through the account service.
    int customerId() const;
    QString userToken() const;
    QString userName() const;
    bool isSignedIn() const;

    void signIn(int customerId, const QString& token, const QString& userName);
    void signOut();

private:
    User() = default;

    mutable QMutex m_mutex;
    int m_customerId = -1;
    QString m_token;
    QString m_userName;
};

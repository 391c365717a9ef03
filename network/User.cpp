/*
 * Holds the account data in one process-wide object behind a mutex. Each call is consistent in
 * itself, but two getters in a row can straddle a sign-in or sign-out.
 */
#include "network/User.h"

#include <QMutexLocker>

User& User::instance()
{
    static User user;
    return user;
}

int User::customerId() const
{
    QMutexLocker lock(&m_mutex);
    return m_customerId;
}

QString User::userToken() const
{
    QMutexLocker lock(&m_mutex);
    return m_token;
}

QString User::userName() const
{
    QMutexLocker lock(&m_mutex);
    return m_userName;
}

bool User::isSignedIn() const
{
    QMutexLocker lock(&m_mutex);
    // Id 0 counts as signed in, but no id does without a token.
    return m_customerId >= 0 && !m_token.isEmpty();
}

void User::signIn(int customerId, const QString& token, const QString& userName)
{
    QMutexLocker lock(&m_mutex);
    m_customerId = customerId;
    m_token = token;
    m_userName = userName;
}

void User::signOut()
{
    QMutexLocker lock(&m_mutex);
    m_customerId = -1;
    m_token.clear();
    m_userName.clear();
}

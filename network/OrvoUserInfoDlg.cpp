/*
 * Shows the user name in a single label, which stays empty until refreshUserInfo is called and
 * does not follow later sign-ins or sign-outs by itself.
 */
#include "network/OrvoUserInfoDlg.h"

#include "network/User.h"

#include <QLabel>

OrvoUserInfoDlg::OrvoUserInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OrvoUserInfoDlg"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("userInfoName"));
    m_name->setGeometry(20, 20, 260, 30);
    resize(300, 90);
}

OrvoUserInfoDlg::~OrvoUserInfoDlg() = default;

void OrvoUserInfoDlg::refreshUserInfo()
{
    m_name->setText(User::instance().userName());
}

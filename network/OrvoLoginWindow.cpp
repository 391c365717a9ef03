#include "network/OrvoLoginWindow.h"

#include "network/User.h"

#include <QSettings>

OrvoLoginWindow::OrvoLoginWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("OrvoLoginWindow"));
}

OrvoLoginWindow::~OrvoLoginWindow() = default;

void OrvoLoginWindow::getCloudDeviceList()
{
    Q_EMIT sig_updatePrinterList({}, User::instance().isSignedIn());
}

void OrvoLoginWindow::on_pushButton_logout_clicked()
{
    User::instance().signOut();
    QSettings settings;
    settings.setValue(QStringLiteral("USERINFO/logout"), true);
}

void OrvoLoginWindow::on_cloud_clicked() {}

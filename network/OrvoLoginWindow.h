#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

// The cloud sign-in window. Without an account service it signs out and
// answers the printer list with an empty, signed-out list.
class OrvoLoginWindow : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoLoginWindow(QWidget* parent);
    ~OrvoLoginWindow() override;

    void getCloudDeviceList();

Q_SIGNALS:
    void sig_updatePrinterList(QMap<QString, QString> printers, bool signedIn);

public Q_SLOTS:
    void on_pushButton_logout_clicked();
    void on_cloud_clicked();
};

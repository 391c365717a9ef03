#pragma once

#include <QString>
#include <QWidget>

// What the company and profile editor windows share as the job panel drives
// them: they are told the device type, printer serial, manufacturer and the
// edited entry, refreshed and shown. This version has no form of its own yet.
class OrvoPrinterEditForm : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoPrinterEditForm(QWidget* parent = nullptr) : QWidget(parent) {}

    void setDeviceType(const QString& type) { m_deviceType = type; }
    void setPrinterSn(const QString& sn) { m_printerSn = sn; }
    void setCompanyName(const QString& name) { m_companyName = name; }
    void setProfileName(const QString& name) { m_profileName = name; }
    QString deviceType() const { return m_deviceType; }
    QString printerSn() const { return m_printerSn; }
    QString companyName() const { return m_companyName; }
    QString profileName() const { return m_profileName; }

    void updateContents() { ++m_updates; }
    int contentUpdates() const { return m_updates; }

private:
    QString m_deviceType;
    QString m_printerSn;
    QString m_companyName;
    QString m_profileName;
    int m_updates = 0;
};

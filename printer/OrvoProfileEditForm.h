#pragma once

#include <QString>
#include <QWidget>

// The profile editor window as the job panel drives it: it is told the
// device type, printer serial, manufacturer and profile, refreshed and shown,
// and reports a save by its signals. This version has no form of its own yet.
class OrvoProfileEditForm : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoProfileEditForm(QWidget* parent = nullptr);

    void setDeviceType(const QString& type) { m_deviceType = type; }
    void setPrinterSn(const QString& sn) { m_printerSn = sn; }
    void setCompanyName(const QString& name) { m_companyName = name; }
    void setProfileName(const QString& name) { m_profileName = name; }
    QString deviceType() const { return m_deviceType; }
    QString printerSn() const { return m_printerSn; }
    QString companyName() const { return m_companyName; }
    QString profileName() const { return m_profileName; }

    void updateContents();
    int contentUpdates() const { return m_updates; }

public Q_SLOTS:
    void retranslateUi();

Q_SIGNALS:
    void editProfileFinished(const QString& name);
    void editProfileFinishedNew(const QString& name);

private:
    QString m_deviceType;
    QString m_printerSn;
    QString m_companyName;
    QString m_profileName;
    int m_updates = 0;
};

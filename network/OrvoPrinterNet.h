#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

// The network-printer window as the job panel sees it: the calls the panel
// makes and the signals it answers. This version keeps what it is told and
// has no form of its own yet; printers are added, removed and searched
// through its signals.
class OrvoPrinterNet : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoPrinterNet(QWidget* parent = nullptr);

    void setPrinterType(const QString& type);
    QString printerType() const { return m_printerType; }
    void selectPrinter(const QString& alias);
    QString selectedPrinter() const { return m_selected; }
    void clearFileList();
    void retranslateText();

    // Blocking check of a printer's FTP greeting; never call it on the GUI
    // thread (the panel uses OrvoReachabilityProbe instead).
    bool isConnected(const QString& ip) const;
    void setPort(int port) { m_port = port; }

    QMap<QString, QString> cloudPrinterNames() const { return m_cloudNames; }

public Q_SLOTS:
    void onUpdateCloudPrinterName(const QMap<QString, QString>& names);

Q_SIGNALS:
    void searchPrinters();
    void editMachineFinished();
    void addPrinterWithPrinterInfo(const QString& identification, const QString& ip);
    void deletePrinterBySN(const QString& serial);
    void SendToMessage(int type, const QString& title, const QString& text);
    void SendRefreshPrinterList();
    void printer_currentTextSet(const QString& text);

private:
    QString m_printerType;
    QString m_selected;
    QMap<QString, QString> m_cloudNames;
    int m_port = 21;
};

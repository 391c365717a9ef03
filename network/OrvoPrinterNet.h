#pragma once

#include "network/OrvoPrinterNetEditForm.h"
#include "printer/OrvoPrinterProperty.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <memory>

class OrvoCredentialStore;
class OrvoReachabilityProbe;
class QListWidgetItem;

// The network-printer window: lists the printers of the current printer
// type and its virtual printer, adds a printer by its address (greeting,
// type and login checked), removes printers, lists and deletes the slice
// files on a printer. FTP work runs on a worker, one job at a time, with
// the buttons disabled; closing the window cancels it. The printer
// configuration itself is changed by the job panel in answer to the signals.
class OrvoPrinterNet : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoPrinterNet(QWidget* parent = nullptr);
    ~OrvoPrinterNet() override;

    void setPrinterType(const QString& type);
    QString printerType() const { return m_printerType; }
    void selectPrinter(const QString& alias);
    QString selectedPrinter() const { return m_selected; }
    void clearFileList();
    void retranslateText();

    // Blocking check of a printer's FTP greeting; never call it on the GUI
    // thread (the dialog and the panel use OrvoReachabilityProbe instead).
    bool isConnected(const QString& ip) const;
    void setPort(int port);
    // The store of the printers' FTP password; the platform's without one.
    void setCredentialStore(std::shared_ptr<OrvoCredentialStore> store) { m_store = std::move(store); }

    QMap<QString, QString> cloudPrinterNames() const { return m_cloudNames; }
    QList<OrvoPrinterProperty> printers() const { return m_printers; }
    bool isBusy() const { return m_busy; }
    OrvoPrinterNetEditForm& form() { return m_form; }

    static bool isVirtualSerial(const QString& serial);

public Q_SLOTS:
    void onUpdateCloudPrinterName(const QMap<QString, QString>& names);
    void on_btn_close_clicked();
    void on_listWidget_machines_itemClicked(QListWidgetItem* item);
    void on_listWidget_machines_currentTextChanged(const QString& text);
    void on_listWidget_machines_itemDoubleClicked(QListWidgetItem*) {}
    void on_btnDelFtpFile_clicked();
    void on_btn_NewFtpMachine_clicked();
    void on_btn_NewFtpMachine_pressed();
    void on_btn_DeleteSelectedMachine_clicked();
    void on_btn_RefreshFtpList_clicked();
    void on_btn_RefreshFtpFileList_clicked();
    void on_btn_RefreshFtpFileList_pressed();
    void on_btn_NewPrinter_clicked();

Q_SIGNALS:
    void searchPrinters();
    void editMachineFinished();
    void addPrinterWithPrinterInfo(const QString& identification, const QString& ip);
    void deletePrinterBySN(const QString& serial);
    void SendToMessage(int type, const QString& title, const QString& text);
    void SendRefreshPrinterList();
    void printer_currentTextSet(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Login;
    template <typename Work, typename Done>
    void runOnWorker(Work work, Done done);
    void setBusy(bool busy);
    void cancelWork();
    void fillList();
    void probeAll();
    void onProbed(const QString& ip, bool reachable);
    void showReachability(const QString& ip);
    void setStatus(const QString& text);
    void showNetworkControls(bool show);
    // Shows the status of a failed step; false for a step that succeeded.
    bool reportFailure(int outcome, const QString& otherFailure);
    void finishAdd(int outcome, const QString& greeting, const QString& tag);
    void storePrinter(const QString& code, const QString& serial, const QString& alias);
    QString uniqueAlias(const QString& alias, const QString& exceptSerial) const;
    void startListing();
    void finishListing(int outcome, const QStringList& names);
    void selectRowAfterRemoval(int row);
    QString tagOf(const OrvoPrinterProperty& printer) const;
    QString serialOfRow(const QListWidgetItem* item) const;
    bool isVirtualRow(const QListWidgetItem* item) const;
    OrvoPrinterProperty* recordBySerial(const QString& serial);
    QString listingPath() const;
    Login login() const;

    OrvoPrinterNetEditForm m_form;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QList<OrvoPrinterProperty> m_printers;
    QString m_printerType;
    QString m_selected;
    int m_port = 21;
    QString m_address;
    QString m_tag;
    QMap<QString, bool> m_reachable;
    QString m_currentSerial;
    QMap<QString, QString> m_cloudNames;
    std::shared_ptr<OrvoCredentialStore> m_store;
    OrvoReachabilityProbe* m_probe = nullptr;
    bool m_busy = false;
    std::shared_ptr<std::atomic<bool>> m_stop;
    QThreadPool m_pool;

    QString m_textInvalidIp, m_textConnecting, m_textConnectingTo, m_textPleaseWait, m_textConnectFailed,
        m_textTypeMismatch, m_textLoginFailed, m_textExists, m_textAdded, m_textLinkOk, m_textLinkFailed,
        m_textSearching, m_textRefresh, m_textScanning, m_textNoSliceList, m_textNoSlice, m_textNoPrinter,
        m_textDeleteFailed;
};

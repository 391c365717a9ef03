#include "network/OrvoPrinterNet.h"

#include "core/OrvoConstants.h"
#include "core/OrvoAppFolders.h"
#include "core/OrvoMessageBox.h"
#include "network/OrvoNetworkLog.h"
#include "network/OrvoPrinterFtpSteps.h"
#include "network/OrvoPrinterGreeting.h"
#include "network/OrvoPrinterIdentity.h"
#include "network/OrvoPrinterLogin.h"
#include "network/OrvoPrinterModelCode.h"
#include "network/OrvoReachabilityProbe.h"
#include "printer/OrvoPrinterConfigManager.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTreeWidget>

#include <algorithm>

namespace {

const char kPrinterRowIcon[] = ":/image/icon_information_open.png";
const char kDialogLinkYes[] = ":/image/wifi_link_yes.png";
const char kDialogLinkNo[] = ":/image/wifi_link_no.png";
const QString kVirtualPrinterIp = QStringLiteral("127.0.0.1");
const QString kSelectedSerialKey = QStringLiteral("PrinterSetting/PrinterSN");
const QString kSelectedAliasKey = QStringLiteral("PrinterSetting/PrinterAlias");

using FtpOutcome = OrvoPrinterFtpSteps::Outcome;

OrvoPrinterConfigManager* printerConfiguration()
{
    return OrvoPrinterConfigManager::instance();
}

QListWidgetItem* makePrinterRow(QListWidget* list, const QString& text, const QString& tag)
{
    auto* row = new QListWidgetItem(QIcon(QLatin1String(kPrinterRowIcon)), text, list);
    row->setData(Qt::UserRole, tag);
    row->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    return row;
}

}  // namespace

struct OrvoPrinterNet::Login : OrvoPrinterFtpSteps::Login
{
};

bool OrvoPrinterNet::isVirtualSerial(const QString& serial)
{
    static const QStringList serials = {
        QStringLiteral("orvo3dtolkvirtualprinter"), QStringLiteral("orvo3dkardo3ultravirtualprinter"),
        QStringLiteral("orvo3dkardo3rultravirtualprinter"), QStringLiteral("orvo3dtolksvirtualprinter")};
    return serials.contains(serial);
}

OrvoPrinterNet::OrvoPrinterNet(QWidget* parent)
    : QWidget(parent), m_stop(std::make_shared<std::atomic<bool>>(false))
{
    m_form.setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    setWindowModality(Qt::ApplicationModal);
    m_pool.setMaxThreadCount(1);
    m_probe = new OrvoReachabilityProbe(this);
    m_probe->setPort(m_port);
    connect(m_probe, &OrvoReachabilityProbe::probed, this,
            [this](quint64, const QString& ip, bool reachable, const QString&) { onProbed(ip, reachable); });
    m_form.fileList->header()->hide();
    static const QString octet = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
    m_form.le_ftpMachinesIP->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^") + octet + QStringLiteral("\\.") + octet + QStringLiteral("\\.") +
                           octet + QStringLiteral("\\.") + octet + QStringLiteral("$")),
        this));
    QMetaObject::connectSlotsByName(this);
    retranslateText();
}

OrvoPrinterNet::~OrvoPrinterNet()
{
    m_stop->store(true);
    m_pool.waitForDone();
}

void OrvoPrinterNet::retranslateText()
{
    m_textInvalidIp = tr("The IP address is invalid.");
    m_textConnecting = tr("Connecting...");
    m_textConnectingTo = tr("Connecting %1...");
    m_textPleaseWait = tr("Connecting. Please wait...");
    m_textConnectFailed = tr("Failed to connect the printer.\nPlease check IP Address or your printer's network.");
    m_textTypeMismatch = tr("The printer type is not match.\nPlease select other printer.");
    m_textLoginFailed = tr("Failed to login the selected printer.\nPlease check your printer and network.");
    m_textExists = tr("The printer has exist. \n sn:");
    m_textAdded = tr("Printer added successfully.");
    m_textLinkOk = tr("connection successful!");
    m_textLinkFailed = tr("Network error.Check your printer's network connection and try again");
    m_textSearching = tr("Searching...");
    m_textRefresh = tr("Refresh");
    m_textScanning = tr("Scanning files. Please wait...");
    m_textNoSliceList = tr("Failed to get slice in your Printer.");
    m_textNoSlice = tr("No slice file Found.");
    m_textNoPrinter = tr("No printer found.");
    m_textDeleteFailed =
        tr("Failed to delete slice file in the selected printer.\nPlease check your printer and network.");
    m_form.retranslateUi(this);
}

void OrvoPrinterNet::setPort(int port)
{
    m_port = port;
    m_probe->setPort(port);
}

bool OrvoPrinterNet::isConnected(const QString& ip) const
{
    return OrvoPrinterGreeting::read(ip, m_port).reachable;
}

OrvoPrinterNet::Login OrvoPrinterNet::login() const
{
    const OrvoPrinterLogin printerLogin(m_store);
    Login login;
    login.address = m_address;
    login.port = m_port;
    login.user = printerLogin.userName();
    login.password = printerLogin.password();
    return login;
}

QString OrvoPrinterNet::listingPath() const
{
    return getDir(QStringLiteral("SETTING_DIR")) + QStringLiteral("/Ftpfilelist.txt");
}

// ---------------------------------------------------------------- worker

template <typename Work, typename Done>
void OrvoPrinterNet::runOnWorker(Work work, Done done)
{
    if (m_busy)
        return;
    setBusy(true);
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    m_pool.start([this, stop, work, done] {
        auto result = work(stop.get());
        // Dropped with the window when it is gone by then; the destructor
        // waits for this job, so `this` is alive here.
        QMetaObject::invokeMethod(
            this,
            [this, stop, result, done] {
                setBusy(false);
                if (!stop->load())
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

void OrvoPrinterNet::setBusy(bool busy)
{
    m_busy = busy;
    const bool isVirtual = isVirtualRow(m_form.listWidget_machines->currentItem());
    m_form.btn_NewFtpMachine->setEnabled(!busy);
    m_form.btn_NewPrinter->setEnabled(!busy);
    m_form.btn_RefreshFtpList->setEnabled(!busy);
    m_form.btn_DeleteSelectedMachine->setEnabled(!busy && !isVirtual);
    m_form.btn_RefreshFtpFileList->setEnabled(!busy && !isVirtual);
    m_form.btnDelFtpFile->setEnabled(!busy && !isVirtual);
}

void OrvoPrinterNet::cancelWork()
{
    m_stop->store(true);
    m_stop = std::make_shared<std::atomic<bool>>(false);
}

// ---------------------------------------------------------------- list

void OrvoPrinterNet::setPrinterType(const QString& type)
{
    m_printerType = type;
    m_printers.clear();
    OrvoPrinterProperty builtIn = printerConfiguration()->getPrinterProperty(type);
    if (!builtIn.sn.isEmpty()) {
        builtIn.alias = OrvoConst::VirtualPrinterAlias;
        builtIn.ip = kVirtualPrinterIp;
        m_printers.append(builtIn);
    }
    printerConfiguration()->reload();
    for (const OrvoPrinterProperty& p : printerConfiguration()->getPrinters(type))
        if (!printerConfiguration()->hasPrinter(type, p.sn))
            m_printers.append(p);
    for (auto it = m_cloudNames.cbegin(); it != m_cloudNames.cend(); ++it)
        if (OrvoPrinterProperty* p = recordBySerial(it.key()))
            p->alias = it.value();
    std::stable_sort(m_printers.begin(), m_printers.end(),
                     [](const OrvoPrinterProperty& a, const OrvoPrinterProperty& b) { return a.alias < b.alias; });
    const auto isVirtual = [](const OrvoPrinterProperty& p) { return p.alias == OrvoConst::VirtualPrinterAlias; };
    const auto virtualAt = std::find_if(m_printers.begin(), m_printers.end(), isVirtual);
    if (virtualAt != m_printers.end()) {
        const OrvoPrinterProperty v = *virtualAt;
        m_printers.erase(virtualAt);
        m_printers.append(v);
    }
    fillList();
    probeAll();
}

void OrvoPrinterNet::probeAll()
{
    m_probe->newRound();
    for (const OrvoPrinterProperty& p : m_printers)
        if (!isVirtualSerial(p.sn) && !p.ip.isEmpty())
            m_probe->probe(p.ip);
}

void OrvoPrinterNet::onProbed(const QString& ip, bool reachable)
{
    m_reachable.insert(ip, reachable);
    if (ip == m_address && !isVirtualRow(m_form.listWidget_machines->currentItem()))
        showReachability(ip);
}

QString OrvoPrinterNet::tagOf(const OrvoPrinterProperty& printer) const
{
    return modelNameToCode(printer.type.isEmpty() ? m_printerType : printer.type) + QLatin1Char('_') + printer.sn +
           QLatin1Char('_') + printer.alias;
}

void OrvoPrinterNet::fillList()
{
    const QString storedSerial = QSettings().value(kSelectedSerialKey).toString();
    m_form.btn_RefreshFtpList->setText(m_textRefresh);
    m_form.btn_RefreshFtpList->setEnabled(!m_busy);
    m_form.btn_NewFtpMachine->setEnabled(!m_busy);
    m_form.btn_DeleteSelectedMachine->setEnabled(!m_busy);
    unsetCursor();  // a search's wait cursor ends when the list refills
    QListWidget* list = m_form.listWidget_machines;
    const QSignalBlocker block(list);
    list->clear();
    for (const OrvoPrinterProperty& p : m_printers) {
        QListWidgetItem* row = makePrinterRow(list, p.alias, tagOf(p));
        if (p.sn != storedSerial)
            continue;
        list->setCurrentItem(row);
        m_form.le_MachineName->setText(p.alias);
        m_form.le_sn->setText(p.sn);
        m_form.le_ftpMachinesIP->setText(p.ip);
        const bool isVirtual = isVirtualSerial(p.sn);
        m_form.btn_NewFtpMachine->setVisible(!isVirtual);
        m_form.le_ftpMachinesIP->setEnabled(!isVirtual);
        m_form.lab_LocalFileName->setVisible(!isVirtual);
        m_form.fileList->setVisible(!isVirtual);
        m_form.lb_ConnectStatus->setVisible(!isVirtual);
        m_form.btn_RefreshFtpFileList->setVisible(!isVirtual);
        m_form.btnDelFtpFile->setVisible(!isVirtual);
    }
}

void OrvoPrinterNet::selectPrinter(const QString& alias)
{
    m_selected = alias;
    const bool isVirtual = alias == OrvoConst::VirtualPrinterAlias;
    m_form.btn_DeleteSelectedMachine->setEnabled(!isVirtual && !m_busy);
    m_form.btn_RefreshFtpFileList->setEnabled(!isVirtual && !m_busy);
    m_form.btnDelFtpFile->setEnabled(!isVirtual && !m_busy);
    if (isVirtual)
        return;
    for (const OrvoPrinterProperty& p : m_printers)
        if (p.alias == alias) {
            m_currentSerial = p.sn;
            break;
        }
}

void OrvoPrinterNet::clearFileList()
{
    m_form.fileList->clear();
}

void OrvoPrinterNet::onUpdateCloudPrinterName(const QMap<QString, QString>& names)
{
    m_cloudNames = names;
    for (OrvoPrinterProperty& p : m_printers) {
        const auto it = names.constFind(p.sn);
        if (it != names.cend())
            p.alias = it.value();
    }
    fillList();
}

OrvoPrinterProperty* OrvoPrinterNet::recordBySerial(const QString& serial)
{
    for (OrvoPrinterProperty& p : m_printers)
        if (p.sn == serial)
            return &p;
    return nullptr;
}

QString OrvoPrinterNet::serialOfRow(const QListWidgetItem* item) const
{
    if (!item)
        return QString();
    // Two-part tags ("TOLK_SERIAL") carry a serial too.
    return OrvoPrinterIdentity::parse(item->data(Qt::UserRole).toString(),
                                      OrvoPrinterIdentity::TwoFields::AliasIsWhole)
        .serial;
}

bool OrvoPrinterNet::isVirtualRow(const QListWidgetItem* item) const
{
    return item && (item->text() == OrvoConst::VirtualPrinterAlias || isVirtualSerial(serialOfRow(item)));
}

// ---------------------------------------------------------------- selection

void OrvoPrinterNet::setStatus(const QString& text)
{
    m_form.lb_ConnectStatus->setText(text);
}

void OrvoPrinterNet::showNetworkControls(bool show)
{
    m_form.btn_NewFtpMachine->setVisible(show);
    m_form.le_ftpMachinesIP->setEnabled(show);
    m_form.lab_LocalFileName->setVisible(show);
    m_form.fileList->setVisible(show);
    m_form.lb_ConnectStatus->setVisible(show);
    m_form.btn_RefreshFtpFileList->setVisible(show);
    m_form.btnDelFtpFile->setVisible(show);
}

void OrvoPrinterNet::showReachability(const QString& ip)
{
    if (m_reachable.value(ip, false)) {
        m_form.label_wifi_pic->setPixmap(QPixmap(QLatin1String(kDialogLinkYes)));
        m_form.label_wifi_pic->setToolTip(m_textLinkOk);
        if (m_form.lb_ConnectStatus->text() == m_textConnectFailed)
            setStatus(QString());
    } else if (ip != kVirtualPrinterIp) {
        m_form.label_wifi_pic->setPixmap(QPixmap(QLatin1String(kDialogLinkNo)));
        m_form.label_wifi_pic->setToolTip(m_textLinkFailed);
        setStatus(m_textConnectFailed);
    }
}

void OrvoPrinterNet::on_listWidget_machines_itemClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    showNetworkControls(true);
    m_form.le_MachineName->setEnabled(false);
    m_form.le_sn->setEnabled(false);
    setStatus(QString());
    m_form.label_wifi_pic->clear();
    m_form.label_wifi_pic->setToolTip(QString());
    const OrvoPrinterIdentity id =
        OrvoPrinterIdentity::parse(item->data(Qt::UserRole).toString(), OrvoPrinterIdentity::TwoFields::AliasIsWhole);
    m_form.le_MachineName->setText(id.alias);
    m_form.le_sn->setText(id.serial);
    if (isVirtualRow(item)) {
        m_address = kVirtualPrinterIp;
        showNetworkControls(false);
    } else {
        printerConfiguration()->reloadFiltered(m_printerType, id.serial, QString());
        m_address = printerConfiguration()->getPrinterPropertyBySn(m_printerType, id.serial).ip;
        if (m_address.isEmpty())
            if (OrvoPrinterProperty* p = recordBySerial(id.serial))
                m_address = p->ip;
        m_form.le_ftpMachinesIP->setEnabled(true);
        if (!m_reachable.contains(m_address) && !m_address.isEmpty())
            m_probe->probe(m_address);
    }
    m_form.le_ftpMachinesIP->setText(m_address);
    showReachability(m_address);
    m_form.fileList->clear();
    m_currentSerial = id.serial;
    Q_EMIT printer_currentTextSet(id.alias);
    QSettings settings;
    settings.setValue(kSelectedSerialKey, id.serial);
    settings.setValue(kSelectedAliasKey, id.alias);
    Q_EMIT editMachineFinished();
}

void OrvoPrinterNet::on_listWidget_machines_currentTextChanged(const QString& text)
{
    QListWidget* list = m_form.listWidget_machines;
    if (list->count() > 0 && !list->currentItem())
        return;
    const bool off = list->count() == 0 || text == OrvoConst::VirtualPrinterAlias;
    m_form.btn_DeleteSelectedMachine->setEnabled(!off && !m_busy);
    m_form.btn_RefreshFtpFileList->setEnabled(!off && !m_busy);
    m_form.btnDelFtpFile->setEnabled(!off && !m_busy);
    m_form.lab_LocalFileName->setVisible(!off);
    m_form.fileList->setVisible(!off);
}

void OrvoPrinterNet::on_btn_NewPrinter_clicked()
{
    m_form.fileList->hide();
    m_form.btn_RefreshFtpFileList->hide();
    m_form.btnDelFtpFile->hide();
    m_form.lab_LocalFileName->hide();
    m_form.btn_NewFtpMachine->show();
    m_form.le_MachineName->clear();
    m_form.le_MachineName->setEnabled(false);
    m_form.le_sn->clear();
    m_form.le_sn->setEnabled(false);
    m_form.le_ftpMachinesIP->clear();
    m_form.le_ftpMachinesIP->setEnabled(true);
    m_form.lb_ConnectStatus->show();
    setStatus(QString());
}

void OrvoPrinterNet::on_btn_RefreshFtpList_clicked()
{
    m_form.btn_RefreshFtpList->setText(m_textSearching);
    setCursor(Qt::WaitCursor);
    m_form.btn_RefreshFtpList->setEnabled(false);
    m_form.btn_NewFtpMachine->setEnabled(false);
    m_form.btn_DeleteSelectedMachine->setEnabled(false);
    Q_EMIT searchPrinters();
}

// ---------------------------------------------------------------- add

void OrvoPrinterNet::on_btn_NewFtpMachine_pressed()
{
    setStatus(m_textPleaseWait);
}

void OrvoPrinterNet::on_btn_NewFtpMachine_clicked()
{
    if (m_busy)
        return;
    const QString address = OrvoPrinterGreeting::normalizedIPv4(m_form.le_ftpMachinesIP->text());
    if (address.isEmpty()) {
        setStatus(m_textInvalidIp);
        return;
    }
    m_address = address;
    m_form.le_ftpMachinesIP->setText(address);
    setStatus(m_textConnecting);
    const Login credentials = login();
    const QString code = modelNameToCode(m_printerType);
    runOnWorker([credentials, code](const std::atomic<bool>* stop) { return OrvoPrinterFtpSteps::add(credentials, code, stop); },
                [this](const OrvoPrinterFtpSteps::AddResult& r) { finishAdd(int(r.outcome), r.greeting, r.tag); });
}

bool OrvoPrinterNet::reportFailure(int outcome, const QString& otherFailure)
{
    switch (FtpOutcome(outcome)) {
    case FtpOutcome::Ok:
        return false;
    case FtpOutcome::TypeMismatch:
        m_form.lb_ConnectStatus->show();
        setStatus(m_textTypeMismatch);
        break;
    case FtpOutcome::LoginRefused:
        setStatus(m_textLoginFailed);
        break;
    case FtpOutcome::Stopped:
        break;  // the window was closed: nobody waits for an answer
    default:
        setStatus(otherFailure);
    }
    return true;
}

void OrvoPrinterNet::finishAdd(int outcome, const QString& greeting, const QString& rawTag)
{
    if (reportFailure(outcome, m_textConnectFailed))
        return;
    qCInfo(lcNetwork).noquote() << m_textConnectingTo.arg(greeting);
    const QString tag = rawTag.simplified();
    const QString code = modelNameToCode(m_printerType);
    const int first = tag.indexOf(QLatin1Char('_'));
    const OrvoPrinterIdentity id = OrvoPrinterIdentity::parse(tag, OrvoPrinterIdentity::TwoFields::AliasFromSerial);
    // A tag without a serial would make a printer that can never be removed.
    if (first <= 0 || tag.left(first) != code || id.isEmpty()) {
        m_form.lb_ConnectStatus->show();
        setStatus(m_textTypeMismatch);
        return;
    }
    storePrinter(code, id.serial, id.alias);
}

QString OrvoPrinterNet::uniqueAlias(const QString& alias, const QString& exceptSerial) const
{
    // Until no other printer has it: the job panel selects printers by alias.
    QString unique = alias;
    bool taken = true;
    while (taken) {
        taken = false;
        for (const OrvoPrinterProperty& p : m_printers)
            if (p.sn != exceptSerial && p.alias == unique) {
                unique += QLatin1Char('1');
                taken = true;
            }
    }
    return unique;
}

void OrvoPrinterNet::storePrinter(const QString& code, const QString& serial, const QString& greetingAlias)
{
    const QString alias = uniqueAlias(greetingAlias.isEmpty() ? QStringLiteral("printer") : greetingAlias, serial);
    const QString tag = code + QLatin1Char('_') + serial + QLatin1Char('_') + alias;
    QListWidget* list = m_form.listWidget_machines;
    m_reachable.insert(m_address, true);
    if (OrvoPrinterProperty* found = recordBySerial(serial)) {
        found->ip = m_address;
        found->alias = alias;
        for (int i = 0; i < list->count(); ++i)
            if (serialOfRow(list->item(i)) == serial) {
                list->item(i)->setData(Qt::UserRole, tag);
                list->item(i)->setText(alias);
            }
        setStatus(m_textExists + serial);
    } else {
        OrvoPrinterProperty record;
        record.type = m_printerType;
        record.ip = m_address;
        record.sn = serial;
        record.alias = alias;
        m_printers.append(record);
        QListWidgetItem* row = makePrinterRow(list, alias, tag);
        list->setCurrentItem(row);
        m_form.btn_RefreshFtpFileList->show();
        m_form.btnDelFtpFile->show();
        setStatus(m_textAdded);
    }
    m_form.le_MachineName->setText(alias);
    m_form.le_sn->setText(serial);
    m_form.label_wifi_pic->setPixmap(QPixmap(QLatin1String(kDialogLinkYes)));
    m_form.label_wifi_pic->setToolTip(m_textLinkOk);
    m_currentSerial = serial;
    Q_EMIT addPrinterWithPrinterInfo(tag, m_address);
    QSettings().setValue(kSelectedSerialKey, serial);
    Q_EMIT editMachineFinished();
}

// ---------------------------------------------------------------- remove

void OrvoPrinterNet::on_btn_DeleteSelectedMachine_clicked()
{
    // Only the OK button deletes; Cancel and closing the box keep the printer.
    if (OrvoMessageBox::showChoice(this, tr("Confirm"), tr("Are you sure you want to delete this printer ?"),
                                   tr("OK"), tr("Cancel"), this) != 1)
        return;
    QListWidget* list = m_form.listWidget_machines;
    QListWidgetItem* current = list->currentItem();
    if (list->count() == 0 || !current) {
        Q_EMIT SendToMessage(1, tr("Warning"), tr("Printer list is empty"));
        return;
    }
    if (isVirtualRow(current))
        return;
    m_form.btn_DeleteSelectedMachine->setEnabled(false);
    m_form.le_ftpMachinesIP->clear();
    m_form.le_MachineName->clear();
    m_form.le_sn->clear();
    m_form.fileList->clear();
    const QString serial = serialOfRow(current);
    const int row = list->row(current);
    if (!serial.isEmpty()) {
        for (int i = m_printers.size() - 1; i >= 0; --i)
            if (m_printers[i].sn == serial)
                m_printers.removeAt(i);
        Q_EMIT deletePrinterBySN(serial);
    }
    delete list->takeItem(row);
    selectRowAfterRemoval(row);
}

void OrvoPrinterNet::selectRowAfterRemoval(int row)
{
    QListWidget* list = m_form.listWidget_machines;
    if (list->count() == 0)
        return;
    QListWidgetItem* next = list->item(std::min(row, list->count() - 1));
    list->setCurrentItem(next);
    const bool isVirtual = isVirtualRow(next);
    m_form.btn_DeleteSelectedMachine->setEnabled(!isVirtual);
    m_form.btn_RefreshFtpFileList->setEnabled(!isVirtual);
    m_form.btnDelFtpFile->setEnabled(!isVirtual);
    m_form.lab_LocalFileName->setVisible(!isVirtual);
    m_form.fileList->setVisible(!isVirtual);
    on_listWidget_machines_itemClicked(next);
}

// ---------------------------------------------------------------- slice files

void OrvoPrinterNet::on_btn_RefreshFtpFileList_pressed()
{
    setStatus(m_textScanning);
}

void OrvoPrinterNet::on_btn_RefreshFtpFileList_clicked()
{
    if (m_busy)
        return;
    m_form.fileList->clear();
    QListWidgetItem* current = m_form.listWidget_machines->currentItem();
    if (m_form.listWidget_machines->count() == 0 || !current) {
        setStatus(m_textNoPrinter);
        return;
    }
    const QString serial = serialOfRow(current);
    for (const OrvoPrinterProperty& p : m_printers)
        if (p.sn == serial)
            m_address = p.ip;
    startListing();
}

void OrvoPrinterNet::startListing()
{
    setStatus(m_textConnecting);
    const Login credentials = login();
    const QString path = listingPath();
    runOnWorker(
        [credentials, path](const std::atomic<bool>* stop) { return OrvoPrinterFtpSteps::list(credentials, path, stop); },
        [this](const OrvoPrinterFtpSteps::ListResult& r) { finishListing(int(r.outcome), r.names); });
}

void OrvoPrinterNet::finishListing(int outcome, const QStringList& names)
{
    m_form.fileList->clear();
    if (reportFailure(outcome, m_textNoSliceList))
        return;
    QList<QTreeWidgetItem*> items;
    items.reserve(names.size());
    const QIcon icon{QString::fromLatin1(kPrinterRowIcon)};
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem(QStringList{name});
        item->setIcon(0, icon);
        items.append(item);
    }
    m_form.fileList->addTopLevelItems(items);
    if (!items.isEmpty()) {
        m_form.fileList->setCurrentItem(items.first());
        m_form.fileList->setEnabled(true);
    }
    setStatus(items.isEmpty() ? m_textNoSlice : QString());
    m_form.btnDelFtpFile->setEnabled(!items.isEmpty());
}

void OrvoPrinterNet::on_btnDelFtpFile_clicked()
{
    if (m_busy)
        return;
    if (OrvoMessageBox::showChoice(this, tr("Confirm"), tr("Are you sure you want to delete this slice ?"), tr("OK"),
                                   tr("Cancel"), this) != 1)
        return;
    QTreeWidgetItem* item = m_form.fileList->currentItem();
    const QString name = item ? item->text(0) : QString();
    qCDebug(lcNetwork) << "OrvoPrinterNetEditForm::on_btnDelFtpFile_clicked() strText = " << name;
    if (!item)
        return;
    const Login credentials = login();
    const QString path = listingPath();
    struct Result
    {
        FtpOutcome deleted;
        OrvoPrinterFtpSteps::ListResult list;
    };
    runOnWorker(
        [credentials, name, path](const std::atomic<bool>* stop) {
            Result r{OrvoPrinterFtpSteps::remove(credentials, name, stop), {}};
            if (r.deleted != FtpOutcome::LoginRefused && r.deleted != FtpOutcome::Stopped)
                r.list = OrvoPrinterFtpSteps::list(credentials, path, stop);
            return r;
        },
        [this](const Result& r) {
            if (r.deleted == FtpOutcome::LoginRefused) {
                setStatus(m_textLoginFailed);
                return;
            }
            finishListing(int(r.list.outcome), r.list.names);
            if (r.deleted == FtpOutcome::DeleteRefused)
                setStatus(m_textDeleteFailed);
        });
}

// ---------------------------------------------------------------- window

void OrvoPrinterNet::on_btn_close_clicked()
{
    QSettings().setValue(kSelectedAliasKey, QString());
    m_form.le_MachineName->clear();
    m_form.le_sn->clear();
    m_form.le_ftpMachinesIP->clear();
    setStatus(QString());
    close();
}

void OrvoPrinterNet::closeEvent(QCloseEvent* event)
{
    cancelWork();
    QWidget::closeEvent(event);
}

void OrvoPrinterNet::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
    event->accept();
    m_form.listWidget_machines->clearFocus();
}

void OrvoPrinterNet::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void OrvoPrinterNet::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

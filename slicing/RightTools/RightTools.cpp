/*
 * Runs the job panel: it starts slicing, saves and sends the result, and keeps device type,
 * printer, manufacturer and profile in step. A new device type rebuilds the printer list, the
 * chosen printer loads its profiles and manufacturers, and the chosen profile goes out by signals;
 * blocked signals keep this chain from running once per item. On the job side a slice arrives in
 * m_sliceInfo, an export turns it into the file at m_sliceFilePath, and the upload sends that
 * file. The constructor sets up just the form, so init must run before the rest is used.
 */
#include "slicing/RightTools/RightTools.h"

#include "core/OrvoAppFolders.h"
#include "instances/OrvoModelInstanceManager.h"
#include "core/OrvoConstants.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "network/OrvoCredentialStore.h"
#include "network/OrvoDnsSdBackend.h"
#include "network/OrvoDownloadTool.h"
#include "network/OrvoMachineComboBox.h"
#include "network/OrvoPrinterGreeting.h"
#include "network/OrvoPrinterIdentity.h"
#include "network/OrvoPrinterItem.h"
#include "network/OrvoPrinterModelCode.h"
#include "network/OrvoPrinterNet.h"
#include "network/OrvoPrinterSearch.h"
#include "network/OrvoReachabilityProbe.h"
#include "network/OrvoSendLocalSlices.h"
#include "printer/OrvoCompanyEditForm.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoProfileEditForm.h"
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoSliceWoker.h"
#include "slicing/OrvoSlicingLog.h"
#include "slicing/OrvoExportSlice.h"
#include "slicing/RightTools/OrvoPrinterKey.h"
#include "slicing/OrvoSliceFileName.h"
#include "slicing/RightTools/OrvoSliceResultText.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QUrl>
#include <QElapsedTimer>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString VirtualPrinterName = QStringLiteral("Virtual Printer");
constexpr int kDiscoveryStopWaitMs = 5000;

RightTools::SaveFileProvider& saveFileProvider()
{
    // Setter and reader share this one object through the reference. While it is empty, saving
    // asks with Qt's own file dialog.
    static RightTools::SaveFileProvider provider;
    return provider;
}

RightTools::DnsSdBackendFactory& backendFactory()
{
    // While no factory is set, startDiscovery hands the search a null backend.
    static RightTools::DnsSdBackendFactory factory;
    return factory;
}

// The maker's list, or the https address that a staging service or a test
// run names in KESTOVA_CONFIG_DOWNLOAD_URL.
QString defaultDownloadUrl()
{
    const QUrl fromEnvironment(qEnvironmentVariable("KESTOVA_CONFIG_DOWNLOAD_URL"));
    // An unset variable gives an empty QUrl, which is not valid, and so falls through to the
    // built-in address, as does any scheme other than https.
    if (fromEnvironment.isValid() && fromEnvironment.scheme() == QLatin1String("https"))
        return fromEnvironment.toString();
    return OrvoConst::UrlPrinterConfigDownload;
}

QString& downloadUrl()
{
    // The environment is read once, at the first use. A panel takes the address in its
    // constructor, so setConfigDownloadUrl has to be called before the panel is made.
    static QString url = defaultDownloadUrl();
    return url;
}

std::shared_ptr<OrvoCredentialStore>& credentialStore()
{
    // init gives this pointer to the printer window and to the sender. A store set after init is
    // not handed on to them.
    static std::shared_ptr<OrvoCredentialStore> store;
    return store;
}

OrvoPrinterConfigManager* store()
{
    return OrvoPrinterConfigManager::instance();
}

}  // namespace

void RightTools::setSaveFileProvider(SaveFileProvider provider)
{
    saveFileProvider() = std::move(provider);
}

void RightTools::setDnsSdBackendFactory(DnsSdBackendFactory factory)
{
    backendFactory() = std::move(factory);
}

void RightTools::setCredentialStore(std::shared_ptr<OrvoCredentialStore> store)
{
    credentialStore() = std::move(store);
}

void RightTools::setConfigDownloadUrl(const QString& url)
{
    downloadUrl() = url;
}

// ---------------------------------------------------------------- construction

RightTools::RightTools(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<RightToolsUi>()), m_settings(std::make_unique<QSettings>())
{
    // Qt can queue a signal to another thread just when it knows the argument types, so they are
    // registered before anything is connected.
    SliceInfo::registerMetaType();
    qRegisterMetaType<ReviewLayerMode>("ReviewLayerMode");
    OrvoPrinterSearch::registerMetaTypes();
    // One thread keeps the remembered save folders in order; with more, an older choice could be
    // written last.
    m_settingsWriter.setMaxThreadCount(1);
    ui->setupUi(this);
    // Connects to the form's widgets, which exist from setupUi on.
    connectFormSlots();
    m_ftpPort = 21;
    ui->pushButton_editmachine->show();
    ui->scrollArea->setFrameShape(QFrame::NoFrame);
    ui->scrollArea->setStyleSheet(
        QStringLiteral("QScrollArea {background-color:transparent;border:0;margin:0;padding:0;}"));
    ui->scrollArea->viewport()->setStyleSheet(QStringLiteral("background-color:transparent;"));

    // An empty address turns the update of the printer list off: no tool is made and no request is
    // sent.
    if (!downloadUrl().isEmpty()) {
        m_downloadTool = new OrvoDownloadTool(downloadUrl(), getDir(QStringLiteral("SETTING_DIR")), this);
        connect(m_downloadTool, &OrvoDownloadTool::sigDownloadFinished, this, [] { store()->importNewConfig(); });
        connect(m_downloadTool, &OrvoDownloadTool::sigDownloadFailed, this, &RightTools::onConfigDownloadFailed);
        // After the window is up: nothing on the way to the first frame
        // touches the network.
        QTimer::singleShot(0, m_downloadTool, &OrvoDownloadTool::startRequest);
    }
}

RightTools::~RightTools()
{
    // The search works on its own thread and reports to this panel, so it is stopped before the
    // objects below go.
    stopDiscovery();
    // Before init the boxes are empty, and saving them would overwrite the choice remembered from
    // the last session.
    if (m_initialised)
        saveCurrentSelection();
    // The sender and the export wait for their threads in their destructors.
    delete m_sendLocalSlices;
    delete m_exportSlice;
    // The probe, the printer window and the two editors were made without a parent, so nothing
    // else frees them.
    delete m_probe;
    delete m_printerNet;
    delete m_profileEditForm;
    delete m_companyEditForm;
    // The tool is a child of the panel. Deleting it here also takes it off the list of children,
    // so it is not freed a second time.
    delete m_downloadTool;
}

// The form's slots by object and signal name, connected one by one: the
// panel has further on_ slots that belong to no form widget.
void RightTools::connectFormSlots()
{
    connect(ui->pushButton_slice, &QPushButton::clicked, this, &RightTools::on_pushButton_slice_clicked);
    connect(ui->pushButton_return, &QPushButton::clicked, this, &RightTools::on_pushButton_return_clicked);
    connect(ui->pushButton_editmachine, &QPushButton::clicked, this, &RightTools::on_pushButton_editmachine_clicked);
    connect(ui->pushButton_send_slice, &QPushButton::clicked, this, &RightTools::on_pushButton_send_slice_clicked);
    connect(ui->pushButton_saveSlice, &QPushButton::clicked, this, &RightTools::on_pushButton_saveSlice_clicked);
    connect(ui->pushButton_modellist, &QPushButton::clicked, this, &RightTools::on_pushButton_modellist_clicked);
    connect(ui->pushButton_printers, &QPushButton::clicked, this, &RightTools::on_pushButton_printers_clicked);
    connect(ui->pushButton_profiles, &QPushButton::clicked, this, &RightTools::on_pushButton_profiles_clicked);
    // activated fires for a choice by the user and not for setCurrentIndex. Code that sets the
    // device type therefore has to call the slot itself, as selectDeviceType does.
    connect(ui->comboBox_deviceType, &QComboBox::activated, this, &RightTools::on_comboBox_deviceType_activated);
    // This signal and the two below also fire when code changes the box. Whoever refills one must
    // block its signals or accept that the handler runs in between.
    connect(ui->comboBox_printers, &QComboBox::currentTextChanged, this,
            &RightTools::on_comboBox_printers_currentTextChanged);
    connect(ui->comboBox_profile, &QComboBox::currentTextChanged, this,
            &RightTools::on_comboBox_profile_currentTextChanged);
    connect(ui->comboBox_company, &QComboBox::currentTextChanged, this,
            &RightTools::on_comboBox_company_currentTextChanged);
}

void RightTools::stopDiscovery()
{
    // Also covers a panel that was deleted without init, whose thread was not started.
    if (!m_discoveryThread.isRunning())
        return;
    // The search polls its stop flag in short slices, so the wait is bounded;
    // a search that still does not end is left to the process end.
    if (m_discovery)
        m_discovery->stop();
    // quit takes effect once the running search slot has returned to the event loop, so the stop
    // flag has to be set before it.
    m_discoveryThread.quit();
    if (!m_discoveryThread.wait(kDiscoveryStopWaitMs))
        qCWarning(lcSlicing) << "printer search did not stop in time";
}

// Builds what the constructor left out. The order counts: windows and probe come first, then the
// device types, and the printer list follows last, as filling it already uses the probe and reads
// the device type. It makes its objects without looking for older ones, so it is meant to run
// once.
void RightTools::init()
{
    m_companyEditForm = new OrvoCompanyEditForm();
    m_profileEditForm = new OrvoProfileEditForm();
    m_printerNet = new OrvoPrinterNet();
    m_printerNet->setCredentialStore(credentialStore());
    // The port may have been changed by setFtpPort since the constructor; m_ftpPort carries it
    // over to the objects made here.
    m_printerNet->setPort(m_ftpPort);
    m_companyEditForm->hide();
    m_profileEditForm->hide();
    m_printerNet->hide();
    connectPrinterNet();

    retranslateTexts();
    m_loadedFileMode = ReviewScene;
    ui->pushButton_slice->setEnabled(false);
    ui->pushButton_saveSlice->setEnabled(false);
    ui->pushButton_send_slice->setEnabled(false);
    ui->pushButton_return->setEnabled(false);
    ui->label_rlt->hide();
    m_sceneLoaded = false;
    ui->widget_modelList->show();
    ui->widget_printers->show();
    ui->widget_profiles->show();
    ui->pushButton_modellist->setChecked(true);
    ui->pushButton_printers->setChecked(true);
    ui->pushButton_profiles->setChecked(true);

    // Must exist before rebuildPrinterList below, which opens a new round on it and asks for the
    // address of each real printer.
    m_probe = new OrvoReachabilityProbe();
    m_probe->setPort(m_ftpPort);
    // The round number travels with the answer, so that onProbed can drop answers that belong to
    // an earlier list.
    connect(m_probe, &OrvoReachabilityProbe::probed, this,
            [this](quint64 round, const QString& ip, bool reachable, const QString&) { onProbed(round, ip, reachable); });

    // The types must be in the box before the stored one can be found there, and the printer list
    // is then built for the type shown.
    fillDeviceTypes();
    connectEditors();
    restoreDeviceType();
    startDiscovery();
    m_initialised = true;
    // With true, the printer is chosen by the serial stored in the settings, as there is no
    // earlier selection to keep yet.
    rebuildPrinterList(true);

    m_modelItems.clear();
    ui->listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connectListSelection();
    connect(ui->listWidget, &QListWidget::itemPressed, this, &RightTools::procItemClicked);
    ui->listWidget->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:8px;background:rgb(51,51,51);padding-top:5px;margin:0px,0px,0px,0px;"
        "padding-bottom:5px;border-radius:4px;}QScrollBar::handle:vertical{width:8px;border-radius:4px;"
        "min-height:20px;background-color:rgb(64,64,64);}"));

    resize(180, 200);
    // The filter on both lists keeps their cursor an arrow, see eventFilter.
    ui->listWidget->installEventFilter(this);
    ui->listWidget_printer->installEventFilter(this);
    ui->listWidget->setMouseTracking(true);
    ui->listWidget_printer->setMouseTracking(true);
    setMouseTracking(true);

    connectExport();
    connectSender();
    // Hidden but still in use: this box holds the printers' names and keys and the current
    // selection. The visible list rows are a view of it, so code that wants the current printer
    // reads the box.
    ui->comboBox_printers->hide();
}

void RightTools::connectPrinterNet()
{
    connect(m_printerNet, &OrvoPrinterNet::searchPrinters, this, &RightTools::onSearchPrinters);
    connect(m_printerNet, &OrvoPrinterNet::editMachineFinished, this, &RightTools::updatePrinterList);
    connect(m_printerNet, &OrvoPrinterNet::SendRefreshPrinterList, this, &RightTools::RecvRefreshPrinterList);
    connect(m_printerNet, &OrvoPrinterNet::addPrinterWithPrinterInfo, this, &RightTools::addPrinterWithPrinterInfo);
    connect(m_printerNet, &OrvoPrinterNet::deletePrinterBySN, this, &RightTools::deletePrinterBySN);
    connect(m_printerNet, &OrvoPrinterNet::SendToMessage, this, &RightTools::RecvFromMessage);
    connect(m_printerNet, &OrvoPrinterNet::printer_currentTextSet, this, &RightTools::on_printer_currentTextSet);
    // The one connection that goes the other way: rebuildPrinterList sends the names of the cloud
    // printers to the window.
    connect(this, &RightTools::updateCloudPrinterName, m_printerNet, &OrvoPrinterNet::onUpdateCloudPrinterName);
}

void RightTools::connectEditors()
{
    connect(m_profileEditForm, &OrvoProfileEditForm::editProfileFinished, this, &RightTools::updateProfiles);
    connect(m_profileEditForm, &OrvoProfileEditForm::editProfileFinishedNew, this, &RightTools::updateCompanys);
    connect(m_companyEditForm, &OrvoCompanyEditForm::editCompanyFinished, this, &RightTools::updateCompanys);
    connect(ui->pushButton_profile_edit, &QPushButton::clicked, this, [this] {
        qCDebug(lcSlicing) << "connect(ui->pushButton_profile_edit";
        m_profileEditForm->setProfileName(ui->comboBox_profile->currentText());
        const QString type = deviceTypeText();
        const QString sn = currentSerial();
        // Profiles belong to a printer record, which is found by type and serial. Without both
        // there is nothing to edit, and the form stays closed.
        if (type.isEmpty() || sn.isEmpty())
            return;
        store()->loadNewDentalConfig(type, sn, ui->comboBox_company->currentText());
        m_profileEditForm->setDeviceType(type);
        m_profileEditForm->setPrinterSn(sn);
        m_profileEditForm->setCompanyName(ui->comboBox_company->currentText());
        // Comes after the setters, so that the form is filled for the printer and manufacturer
        // chosen now and not for those of its last use.
        m_profileEditForm->updateContents();
        m_profileEditForm->show();
    });
    connect(ui->pushButton_company_edit, &QPushButton::clicked, this, [this] {
        m_companyEditForm->setCompanyName(ui->comboBox_company->currentText());
        m_companyEditForm->setSelectName(ui->comboBox_company->currentText());
        m_profileEditForm->setProfileName(ui->comboBox_profile->currentText());
        qCDebug(lcSlicing) << "connect(ui->pushButton_company_edit:" << ui->comboBox_profile->currentText();
        const QString type = deviceTypeText();
        const QString sn = currentSerial();
        // The same condition as for the profile editor: type and serial name the record.
        if (type.isEmpty() || sn.isEmpty())
            return;
        m_companyEditForm->setDeviceType(type);
        m_companyEditForm->setPrinterSn(sn);
        m_companyEditForm->updateContents();
        m_companyEditForm->show();
    });
}

void RightTools::fillDeviceTypes()
{
    ui->comboBox_deviceType->clear();
    const PrinterPropertyMap& builtIn = store()->defaultPrinters();
    QStringList types;
    // The test keeps one entry per type, even where the map holds a key more than once.
    for (auto it = builtIn.cbegin(); it != builtIn.cend(); ++it)
        if (!types.contains(it.key()))
            types.append(it.key());
    std::sort(types.begin(), types.end());
    for (const QString& type : types)
        ui->comboBox_deviceType->addItem(QIcon(), type);
}

void RightTools::restoreDeviceType()
{
    QSettings& settings = *m_settings;
    int index = 0;
    if (settings.contains(QStringLiteral("PrinterSetting/PrinterType"))) {
        const QString type = settings.value(QStringLiteral("PrinterSetting/PrinterType")).toString();
        // findText gives -1 for a type that is no longer in the catalogue, and qMax turns that
        // into the first entry.
        index = qMax(ui->comboBox_deviceType->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
    }
    ui->comboBox_deviceType->setCurrentIndex(index);
    // The type shown is the type the program works for: slicing, the tray,
    // the height limit and the estimate all read the registry.
    if (ui->comboBox_deviceType->count() > 0)
        ::currentPrinterType()->setPrinterType(ui->comboBox_deviceType->currentText());
    // The stored flag says logged out, hence the negation. Without the entry m_signedIn keeps its
    // value.
    if (settings.contains(QStringLiteral("USERINFO/logout")))
        m_signedIn = !settings.value(QStringLiteral("USERINFO/logout")).toBool();
}

void RightTools::startDiscovery()
{
    DnsSdBackendFactory& factory = backendFactory();
    // Made without a parent, since Qt does not move an object that has one to another thread.
    m_discovery = new OrvoPrinterSearch(factory ? factory() : nullptr);
    m_discovery->setPort(m_ftpPort);
    // These connections choose their way when the signal is emitted. After moveToThread the
    // request is queued to the search thread, and the results come back queued to the panel's
    // thread.
    connect(this, &RightTools::startSearchDNS, m_discovery, &OrvoPrinterSearch::searchDNSService);
    connect(m_discovery, &OrvoPrinterSearch::finishedSearch, this, &RightTools::finishedSearch);
    connect(m_discovery, &OrvoPrinterSearch::SendToMessage, this, &RightTools::RecvFromMessage);
    // The search lives on that thread, so it is deleted there when the thread ends and not by the
    // panel's destructor.
    connect(&m_discoveryThread, &QThread::finished, m_discovery, &QObject::deleteLater);
    m_discovery->moveToThread(&m_discoveryThread);
    m_discoveryThread.start(QThread::InheritPriority);
}

void RightTools::connectExport()
{
    m_exportSlice = new OrvoExportSlice();
    // The signal carries just the path. Profile, printer, slice and transform are set on the
    // export by startExport before it emits.
    connect(this, &RightTools::startExportSlice, m_exportSlice, &OrvoExportSlice::startExport);
    // The panel listens to its own signals here. Whoever emits them reaches the buttons through
    // the setters, so their extra conditions hold as well, such as the usable pixel size for
    // saving.
    connect(this, &RightTools::slicingBtnEnabled, this, &RightTools::setSlicingBtnEnabled);
    connect(this, &RightTools::saveSliceBtnEnabled, this, &RightTools::setSaveSliceBtnEnabled);
    connect(this, &RightTools::sendSliceBtnEnabled, this, &RightTools::setSendSliceBtnEnabled);
    connect(this, &RightTools::returnBtnEnabled, this, &RightTools::setReturnBtnEnabled);
    connect(this, &RightTools::saveSliceBtnVisible, this, &RightTools::setSaveSliceBtnVisible);
    connect(this, &RightTools::returnBtnVisible, this, &RightTools::setReturnBtnVisible);
    connect(this, &RightTools::sliceRLTVisible, this, &RightTools::setSliceRltUI);
    connect(m_exportSlice, &OrvoExportSlice::exportSuccessful, this, &RightTools::exportSliceSuccessful);
    connect(m_exportSlice, &OrvoExportSlice::exportFailed, this, &RightTools::exportSliceFailed);
    connect(m_exportSlice, &OrvoExportSlice::exportSliceCanceled, this, &RightTools::exportSliceCanceled);
    connect(m_exportSlice, &OrvoExportSlice::savePreviewImage, this, &RightTools::savePreviewImage);
}

void RightTools::connectSender()
{
    m_sendLocalSlices = new OrvoSendLocalSlices(credentialStore());
    m_sendLocalSlices->retranslateText();
    m_sendLocalSlices->setPort(QString::number(m_ftpPort));
    // Before the message box: the row is asked again while the user reads it.
    connect(m_sendLocalSlices, &OrvoSendLocalSlices::SendToMessage, this, [this](int type, const QString&, const QString&) {
        // Type 0 is plain information. Other messages may mean that the printer has gone, so its
        // state is asked for again.
        if (type != 0)
            probeAgain(m_uploadHost);
    });
    connect(m_sendLocalSlices, &OrvoSendLocalSlices::SendToMessage, this, &RightTools::RecvFromMessage);
    connect(m_sendLocalSlices, &OrvoSendLocalSlices::sendFinished, this, &RightTools::sendSliceSuccessful);
}

void RightTools::setFtpPort(int port)
{
    // Stored in any case, so that a port set before init reaches the objects that init makes.
    m_ftpPort = port;
    if (m_probe)
        m_probe->setPort(port);
    if (m_discovery)
        m_discovery->setPort(port);
    if (m_printerNet)
        m_printerNet->setPort(port);
    // A running upload keeps its port; uploadSlice sets the current one before it starts the next.
    if (m_sendLocalSlices && !m_sendLocalSlices->isRunning())
        m_sendLocalSlices->setPort(QString::number(port));
}

void RightTools::retranslateTexts()
{
    // The panel's texts are translated where they are shown (context
    // "RightTools"), so a language change reaches every later message.
}

void RightTools::retranslateUi(QString partial, QString language)
{
    Q_UNUSED(language);
    // Other values ask for a part of the program's texts, and the panel does not react to them.
    if (partial != QLatin1String("ALL"))
        return;
    retranslateTexts();
    ui->retranslateUi(this);
    // A language change may arrive before init, when the forms and workers below do not exist yet.
    if (m_companyEditForm)
        m_companyEditForm->retranslate();
    if (m_profileEditForm)
        m_profileEditForm->retranslate();
    if (m_exportSlice)
        m_exportSlice->retranslateText();
    if (m_printerNet)
        m_printerNet->retranslateText();
    if (m_sendLocalSlices)
        m_sendLocalSlices->retranslateText();
}

void RightTools::RecvFromMessage(int type, const QString& title, const QString& msg)
{
    qCDebug(lcSlicing) << "Hello: " << title << msg;
    QWidget* parent = parentWidget();
    // 0 informs, 1 warns, 2 reports an error and 3 asks a question. A number not known here is
    // shown as a warning, so that the message is not lost.
    switch (type) {
    case 0:
        OrvoMessageBox::showInfo(parent, title, msg, tr("OK"));
        break;
    case 1:
        OrvoMessageBox::showWarning(parent, title, msg, QStringLiteral("OK"));
        break;
    case 2:
        OrvoMessageBox::showError(parent, title, msg, tr("OK"));
        break;
    case 3:
        OrvoMessageBox::showChoice(parent, title, msg, tr("Yes"), tr("No"));
        break;
    default:
        OrvoMessageBox::showWarning(parent, title, msg, tr("OK"));
        break;
    }
}

// Trouble on this computer (a full disk) is for the user to mend; a server
// or a network that is away is only logged, or every offline start would
// bring a box.
void RightTools::onConfigDownloadFailed(OrvoDownloadTool::Failure kind, const QString& reason)
{
    if (kind != OrvoDownloadTool::Failure::Storage)
        return;
    OrvoMessageBox::showWarning(window(), tr("Warning"),
                                tr("The printer list could not be updated.") + QLatin1Char('\n') + reason, tr("OK"));
}

// Makes room for the whole result text, from the inside out: first the label, then the section
// around it, the column of sections and the scrolled content. Each outer size is derived from the
// one before, so the order must stay.
void RightTools::fitResultText()
{
    QLabel* label = ui->label_rlt;
    // The height the text needs at the label's present width, but not less than the minimum from
    // the form.
    const int textHeight = std::max(label->minimumHeight(), label->heightForWidth(label->width()));
    label->resize(label->width(), textHeight);
    QWidget* job = ui->widget_slicceButtonList;
    // The maximum with the present value lets the section grow but not shrink: after a long text,
    // a shorter one leaves the height as it is.
    job->setMinimumHeight(std::max(job->minimumHeight(), label->y() + textHeight + RightToolsUi::ResultTextBottomMargin));
    // The column of sections and the scrolled content grow with it.
    QWidget* column = ui->verticalLayoutWidget_2;
    // The layout's minimum size already counts the new minimum height of the section set above.
    const int columnHeight = std::max(column->height(), ui->verticalLayout->minimumSize().height());
    column->resize(column->width(), columnHeight);
    QWidget* content = ui->scrollAreaWidgetContents;
    content->resize(content->width(), std::max(content->height(), columnHeight));
}

bool RightTools::eventFilter(QObject* watched, QEvent* event)
{
    // The lists show the arrow; an application override cursor per event
    // would pile up on Qt's override stack and never come off.
    if (watched == ui->listWidget || watched == ui->listWidget_printer) {
        auto* list = static_cast<QWidget*>(watched);
        // Setting a cursor sends the list another event, which comes back to this filter. The
        // comparison ends that circle.
        if (list->cursor().shape() != Qt::ArrowCursor)
            list->setCursor(Qt::ArrowCursor);
    }
    return QWidget::eventFilter(watched, event);
}

void RightTools::on_pushButton_modellist_clicked(bool checked)
{
    ui->widget_modelList->setVisible(checked);
}

void RightTools::on_pushButton_printers_clicked(bool checked)
{
    ui->widget_printers->setVisible(checked);
}

void RightTools::on_pushButton_profiles_clicked(bool checked)
{
    ui->widget_profiles->setVisible(checked);
}

void RightTools::on_pushButton_return_clicked()
{
    // An empty path makes the next send export first; with the old one it would upload the file of
    // the slice just left.
    m_sliceFilePath.clear();
    m_sendAfterSave = false;
    ui->listWidget->setEnabled(true);
    Q_EMIT updateUI_back();
    m_showingLoadedFile = false;
    m_loadedFileMode = ReviewScene;
}

// ---------------------------------------------------------------- job side

void RightTools::warn(const QString& text, const QString& title)
{
    OrvoMessageBox::showWarning(parentWidget(), title.isEmpty() ? tr("Warning") : title, text, tr("OK"));
}

void RightTools::raiseProgressBar()
{
    // There may be no progress bar, and the panel works without one.
    if (OrvoProgressBar* bar = OrvoProgressBar::instance()) {
        bar->raise();
        bar->activateWindow();
        if (QPushButton* cancel = bar->cancelButton()) {
            cancel->raise();
            cancel->activateWindow();
        }
    }
}

void RightTools::on_pushButton_slice_clicked()
{
    // The index is -1 while no profile is selected, and slicing has no settings then.
    if (ui->comboBox_profile->currentIndex() < 0) {
        warn(tr("Please select a profile first."));
        return;
    }
    // The worker reads the scene without a lock: nothing that edits it may
    // run until the worker has answered.
    ui->pushButton_slice->setEnabled(false);
    // Locked until the worker answers. onSliceWorkFinished and onSliceWorkFailed both unlock it,
    // and a cancel passes through the latter.
    ui->listWidget->setEnabled(false);
    Q_EMIT updateUI_beforeSlicing();
    Q_EMIT slicingModel(m_profile);
    raiseProgressBar();
}

void RightTools::onSliceWorkFinished(SliceInfo info)
{
    m_hasSliceResult = true;
    // The last exported file belongs to the slice before this one. With the path empty, the next
    // send exports the new slice first.
    m_sliceFilePath.clear();
    m_sliceInfo = info;
    ui->listWidget->setEnabled(true);
    // An empty layer within 0.1 mm of the top is accepted. With the top at 20 mm, a gap at 19.95
    // stays silent and a gap at 12 brings the warning.
    if (info.emptyLayerFound && info.maxZ - info.emptyLayerZ > 0.1)
        warn(tr("There is no slice at ") + QString::number(info.emptyLayerZ, 'f', 3) + QStringLiteral(" mm") +
             tr(" and your print may fail.Please re-check your model,and try again."));
    ui->label_rlt->setText(OrvoSliceResultText::forSlicingResult(m_sliceInfo, m_profile));
    fitResultText();
    // While a loaded file is under review just the text changes; the signals that move the panel
    // on belong to the scene.
    if (m_loadedFileMode == ReviewScene) {
        Q_EMIT updateInfo_afterSlicing(m_printerProperty.type, float(m_profile.thickness), ReviewScene);
        Q_EMIT updateUI_afterSlicing(true);
    }
}

void RightTools::onSliceWorkFailed(int code)
{
    m_hasSliceResult = false;
    // A wish to send left standing here would make a later save by hand upload its file.
    m_sendAfterSave = false;
    ui->listWidget->setEnabled(true);
    // A code without a branch here, such as Canceled, resets the panel without a message.
    if (code == OrvoSliceWoker::NotEnoughDiskSpace)
        warn(tr("Not enough space on system partition."));
    else if (code == OrvoSliceWoker::InvalidSettings)
        warn(invalidSettingsText());
    else if (code == OrvoSliceWoker::SupportPartFailed)
        warn(tr("A support part could not be built, so the supports cannot be sliced. Generate the supports again."));
    Q_EMIT updateUI_afterSlicing(false);
    m_sliceFilePath.clear();
    Q_EMIT updateUI_afterExportSlice();
}

QString RightTools::invalidSettingsText() const
{
    // Empty when no single value can be named; the text then speaks of the layer thickness and the
    // screen together.
    const QString value = OrvoSliceWoker::unusableProfileValue(m_profile);
    if (value.isEmpty())
        return tr("The layer thickness of the profile or the screen of the printer cannot be used for slicing. "
                  "Please check the profile and the printer.");
    // Names other than the two offsets show the thickness.
    const double number = value == QLatin1String("offset_x")   ? double(m_profile.offsetX)
                          : value == QLatin1String("offset_y") ? double(m_profile.offsetY)
                                                               : m_profile.thickness;
    return tr("The profile \"%1\" cannot be sliced: its value %2 is %3. Please correct it in the profile editor.")
        .arg(m_profile.name, value, QString::number(number, 'g', 6));
}

void RightTools::onSliceWorkCanceled()
{
    // A cancel needs the same reset as a failure, and its code has no message there.
    onSliceWorkFailed(OrvoSliceWoker::Canceled);
}

bool RightTools::checkSlcThickness()
{
    // The tolerance absorbs the change from float to double: 0.05f is about 0.0500000007, so a
    // plain comparison would question equal values.
    if (std::abs(m_profile.thickness - double(m_slcThickness)) <= 0.0001)
        return true;
    const QString text = tr("The SLC layer thicknes:%1 is inconsistent with the current profile.\nAre you sure "
                            "to continue saving slice?")
                             .arg(QString::number(m_slcThickness, 'g', 6));
    // Just the answer 1 lets the save go on; it is compared here as the Save button.
    return OrvoMessageBox::showChoice(parentWidget(), tr("Confirm"), text, tr("Save"), tr("Cancel")) == 1;
}

void RightTools::on_pushButton_saveSlice_clicked()
{
    // An opened SLC file is not exported from m_sliceInfo. After the thickness check the signal
    // leaves the conversion to its receiver, which gets the current profile.
    if (m_loadedFileMode == ReviewSlcFile) {
        if (!checkSlcThickness()) {
            m_sendAfterSave = false;
            Q_EMIT updateUI_afterExportSlice();
            return;
        }
        Q_EMIT updateUI_beforeExportSlice();
        Q_EMIT saveSLCAsOcode(m_profile);
        return;
    }
    if (m_sliceInfo.layers.isEmpty()) {
        warn(tr("Slice not found or Printer not found, please slice a model first"), tr("No Slice"));
        return;
    }
    const QString name = OrvoSliceFileName::saveDialogFolder() +
                         OrvoSliceFileName::defaultName(m_sliceInfo.fileName, ui->comboBox_deviceType->currentText());
    const QString caption = tr("Save Slice");
    const QString filter = QStringLiteral("slice(*.oslr)");
    // A provider takes the place of the dialog, so that a path can be given without a window on
    // the screen.
    SaveFileProvider& provider = saveFileProvider();
    m_sliceFilePath = provider ? provider(this, caption, name, filter)
                               : QFileDialog::getSaveFileName(this, caption, name, filter);
    // Both ways of asking report a cancel by an empty path. The pending send ends with it, as
    // there will be no file.
    if (m_sliceFilePath.isEmpty()) {
        m_sendAfterSave = false;
        Q_EMIT updateUI_afterExportSlice();
        return;
    }
    // Only a folder the user chose is remembered, not the settings folder a
    // send saves into.
    const QString chosen = m_sliceFilePath;
    // The lambda holds its own copy, since m_sliceFilePath may change while the other thread
    // writes the setting.
    m_settingsWriter.start([chosen] { OrvoSliceFileName::rememberFolderOf(chosen); });
    startExport(m_sliceFilePath);
}

// The save that a send starts. It has the checks of the button's slot but asks for no path: the
// file goes to the settings folder under the default name, and exportSliceSuccessful then uploads
// it because m_sendAfterSave is set.
void RightTools::on_pushButton_saveSlice()
{
    if (m_loadedFileMode == ReviewSlcFile) {
        if (!checkSlcThickness()) {
            m_sendAfterSave = false;
            Q_EMIT updateUI_afterExportSlice();
            return;
        }
        Q_EMIT updateUI_beforeExportSlice();
        Q_EMIT saveSLCAsOcode(m_profile);
        return;
    }
    if (m_sliceInfo.layers.isEmpty()) {
        // Falls with the refused save, or the next export that works would be uploaded without
        // being asked for.
        m_sendAfterSave = false;
        warn(tr("Slice not found or Printer not found, please slice a model first"), tr("No Slice"));
        Q_EMIT updateUI_afterExportSlice();
        return;
    }
    startExport(getDir(QStringLiteral("SETTING_DIR")) + QLatin1Char('/') +
                OrvoSliceFileName::defaultName(m_sliceInfo.fileName, ui->comboBox_deviceType->currentText()));
}

void RightTools::startExport(QString path)
{
    QString mode = QStringLiteral("checkSliceSuffix");
    checkSliceSuffix(mode, path);
    if (!m_transformValid) {
        // Without a pixel pitch there is no image scale: nothing is written.
        warn(tr("The printer has no pixel size, so the slice cannot be saved. Please choose another printer."));
        // Clears the path and a pending send and returns the panel to its state after an export.
        exportSliceFailed();
        return;
    }
    Q_EMIT updateUI_beforeExportSlice();
    // All four setters come before the signal, because it brings the export nothing but the path.
    m_exportSlice->setProfile(m_profile);
    m_exportSlice->setPrinter(m_printerProperty);
    m_exportSlice->setSliceInfo(m_sliceInfo);
    m_exportSlice->setTransform(m_transform);
    Q_EMIT startExportSlice(path);
    raiseProgressBar();
}

void RightTools::on_pushButton_send_slice_clicked()
{
    qCDebug(lcSlicing).noquote()
        << QStringLiteral("ui->comboBox_printers->count() = %1").arg(ui->comboBox_printers->count());
    // An empty box means that no printer is known for this device type, so there is no target.
    if (ui->comboBox_printers->count() == 0) {
        warn(tr("Please select a printer first."));
        Q_EMIT updateUI_afterExportSlice();
        return;
    }
    // No file yet, so one is made first. The state of the save button tells whether there is a
    // slice to save; the upload then follows from exportSliceSuccessful and not from here.
    if (m_sliceFilePath.isEmpty()) {
        if (ui->pushButton_saveSlice->isEnabled()) {
            m_sendAfterSave = true;
            on_pushButton_saveSlice();
        } else {
            warn(tr("Slice file is empty.Please slice model first."));
            Q_EMIT updateUI_afterExportSlice();
        }
        return;
    }
    raiseProgressBar();
    // The file is at hand and goes out now, so no later export may send it again.
    m_sendAfterSave = false;
    qCDebug(lcSlicing) << ui->comboBox_printers->currentIndex() << ":" << currentPrinterKey();
    uploadSlice(currentPrinterKey(), m_sliceFilePath);
}

void RightTools::exportSliceSuccessful(QString path)
{
    // Kept so that a second send uploads this file and does not export again.
    m_sliceFilePath = path;
    if (m_sendAfterSave) {
        // Taken back before the upload, so that one wish leads to one upload.
        m_sendAfterSave = false;
        qCDebug(lcSlicing) << ui->comboBox_printers->currentIndex() << ":" << currentPrinterKey();
        uploadSlice(currentPrinterKey(), m_sliceFilePath);
        return;
    }
    Q_EMIT updateUI_afterExportSlice();
}

void RightTools::exportSliceFailed()
{
    m_sliceFilePath.clear();
    m_sendAfterSave = false;
    Q_EMIT updateUI_afterExportSlice();
}

void RightTools::exportSliceCanceled()
{
    exportSliceFailed();
}

void RightTools::uploadSlice(const QString& printerValue, const QString& filePath)
{
    // Each refusal below emits updateUI_afterExportSlice. After an export the panel still waits in
    // that state, and without the signal it would stay there.
    if (printerValue.isEmpty()) {
        warn(tr("No printer connected. Please add a printer first."));
        Q_EMIT updateUI_afterExportSlice();
        return;
    }
    if (filePath.isEmpty()) {
        warn(tr("Please slice first."));
        Q_EMIT updateUI_afterExportSlice();
        return;
    }
    if (m_sendLocalSlices->isRunning()) {
        // The sender's settings may only change while it is idle.
        warn(tr("File is sending.Please try again later"));
        Q_EMIT updateUI_afterExportSlice();
        return;
    }
    if (OrvoProgressBar* bar = OrvoProgressBar::instance())
        bar->setInfo(tr("Uploading"), 1);
    const OrvoPrinterKey key = OrvoPrinterKey::parse(printerValue);
    // A value without a model code takes the model of the printer's record:
    // the sender treats files on the printer by model, and an empty one
    // would clear the printer.
    QString type = key.modelName();
    // modelName is empty for a key with two fields or fewer. The record's type comes next, and the
    // type shown in the box is the last resort.
    if (type.isEmpty())
        type = m_printerProperty.type.isEmpty() ? deviceTypeText() : m_printerProperty.type;
    Q_EMIT updateUI_beforeSlicing();
    // Kept apart from m_currentPrinterIp: the user may choose another printer during the upload,
    // and after a failure the host that was really used has to be probed.
    m_uploadHost = m_currentPrinterIp;
    m_sendLocalSlices->setHost(m_currentPrinterIp);
    m_sendLocalSlices->setPort(QString::number(m_ftpPort));
    m_sendLocalSlices->setFilePath(filePath);
    m_sendLocalSlices->m_printerModel = type;
    m_sendLocalSlices->m_printerLabel = key.name + QLatin1Char('/') + m_currentPrinterIp;
    qCDebug(lcSlicing) << "ippppppppppppppppppppp:" << m_currentPrinterIp;
    m_uploading = true;
    m_sendLocalSlices->start(QThread::InheritPriority);
}

void RightTools::sendSliceSuccessful()
{
    m_uploading = false;
    // Takes back the "Uploading" text that uploadSlice gave the bar.
    if (OrvoProgressBar* bar = OrvoProgressBar::instance())
        bar->setInfo(QString(), 0);
    Q_EMIT updateUIAfterSendSlice();
}

void RightTools::cancelExport()
{
    // Falls first, so that an export that still ends well in spite of the cancel is not uploaded.
    m_sendAfterSave = false;
    // A cancelled export reports nothing: the panel returns to its idle state here.
    if (m_exportSlice && m_exportSlice->isExporting()) {
        m_exportSlice->cancelExport();
        exportSliceCanceled();
    }
    // Asked apart from the export, as a job is in one of the two stages and the caller need not
    // know which.
    if (m_sendLocalSlices && m_sendLocalSlices->isRunning())
        m_sendLocalSlices->cancel();
}

void RightTools::setProfileInfo(Profile profile)
{
    ui->label_rlt->show();
    // Time, volume and layers come from m_sliceInfo, so setOcodeTaskInfo has to run first for the
    // same file.
    ui->label_rlt->setText(OrvoSliceResultText::forLoadedFile(m_sliceInfo, profile));
    fitResultText();
}

void RightTools::setSLCInfo(float thickness, float layers)
{
    // Remembered for checkSlcThickness, which compares it with the profile before a save.
    m_slcThickness = thickness;
    ui->label_rlt->setText(OrvoSliceResultText::forSlcFile(thickness, layers));
    fitResultText();
}

void RightTools::setOcodeTaskInfo(SliceInfo info)
{
    // A loaded slice file needs no export: with its path here, a send uploads it directly.
    m_sliceFilePath = info.fileName;
    m_sliceInfo = info;
}

void RightTools::onLoadSceneOrOcodeUpdateViewShowInfo(QString printerName, QString profileName, bool isScene)
{
    // Reads the configuration afresh before it is asked for the type; an unknown type leaves the
    // panel as it is.
    store()->reload();
    if (!store()->hasDeviceType(printerName))
        return;
    const int index = ui->comboBox_deviceType->findText(printerName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ui->comboBox_deviceType->setCurrentIndex(index);
    ui->comboBox_deviceType->setCurrentText(printerName);
    // Setting the box from code does not emit activated, so the chain for the new type is started
    // by hand.
    on_comboBox_deviceType_activated(ui->comboBox_deviceType->currentIndex());
    // Must come after the chain, which refills the profile box for this printer; set earlier, the
    // name would be lost.
    ui->comboBox_profile->setCurrentText(profileName);
    if (m_profileEditForm)
        m_profileEditForm->setDeviceType(printerName);
    ::currentPrinterType()->setPrinterType(printerName);
    m_sceneLoaded = true;
    // Without a scene there is no model to slice.
    if (!isScene)
        ui->pushButton_slice->setEnabled(false);
}

void RightTools::setSlicingBtnEnabled(bool enabled)
{
    ui->pushButton_slice->setEnabled(enabled);
}

void RightTools::setSaveSliceBtnEnabled(bool enabled)
{
    // Without a usable pixel size startExport refuses to write, so the button stays off whatever
    // the caller wants.
    ui->pushButton_saveSlice->setEnabled(enabled && m_transformValid);
}

void RightTools::setReturnBtnEnabled(bool enabled)
{
    ui->pushButton_return->setEnabled(enabled);
}

void RightTools::setSaveSliceBtnVisible(bool visible)
{
    ui->pushButton_saveSlice->setVisible(visible);
}

void RightTools::setReturnBtnVisible(bool visible)
{
    ui->pushButton_return->setVisible(visible);
}

void RightTools::setSliceRltUI(bool isVisiable)
{
    ui->label_rlt->setVisible(isVisiable);
}

void RightTools::setModelListEnable(bool enable)
{
    ui->listWidget->setEnabled(enable);
}

void RightTools::setSendSliceBtnEnabled(bool enabled)
{
    // The wish is stored apart from the button's state. If the printer does not answer yet, the
    // button stays off and comes on by itself when a probe succeeds.
    m_sendWanted = enabled;
    applySendState();
}

int RightTools::pendingProbes() const
{
    return m_probe ? m_probe->pending() : 0;
}

bool RightTools::isCurrentPrinterReachable() const
{
    // The row of the selected printer (by serial, as aliases may repeat);
    // without one, the first state recorded under the printer's name.
    const QString serial = currentSerial();
    for (OrvoPrinterItem* row : rows())
        if (!serial.isEmpty() && row->printerSn() == serial)
            return row->linkState();
    const QString name = ui->comboBox_printers->currentText();
    for (const auto& state : m_linkStates)
        if (state.second == name)
            return state.first;
    return false;
}

void RightTools::applySendState()
{
    const bool isVirtual = ui->comboBox_printers->currentText() == VirtualPrinterName;
    // A send needs a real printer, a wish and a printer that answers. This runs again after new
    // rows, a probe answer, another selection or a new wish, so none of them has to know the other
    // two.
    ui->pushButton_send_slice->setEnabled(!isVirtual && m_sendWanted && isCurrentPrinterReachable());
}

QString RightTools::readPrinterGreeting(const QString& ip, int port)
{
    const OrvoPrinterGreeting::Result result = OrvoPrinterGreeting::read(ip, port);
    qCDebug(lcSlicing) << "ftpResonse: " << result.identification;
    return result.identification;
}

// ---------------------------------------------------------------- printer list

QString RightTools::deviceTypeText() const
{
    return ui->comboBox_deviceType->currentText();
}

QString RightTools::currentPrinterKey() const
{
    // The item data holds the key built by OrvoPrinterKey::make. An empty box gives an empty
    // string, which uploadSlice reads as no printer.
    return ui->comboBox_printers->currentData(Qt::UserRole).toString();
}

QString RightTools::currentSerial() const
{
    // Empty for a key with two fields or fewer. Callers then fall back to the printer's name or
    // give up.
    return OrvoPrinterKey::parse(currentPrinterKey()).serial;
}

QList<OrvoPrinterProperty> RightTools::userPrintersOfType(const QString& type) const
{
    QList<OrvoPrinterProperty> printers;
    if (!store()->hasUserDeviceType(type))
        return printers;
    for (const OrvoPrinterProperty& p : store()->getPrinters(type))
        if (!store()->hasPrinter(type, p.sn))
            printers.append(p);
    return printers;
}

// Fills box, records and rows anew from the configuration and then runs the selection chain once.
// With restore the printer saved in the settings is selected, otherwise the one shown before,
// found by its name. Callers have to set the device type first, since the list is made for the
// type in the box.
void RightTools::rebuildPrinterList(bool restore)
{
    // Read before the box is cleared, as the name is gone afterwards.
    const QString remembered = ui->comboBox_printers->currentText();
    {
        // Clearing changes the current text and would start the chain for a box without printers.
        const QSignalBlocker block(ui->comboBox_printers);
        ui->comboBox_printers->clear();
    }
    m_printers.clear();
    store()->reload();
    const QString type = deviceTypeText();
    m_printers.append(store()->getPrinterProperty(type));
    ui->comboBox_printers->setEnabled(true);
    m_printers.append(userPrintersOfType(type));
    if (!m_cloudPrinters.isEmpty()) {
        for (auto it = m_cloudPrinters.cbegin(); it != m_cloudPrinters.cend(); ++it) {
            // The cloud list maps a serial to a name. A match gives the printer that name here and
            // in the configuration, so the next reload brings the same one.
            auto found = std::find_if(m_printers.begin(), m_printers.end(),
                                      [&](const OrvoPrinterProperty& p) { return p.sn == it.key(); });
            if (found != m_printers.end()) {
                found->alias = it.value();
                store()->updatePrinterAlias(it.value(), it.key());
            }
        }
        Q_EMIT updateCloudPrinterName(m_cloudPrinters);
    }
    // Comes after the cloud names, which change what is sorted. Printers of equal name keep their
    // order.
    std::stable_sort(m_printers.begin(), m_printers.end(),
                     [](const OrvoPrinterProperty& a, const OrvoPrinterProperty& b) { return a.alias < b.alias; });
    {
        // The selection below starts the chain once, not once per item.
        const QSignalBlocker block(ui->comboBox_printers);
        for (const OrvoPrinterProperty& p : m_printers)
            addPrinterItem(OrvoPrinterKey::make(type, p.sn, p.alias));
    }
    int index = -1;
    if (restore) {
        // The first key that contains the stored serial wins. Without a stored serial this is the
        // first item, since a key contains the empty text too.
        const QString sn = m_settings->value(QStringLiteral("PrinterSetting/PrinterSN")).toString();
        for (int i = 0; i < ui->comboBox_printers->count() && index < 0; ++i)
            if (ui->comboBox_printers->itemData(i).toString().contains(sn, Qt::CaseInsensitive))
                index = i;
    } else {
        index = ui->comboBox_printers->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    // A printer that is no longer listed gives way to the first one.
    index = qMax(index, 0);
    {
        const QSignalBlocker block(ui->comboBox_printers);
        ui->comboBox_printers->setCurrentIndex(index);
    }
    // Called by hand because the signals were blocked. It also has to run for an unchanged name,
    // as the record behind it may be a new one.
    on_comboBox_printers_currentTextChanged(ui->comboBox_printers->currentText());

    ui->listWidget_printer->clear();
    // Entry i belongs to row i, so the two lists are emptied together.
    m_linkStates.clear();
    // Comes after the chain, so that the row of the selected printer can take its look without
    // starting the chain again.
    fillPrinterRows(m_printers);
}

bool RightTools::addPrinterItem(const QString& key)
{
    const QString code = key.section(QLatin1Char('_'), 0, 0);
    // A key whose code does not fit the device type shown gets no item; the result is true all the
    // same.
    if (modelNameMatchesCode(deviceTypeText(), code))
        ui->comboBox_printers->addItem(QIcon(), OrvoPrinterKey::itemText(key), key);
    return true;
}

void RightTools::fillPrinterRows(const QList<OrvoPrinterProperty>& printers)
{
    // Filling the list must not count as a choice by the user. addPendingRows connects the slot
    // again.
    disconnect(ui->listWidget_printer, &QListWidget::itemSelectionChanged, this, &RightTools::changePrinterItem);
    // Every probe of the last list is stale now; rows show unreachable
    // until their printer answers.
    m_probeRound = m_probe ? m_probe->newRound() : 0;
    // Answers, addresses already asked and rows still to be built belong to the list that is being
    // replaced.
    m_probeAnswers.clear();
    m_probing.clear();
    m_pendingRows.clear();
    // The virtual printer goes to the end, wherever its name was sorted. If there are several, the
    // last one gets the row.
    const OrvoPrinterProperty* lastVirtual = nullptr;
    for (const OrvoPrinterProperty& p : printers) {
        if (p.alias == VirtualPrinterName)
            lastVirtual = &p;
        else
            m_pendingRows.append(p);
    }
    if (lastVirtual)
        m_pendingRows.append(*lastVirtual);
    // The new number makes turns still queued for an earlier list return at once; they would
    // otherwise take rows from this one.
    addPendingRows(++m_rowGeneration, true);
}

// Row widgets are costly to make: a long list is built a few rows per turn
// of the event loop, so the GUI keeps answering.
void RightTools::addPendingRows(quint64 generation, bool firstTurn)
{
    if (generation != m_rowGeneration)
        return;
    // The first rows show at once; the rest go by time, as under load one row
    // can take several times longer.
    QElapsedTimer turn;
    turn.start();
    for (int made = 0; !m_pendingRows.isEmpty(); ++made) {
        // The first turn makes up to kRowsPerTurn rows. A later turn makes one row in any case and
        // goes on until its time is used up, so the list gets finished even when one row alone
        // takes longer than the budget.
        if (firstTurn ? made >= kRowsPerTurn : made > 0 && turn.elapsed() >= kRowsBudgetMsPerLaterTurn)
            break;
        addPrinterRow(m_pendingRows.takeFirst());
    }
    // Each turn passes here, and without UniqueConnection a selection would reach the slot several
    // times.
    connect(ui->listWidget_printer, &QListWidget::itemSelectionChanged, this, &RightTools::changePrinterItem,
            Qt::UniqueConnection);
    // The row of the selected printer may be among the new ones, and the send button depends on
    // its state.
    applySendState();
    if (!m_pendingRows.isEmpty())
        QTimer::singleShot(0, this, [this, generation] { addPendingRows(generation); });
}

void RightTools::addPrinterRow(const OrvoPrinterProperty& printer)
{
    auto* item = new QListWidgetItem(ui->listWidget_printer);
    item->setSizeHint(QSize(253, 30));
    auto* row = new OrvoPrinterItem(ui->listWidget_printer);
    // The list takes over the row widget, so clearing the list frees it as well.
    ui->listWidget_printer->setItemWidget(item, row);
    m_signedIn = !m_settings->value(QStringLiteral("USERINFO/logout"), false).toBool();
    row->setButtonVisible(m_signedIn);
    row->setPrinterName(printer.alias);
    row->setPrinterSn(printer.sn);
    row->setPrinterIp(printer.ip);
    const bool isVirtual = printer.alias == VirtualPrinterName;
    if (isVirtual) {
        row->setIconVisible(false);
        row->setButtonVisible(false);
    }
    // Printers may share an address. The first row asks, m_probing keeps the others from asking
    // again, and setLinkState passes the answer to all rows built by then. A row built later finds
    // the answer in m_probeAnswers.
    const bool answered = !isVirtual && m_probeAnswers.contains(printer.ip);
    const bool reachable = answered && m_probeAnswers.value(printer.ip);
    row->setLinkState(reachable);
    // Appended for each row, the virtual one included, so that the index stays that of the row.
    m_linkStates.append({reachable, printer.alias});
    if (!isVirtual && !answered && m_probe && !m_probing.contains(printer.ip)) {
        m_probing.insert(printer.ip);
        m_probe->probe(printer.ip);
    }
    for (auto it = m_cloudPrinters.cbegin(); it != m_cloudPrinters.cend(); ++it) {
        // A printer bound in the cloud shows its cloud name, whatever the configuration calls it.
        if (it.key() == printer.sn) {
            row->setCloudBindIcon(true);
            row->setPrinterName(it.value());
            break;
        }
        for (OrvoPrinterProperty& p : m_printers)
            if (p.sn == it.key())
                p.alias = it.value();
    }
    // The row is the sender, so the connection ends with it and the captured pointer is not used
    // after the row is gone.
    connect(row, &OrvoPrinterItem::sigSelectPrinter, this, [this, row](const QString& name) {
        // A click names the row; the row's serial decides which printer it is.
        const QString key = OrvoPrinterKey::make(deviceTypeText(), row->printerSn(), name);
        int index = ui->comboBox_printers->findData(key);
        // The key holds the name and fails if the item was made under another one. The name alone
        // is then the second way to find it.
        if (index < 0)
            index = ui->comboBox_printers->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index != ui->comboBox_printers->currentIndex()) {
            // The index is moved silently; changePrinterSelect below runs the chain once for both
            // cases.
            const QSignalBlocker block(ui->comboBox_printers);
            ui->comboBox_printers->setCurrentIndex(index);
        }
        changePrinterSelect(name);
    });
    // The selection chain has run for this printer already: the row only
    // takes the look of the selection.
    if (printer.alias == ui->comboBox_printers->currentText() && printer.sn == currentSerial()) {
        row->setStyleSheet(OrvoPrinterItem::selectedStyle());
        m_currentPrinterIp = printer.ip;
    }
}

// Gives the row widgets in the order of the list. setLinkState and changePrinterSelect use the
// position in this result as the row number, which holds as long as each item carries such a
// widget.
QList<OrvoPrinterItem*> RightTools::rows() const
{
    QList<OrvoPrinterItem*> result;
    for (int i = 0; i < ui->listWidget_printer->count(); ++i)
        if (auto* row = qobject_cast<OrvoPrinterItem*>(ui->listWidget_printer->itemWidget(ui->listWidget_printer->item(i))))
            result.append(row);
    return result;
}

void RightTools::onProbed(quint64 round, const QString& ip, bool reachable)
{
    // The answer was asked for a list that has been replaced; its address may now belong to
    // another printer.
    if (round != m_probeRound)
        return;
    // Stored before the rows are updated, because rows still waiting to be built read it from
    // here.
    m_probeAnswers.insert(ip, reachable);
    setLinkState(ip, reachable);
}

void RightTools::probeAgain(const QString& ip)
{
    if (!m_probe || ip.isEmpty())
        return;
    // The last answer no longer holds; the row shows the new one when it comes.
    m_probeAnswers.remove(ip);
    // Marks the address as asked, so that a row built in the meantime does not send a second
    // probe.
    m_probing.insert(ip);
    m_probe->probe(ip);
}

void RightTools::setLinkState(const QString& ip, bool reachable)
{
    const QList<OrvoPrinterItem*> list = rows();
    for (int i = 0; i < list.size(); ++i) {
        // Goes on after a match: printers with the same address share the answer. The virtual
        // printer has no state to show.
        if (list[i]->printerIp() != ip || list[i]->printerName() == VirtualPrinterName)
            continue;
        list[i]->setLinkState(reachable);
        if (i < m_linkStates.size())
            m_linkStates[i].first = reachable;
    }
    applySendState();
}

void RightTools::changePrinterSelect(const QString& printername)
{
    // The steps below may lead back here through the signals of box and rows, and the count lets
    // just the outermost call work. It has to come back to 0, so no return may be added between
    // the two changes of depth.
    static thread_local int depth = 0;
    if (depth > 0)
        return;
    ++depth;
    // When the name already fits, the index stays. A click has chosen among printers of the same
    // name by serial, and a search by name would go back to the first of them.
    if (ui->comboBox_printers->currentText() != printername) {
        const QSignalBlocker block(ui->comboBox_printers);
        ui->comboBox_printers->setCurrentIndex(
            ui->comboBox_printers->findText(printername, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    on_comboBox_printers_currentTextChanged(printername);
    // Read after the box has its final index, since the serial comes from the current item.
    const QString serial = currentSerial();
    const QList<OrvoPrinterItem*> list = rows();
    for (int i = 0; i < list.size(); ++i) {
        OrvoPrinterItem* row = list[i];
        // The serial tells printers of the same name apart; without one the name has to do.
        const bool selected = row->printerName() == printername && (serial.isEmpty() || row->printerSn() == serial);
        if (selected) {
            // setCurrentRow would otherwise report a new selection and start changePrinterItem.
            const QSignalBlocker block(ui->listWidget_printer);
            ui->listWidget_printer->setCurrentRow(i);
            m_currentPrinterIp = row->printerIp();
            row->setStyleSheet(OrvoPrinterItem::selectedStyle());
        } else {
            row->setUnselectedStyle();
        }
    }
    applySendState();
    --depth;
}

void RightTools::changePrinterItem()
{
    QListWidgetItem* item = ui->listWidget_printer->currentItem();
    // There may be no current item, and an item exists for a moment before its row widget is set.
    auto* current = item ? qobject_cast<OrvoPrinterItem*>(ui->listWidget_printer->itemWidget(item)) : nullptr;
    disconnect(ui->listWidget_printer, &QListWidget::itemSelectionChanged, this, &RightTools::changePrinterItem);
    if (current)
        current->setSelectedStyle();  // reaches changePrinterSelect through the row's signal
}

void RightTools::on_printer_currentTextSet(const QString& text)
{
    ui->comboBox_printers->setCurrentText(text);
    // The box alone does not mark a row and says nothing when its text stays the same; this call
    // does both parts in any case.
    changePrinterSelect(text);
    Q_EMIT updateCloudState();
}

void RightTools::addPrinterWithPrinterInfo(const QString& printer_value, const QString& ftpServerAddress)
{
    // Nothing is stored for a text that is not an IPv4 address.
    if (!OrvoPrinterGreeting::isIPv4Address(ftpServerAddress))
        return;
    const OrvoPrinterIdentity id =
        OrvoPrinterIdentity::parse(printer_value, OrvoPrinterIdentity::TwoFields::AliasIsWhole);
    qCDebug(lcSlicing) << "add printer in printer111111222222:" << deviceTypeText() << id.model;
    // The printer is filed under the type shown, whose list is rebuilt below, so one of another
    // model is not taken.
    if (!id.isKnownPrinter() || id.model != deviceTypeText())
        return;
    // Starts from the record stored for this serial, so that values not set below survive. Size,
    // height, pixel size and rotation are those of the built-in record of the model.
    OrvoPrinterProperty record = store()->getPrinterPropertyBySn(id.model, id.serial);
    const OrvoPrinterProperty builtIn = store()->getPrinterProperty(id.model);
    record.alias = id.alias;
    record.ip = ftpServerAddress;
    record.sn = id.serial;
    record.type = id.model;
    record.width = builtIn.width;
    record.height = builtIn.height;
    record.z = builtIn.z;
    record.pixelSize = builtIn.pixelSize;
    record.rotation = builtIn.rotation;
    // 0 means that the record was not stored. The list is rebuilt even then and shows what the
    // configuration holds.
    if (store()->addPrinter(record) == 0) {
        qCWarning(lcSlicing) << "printer could not be added:" << id.serial;
        RecvFromMessage(1, tr("Warning"),
                        tr("The printer %1 could not be added: the printer configuration %2 cannot be changed.")
                            .arg(id.alias, QDir::toNativeSeparators(store()->userConfigPath())));
    }
    rebuildPrinterList(false);
}

void RightTools::deletePrinterBySN(const QString& strMachines)
{
    // The text passed in is the printer's serial, looked up under the device type shown.
    if (!store()->deletePrinter(deviceTypeText(), strMachines))
        RecvFromMessage(1, tr("Warning"),
                        tr("The printer %1 could not be removed: the printer configuration %2 cannot be changed.")
                            .arg(strMachines, QDir::toNativeSeparators(store()->userConfigPath())));
    rebuildPrinterList(false);
}

void RightTools::RecvRefreshPrinterList()
{
    const QString text = ui->comboBox_printers->currentText();
    ui->comboBox_printers->clear();
    ui->comboBox_printers->setCurrentText(text);
}

void RightTools::on_pushButton_editmachine_clicked()
{
    m_printerNet->clearFileList();
    m_printerNet->setPrinterType(deviceTypeText());
    m_printerNet->selectPrinter(ui->comboBox_printers->currentText());
    if (m_printerNet->isHidden())
        m_printerNet->show();
}

void RightTools::onSearchPrinters()
{
    // Off until finishedSearch arrives, so that a second search is not requested from here
    // meanwhile. The signal is queued to the search thread and does not hold up the GUI.
    ui->pushButton_editmachine->setEnabled(false);
    Q_EMIT startSearchDNS();
}

void RightTools::finishedSearch(const QList<OrvoFoundPrinter>& printers)
{
    ui->pushButton_editmachine->setEnabled(true);
    setCursor(Qt::ArrowCursor);
    const QString type = deviceTypeText();
    store()->reload();
    // For the moment m_printers serves as the list of known printers, without the built-in record.
    // rebuildPrinterList at the end fills it anew.
    m_printers = userPrintersOfType(type);
    std::stable_sort(m_printers.begin(), m_printers.end(),
                     [](const OrvoPrinterProperty& a, const OrvoPrinterProperty& b) { return a.alias < b.alias; });
    for (const OrvoFoundPrinter& found : printers) {
        const OrvoPrinterIdentity id =
            OrvoPrinterIdentity::parse(found.identification, OrvoPrinterIdentity::TwoFields::AliasFromSerial);
        qCDebug(lcSlicing).noquote()
            << QStringLiteral("printerType = %1  sn = %2  alias = %3").arg(id.model, id.serial, id.alias);
        // Results without a serial or a model of the catalogue are not printers
        // this program can drive; adding them would only clutter the file.
        if (!id.isKnownPrinter() || !store()->hasDeviceType(id.model) ||
            !OrvoPrinterGreeting::isIPv4Address(found.ip))
            continue;
        const bool known = std::any_of(m_printers.cbegin(), m_printers.cend(),
                                       [&](const OrvoPrinterProperty& p) { return p.sn == id.serial; });
        // The serial identifies a printer, so one that is already known keeps its stored record.
        if (known)
            continue;
        // The search reports model, serial, name and address; the measures of the screen come from
        // the built-in record of the model.
        const OrvoPrinterProperty builtIn = store()->getPrinterProperty(id.model);
        OrvoPrinterProperty record;
        record.type = id.model;
        record.width = builtIn.width;
        record.height = builtIn.height;
        record.z = builtIn.z;
        record.pixelSize = builtIn.pixelSize;
        record.rotation = builtIn.rotation;
        record.alias = id.alias;
        record.sn = id.serial;
        record.ip = found.ip;
        // Counted as known at once, so that a printer that answers twice in one search is stored
        // once.
        if (store()->addPrinter(record) != 0)
            m_printers.append(record);
    }
    m_printerNet->clearFileList();
    m_printerNet->setPrinterType(type);
    m_printerNet->selectPrinter(ui->comboBox_printers->currentText());
    if (m_printerNet->isHidden())
        m_printerNet->show();
    rebuildPrinterList(false);
}

void RightTools::updatePrinterItems(const QMap<QString, QString>& printerlist, bool show)
{
    // With show false the names stay in memory, and just the buttons of the rows are hidden below.
    if (show)
        m_cloudPrinters = printerlist;
    rebuildPrinterList(false);
    // A long list has just its first rows at this point. Those built in later turns get their
    // button and cloud icon from addPrinterRow.
    for (OrvoPrinterItem* row : rows()) {
        if (!show) {
            row->setButtonVisible(false);
            continue;
        }
        row->setButtonVisible(row->printerName() != VirtualPrinterName);
        for (auto it = m_cloudPrinters.cbegin(); it != m_cloudPrinters.cend(); ++it) {
            if (it.key() != QLatin1String("orvo3dtolkvirtualprinter") && it.key() == row->printerSn()) {
                row->setCloudBindIcon(true);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- device type, manufacturer, profile

void RightTools::on_comboBox_deviceType_activated(int index)
{
    // A box without entries has index -1 and no type to work with.
    if (index < 0)
        return;
    ::currentPrinterType()->setPrinterType(ui->comboBox_deviceType->itemText(index));
    // A loaded file can be sent but not sliced or saved again. Otherwise the present slice was
    // made for another type of printer and no longer counts.
    if (m_showingLoadedFile) {
        ui->pushButton_slice->setEnabled(false);
        ui->pushButton_saveSlice->setEnabled(false);
        setSendSliceBtnEnabled(true);
    } else {
        m_hasSliceResult = false;
        ui->pushButton_saveSlice->setEnabled(false);
        setSendSliceBtnEnabled(false);
    }
    // Runs the printer chain, which decides about the send button once more and reads
    // m_showingLoadedFile and m_hasSliceResult, so both have to be right by now.
    rebuildPrinterList(false);
}

void RightTools::rebuildTransform()
{
    // Reset first, so that a printer without usable measures does not keep the scale of the one
    // before.
    m_transform.reset();
    // All three values must be above 0. setSaveSliceBtnEnabled and startExport read the flag and
    // keep a slice without scale from being written.
    m_transformValid = m_printerProperty.pixelSize > 0.0f && m_printerProperty.width > 0 &&
                       m_printerProperty.height > 0;
    if (m_transformValid)
        m_transform = OrvoLayerRasterizer::pixelTransform(m_printerProperty);
}

void RightTools::on_comboBox_printers_currentTextChanged(const QString& text)
{
    // An empty text comes from a cleared box and names no printer.
    if (text.isEmpty())
        return;
    QSettings& settings = *m_settings;
    // Read ahead of the calls below, which write the same settings: updateProfiles stores a
    // profile name and updateCompanys a manufacturer. Read later, these would be the values just
    // written and not the user's last choice.
    const QString storedProfile = settings.value(QStringLiteral("PrinterSetting/ProfileName")).toString();
    const QString storedCompany = settings.value(QStringLiteral("PrinterSetting/Manufacturer")).toString();
    const QString storedAlias = settings.value(QStringLiteral("PrinterSetting/PrinterAlias")).toString();

    if (m_showingLoadedFile) {
        // A loaded file fits printers of its own type, and the virtual printer takes no file.
        setSendSliceBtnEnabled(text != VirtualPrinterName && m_loadedDeviceType == deviceTypeText());
    } else if (text == VirtualPrinterName || !m_hasSliceResult) {
        setSendSliceBtnEnabled(false);
    } else if (ui->pushButton_return->isEnabled()) {
        setSendSliceBtnEnabled(true);
    } else {
        qCDebug(lcSlicing) << "??????";
    }

    const QString serial = currentSerial();
    for (const OrvoPrinterProperty& p : m_printers)
        if (p.sn == serial)
            m_printerProperty = p;
    if (m_printerProperty.type.isEmpty())
        m_printerProperty.type = deviceTypeText();
    rebuildTransform();
    for (OrvoPrinterItem* row : rows())
        if (row->printerSn() == serial && !serial.isEmpty())
            m_currentPrinterIp = row->printerIp();
    // Runs second, so that the address in the record wins. During a rebuild the rows still belong
    // to the old list and may show an old address.
    for (const OrvoPrinterProperty& p : m_printers)
        if (p.sn == serial && !p.ip.isEmpty())
            m_currentPrinterIp = p.ip;

    if (storedAlias.isEmpty())
        saveCurrentSelection();
    updateProfiles(storedProfile);
    updateCompanys(storedCompany);
    // updateCompanys refills the profile box, so the stored profile is selected once more at the
    // end.
    selectProfileItem(storedProfile);
}

void RightTools::selectProfileItem(const QString& name)
{
    if (ui->comboBox_profile->count() == 0)
        return;
    const int index = ui->comboBox_profile->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A name that is not in the box selects the first profile, so a filled box does not stay
    // without a selection. Unless signals are blocked, a change also runs the profile handler.
    ui->comboBox_profile->setCurrentIndex(index >= 0 ? index : 0);
}

void RightTools::selectProfileByName(const QString& name)
{
    selectProfileItem(name);
}

void RightTools::on_comboBox_company_currentTextChanged(const QString& text)
{
    // A name that is not in the list leaves the last manufacturer as it is.
    for (const CompanyEntry& c : m_companies) {
        if (c.name == text) {
            m_companyName = c.name;
            m_companyValue = c.isDel;
            break;
        }
    }
    m_profiles.clear();
    const QString type = deviceTypeText();
    const QString serial = currentSerial();
    // Reloaded for this printer and manufacturer before the record is read, since its profiles
    // fill the box below.
    store()->reloadFiltered(type, serial, text);
    const OrvoPrinterProperty record = store()->getPrinterPropertyBySn(type, serial);
    {
        // The call may come from code with a text the box does not show yet. Setting it must not
        // start this handler again.
        const QSignalBlocker block(ui->comboBox_company);
        ui->comboBox_company->setCurrentText(text);
    }
    m_profiles = record.profiles;
    ui->comboBox_profile->clear();
    // Read before the first addItem: a first item becomes current, and the handler of the profile
    // box then puts it into m_profile.
    const QString keep = m_profile.name;
    for (const Profile& p : m_profiles) {
        // Hidden profiles stay in m_profiles but cannot be chosen.
        if (!p.visiable)
            continue;
        ui->comboBox_profile->addItem(QIcon(), p.name);
        if (p.name == keep)
            ui->comboBox_profile->setCurrentText(p.name);
    }
    m_settings->setValue(QStringLiteral("PrinterSetting/Manufacturer"), ui->comboBox_company->currentText());
    m_lastDeviceType = type;
    m_lastSerial = serial;
    m_lastCompany = text;
}

void RightTools::on_comboBox_profile_currentTextChanged(const QString& text)
{
    // A text without a match, such as that of a cleared box, keeps the last profile; the steps
    // below then run for that one.
    for (const Profile& p : m_profiles) {
        if (p.name == text) {
            m_profile = p;
            break;
        }
    }
    // The slice at hand was made with other settings, so it has to be sliced again before it can
    // be sent.
    m_hasSliceResult = false;
    m_profileName = m_profile.name;
    Q_EMIT updateProfile(m_profile);
    Q_EMIT updateThickness(float(m_profile.thickness));

    const OrvoPrinterKey key = OrvoPrinterKey::parse(currentPrinterKey());
    // Two fields or fewer hold no serial, so there is no record to look up and report.
    if (key.fields > 2) {
        OrvoPrinterProperty record = store()->getPrinterPropertyBySn(key.modelName(), key.serial);
        const OrvoPrinterProperty builtIn = store()->getPrinterProperty(deviceTypeText());
        record.alias = key.name;
        record.ip.clear();
        record.sn = key.serial;
        record.type = deviceTypeText();
        // The measures are those of the built-in record for the type shown, whatever the stored
        // printer record says.
        record.width = builtIn.width;
        record.height = builtIn.height;
        record.z = builtIn.z;
        record.pixelSize = builtIn.pixelSize;
        record.rotation = builtIn.rotation;
        Q_EMIT updatePrinterProperty(record);
    }
    {
        // Brings the box to the profile really in use when the text had no match. Blocked, because
        // the change would call this handler from within itself.
        const QSignalBlocker block(ui->comboBox_profile);
        selectProfileItem(m_profile.name);
    }
    ui->pushButton_saveSlice->setEnabled(false);
    setSendSliceBtnEnabled(false);
    m_settings->setValue(QStringLiteral("PrinterSetting/ProfileName"), ui->comboBox_profile->currentText());
    m_lastDeviceType = deviceTypeText();
    m_lastSerial = key.serial;
    m_lastCompany = ui->comboBox_company->currentText();
    Q_EMIT sig_PrinterInfo(m_lastDeviceType, m_lastSerial, m_lastCompany, m_profile.name);
}

void RightTools::updateCompanys(const QString& company)
{
    store()->reload();
    m_companies.clear();
    // Both choices are read before the boxes are refilled. The profile is put back last, since the
    // manufacturer's handler empties its box too.
    const QString keepCompany = ui->comboBox_company->currentText();
    const QString keepProfile = ui->comboBox_profile->currentText();
    const OrvoPrinterProperty record = store()->getPrinterPropertyBySn(deviceTypeText(), currentSerial());
    m_companies = record.companies;
    {
        // Refilling the list is no choice of the user's; the chain runs once
        // for the manufacturer set below.
        const QSignalBlocker block(ui->comboBox_company);
        ui->comboBox_company->clear();
        for (const CompanyEntry& c : m_companies) {
            ui->comboBox_company->addItem(c.name);
            if (!c.name.isEmpty())
                ui->comboBox_company->setCurrentText(keepCompany);
        }
    }
    const int index = ui->comboBox_company->findText(company, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A new index starts the handler through the signal. An unchanged one sends no signal, so the
    // handler is called by hand; its profile list has to be renewed in both cases.
    if (index >= 0 && index != ui->comboBox_company->currentIndex())
        ui->comboBox_company->setCurrentIndex(index);
    else
        on_comboBox_company_currentTextChanged(ui->comboBox_company->currentText());
    ui->comboBox_profile->setCurrentText(keepProfile);
}

void RightTools::fillProfileCombo(bool visibleOnly, const QString& keepText)
{
    // Blocked as a whole, because both callers run the profile handler themselves once the box is
    // full.
    const QSignalBlocker block(ui->comboBox_profile);
    ui->comboBox_profile->clear();
    for (const Profile& p : m_profiles) {
        if (visibleOnly && !p.visiable)
            continue;
        ui->comboBox_profile->addItem(QIcon(), p.name);
        if (!keepText.isEmpty())
            ui->comboBox_profile->setCurrentText(keepText);
    }
}

void RightTools::updateProfiles(const QString& profile)
{
    // Merged before the reload, so that default profiles are present when the record is read
    // below.
    store()->mergeDefaultProfiles();
    m_profiles.clear();
    const QString type = deviceTypeText();
    const QString serial = currentSerial();
    const QString company = ui->comboBox_company->currentText();
    store()->reloadFiltered(type, serial, company);
    const OrvoPrinterProperty record = store()->getCompanyPrinterProperty(type, serial, company);
    // The name now shown has to be read before the box is refilled. It is just what the refilled
    // box shows first.
    const QString keep = ui->comboBox_profile->currentText();
    qCDebug(lcSlicing) << "***companyVal***" << company << "***profileVal***" << keep;
    m_lastDeviceType = type;
    m_lastSerial = serial;
    m_lastCompany = company;
    m_profiles = record.profiles;
    fillProfileCombo(true, keep);
    // The profile passed in decides, not the one kept: the handler loads it into m_profile and
    // sets the box to match.
    on_comboBox_profile_currentTextChanged(profile);
}

// Differs from updateProfiles in two ways: the configuration is reloaded without a filter for
// printer and manufacturer, and hidden profiles get into the box as well.
void RightTools::updateProfilesInit(const QString& profile)
{
    store()->mergeDefaultProfiles();
    store()->reload();
    m_profiles.clear();
    const QString type = deviceTypeText();
    const QString serial = currentSerial();
    const QString company = ui->comboBox_company->currentText();
    qCDebug(lcSlicing) << "***printerType***" << type << "***sn***" << serial << "***companyVal***" << company
                       << "***RightTools::updateProfilesInit***";
    const OrvoPrinterProperty record = store()->getCompanyPrinterProperty(type, serial, company);
    m_lastDeviceType = type;
    m_lastSerial = serial;
    m_lastCompany = company;
    for (const Profile& p : record.profiles) {
        qCDebug(lcSlicing) << "***RightTools::updateProfilesInit666***" << p.name;
        m_profiles.append(p);
    }
    fillProfileCombo(false, QString());
    on_comboBox_profile_currentTextChanged(profile);
}

void RightTools::saveCurrentSelection()
{
    QSettings& settings = *m_settings;
    // restoreDeviceType, rebuildPrinterList and the printer handler read these entries at the next
    // start under their full names, "PrinterSetting/PrinterSN" for one. A key renamed here must be
    // renamed there.
    settings.beginGroup(QStringLiteral("PrinterSetting"));
    settings.setValue(QStringLiteral("PrinterType"), deviceTypeText());
    settings.setValue(QStringLiteral("Manufacturer"), ui->comboBox_company->currentText());
    settings.setValue(QStringLiteral("ProfileName"), ui->comboBox_profile->currentText());
    settings.setValue(QStringLiteral("PrinterSN"), currentSerial());
    // Without it the group would stay in front of later keys, and "PrinterSetting/Manufacturer"
    // would be written one level too deep.
    settings.endGroup();
}

void RightTools::selectDeviceType(const QString& type)
{
    if (ui->comboBox_deviceType->count() == 0)
        return;
    const int index = ui->comboBox_deviceType->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Both members are set before the handler runs, as it and the printer chain choose the state
    // of the buttons by them.
    m_showingLoadedFile = true;
    m_loadedDeviceType = type;
    ui->comboBox_deviceType->setCurrentIndex(qMax(index, 0));
    // Called by hand, since setCurrentIndex does not emit activated. A type that is not in the box
    // falls back to the first entry.
    on_comboBox_deviceType_activated(qMax(index, 0));
}

void RightTools::emitForSelection(int code)
{
    // The selection is gathered first, and the instances go out in a vector of their own, so a
    // receiver that changes the selection does not alter the list it is working through.
    getSelectItems();
    Q_EMIT opereteModelInstances(QVector<OrvoModelInstance*>(m_selectedInstances.begin(), m_selectedInstances.end()),
                                 code);
}

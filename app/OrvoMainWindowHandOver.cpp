// What other programs hand the window: files named at start-up or by a later
// start, print requests from dental CAD software and scanner hand-overs; and
// the Help menu's dialogs.
#include "app/OrvoMainWindow.h"

#include "app/AboutUsUI.h"
#include "app/HellowDialog.h"
#include "app/MeditChooseDialog.h"
#include "app/OrvoFileRouter.h"
#include "app/OrvoInstanceMessage.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoPrintRequestReader.h"
#include "core/OrvoMessageBox.h"
#include "printer/OrvoCurrentPrinterType.h"

#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace {

const QString kHandOverScannerWord = QStringLiteral("medit");
const QString kHandOverRequestSuffix = QStringLiteral(".printRequest");

enum class HandOverBox { None, Error, Warning };

struct HandOverMessage
{
    HandOverBox box;
    const char* text;
};

HandOverMessage handOverMessageOf(OrvoPrintRequestReader::Error error)
{
    using Error = OrvoPrintRequestReader::Error;
    switch (error) {
    case Error::NotXml:
        return {HandOverBox::Error, QT_TRANSLATE_NOOP("OrvoMainWindow", "There was a problem parsing printRequest file.")};
    case Error::NoFilesElement:
        return {HandOverBox::Warning,
                QT_TRANSLATE_NOOP("OrvoMainWindow", "Element Files does not exist in printRequest file.")};
    case Error::NoFileElement:
        return {HandOverBox::Warning,
                QT_TRANSLATE_NOOP("OrvoMainWindow", "Element File does not exist in printRequest file.")};
    case Error::MissingPath:
        return {HandOverBox::Error,
                QT_TRANSLATE_NOOP("OrvoMainWindow", "Element path does not exist in printRequest file.")};
    case Error::EmptyPath:
        return {HandOverBox::Error,
                QT_TRANSLATE_NOOP("OrvoMainWindow", "Element path value is empty in printRequest file.")};
    case Error::EmptyMaterials:
        return {HandOverBox::Warning,
                QT_TRANSLATE_NOOP("OrvoMainWindow", "Element Material value is empty in printRequest file.")};
    case Error::NoMaterial:
        return {HandOverBox::Warning,
                QT_TRANSLATE_NOOP("OrvoMainWindow", "Element Material does not exist in printRequest file.")};
    case Error::None:
    case Error::FileMissing:
    case Error::FileUnreadable:
        break;
    }
    return {HandOverBox::None, nullptr};
}

// A print request names files from outside: it may hand over models and
// nothing else, so no path in it opens a project or a slice file. Empty
// paths stay, so that a request whose first path is empty opens nothing.
QStringList handOverModelsOnly(const QStringList& paths)
{
    QStringList models;
    for (const QString& path : paths) {
        if (path.isEmpty() || OrvoFileRouter::isModelFile(path))
            models.append(path);
        else
            qCWarning(lcApp) << "A print request names a file that is not a model; it is not opened:" << path;
    }
    return models;
}

}  // namespace

void OrvoMainWindow::setLoadParameters(const QString& files)
{
    if (!files.isEmpty()) {
        m_pendingFiles = files;
        return;
    }
    OrvoMessageBox::showInfo(nullptr, tr("Info"), tr("Element path value is empty in printRequest file."), tr("OK"));
}

void OrvoMainWindow::onAppStartDelayExec()
{
    if (m_startMode == 2)
        handleMessage(m_pendingFiles);
}

void OrvoMainWindow::handleMessage(const QString& message)
{
    if (m_startMode < 1 || currentPrinterType()->printerType().isNull())
        return;
    // The parts are file names and the scanner word, nothing else: no part
    // is run or expanded.
    QStringList files = OrvoInstanceMessage::split(message);
    bool keep = false;
    if (files.size() == 1 && files.first().endsWith(kHandOverRequestSuffix)) {
        files = handOverModelsOnly(readPrintRequest(files.first()));
        // A request that opens nothing has had its one box; its materials
        // would only add a second.
        const bool opens = !files.isEmpty() && !files.first().isEmpty();
        if (opens && !m_requestedMaterials.isEmpty() && m_mainWidget)
            m_mainWidget->checkMaterial(m_requestedMaterials);
    } else if (files.size() > 1 && files.last() == kHandOverScannerWord) {
        files.removeLast();
        files = chooseScannerModels(files, &keep);
    }
    activateWindow();
    Q_EMIT needToShow();
    if (!files.isEmpty() && !files.first().isEmpty() && m_mainWidget)
        m_mainWidget->openFiles(files, keep);
}

QStringList OrvoMainWindow::chooseScannerModels(QStringList files, bool* keep)
{
    if (files.size() < 2)
        return files;
    // A later message can arrive while the chooser runs and is handled in its
    // loop; the guard sees the dialog go if the window goes meanwhile.
    QPointer<MeditChooseDialog> dialog = new MeditChooseDialog(this);
    dialog->setModal(true);
    dialog->setFocus();
    dialog->setFiles(files);
    dialog->fillModelList();
    dialog->show();
    const int result = dialog->exec();
    QStringList chosen;
    if (dialog && result == QDialog::Accepted) {
        *keep = dialog->keepOriginalCoordinates();
        m_keepOriginalPosition = *keep;
        dialog->hide();
        chosen = dialog->selectedFiles();
    }
    delete dialog.data();
    return chosen;
}

QStringList OrvoMainWindow::readPrintRequest(const QString& path)
{
    m_requestedMaterials.clear();
    const OrvoPrintRequestReader::Result result = OrvoPrintRequestReader::read(path);
    m_requestedMaterials = result.materials;
    if (OrvoPrintRequestReader::endsStart(result.error))
        m_startMode = 1;
    if (result.error == OrvoPrintRequestReader::Error::FileMissing) {
        OrvoMessageBox::showError(nullptr, tr("Error"), tr("File:") + path + tr(" is not exist."), tr("OK"));
        return result.paths;
    }
    const HandOverMessage message = handOverMessageOf(result.error);
    if (message.box == HandOverBox::Error)
        OrvoMessageBox::showError(nullptr, tr("Error"), tr(message.text), tr("OK"));
    else if (message.box == HandOverBox::Warning)
        OrvoMessageBox::showWarning(nullptr, tr("Warning"), tr(message.text), tr("OK"));
    return result.paths;
}

void OrvoMainWindow::showWhatsNew()
{
    HellowDialog dialog(this);
    dialog.exec();
}

void OrvoMainWindow::showAbout()
{
    if (m_aboutDialog)
        m_aboutDialog->show();
}

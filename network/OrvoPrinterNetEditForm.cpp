/*
 * Builds the printer window's widgets and puts the translated texts on them. setupUi creates each
 * widget through makeFormWidget as a child of the window at a fixed pixel position, then calls
 * retranslateUi for the captions. The form's pointers are filled in on the way, so setupUi has to
 * run before anything else uses them. No signals are connected here, and no layout moves the
 * widgets when the window changes size.
 */
#include "network/OrvoPrinterNetEditForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Set on the window, so it reaches the child widgets too; a child's own style sheet wins where
// both set a property. The disabled rule changes only the background, so a disabled button turns
// grey but keeps its white bold text.
const char kPrinterWindowStyle[] =
    "QWidget{color:#A6A6A6;background-color:rgb(51, 51, 51);}"
    "QPushButton{background-color:#00A3E0;color:white;font:bold 16px \"Calibri\";border:none;}"
    "QPushButton:disabled{background-color:rgb(90,90,90);}";

// The parent owns the widget and deletes it, so callers keep a plain pointer. Positions are
// relative to the parent's top left corner.
template <typename T>
T* makeFormWidget(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// Looks the text up under one fixed translation context, which must match the context in the
// translation files; without a match the English source text comes back.
QString formText(const char* text)
{
    return QCoreApplication::translate("OrvoPrinterNetEditForm", text);
}

}  // namespace

void OrvoPrinterNetEditForm::setupUi(QWidget* w)
{
    w->setObjectName(QStringLiteral("OrvoPrinterNetEditForm"));
    w->resize(911, 625);
    w->setStyleSheet(QLatin1String(kPrinterWindowStyle));
    ProfileSettings = makeFormWidget<QLabel>(w, "ProfileSettings", 0, 0, 911, 51);
    ProfileSettings->setStyleSheet(
        QStringLiteral("font:bold 22px \"Calibri\";color:#00A3E0;background-color:rgb(64,64,64);margin:10px;"));
    // Created after the title label, whose area (y 0 to 51) it lies in, and therefore stacked
    // above it. In the opposite order the label would cover the button.
    btn_close = makeFormWidget<QPushButton>(w, "btn_close", 880, 20, 16, 16);
    btn_close->setFlat(true);
    btn_close->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/image/msb_close.png);}"
                                            "QPushButton:hover{border-image:url(:/image/msb_close_hover.png);}"));
    listWidget_machines = makeFormWidget<QListWidget>(w, "listWidget_machines", 5, 55, 371, 511);
    listWidget_machines->setCursor(Qt::PointingHandCursor);
    // Right-to-left layout moves the vertical scroll bar to the left edge and aligns the entries
    // to the right.
    listWidget_machines->setLayoutDirection(Qt::RightToLeft);
    listWidget_machines->setFrameShape(QFrame::NoFrame);
    listWidget_machines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listWidget_machines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows stay in the order they are inserted.
    listWidget_machines->setSortingEnabled(false);
    btn_NewPrinter = makeFormWidget<QPushButton>(w, "btn_NewPrinter", 10, 580, 110, 30);
    btn_RefreshFtpList = makeFormWidget<QPushButton>(w, "btn_RefreshFtpList", 130, 580, 110, 30);
    btn_DeleteSelectedMachine = makeFormWidget<QPushButton>(w, "btn_DeleteSelectedMachine", 260, 580, 110, 30);
    label = makeFormWidget<QLabel>(w, "label", 400, 70, 81, 30);
    le_MachineName = makeFormWidget<QLineEdit>(w, "le_MachineName", 500, 70, 401, 30);
    le_MachineName->setReadOnly(true);
    label_sn = makeFormWidget<QLabel>(w, "label_sn", 400, 100, 81, 30);
    le_sn = makeFormWidget<QLineEdit>(w, "le_sn", 500, 100, 401, 30);
    le_sn->setReadOnly(true);
    lab_ftpMachinesIP = makeFormWidget<QLabel>(w, "lab_ftpMachinesIP", 400, 130, 81, 30);
    le_ftpMachinesIP = makeFormWidget<QLineEdit>(w, "le_ftpMachinesIP", 500, 130, 251, 30);
    label_wifi_pic = makeFormWidget<QLabel>(w, "label_wifi_pic", 760, 130, 25, 25);
    btn_NewFtpMachine = makeFormWidget<QPushButton>(w, "btn_NewFtpMachine", 800, 130, 110, 30);
    // Shares some height with the slice list caption below (y 229 to 270 against 250 to 280), but
    // starts at x 500, past the caption's right edge at 491.
    lb_ConnectStatus = makeFormWidget<QLabel>(w, "lb_ConnectStatus", 500, 229, 401, 41);
    lb_ConnectStatus->setStyleSheet(QStringLiteral("color:rgb(166,166,166);font-family:\"Calibri\";"));
    // By default a label renders text that looks like HTML as markup; plain text shows a status
    // message literally.
    lb_ConnectStatus->setTextFormat(Qt::PlainText);
    lab_LocalFileName = makeFormWidget<QLabel>(w, "lab_LocalFileName", 400, 250, 91, 30);
    fileList = makeFormWidget<QTreeWidget>(w, "fileList", 400, 285, 501, 281);
    fileList->setColumnCount(1);
    btn_RefreshFtpFileList = makeFormWidget<QPushButton>(w, "btn_RefreshFtpFileList", 629, 580, 131, 30);
    btnDelFtpFile = makeFormWidget<QPushButton>(w, "btnDelFtpFile", 790, 580, 110, 30);
    comboBox_MachineType = makeFormWidget<QComboBox>(w, "comboBox_MachineType", 970, 420, 121, 30);
    // Type names, not captions: they bypass formText and stay the same in every language.
    comboBox_MachineType->addItems({QStringLiteral("TOLK"), QStringLiteral("KARDO_3_ULTRA")});
    // Has to come last, as it dereferences widgets created above.
    retranslateUi(w);
}

// Can be called again after a language change: it replaces captions only and leaves the edit
// fields, both lists and the status text as they are.
void OrvoPrinterNetEditForm::retranslateUi(QWidget* w)
{
    w->setWindowTitle(formText("Printer Settings"));
    ProfileSettings->setText(formText("Printer Settings"));
    btn_NewPrinter->setText(formText("New"));
    btn_RefreshFtpList->setText(formText("Refresh"));
    btn_DeleteSelectedMachine->setText(formText("Delete"));
    label->setText(formText("Alias:"));
    label_sn->setText(formText("SN:"));
    lab_ftpMachinesIP->setText(formText("IP Address:"));
    btn_NewFtpMachine->setText(formText("Save"));
    lab_LocalFileName->setText(formText("Slice List"));
    btn_RefreshFtpFileList->setText(formText("Refresh Slice List"));
    btnDelFtpFile->setText(formText("Delete Slice"));
}

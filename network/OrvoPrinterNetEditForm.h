/*
 * Holds plain pointers to the widgets of one window, which setupUi creates and retranslateUi
 * labels.
 */
#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QWidget;

// The widgets of the network-printer dialog, by their object names.
class OrvoPrinterNetEditForm
{
public:
    // Call once per window: a second call would create a second set of children and point the
    // members at those.
    void setupUi(QWidget* window);
    void retranslateUi(QWidget* window);

    // These pointers are null until setupUi has run. The window owns the widgets, so they dangle
    // once it is destroyed.
    QLabel* ProfileSettings = nullptr;
    QPushButton* btn_close = nullptr;
    QListWidget* listWidget_machines = nullptr;
    QPushButton* btn_NewPrinter = nullptr;
    QPushButton* btn_RefreshFtpList = nullptr;
    QPushButton* btn_DeleteSelectedMachine = nullptr;
    QLabel* label = nullptr;
    QLineEdit* le_MachineName = nullptr;
    QLabel* label_sn = nullptr;
    QLineEdit* le_sn = nullptr;
    QLabel* lab_ftpMachinesIP = nullptr;
    QLineEdit* le_ftpMachinesIP = nullptr;
    QLabel* label_wifi_pic = nullptr;
    QPushButton* btn_NewFtpMachine = nullptr;
    QLabel* lb_ConnectStatus = nullptr;
    QLabel* lab_LocalFileName = nullptr;
    QTreeWidget* fileList = nullptr;
    QPushButton* btn_RefreshFtpFileList = nullptr;
    QPushButton* btnDelFtpFile = nullptr;
    QComboBox* comboBox_MachineType = nullptr;
};

#pragma once

#include <QString>

class OrvoMachineComboBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The widgets of the job panel, built in code with their object names,
// geometry and style sheets. Owned by the panel; the widgets by their parents.
class RightToolsUi
{
public:
    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);

    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QWidget* verticalLayoutWidget_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QPushButton* pushButton_modellist = nullptr;
    QWidget* widget_modelList = nullptr;
    QListWidget* listWidget = nullptr;
    QPushButton* pushButton_printers = nullptr;
    QWidget* widget_printers = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBox_deviceType = nullptr;
    QLabel* label_Printers = nullptr;
    OrvoMachineComboBox* comboBox_printers = nullptr;
    QPushButton* pushButton_editmachine = nullptr;
    QListWidget* listWidget_printer = nullptr;
    QPushButton* pushButton_profiles = nullptr;
    QWidget* widget_profiles = nullptr;
    QPushButton* pushButton_profile_edit = nullptr;
    QComboBox* comboBox_profile = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* comboBox_company = nullptr;
    QPushButton* pushButton_company_edit = nullptr;
    QWidget* widget_slicceButtonList = nullptr;
    QWidget* widget_jobActions = nullptr;
    QPushButton* pushButton_return = nullptr;
    QPushButton* pushButton_slice = nullptr;
    QPushButton* pushButton_saveSlice = nullptr;
    QPushButton* pushButton_send_slice = nullptr;
    QLabel* label_rlt = nullptr;

    static const QString StyleSection;   // section buttons
    static const QString StyleBody;      // section bodies
    static const QString StyleList;
    static const QString StyleControl;   // combos and small buttons
    static const QString StyleControlLeft;
    static const QString StyleJobButton;
    static const QString StyleProfiles;

    // The result text's column: the job buttons' left margin, and short of the
    // scroll bar on the right.
    static constexpr int ResultTextLeft = 10;
    static constexpr int ResultTextWidth = 325;
    static constexpr int ResultTextBottomMargin = 20;

private:
    void setupModelList(QWidget* parent);
    void setupPrinters(QWidget* parent);
    void setupProfiles(QWidget* parent);
    void setupJobButtons(QWidget* parent, QWidget* panel);
};

/*
 * Builds the job panel's widget tree and fills in its texts. setupUi() puts a scroll area above a
 * strip of action buttons, and the section builders append to the scrolling column in the order
 * they are called. Each builder stores what it makes in the public pointers, through which
 * retranslateUi() then writes the texts, so the texts must come after all the builders. Layouts
 * stack the sections and the action buttons, while the controls inside a section body stand at
 * fixed pixel positions.
 */
#include "slicing/RightTools/RightToolsUi.h"

#include "network/OrvoMachineComboBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

const QString RightToolsUi::StyleSection = QStringLiteral(
    "QPushButton{background-color: rgb(72, 72, 72);font: bold 18px \"Calibri\";border: 0px groove gray;"
    "border-style: outset;color: rgb(209, 209, 209);text-align: center;}"
    "QPushButton:hover{background-color: rgb(85, 85, 85);color: rgb(229, 229, 229);}"
    "QPushButton:checked{background-color: rgb(89, 89, 89);border: 0px groove lightgray;border-style: solid;"
    "color: rgb(219, 219, 219);}"
    "QPushButton:pressed{background-color: rgb(89, 89, 89);border: 0px groove lightgray;border-style: solid;"
    "color: rgb(219, 219, 219);}");
// There is no selector, so these declarations reach the section body and the widgets inside it. A
// child that has a style sheet of its own overrides them.
const QString RightToolsUi::StyleBody = QStringLiteral(
    "background-color: rgb(51, 51, 51);\ncolor: rgb(166, 166, 166);\nborder: none;\ntext-align:left;");
// Hovered and selected items keep the plain background, so the list itself shows no highlight. In
// the model list the row widgets show the selection, through setSelectedStyle() and
// setNormalStyle().
const QString RightToolsUi::StyleList = QStringLiteral(
    "QListWidget{background-color: rgb(51,51,51);color: rgb(166, 166, 166);border: none;margin-right: 5px;"
    "background: transparent;}"
    "QListWidget::item{background-color: rgb(51,51,51);border: none;}"
    "QListWidget::item:hover{background-color: rgb(51,51,51);border: none;}"
    "QListWidget::item:selected{background-color: rgb(51,51,51);border: none;}");
const QString RightToolsUi::StyleControl =
    QStringLiteral("background-color: rgb(64, 64, 64);\ncolor: rgb(166, 166, 166);\nborder: none;");
// Must stay below StyleControl. Statics of one source file are constructed in the order they are
// defined, so further up this would read a string that does not exist yet.
const QString RightToolsUi::StyleControlLeft = RightToolsUi::StyleControl + QStringLiteral("\ntext-align:left;");
// The order of the rules matters: of rules that are equally specific the last one wins, so a
// pressed button looks pressed even while it is hovered or checked.
const QString RightToolsUi::StyleJobButton = QStringLiteral(
    "QPushButton{background-color: #00A3E0;color: white;font: bold 16px \"Calibri\";border-radius: 2px;"
    "border: 0px groove gray;border-style: outset;}"
    "QPushButton:hover{background-color: #5CCEF9;}"
    "QPushButton:checked{background-color: #0096CF;border-style: inset;color: #A6A6A6;}"
    "QPushButton:pressed{background-color: rgb(55, 200, 255);border-style: inset;color: #595959;}"
    "QPushButton:disabled{background-color: gray;}");
// Differs from StyleJobButton in two states: hovering also dims the text, and disabling greys the
// text and leaves the background as it is.
const QString RightToolsUi::StyleProfiles = QStringLiteral(
    "QPushButton{background-color: #00A3E0;color: white;font: bold 16px \"Calibri\";border-radius: 2px;"
    "border: 0px groove gray;border-style: outset;}"
    "QPushButton:hover{background-color: #5CCEF9;color: #BFBFBF;}"
    "QPushButton:checked{background-color: #0096CF;border-style: inset;color: #A6A6A6;}"
    "QPushButton:pressed{background-color: rgb(55, 200, 255);border-style: inset;color: #595959;}"
    "QPushButton:disabled{color: gray;}");

namespace {

QIcon sectionIcon(bool selectedToo)
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/image/noshowadvance.png"), QSize(), QIcon::Disabled, QIcon::Off);
    icon.addFile(QStringLiteral(":/image/down.png"), QSize(), QIcon::Disabled, QIcon::On);
    if (selectedToo) {
        icon.addFile(QStringLiteral(":/image/noshowadvance.png"), QSize(), QIcon::Selected, QIcon::Off);
        icon.addFile(QStringLiteral(":/image/down.png"), QSize(), QIcon::Selected, QIcon::On);
    }
    return icon;
}

QPushButton* sectionButton(QWidget* parent, const char* name, bool selectedIcon)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(359, 36);
    // The width is fixed because minimum and maximum are both 359. The height may grow freely, as
    // 16777215 is Qt's largest widget size and so means no limit.
    b->setMaximumSize(359, 16777215);
    // Right-to-left direction moves the icon to the right of the title.
    b->setLayoutDirection(Qt::RightToLeft);
    b->setStyleSheet(RightToolsUi::StyleSection);
    b->setIcon(sectionIcon(selectedIcon));
    b->setIconSize(QSize(20, 20));
    b->setCheckable(true);
    return b;
}

// Makes a child at a fixed position, outside any layout. The parent owns it but does not grow to
// fit it, so the section body needs a minimum height that covers its lowest child. An empty style
// sets no sheet at all, and the widget keeps what it inherits.
template <typename W>
W* placed(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& style = QString())
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    if (!style.isEmpty())
        widget->setStyleSheet(style);
    return widget;
}

}  // namespace

// Meant for one call on a panel that has no layout yet. The pointers of this class are null until
// it has run.
void RightToolsUi::setupUi(QWidget* panel)
{
    panel->setObjectName(QStringLiteral("RightTools"));
    panel->resize(358, 807);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panel->setSizePolicy(policy);
    panel->setMinimumSize(358, 0);
    // Minimum and maximum width are equal, so the panel stays 358 wide and only its height follows
    // the window.
    panel->setMaximumSize(358, 16777215);
    panel->setStyleSheet(QStringLiteral("background-color: rgb(51, 51, 51);\nborder:0px;"));

    // The sections scroll; the action buttons stand below them, always in view.
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    scrollArea = new QScrollArea(panel);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setStyleSheet(QStringLiteral("QScrollBar::add-line:vertical{border: 0;background: 0;}"
                                             "QScrollBar::sub-line:vertical{border: 0;background: 0;}"));
    scrollArea->setMinimumSize(300, 0);
    scrollArea->setMaximumSize(358, 16777215);
    scrollArea->setMouseTracking(false);
    scrollArea->setLineWidth(1);
    // The contents take the sections' height, so the scroll range ends with them.
    scrollArea->setWidgetResizable(true);
    // Stretch 1 gives spare height to the scroll area; the action strip added later has no stretch
    // and keeps its own height.
    panelLayout->addWidget(scrollArea, 1);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setMaximumSize(358, 16777215);
    scrollAreaWidgetContents->setStyleSheet(QStringLiteral("border: 0px;"));
    auto* contentsLayout = new QVBoxLayout(scrollAreaWidgetContents);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    contentsLayout->setSpacing(0);

    verticalLayoutWidget_2 = new QWidget(scrollAreaWidgetContents);
    verticalLayoutWidget_2->setObjectName(QStringLiteral("verticalLayoutWidget_2"));
    contentsLayout->addWidget(verticalLayoutWidget_2);
    verticalLayout = new QVBoxLayout(verticalLayoutWidget_2);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 34, 0);

    setupModelList(verticalLayoutWidget_2);
    setupPrinters(verticalLayoutWidget_2);
    setupProfiles(verticalLayoutWidget_2);
    // Takes two parents because its widgets end up in two places: the result text in the scrolling
    // column, the action strip directly on the panel.
    setupJobButtons(verticalLayoutWidget_2, panel);
    // widget_jobActions is created by setupJobButtons(), so this line cannot move above that call.
    // Being added second puts the strip under the scroll area.
    panelLayout->addWidget(widget_jobActions);
    // Takes up the height left over, which keeps the sections together at the top when the panel
    // is tall.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The contents were created without a parent; from here on the scroll area owns them. Qt wants
    // the layout in place before this call.
    scrollArea->setWidget(scrollAreaWidgetContents);

    retranslateUi(panel);
    comboBox_printers->setCurrentText(QString());
    // Index -1 stands for no entry, so the panel starts with no printer chosen.
    comboBox_printers->setCurrentIndex(-1);
}

void RightToolsUi::setupModelList(QWidget* parent)
{
    pushButton_modellist = sectionButton(parent, "pushButton_modellist", false);
    verticalLayout->addWidget(pushButton_modellist);
    widget_modelList = new QWidget(parent);
    widget_modelList->setObjectName(QStringLiteral("widget_modelList"));
    // The list is placed without a layout and adds nothing to the size hint, so this minimum is
    // what reserves its room: 150 for a list that is 145 high.
    widget_modelList->setMinimumSize(0, 150);
    widget_modelList->setStyleSheet(StyleBody);
    listWidget = placed<QListWidget>(widget_modelList, "listWidget", 10, 0, 339, 145, StyleList);
    listWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    listWidget->setMinimumSize(339, 145);
    listWidget->setMaximumSize(339, 1000);
    QFont font = listWidget->font();
    font.setPointSize(9);
    listWidget->setFont(font);
    listWidget->setAutoScrollMargin(3);
    listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // In this mode a click toggles one row and leaves the others alone, so several models can be
    // selected without a modifier key. RightTools::procSelectionChanged() therefore expects any
    // number of rows.
    listWidget->setSelectionMode(QAbstractItemView::MultiSelection);
    listWidget->setResizeMode(QListView::Adjust);
    verticalLayout->addWidget(widget_modelList);
}

void RightToolsUi::setupPrinters(QWidget* parent)
{
    pushButton_printers = sectionButton(parent, "pushButton_printers", true);
    pushButton_printers->setAutoRepeat(false);
    verticalLayout->addWidget(pushButton_printers);
    widget_printers = new QWidget(parent);
    widget_printers->setObjectName(QStringLiteral("widget_printers"));
    widget_printers->setEnabled(true);
    widget_printers->setMinimumSize(0, 300);
    widget_printers->setStyleSheet(StyleBody);
    label = placed<QLabel>(widget_printers, "label", 10, 10, 61, 30);
    comboBox_deviceType = placed<QComboBox>(widget_printers, "comboBox_deviceType", 95, 10, 210, 30, StyleControl);
    label_Printers = placed<QLabel>(widget_printers, "label_Printers", 10, 50, 61, 30);
    comboBox_printers =
        placed<OrvoMachineComboBox>(widget_printers, "comboBox_printers", 95, 50, 210, 30, StyleControl);
    comboBox_printers->setLayoutDirection(Qt::LeftToRight);
    pushButton_editmachine =
        placed<QPushButton>(widget_printers, "pushButton_editmachine", 311, 10, 37, 30, StyleControl);
    // Shares its top edge, y = 50, with comboBox_printers and is created later, so it lies above
    // the combo while both are visible.
    listWidget_printer = placed<QListWidget>(widget_printers, "listWidget_printer", 10, 50, 369, 251, StyleList);
    listWidget_printer->setMinimumSize(329, 100);
    listWidget_printer->setTabKeyNavigation(true);
    verticalLayout->addWidget(widget_printers);
}

void RightToolsUi::setupProfiles(QWidget* parent)
{
    pushButton_profiles = sectionButton(parent, "pushButton_profiles", false);
    QFont font(QStringLiteral("Calibri"));
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    pushButton_profiles->setFont(font);
    verticalLayout->addWidget(pushButton_profiles);
    widget_profiles = new QWidget(parent);
    widget_profiles->setObjectName(QStringLiteral("widget_profiles"));
    // Covers the lowest control, the profile edit button, which ends at 50 + 31 = 81.
    widget_profiles->setMinimumSize(0, 90);
    widget_profiles->setMaximumSize(16777215, 16777215);
    // Reaches the buttons inside the body. The edit buttons and combos also get sheets of their
    // own, which take precedence where both set a property.
    widget_profiles->setStyleSheet(StyleProfiles);
    pushButton_profile_edit =
        placed<QPushButton>(widget_profiles, "pushButton_profile_edit", 310, 50, 31, 31, StyleControl);
    comboBox_profile = placed<QComboBox>(widget_profiles, "comboBox_profile", 95, 50, 210, 30, StyleControlLeft);
    comboBox_profile->setMinimumSize(0, 30);
    comboBox_profile->setLayoutDirection(Qt::LeftToRight);
    label_2 = placed<QLabel>(widget_profiles, "label_2", 9, 50, 81, 30);
    label_2->setMinimumSize(0, 30);
    label_3 = placed<QLabel>(widget_profiles, "label_3", 9, 9, 91, 30);
    label_3->setMinimumSize(0, 30);
    comboBox_company = placed<QComboBox>(widget_profiles, "comboBox_company", 95, 9, 210, 30, StyleControlLeft);
    comboBox_company->setMinimumSize(0, 30);
    comboBox_company->setLayoutDirection(Qt::LeftToRight);
    pushButton_company_edit =
        placed<QPushButton>(widget_profiles, "pushButton_company_edit", 310, 10, 31, 31, StyleControl);
    verticalLayout->addWidget(widget_profiles);
}

// Slice, Save, Send and Back in a column of their own below the scrolling
// sections; the result text stays in the sections, below the profiles.
void RightToolsUi::setupJobButtons(QWidget* parent, QWidget* panel)
{
    widget_jobActions = new QWidget(panel);
    widget_jobActions->setObjectName(QStringLiteral("widget_jobActions"));
    auto* actions = new QVBoxLayout(widget_jobActions);
    // The left margin equals ResultTextLeft, so buttons and result text start on one line. In a
    // panel 358 wide the buttons run from x = 10 to 345, the text from 10 to 335.
    actions->setContentsMargins(10, 10, 13, 10);
    actions->setSpacing(10);
    // Each call appends to the column, so the order of the calls below is the order on screen from
    // top to bottom.
    const auto jobButton = [&](const char* name) {
        auto* button = new QPushButton(widget_jobActions);
        button->setObjectName(QLatin1String(name));
        button->setFixedHeight(30);
        button->setStyleSheet(StyleJobButton);
        actions->addWidget(button);
        return button;
    };
    pushButton_slice = jobButton("pushButton_slice");
    pushButton_saveSlice = jobButton("pushButton_saveSlice");
    pushButton_send_slice = jobButton("pushButton_send_slice");
    pushButton_return = jobButton("pushButton_return");

    widget_slicceButtonList = new QWidget(parent);
    widget_slicceButtonList->setObjectName(QStringLiteral("widget_slicceButtonList"));
    // Room for the label at its first size, which ends at 10 + 400 = 410.
    widget_slicceButtonList->setMinimumSize(0, 420);
    // Clear of the scroll bar; its height follows its text
    // (RightTools::fitResultText).
    label_rlt = placed<QLabel>(widget_slicceButtonList, "label_rlt", ResultTextLeft, 10, ResultTextWidth, 400,
                               QStringLiteral("background-color: rgb(51, 51, 51);\ncolor: rgb(166, 166, 166);"));
    label_rlt->setMinimumSize(0, 30);
    // The label's width is fixed by its geometry, so longer lines have to wrap and make the text
    // taller instead.
    label_rlt->setWordWrap(true);
    label_rlt->setAutoFillBackground(false);
    label_rlt->setFrameShape(QFrame::NoFrame);
    label_rlt->setFrameShadow(QFrame::Plain);
    label_rlt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Result and profile texts are never markup.
    label_rlt->setTextFormat(Qt::PlainText);
    verticalLayout->addWidget(widget_slicceButtonList);
}

// Writes through the widget pointers without testing them, so setupUi() must have created the
// widgets first.
void RightToolsUi::retranslateUi(QWidget* panel)
{
    // This class is not a QObject and has no tr(), so the translation context is named in each
    // call.
    panel->setWindowTitle(QCoreApplication::translate("RightTools", "Form"));
    // StyleSection centres the text, so the trailing spaces push the words to one side. The longer
    // title gets fewer: 11 + 39 = 50 characters here, 9 + 42 = 51 for the other two. The padding
    // stays outside the translated string.
    pushButton_modellist->setText(QCoreApplication::translate("RightTools", " Model List") + QString(39, QLatin1Char(' ')));
    pushButton_printers->setText(QCoreApplication::translate("RightTools", " Printers") + QString(42, QLatin1Char(' ')));
    pushButton_profiles->setText(QCoreApplication::translate("RightTools", " Profiles") + QString(42, QLatin1Char(' ')));
    label->setText(QCoreApplication::translate("RightTools", "Type"));
    label_Printers->setText(QCoreApplication::translate("RightTools", "Printer"));
    pushButton_editmachine->setText(QString());
    pushButton_profile_edit->setText(QString());
    label_2->setText(QCoreApplication::translate("RightTools", "Profile"));
    label_3->setText(QCoreApplication::translate("RightTools", "Manufacturer"));
    pushButton_company_edit->setText(QString());
    pushButton_return->setText(QCoreApplication::translate("RightTools", "Back"));
    pushButton_slice->setText(QCoreApplication::translate("RightTools", "Slice"));
    pushButton_saveSlice->setText(QCoreApplication::translate("RightTools", "Save"));
    pushButton_send_slice->setText(QCoreApplication::translate("RightTools", "Send"));
    // A later call, after a change of language for example, also clears the result being shown.
    label_rlt->setText(QString());
}

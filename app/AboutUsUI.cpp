/*
 * Builds a small frameless modal dialog widget by widget, with Form keeping pointers to the
 * widgets that are needed later. The constructor builds the tree first and then binds the click
 * slots by object name, so object names and slot names have to change together. The labels start
 * without text: retranslateUi fills them, so it has to run before the first showing and again
 * after a language change. Mouse events are handed to m_drag, because a window without a frame has
 * no title bar to drag.
 */
#include "app/AboutUsUI.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Normal and pressed share one picture and hover has its own. The pressed rule stands last on
// purpose: a button held down is also hovered, and between rules of equal weight the later one
// wins.
const char kAboutCloseStyle[] =
    "QPushButton{\n    border-image:url(:/image/msb_close.png) ;\n}\n\nQPushButton:hover {\n"
    "    border-image:url(:/image/msb_close_hover.png);\n}\n\nQPushButton:pressed {\n"
    "    border-image:url(:/image/msb_close.png) ;\n}";
const char kAboutGreyText[] = "color:#A6A6A6;\nbackground-color: rgb(64, 64, 64);";

// The context string has to match the one in the translation files. When no translation is found,
// translate returns the source text itself.
QString aboutText(const char* text)
{
    return QCoreApplication::translate("AboutOrvoDialog", text);
}

// An empty family leaves the default font family in place; the header title is made that way.
QFont aboutFont(const QString& family, int points, bool bold)
{
    QFont font;
    if (!family.isEmpty())
        font.setFamilies({family});
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QFont aboutCalibri(int points, bool bold)
{
    return aboutFont(QStringLiteral("Calibri"), points, bold);
}

QWidget* aboutPanel(QWidget* parent, const char* name, const char* style)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setStyleSheet(QString::fromLatin1(style));
    return panel;
}

QLabel* aboutNoteLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QString::fromLatin1(kAboutGreyText));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Works on a copy of the palette, so nothing changes until setPalette at the end. Three groups
// times three roles give nine brushes, which keeps the grey the same when the window is inactive
// or disabled.
void setAboutPalette(QWidget* dialog)
{
    QPalette palette = dialog->palette();
    const QBrush grey(QColor(64, 64, 64), Qt::SolidPattern);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
            palette.setBrush(group, role, grey);
    }
    dialog->setPalette(palette);
}

}  // namespace

// The pointers own nothing: the widgets belong to the dialog through their Qt parents and are
// deleted with it. They stay null until build has run.
struct AboutUsUI::Form
{
    QLabel* title = nullptr;
    QLabel* product = nullptr;
    QLabel* version = nullptr;
    QLabel* rights = nullptr;
    QPushButton* ok = nullptr;

    void build(QDialog* dialog);
    QWidget* buildHeader(QDialog* dialog);
    QWidget* buildLogoRow(QDialog* dialog);
    QWidget* buildCompanyInfo(QDialog* dialog);
    QWidget* buildButtonRow(QDialog* dialog);
};

void AboutUsUI::Form::build(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("AboutOrvoDialog"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->resize(480, 332);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    dialog->setSizePolicy(policy);
    // The width is capped at its starting 480, while the height can still grow from 332 to 362.
    dialog->setMaximumSize(480, 362);
    setAboutPalette(dialog);
    dialog->setAutoFillBackground(false);
    dialog->setStyleSheet(QString());

    auto* column = new QVBoxLayout(dialog);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 2);
    column->addWidget(buildHeader(dialog));
    // The expanding spacer takes up spare height, so the header stays at the top and the other
    // rows move down together.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(buildLogoRow(dialog));
    column->addWidget(buildCompanyInfo(dialog));
    rights = aboutNoteLabel(dialog, "m_pAboutusRight");
    rights->setFont(aboutCalibri(10, true));
    column->addWidget(rights);
    column->addWidget(aboutNoteLabel(dialog, "m_pAboutusContactus"));
    column->addWidget(buildButtonRow(dialog));
}

// There is no layout in the header, so its children sit at fixed coordinates. The title runs from
// x 10 to 381 and the button from 450 to 465, which leaves 15 pixels to the edge of a 480 wide
// dialog. Widening the title past 450 would lay it over the button, as it is created later.
QWidget* AboutUsUI::Form::buildHeader(QDialog* dialog)
{
    QWidget* header = aboutPanel(dialog, "m_pWidgetupAboutus", "background-color: #404040;\n");
    header->setEnabled(true);
    header->setMinimumHeight(41);
    header->setMaximumHeight(46);
    auto* close = new QPushButton(header);
    close->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    close->setGeometry(450, 10, 15, 15);
    close->setFixedSize(15, 15);
    close->setStyleSheet(QString::fromLatin1(kAboutCloseStyle));
    title = new QLabel(header);
    title->setObjectName(QStringLiteral("title_label"));
    title->setGeometry(10, 0, 371, 41);
    title->setMinimumHeight(26);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setStyleSheet(QStringLiteral("background-color: rgb(64, 64, 64);\ncolor:#00A3E0"));
    title->setFont(aboutFont(QString(), 14, true));
    return header;
}

QWidget* AboutUsUI::Form::buildLogoRow(QDialog* dialog)
{
    QWidget* row = aboutPanel(dialog, "widget_2", "background-color:#404040;");
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName(QStringLiteral("horizontalLayout_5"));
    // This spacer and the one after the logo share the spare width, which keeps the logo in the
    // middle.
    layout->addItem(new QSpacerItem(66, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* logo = new QLabel(row);
    logo->setObjectName(QStringLiteral("m_pAboutusLogo"));
    logo->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    logo->setMinimumSize(250, 75);
    logo->setMaximumSize(360, 103);
    layout->addWidget(logo);
    layout->addItem(new QSpacerItem(65, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

QWidget* AboutUsUI::Form::buildCompanyInfo(QDialog* dialog)
{
    QWidget* info = aboutPanel(dialog, "m_pWidgetCompanyInfo", "background-color:#404040;\nboreder:0px;");
    auto* column = new QVBoxLayout(info);
    column->setObjectName(QStringLiteral("verticalLayout_3"));
    // Created without a parent, because addLayout below hands the row to the column. The labels in
    // it are children of info, not of the layout.
    auto* versionRow = new QHBoxLayout();
    versionRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    versionRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    product = new QLabel(info);
    product->setObjectName(QStringLiteral("label"));
    product->setStyleSheet(QStringLiteral("color:#A6A6A6"));
    product->setFont(aboutCalibri(10, true));
    versionRow->addWidget(product);
    version = new QLabel(info);
    version->setObjectName(QStringLiteral("m_pLabelSoftVersion"));
    version->setMinimumSize(60, 19);
    version->setFont(aboutCalibri(10, true));
    versionRow->addWidget(version);
    versionRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(versionRow);
    auto* secondRow = new QHBoxLayout();
    secondRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    column->addLayout(secondRow);
    return info;
}

QWidget* AboutUsUI::Form::buildButtonRow(QDialog* dialog)
{
    QWidget* row = aboutPanel(dialog, "m_pwidgetAboutUIUnder", "background-color:#404040;");
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    // With a spacer on the left side alone, the OK button is pushed to the right edge.
    layout->addItem(new QSpacerItem(238, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ok = new QPushButton(row);
    ok->setObjectName(QStringLiteral("About_OK"));
    ok->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ok->setMinimumSize(100, 30);
    ok->setStyleSheet(QStringLiteral("background-color: rgb(0, 170, 255);\ncolor: rgb(255, 255, 255);"));
    ok->setFont(aboutCalibri(13, false));
    layout->addWidget(ok);
    return row;
}

AboutUsUI::AboutUsUI(QWidget* parent) : QDialog(parent), ui(std::make_unique<Form>())
{
    ui->build(this);
    // Ties the clicked signal of About_OK, for example, to on_About_OK_clicked. It searches the
    // existing children, so before build it would find none.
    QMetaObject::connectSlotsByName(this);
    // Replaces the whole set of flags. Qt hides a visible widget when its flags change, so this
    // belongs before the first showing.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
}

// Defined here because unique_ptr needs the complete Form to delete it, and the header only
// declares that type.
AboutUsUI::~AboutUsUI() = default;

// The label belongs to the dialog, so the pointer is valid no longer than the dialog is.
QLabel* AboutUsUI::versionLabel() const
{
    return ui->version;
}

void AboutUsUI::retranslateUi()
{
    setWindowTitle(aboutText("About ORVO Dental"));
    ui->title->setText(aboutText("About ORVO Vevazavi"));
    ui->product->setText(aboutText("ORVO Vevazavi"));
    ui->rights->setText(aboutText("Copyright 2019-2026 ORVO\nAll rights reserved."));
    ui->ok->setText(aboutText("OK"));
    // Looked up under the context "AboutUsUI", unlike the other texts. mid(8) drops the first
    // eight characters of the application version: ten characters leave the last two, and eight or
    // fewer leave an empty label.
    ui->version->setText(
        QCoreApplication::translate("AboutUsUI", "%1").arg(QCoreApplication::applicationVersion().mid(8)));
}

// close() hides the dialog without deleting it, as WA_DeleteOnClose is not set here, so the same
// object can be shown again.
void AboutUsUI::on_m_pBtnAboutusClose_clicked()
{
    close();
}

void AboutUsUI::on_About_OK_clicked()
{
    close();
}

void AboutUsUI::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(this, event);
}

void AboutUsUI::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event);
}

void AboutUsUI::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    m_drag.release();
}

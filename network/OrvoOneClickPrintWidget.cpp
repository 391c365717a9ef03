/*
 * Builds a small fixed-size panel whose single button doubles as the display of a running print. A
 * press goes to startOneClickPrint, which locks the button before it emits its signals. The lock
 * then stays until someone calls resetButton(true), as nothing in the panel itself ends a run. The
 * checked and enabled states of the button are the only record of this, and they are set as
 * opposites.
 */
#include "network/OrvoOneClickPrintWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Context under which the panel's texts are looked up; translations filed under another name are
// not found and the English source text is shown.
const char* const kOnePrintContext = "OrvoOnePrintWid";
const char* const kOnePrintButtonStyle =
    "QPushButton{color:#FFFFFF;background-color:#00A3E0;border-radius:2px;border:none;}"
    "QPushButton:hover{background-color:#5CCEF9;}"
    "QPushButton:pressed{background-color:#0096CF;}"
    "QPushButton:disabled{color:#A6A6A6;background-color:#595959;}";

QString onePrintText(const char* text)
{
    return QCoreApplication::translate(kOnePrintContext, text);
}

}  // namespace

OrvoOneClickPrintWidget::OrvoOneClickPrintWidget(QWidget* parent) : OrvoFrameWidget(parent)
{
    setupUi();
    // Adds to the flags already set on the base rather than replacing them. Changing window flags
    // can hide or re-create a window, so this is done before the panel is ever shown.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setFixedSize(kWidth, kHeight);
    connect(pushButton_OK, &QPushButton::clicked, this, &OrvoOneClickPrintWidget::startOneClickPrint);
    hide();
}

OrvoOneClickPrintWidget::~OrvoOneClickPrintWidget() = default;

void OrvoOneClickPrintWidget::setupUi()
{
    // Keeps a name given earlier, since style sheets and lookups may select by it.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OrvoOnePrintWid"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(10);
    // Margins of 40 on both sides leave 300 - 80 = 220 of the fixed width, exactly the button's
    // minimum width; raise one and the other must give.
    verticalLayout->setContentsMargins(40, 40, 40, 40);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    title_label = new QLabel(this);
    title_label->setObjectName(QStringLiteral("title_label"));
    title_label->setFixedHeight(30);
    horizontalLayout->addWidget(title_label);
    horizontalLayout->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(10);
    verticalLayout->addLayout(gridLayout);
    horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    pushButton_OK = new QPushButton(this);
    pushButton_OK->setObjectName(QStringLiteral("pushButton_OK"));
    // Checkable so that the ticked look can stand for a run in progress.
    pushButton_OK->setCheckable(true);
    pushButton_OK->setMinimumSize(220, 35);
    pushButton_OK->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pushButton_OK->setIconSize(QSize(16, 16));
    pushButton_OK->setStyleSheet(QLatin1String(kOnePrintButtonStyle));
    horizontalLayout_2->addWidget(pushButton_OK);
    verticalLayout->addLayout(horizontalLayout_2);
    retranslateUi();
}

// Ticked and disabled at once, so a second press cannot start another run.
void OrvoOneClickPrintWidget::startOneClickPrint()
{
    pushButton_OK->setChecked(true);
    // The button's own disabled state survives enablePanel, because enabling a parent does not
    // enable a child that was disabled explicitly.
    pushButton_OK->setEnabled(false);
    pushButton_OK->setText(onePrintText("Quick Print"));
    Q_EMIT reloadLanguage(QStringLiteral("OneQuickPrint"));
    Q_EMIT OkBtnClicked();
}

void OrvoOneClickPrintWidget::resetButton(bool enable)
{
    // setChecked does not emit clicked, so handing the button back cannot start another print.
    pushButton_OK->setChecked(!enable);
    pushButton_OK->setEnabled(enable);
    pushButton_OK->setText(onePrintText("Quick Print"));
    Q_EMIT reloadLanguage(QStringLiteral("OneQuickPrint"));
}

void OrvoOneClickPrintWidget::retranslateUi()
{
    setWindowTitle(onePrintText("Form"));
    title_label->setText(onePrintText("One Click Print"));
    pushButton_OK->setText(onePrintText("Quick Print"));
}

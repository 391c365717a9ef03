/*
 * Builds the hollow form and hands the entered thickness on through a signal when the button is
 * clicked. The click switches the button off, and the finish slot switches it on again and closes
 * the panel. The panel does no hollowing itself: it relies on a listener to call that slot at the
 * end.
 */
#include "boolOperation/OrvoHollowUI.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>

namespace {

const char* const kHollowButtonStyle =
    "QPushButton{background-color: #00A3E0;color: #FFFFFF;font: bold 16px \"Calibri\";border-radius: 2px;}"
    "QPushButton:hover{background-color: #5CCEF9;}"
    "QPushButton:pressed{background-color: #0096CF;}"
    "QPushButton:disabled{color: #A6A6A6;background-color: #595959;}";
const char* const kHollowValueStyle = "color: #A6A6A6;\nbackground-color: rgb(64, 64, 64);\nborder:0px;\n";
constexpr int kHollowWidgetMax = 16777215;

}  // namespace

OrvoHollowUI::OrvoHollowUI(QWidget* parent) : OrvoFrameWidget(parent)
{
    buildForm();
    // Needs the button and label that buildForm has just made.
    retranslateUi();
}

void OrvoHollowUI::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("HollowUI"));
    resize(330, 140);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMaximumSize(kHollowWidgetMax, kHollowWidgetMax);

    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("_apply"));
    m_apply->setGeometry(30, 75, 270, 30);
    m_apply->setStyleSheet(QString::fromLatin1(kHollowButtonStyle));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setGeometry(30, 30, 101, 30);

    m_thickness = new QDoubleSpinBox(this);
    m_thickness->setObjectName(QStringLiteral("_hollowValue"));
    m_thickness->setGeometry(135, 30, 170, 30);
    m_thickness->setStyleSheet(QString::fromLatin1(kHollowValueStyle));
    m_thickness->setMinimum(kMinThickness);
    m_thickness->setValue(kStartThickness);
    // The suffix is display only: value() still returns the bare number that the click sends.
    m_thickness->setSuffix(QStringLiteral(" mm"));

    connect(m_apply, &QPushButton::clicked, this, &OrvoHollowUI::applybtn_clicked);
}

void OrvoHollowUI::retranslateUi()
{
    // The context is spelled out as "HollowUI" because tr() would look under the class name;
    // translations have to be filed under this string.
    setWindowTitle(QCoreApplication::translate("HollowUI", "Form"));
    m_apply->setText(QCoreApplication::translate("HollowUI", "Hollow"));
    m_label->setText(QCoreApplication::translate("HollowUI", "Thickness"));
}

void OrvoHollowUI::setControlsEnabled(bool enabled)
{
    m_apply->setEnabled(enabled);
    m_thickness->setEnabled(enabled);
}

void OrvoHollowUI::enablePanel()
{
    setControlsEnabled(true);
}

void OrvoHollowUI::disablePanel()
{
    setControlsEnabled(false);
}

void OrvoHollowUI::applybtn_clicked()
{
    Q_EMIT sigHollow(m_thickness->value());
    m_apply->setEnabled(false);
}

void OrvoHollowUI::on_hollow_finished()
{
    Q_EMIT finishHollow(true);
    // Enabled before closing, so that the panel is ready for another click when it is shown again.
    m_apply->setEnabled(true);
    close();
}

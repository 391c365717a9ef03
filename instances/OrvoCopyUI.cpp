/*
 * Lays out a small fixed-size form with a spin box and a button, and turns a click into a signal
 * carrying the chosen count; it copies nothing itself. The selection callbacks switch both
 * controls on or off together. The children's object names matter, since the click slot is found
 * through them.
 */
#include "instances/OrvoCopyUI.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpinBox>

OrvoCopyUI::OrvoCopyUI(QWidget* parent) : OrvoTransformPanel(parent, QStringLiteral("OrvoCopyUI"), QSize(330, 140))
{
    setFixedSize(330, 140);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lb_CopyNum"));
    m_label->setGeometry(30, 30, 131, 30);
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("spinBox"));
    m_count->setGeometry(155, 30, 150, 30);
    // With this range a click asks for at least 1 and at most 10 copies; typed numbers are held to
    // it too.
    m_count->setRange(1, 10);
    m_count->setValue(1);
    m_count->setStyleSheet(QStringLiteral("QSpinBox{color:#A6A6A6;background-color:rgb(64,64,64);border:none;}"));
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("btn_Copy"));
    m_copy->setGeometry(30, 75, 270, 37);
    m_copy->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_copy->setLayoutDirection(Qt::RightToLeft);
    m_copy->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:#00A3E0;color:white;font:bold 16px \"Calibri\";border-radius:2px;"
        "border:none;text-align:center;}"
        "QPushButton:hover{background-color:#5CCEF9;}"
        "QPushButton:pressed{background-color:#0096CF;}"
        "QPushButton:disabled{color:#A6A6A6;background-color:#595959;}"));
    // Ties the button's click to on_btn_Copy_clicked by object name, so it must run after the
    // children exist and are named. Renaming the button or the slot alone breaks the link without
    // a compile error.
    QMetaObject::connectSlotsByName(this);
    retranslateUi();
}

OrvoCopyUI::~OrvoCopyUI() = default;

void OrvoCopyUI::on_btn_Copy_clicked()
{
    Q_EMIT sendCopyModelNumber(m_count->value());
}

void OrvoCopyUI::onSelectionChanged(const OrvoSelectionInfo&)
{
    m_copy->setEnabled(true);
    m_count->setEnabled(true);
}

void OrvoCopyUI::onSelectionCleared()
{
    m_copy->setEnabled(false);
    m_count->setEnabled(false);
}

void OrvoCopyUI::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("OrvoCopyUI", "Form"));
    m_copy->setText(QCoreApplication::translate("OrvoCopyUI", "Duplicate"));
    m_label->setText(QCoreApplication::translate("OrvoCopyUI", "Number of copies"));
}

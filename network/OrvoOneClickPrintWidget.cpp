#include "network/OrvoOneClickPrintWidget.h"

#include <QPushButton>

OrvoOneClickPrintWidget::OrvoOneClickPrintWidget(QWidget* parent) : OrvoFrameWidget(parent)
{
    setObjectName(QStringLiteral("OrvoOneClickPrintWidget"));
    resize(260, 160);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("oneClickPrintOk"));
    m_ok->setCheckable(true);
    m_ok->setGeometry(20, 100, 220, 40);
    connect(m_ok, &QPushButton::clicked, this, &OrvoOneClickPrintWidget::OkBtnClicked);
    retranslateUi();
    hide();
}

OrvoOneClickPrintWidget::~OrvoOneClickPrintWidget() = default;

void OrvoOneClickPrintWidget::resetButton(bool enabled)
{
    m_ok->setChecked(!enabled);
    m_ok->setEnabled(enabled);
    m_ok->setText(tr("Quick Print"));
    Q_EMIT reloadLanguage(QStringLiteral("OneQuickPrint"));
}

void OrvoOneClickPrintWidget::retranslateUi()
{
    m_ok->setText(tr("Quick Print"));
}

#include "instances/OrvoCopyUI.h"

#include <QPushButton>
#include <QSpinBox>

OrvoCopyUI::OrvoCopyUI(QWidget* parent) : OrvoTransformPanel(parent, QStringLiteral("OrvoCopyUI"), QSize(220, 110))
{
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("copyNumber"));
    m_count->setRange(1, 50);
    m_count->setGeometry(20, 15, 180, 30);
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("copyApply"));
    m_apply->setGeometry(20, 60, 180, 34);
    connect(m_apply, &QPushButton::clicked, this, [this] { Q_EMIT sendCopyModelNumber(m_count->value()); });
    retranslate();
}

OrvoCopyUI::~OrvoCopyUI() = default;

void OrvoCopyUI::retranslate()
{
    m_apply->setText(tr("Duplicate"));
}

#include "dental/OrvoDentalWin.h"

#include <QPushButton>
#include <QVBoxLayout>

OrvoDentalWin::OrvoDentalWin(QWidget* parent) : OrvoFrameWidget(parent)
{
    setObjectName(QStringLiteral("OrvoDentalWin"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(10);
    m_autoArrange = new QPushButton(this);
    m_autoArrange->setObjectName(QStringLiteral("AutoArrange_btn"));
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("dentalstand_btn"));
    layout->addWidget(m_autoArrange);
    layout->addWidget(m_apply);
    connect(m_autoArrange, &QPushButton::clicked, this, &OrvoDentalWin::autoArrangeBtnClick);
    connect(m_apply, &QPushButton::clicked, this, &OrvoDentalWin::onStandBtnClicked);
    retranslateUi();
}

OrvoDentalWin::~OrvoDentalWin() = default;

void OrvoDentalWin::onStandBtnClicked(bool checked)
{
    if (checked || m_mode < 0 || !m_arrange)
        return;
    m_arrange(m_mode);
}

// Alternates: one press starts the general arrangement, the next cancels it.
void OrvoDentalWin::autoArrangeBtnClick()
{
    m_arrangeNext = !m_arrangeNext;
    Q_EMIT reloadLanguage(QStringLiteral("Position"));
    if (m_arrangeNext) {
        Q_EMIT cancelLayout();
        return;
    }
    Q_EMIT postModelSpaceValue(m_spacing);
    Q_EMIT autoArrange();
}

void OrvoDentalWin::retranslateUi()
{
    m_autoArrange->setText(tr("Auto Arrange"));
    m_apply->setText(tr("Apply"));
}

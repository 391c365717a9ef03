#include "instances/OrvoRotation.h"

#include <QPushButton>
#include <QSignalBlocker>

OrvoRotation::OrvoRotation(QWidget* parent)
    : OrvoTransformPanel(parent, QStringLiteral("OrvoRotation"), QSize(260, 330))
{
    m_faceSelect = new QPushButton(this);
    m_faceSelect->setObjectName(QStringLiteral("selectFaceBtn"));
    m_faceSelect->setCheckable(true);
    m_faceSelect->setGeometry(20, 260, 220, 40);
    connect(m_faceSelect, &QPushButton::toggled, this, &OrvoRotation::onFaceSelectToggled);
    retranslateUi();
}

OrvoRotation::~OrvoRotation() = default;

void OrvoRotation::onFaceSelectToggled(bool checked)
{
    if (checked)
        Q_EMIT changeOperationMode(kSelectFaceMode);
    else
        Q_EMIT onlychangeOperationMode(kRotateMode);
}

// Any other tool ends face picking; the switch follows without asking again.
void OrvoRotation::onOperationModeChanged(int mode)
{
    if (mode == kSelectFaceMode)
        return;
    const QSignalBlocker quiet(m_faceSelect);
    m_faceSelect->setChecked(false);
}

void OrvoRotation::retranslateUi()
{
    m_faceSelect->setText(tr("Select Face"));
}

#include "supportedit/OrvoSupportUIContainer.h"

#include "instances/ISupportModifyObserver.h"

#include <QPushButton>
#include <QVBoxLayout>

OrvoSupportUIContainer::OrvoSupportUIContainer(QWidget* parent) : OrvoFrameWidget(parent)
{
    setObjectName(QStringLiteral("OrvoSupportUIContainer"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    m_generate = new QPushButton(this);
    m_generate->setObjectName(QStringLiteral("supportGenerate"));
    m_removeAll = new QPushButton(this);
    m_removeAll->setObjectName(QStringLiteral("supportRemoveAll"));
    m_edit = new QPushButton(this);
    m_edit->setObjectName(QStringLiteral("supportEdit"));
    m_edit->setCheckable(true);
    for (QPushButton* button : {m_generate, m_removeAll, m_edit})
        layout->addWidget(button);
    connect(m_generate, &QPushButton::clicked, this, &OrvoSupportUIContainer::sig_startGenerateSupport);
    connect(m_removeAll, &QPushButton::clicked, this, &OrvoSupportUIContainer::removeAllSupports);
    connect(m_edit, &QPushButton::toggled, this, &OrvoSupportUIContainer::setEditing);
    connect(this, &OrvoSupportUIContainer::generalViewBtnEnable, this,
            &OrvoSupportUIContainer::setGeneralControlsEnabled);
    retranslateAll();
}

OrvoSupportUIContainer::~OrvoSupportUIContainer() = default;

void OrvoSupportUIContainer::updatePrinterInfo(QString type, QString serialNumber, QString manufacturer,
                                               QString profileName)
{
    m_printerInfo = {type, serialNumber, manufacturer, profileName};
}

void OrvoSupportUIContainer::onModelHeightChanged(float /*height*/) {}

void OrvoSupportUIContainer::retranslateAll()
{
    m_generate->setText(tr("Generate"));
    m_removeAll->setText(tr("Delete All"));
    m_edit->setText(tr("Edit"));
}

void OrvoSupportUIContainer::removeAllSupports()
{
    if (m_removeAllTarget)
        m_removeAllTarget->removeAllSupports();
}

// Hand editing goes through the support editor and its own mode.
void OrvoSupportUIContainer::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    if (m_modifyObserver) {
        if (editing)
            m_modifyObserver->onStartEditSupport();
        else
            m_modifyObserver->onEndEditSupport();
    }
    Q_EMIT changeOperationMode(editing ? kEditMode : kSupportMode);
}

void OrvoSupportUIContainer::setGeneralControlsEnabled(bool enabled)
{
    m_generate->setEnabled(enabled);
    m_removeAll->setEnabled(enabled);
    m_edit->setEnabled(enabled);
}

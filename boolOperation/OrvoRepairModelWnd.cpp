/*
 * Builds a small form by hand and turns its clicks into work: Repair only emits a request and
 * relies on onRepairModel_Finished being called at the end, while Invert flips the selected meshes
 * itself. updateButtonState reads the selection anew from the process-wide instance manager each
 * time it sets the buttons. The object names given in buildForm are part of the wiring, because Qt
 * connects slots by them.
 */
#include "boolOperation/OrvoRepairModelWnd.h"

#include "boolOperation/OrvoMeshInput.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QMetaObject>
#include <QPushButton>
#include <QSizePolicy>

namespace {

const char* const kRepairButtonStyle =
    "QPushButton{background-color: #00A3E0;color: #FFFFFF;"
    "font: bold 16pt \"Arial\";font: bold 16pt \"Agency FB\";font: bold 16px \"Calibri\";"
    "border-radius: 2px;border: none;border-style: outset;text-align: center;}"
    "QPushButton:hover{background-color: #5CCEF9;}"
    "QPushButton:pressed{background-color: #0096CF;}"
    "QPushButton:disabled{color: #A6A6A6;background-color: #595959;}";
const char* const kRepairValueStyle = "color: #A6A6A6;\nbackground-color: rgb(64, 64, 64);\nborder:0px;\n";
// Equal to Qt's QWIDGETSIZE_MAX, so setMaximumSize with it sets no limit.
constexpr int kRepairWidgetMax = 16777215;

}  // namespace

OrvoRepairModelWnd::OrvoRepairModelWnd(QWidget* parent) : OrvoFrameWidget(parent)
{
    buildForm();
    retranslateUi();
    // Must follow buildForm, because it looks up children by object name: checkBox and btn_invert
    // get their slots here, and renaming either without its slot would cut the connection. The
    // slot that does Repair's work does not fit the naming pattern, so it is connected by hand
    // below.
    QMetaObject::connectSlotsByName(this);
    connect(m_apply, &QPushButton::clicked, this, &OrvoRepairModelWnd::applybtn_clicked);
    updateButtonState();
}

void OrvoRepairModelWnd::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RepairModel"));
    resize(330, 164);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMaximumSize(kRepairWidgetMax, kRepairWidgetMax);
    setStyleSheet(QString());

    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("_apply"));
    m_apply->setGeometry(30, 110, 270, 30);
    m_apply->setStyleSheet(QString::fromLatin1(kRepairButtonStyle));

    m_holeSize = new QDoubleSpinBox(this);
    m_holeSize->setObjectName(QStringLiteral("holeDiam"));
    m_holeSize->setGeometry(180, 30, 130, 30);
    m_holeSize->setStyleSheet(QString::fromLatin1(kRepairValueStyle));
    m_holeSize->setDecimals(2);
    // The maximum stays at Qt's default, so sizes run from 0.5 to 99.99.
    m_holeSize->setMinimum(kMinHoleSize);
    m_holeSize->setValue(kStartHoleSize);
    // setChecked does not emit clicked, so the first visibility is set by hand to match the
    // unchecked box.
    m_holeSize->hide();

    m_onlySmall = new QCheckBox(this);
    m_onlySmall->setObjectName(QStringLiteral("checkBox"));
    m_onlySmall->setGeometry(30, 30, 140, 30);
    m_onlySmall->setChecked(false);

    m_invert = new QPushButton(this);
    m_invert->setObjectName(QStringLiteral("btn_invert"));
    m_invert->setGeometry(30, 70, 270, 30);
    m_invert->setStyleSheet(QString::fromLatin1(kRepairButtonStyle));
}

void OrvoRepairModelWnd::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("RepairModel", "Form"));
    m_apply->setText(QCoreApplication::translate("RepairModel", "Repair Model"));
    m_holeSize->setSuffix(QCoreApplication::translate("RepairModel", " mm"));
    m_onlySmall->setText(QCoreApplication::translate("RepairModel", "Only small holes"));
    m_invert->setText(QCoreApplication::translate("RepairModel", "Invert Model"));
}

void OrvoRepairModelWnd::updateButtonState()
{
    const QList<OrvoModelInstance*> selected = OrvoModelInstanceManager::instance().selectedInstances();
    bool needsRepair = false;
    // One defective model in the selection is enough to open Repair.
    for (const OrvoModelInstance* instance : selected)
        needsRepair = needsRepair || (instance && instance->isDefective());
    m_invert->setEnabled(!selected.isEmpty());
    m_apply->setEnabled(needsRepair);
}

void OrvoRepairModelWnd::disablePanel()
{
    m_invert->setEnabled(false);
    m_apply->setEnabled(false);
}

void OrvoRepairModelWnd::applybtn_clicked()
{
    // A second press while the first repair runs would queue it again.
    if (!m_apply->isEnabled())
        return;
    // Switched off before the signal, so that a handler that finishes the repair within the emit
    // can switch it on again.
    m_apply->setEnabled(false);
    // The size goes out even while its field is hidden; the check state, 0 for unchecked or 2 for
    // checked, tells whether a limit was asked for.
    Q_EMIT sigCGALRepairModel(m_holeSize->value(), int(m_onlySmall->checkState()));
}

void OrvoRepairModelWnd::onRepairModel_Finished()
{
    Q_EMIT finishRepairModel(true);
    m_apply->setEnabled(true);
    close();
}

void OrvoRepairModelWnd::on_checkBox_clicked(bool checked)
{
    m_holeSize->setVisible(checked);
}

void OrvoRepairModelWnd::on_btn_invert_clicked()
{
    // Null instances and those without mesh data are passed over, and the view is asked to update
    // once after the loop rather than once per model.
    for (OrvoModelInstance* instance : OrvoModelInstanceManager::instance().selectedInstances()) {
        if (OrvoModelData* data = instance ? OrvoMeshInput::modelDataOf(*instance) : nullptr)
            data->flipFaces();
    }
    Q_EMIT updateWorldView();
}

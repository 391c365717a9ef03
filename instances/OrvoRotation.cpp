/*
 * Turns the selection by relative angles typed or stepped into three fields, and switches face
 * picking on and off. A field change reaches fieldChanged, which sends the rotate observer only
 * the difference to the value remembered in m_last; when editing ends, onLineEditClear sets the
 * fields and m_last to 0 together. The face button reports its state through two mode signals, and
 * onOperationModeChanged brings the button back in line when the mode changes elsewhere.
 */
#include "instances/OrvoRotation.h"

#include "core/OrvoTextButton.h"
#include "instances/IRotateModifyObserver.h"
#include "instances/OrvoPanelStyle.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

OrvoRotation::OrvoRotation(QWidget* parent)
    : OrvoTransformPanel(parent, QStringLiteral("OrvoRotation"), QSize(335, 330))
{
    setFixedWidth(335);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(10);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title_label"));
    column->addWidget(m_title, 0, Qt::AlignLeft);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 6, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    const QString names[3] = {QStringLiteral("X "), QStringLiteral("Y "), QStringLiteral("Z ")};
    for (int axis = 0; axis < 3; ++axis) {
        auto* label = new QLabel(names[axis], this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_fields[axis] = OrvoPanelStyle::field(this, -360.0, 360.0, 1.0, 2);
        m_fields[axis]->setSuffix(QStringLiteral("  \u00B0"));
        // setStyleSheet replaces the whole sheet, so the field's own style is read back and the
        // border rule added at its end, where it wins over an equal earlier one.
        m_fields[axis]->setStyleSheet(m_fields[axis]->styleSheet()
                                      + QStringLiteral("QDoubleSpinBox{border-color:#A6A6A6;}"));
        grid->addWidget(label, axis, 0);
        grid->addWidget(m_fields[axis], axis, 1);
        // Ending the edit in one field clears all three.
        connect(m_fields[axis], &QDoubleSpinBox::editingFinished, this, &OrvoRotation::onLineEditClear);
    }
    column->addLayout(grid);

    m_faceSelect = new OrvoTextButton(this);
    m_faceSelect->setObjectName(QStringLiteral("selectfaceBtn"));
    m_faceSelect->setCheckable(true);
    m_faceSelect->setFixedHeight(30);
    m_faceSelect->setStyleSheet(OrvoPanelStyle::blueButton());
    m_reset = new QPushButton(this);
    m_reset->setObjectName(QStringLiteral("resetBtn"));
    m_reset->setFixedSize(30, 30);
    auto* row = new QHBoxLayout;
    row->addWidget(m_faceSelect);
    row->addWidget(m_reset);
    column->addLayout(row);

    connect(m_fields[0], &QDoubleSpinBox::valueChanged, this, &OrvoRotation::onXLineEditChanged);
    connect(m_fields[1], &QDoubleSpinBox::valueChanged, this, &OrvoRotation::onYLineEditChanged);
    connect(m_fields[2], &QDoubleSpinBox::valueChanged, this, &OrvoRotation::onZLineEditChanged);
    connect(m_faceSelect, &QPushButton::clicked, this, &OrvoRotation::onSelectFaceBtnClicked);
    connect(m_reset, &QPushButton::clicked, this, &OrvoRotation::onResetBtnClicked);
    setControlsEnabled(false);
    retranslateUi();
}

OrvoRotation::~OrvoRotation() = default;

QPushButton* OrvoRotation::faceSelectButton() const
{
    return m_faceSelect;
}

void OrvoRotation::fieldChanged(int axis, double q)
{
    // Going from 0 to 30 and then to 45 sends 30 and 15, and stepping back to 40 sends -5, so the
    // turns add up to the value shown.
    const float delta = float(q) - m_last[axis];
    // Remembered even without an observer, so that m_last keeps matching the field and a later
    // request carries only its own step.
    m_last[axis] = float(q);
    if (m_observer)
        m_observer->rotate(RotateRequest{axis, delta});
}

void OrvoRotation::onXLineEditChanged(double q)
{
    fieldChanged(0, q);
}

void OrvoRotation::onYLineEditChanged(double q)
{
    fieldChanged(1, q);
}

void OrvoRotation::onZLineEditChanged(double q)
{
    fieldChanged(2, q);
}

void OrvoRotation::onLineEditClear()
{
    for (int axis = 0; axis < 3; ++axis) {
        // Going back to 0 must not count as a turn: unblocked, a field at 45 would send -45 and
        // undo what the user just did.
        const QSignalBlocker quiet(m_fields[axis]);
        m_fields[axis]->setValue(0.0);
        // Has to follow the field; if 45 stayed here, typing 10 next would send -35.
        m_last[axis] = 0.0f;
    }
}

void OrvoRotation::onResetBtnClicked()
{
    if (m_observer)
        m_observer->resetRotation();
}

void OrvoRotation::onSelectFaceBtnClicked(bool checked)
{
    qDebug() << "onSelectFaceBtnClicked";
    // Picking and leaving use different signals, so a receiver has to connect both to follow the
    // button.
    if (checked)
        Q_EMIT changeOperationMode(kSelectFaceMode);
    else
        Q_EMIT onlychangeOperationMode(kRotateMode);
}

// Any other tool ends face picking; the switch follows without asking again.
void OrvoRotation::onOperationModeChanged(int mode)
{
    // Leaves the button as it is, so the click that asked for face picking keeps it checked.
    if (mode == kSelectFaceMode)
        return;
    // setChecked does not emit clicked, so no mode is requested from here; the blocker silences
    // toggled as well.
    const QSignalBlocker quiet(m_faceSelect);
    m_faceSelect->setChecked(false);
}

void OrvoRotation::setControlsEnabled(bool enabled)
{
    for (QDoubleSpinBox* field : m_fields)
        field->setEnabled(enabled);
    m_reset->setEnabled(enabled);
    // Face picking stays usable without a selection.
    m_faceSelect->setEnabled(true);
}

void OrvoRotation::onSelectionChanged(const OrvoSelectionInfo&)
{
    // The selection's data is ignored because the fields hold steps, not the model's present
    // angles.
    setControlsEnabled(true);
}

void OrvoRotation::onSelectionCleared()
{
    setControlsEnabled(false);
}

void OrvoRotation::retranslateUi()
{
    m_faceSelect->setText(tr("Align Bottom Plane"));
    m_reset->setToolTip(tr("Reset Rotation"));
    m_title->setText(tr("Rotation"));
}

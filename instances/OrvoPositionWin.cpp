/*
 * Shows the position of the selection and turns edits and button clicks into requests to the move
 * observer. A change in a field goes through sendPosition, which passes on all three values as one
 * target point, while the buttons ask for a drop to the platform or a move to the X and Y origin.
 * In the other direction, the selection and position callbacks write through setValues, which
 * keeps the fields quiet so that no request comes back. Without an observer the panel still shows
 * values but requests nothing.
 */
#include "instances/OrvoPositionWin.h"

#include "core/OrvoTextButton.h"
#include "instances/IMoveModifyObserver.h"
#include "instances/OrvoPanelStyle.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kWidth = 335;
// The form is 10 pixels wider than the scroll area around it (290 against 280); the right margin
// of 10 in its column layout makes the fields and buttons end at 280.
constexpr int kInnerWidth = 290;
constexpr int kInnerHeight = 220;
constexpr int kScrollWidth = 280;
constexpr int kFullExtra = 75;
constexpr int kShortScrollCut = 125;
constexpr int kShortPanelCut = 50;
}  // namespace

OrvoPositionWin::OrvoPositionWin(QWidget* parent)
    : OrvoTransformPanel(parent, QStringLiteral("OrvoPositionWin"), QSize(kWidth, kInnerHeight))
{
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title_label"));
    auto* titleRow = new QHBoxLayout(this);
    titleRow->setContentsMargins(45, 30, 30, 0);
    titleRow->setAlignment(Qt::AlignTop);
    titleRow->addWidget(m_title, 0, Qt::AlignTop | Qt::AlignLeft);

    // Has no parent yet because setWidget below hands it to the scroll area, which then owns and
    // deletes it.
    m_inner = new QWidget;
    m_inner->setGeometry(0, 0, kInnerWidth, kInnerHeight);
    m_inner->setAutoFillBackground(true);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    for (int axis = 0; axis < 3; ++axis) {
        m_labels[axis] = new QLabel(m_inner);
        m_labels[axis]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_labels[axis]->setLayoutDirection(Qt::LeftToRight);
        m_fields[axis] = OrvoPanelStyle::field(m_inner, -1000.0, 1000.0, 1.0, 2);
        grid->addWidget(m_labels[axis], axis, 0);
        grid->addWidget(m_fields[axis], axis, 1);
    }
    m_toPlatform = new OrvoTextButton(m_inner);
    m_toPlatform->setObjectName(QStringLiteral("toplatform_btn"));
    m_centered = new OrvoTextButton(m_inner);
    m_centered->setObjectName(QStringLiteral("centered_btn"));
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(5);
    for (OrvoTextButton* button : {m_toPlatform, m_centered}) {
        button->setFixedHeight(30);
        button->setStyleSheet(OrvoPanelStyle::blueButton());
        buttons->addWidget(button);
    }
    auto* column = new QVBoxLayout(m_inner);
    column->setContentsMargins(10, 10, 10, 0);
    column->addLayout(grid);
    column->addLayout(buttons);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setGeometry(20, 55, kScrollWidth, kInnerHeight);
    m_scroll->setWidget(m_inner);
    m_inner->resize(kInnerWidth, kInnerHeight);

    // valueChanged fires for typed, stepped and programmatic changes alike, so these slots run
    // more often than at the end of an edit, as their names suggest.
    connect(m_fields[0], &QDoubleSpinBox::valueChanged, this, &OrvoPositionWin::onXLineEditFinished);
    connect(m_fields[1], &QDoubleSpinBox::valueChanged, this, &OrvoPositionWin::onYLineEditFinished);
    connect(m_fields[2], &QDoubleSpinBox::valueChanged, this, &OrvoPositionWin::onZLineEditFinished);
    connect(m_toPlatform, &QPushButton::clicked, this, &OrvoPositionWin::restOnBuildSpace);
    connect(m_centered, &QPushButton::clicked, this, &OrvoPositionWin::CenteredSelection);
    setControlsEnabled(false);
    retranslateUi();
}

OrvoPositionWin::~OrvoPositionWin() = default;

void OrvoPositionWin::sendPosition()
{
    // The target is absolute, so the axes the user did not touch are sent as their fields hold
    // them.
    if (m_observer)
        m_observer->moveTo(QVector3D(float(m_fields[0]->value()), float(m_fields[1]->value()),
                                     float(m_fields[2]->value())));
}

void OrvoPositionWin::onXLineEditFinished(double)
{
    sendPosition();
}

void OrvoPositionWin::onYLineEditFinished(double)
{
    sendPosition();
}

void OrvoPositionWin::onZLineEditFinished(double)
{
    sendPosition();
}

void OrvoPositionWin::restOnBuildSpace()
{
    if (m_observer)
        m_observer->dropToPlatform();
}

void OrvoPositionWin::CenteredSelection()
{
    // Z is taken from its field so that the height stays: with 12.5 there, the request is (0, 0,
    // 12.5).
    if (m_observer)
        m_observer->moveTo(QVector3D(0.0f, 0.0f, float(m_fields[2]->value())));
}

void OrvoPositionWin::setValues(const QVector3D& position)
{
    for (int axis = 0; axis < 3; ++axis) {
        // Unblocked, each write would send a half-updated position: going from (0, 0, 0) to (10,
        // 20, 5), the first one would request (10, 0, 0).
        const QSignalBlocker quiet(m_fields[axis]);
        m_fields[axis]->setValue(position[axis]);
    }
}

void OrvoPositionWin::setControlsEnabled(bool enabled)
{
    for (QDoubleSpinBox* field : m_fields)
        field->setEnabled(enabled);
    m_toPlatform->setEnabled(enabled);
    m_centered->setEnabled(enabled);
}

void OrvoPositionWin::onSelectionChanged(const OrvoSelectionInfo& info)
{
    setControlsEnabled(true);
    setValues(info.position);
}

void OrvoPositionWin::onSelectionCleared()
{
    setControlsEnabled(false);
    setValues(QVector3D());
}

void OrvoPositionWin::onPositionChanged(const QVector3D& position)
{
    setValues(position);
}

void OrvoPositionWin::fitToHeight(int availableHeight)
{
    // The panel's own top edge counts against the height, so the panel must be in its place before
    // this is called.
    const int available = availableHeight - y();
    if (available >= kFullHeight) {
        m_scroll->setFixedHeight(m_inner->height());
        // The extra 75 is the 55 above the scroll area plus 20 below it, which gives 220 + 75 =
        // 295.
        setFixedHeight(m_scroll->height() + kFullExtra);
        return;
    }
    // A very short window leaves nothing to show rather than a negative size.
    m_scroll->setFixedHeight(std::max(0, available - kShortScrollCut));
    // The two cuts differ by the same 75: with 300 available the scroll area gets 175 and the
    // panel 250. Under 125 the scroll area is already 0 while the panel keeps what remains above
    // 50.
    setFixedHeight(std::max(0, available - kShortPanelCut));
}

void OrvoPositionWin::retranslateUi()
{
    m_title->setText(tr("Position"));
    m_toPlatform->setText(tr("To Platform"));
    m_centered->setText(tr("Centered"));
    const QString axes[3] = {tr(" X"), tr(" Y"), tr(" Z")};
    for (int axis = 0; axis < 3; ++axis) {
        m_fields[axis]->setSuffix(tr("  mm"));
        m_labels[axis]->setText(axes[axis]);
    }
}

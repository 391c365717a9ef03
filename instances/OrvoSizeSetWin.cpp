/*
 * Edits the size, scale factor and unit of the selection by sending ScaleRequest objects to the
 * scale observer. Field edits go out through sendSize, the scale field through onFinishEditScale
 * and unit clicks through sendUnit. Selection and size callbacks come back through setSizes and
 * setScaleValue, which block signals while writing. The suffix of the size fields doubles as the
 * record of the current unit: both sending and showing sizes read it to choose the conversion, so
 * setUnitText has to run before setSizes.
 */
#include "instances/OrvoSizeSetWin.h"

#include "core/OrvoPushButton.h"
#include "instances/IScaleModifyObserver.h"
#include "instances/OrvoPanelStyle.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr float kInchToMillimetre = 25.4f;
// Must match character for character what setUnitText builds for "in", two spaces included, or
// inch values would be treated as millimetres.
const QString kInchSuffix = QStringLiteral("  in");

QLabel* connectorImage(QWidget* parent, const QString& path)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(20, 30);
    label->setPixmap(QPixmap(path));
    return label;
}

}  // namespace

OrvoSizeSetWin::OrvoSizeSetWin(QWidget* parent)
    : OrvoTransformPanel(parent, QStringLiteral("OrvoSizeSetWin"), QSize(335, 360))
{
    setFixedWidth(335);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(10);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title_label"));
    column->addWidget(m_title, 0, Qt::AlignLeft);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    const QString names[3] = {QStringLiteral("X "), QStringLiteral("Y "), QStringLiteral("Z ")};
    for (int axis = 0; axis < 3; ++axis) {
        auto* label = new QLabel(names[axis], this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_fields[axis] = OrvoPanelStyle::field(this, 0.01, 1000.0, 1.0, 2);
        m_fields[axis]->setValue(0.01);
        grid->addWidget(label, axis, 0);
        grid->addWidget(m_fields[axis], axis, 1);
    }
    m_lockButton = new OrvoPushButton(this);
    m_lockButton->setFixedSize(20, 20);
    m_lockButton->setFlat(true);
    m_lockButton->setIcon(QIcon(QStringLiteral(":/image/size_btn_locked.png")));
    auto* lockColumn = new QVBoxLayout;
    lockColumn->setSpacing(0);
    lockColumn->addWidget(connectorImage(this, QStringLiteral(":/image/size_label_curveup")));
    lockColumn->addWidget(m_lockButton);
    lockColumn->addWidget(connectorImage(this, QStringLiteral(":/image/size_label_curvedown")));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(10);
    sizeRow->setContentsMargins(0, 6, 0, 0);
    sizeRow->addLayout(grid);
    sizeRow->addLayout(lockColumn);
    column->addLayout(sizeRow);

    m_scaleLabel = new QLabel(this);
    m_scale = OrvoPanelStyle::field(this, 0.001, 1000.0, 0.1, 3);
    m_scale->setValue(1.0);
    m_reset = new QPushButton(this);
    m_reset->setObjectName(QStringLiteral("resetBtn"));
    m_reset->setFixedSize(30, 30);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->setSpacing(10);
    scaleRow->setContentsMargins(0, 6, 6, 0);
    scaleRow->addWidget(m_scaleLabel);
    scaleRow->addSpacing(10);
    scaleRow->addWidget(m_scale);
    scaleRow->addWidget(m_reset);
    column->addLayout(scaleRow);

    m_unitsLabel = new QLabel(this);
    m_mm = new QRadioButton(this);
    m_in = new QRadioButton(this);
    // Radio buttons with the same parent exclude each other, and the checked one cannot simply be
    // unchecked. Checking this hidden one is what clears both visible units.
    m_mixed = new QRadioButton(QStringLiteral("mixed"), this);
    m_mixed->hide();
    auto* unitRow = new QHBoxLayout;
    unitRow->setSpacing(10);
    unitRow->setContentsMargins(0, 6, 0, 0);
    unitRow->addWidget(m_unitsLabel);
    unitRow->addSpacing(10);
    unitRow->addWidget(m_mm);
    unitRow->addWidget(m_in);
    unitRow->addWidget(m_mixed);
    column->addLayout(unitRow);

    connect(m_fields[0], &QDoubleSpinBox::valueChanged, this, &OrvoSizeSetWin::onFinishEditX);
    connect(m_fields[1], &QDoubleSpinBox::valueChanged, this, &OrvoSizeSetWin::onFinishEditY);
    connect(m_fields[2], &QDoubleSpinBox::valueChanged, this, &OrvoSizeSetWin::onFinishEditZ);
    connect(m_scale, &QDoubleSpinBox::valueChanged, this, &OrvoSizeSetWin::onFinishEditScale);
    connect(m_lockButton, &QPushButton::clicked, this, &OrvoSizeSetWin::onLockBtnClicked);
    connect(m_reset, &QPushButton::clicked, this, &OrvoSizeSetWin::onResetBtnClicked);
    // clicked comes from the user and not from setChecked, so showing a selection's unit does not
    // send a unit request.
    connect(m_mm, &QRadioButton::clicked, this, &OrvoSizeSetWin::push_unitmm);
    connect(m_in, &QRadioButton::clicked, this, &OrvoSizeSetWin::push_unitin);
    setControlsEnabled(false);
    retranslateUi();
}

OrvoSizeSetWin::~OrvoSizeSetWin() = default;

void OrvoSizeSetWin::sendSize(int axis, double value)
{
    if (!m_observer)
        return;
    ScaleRequest request;
    request.kind = 2;
    request.axis = axis;
    // The value stays in the unit shown and the factor travels beside it: 2 in an inch field goes
    // out as value 2 with factor 25.4, which stands for 50.8 mm.
    request.value = float(value);
    request.unitFactor = m_fields[axis]->suffix() == kInchSuffix ? kInchToMillimetre : 1.0f;
    request.uniformLock = m_lock;
    m_observer->scale(request);
}

void OrvoSizeSetWin::onFinishEditX(double x)
{
    sendSize(0, x);
}

void OrvoSizeSetWin::onFinishEditY(double y)
{
    sendSize(1, y);
}

void OrvoSizeSetWin::onFinishEditZ(double z)
{
    sendSize(2, z);
}

void OrvoSizeSetWin::onFinishEditScale(double scale)
{
    if (!m_observer)
        return;
    ScaleRequest request;
    request.kind = 2;
    // Axes 0 to 2 are the size fields; 3 marks a request about the overall factor, which has no
    // unit and so goes with a unit factor of 1.
    request.axis = 3;
    request.value = float(scale);
    request.unitFactor = 1.0f;
    request.uniformLock = m_lock;
    m_observer->scale(request);
}

void OrvoSizeSetWin::onResetBtnClicked()
{
    if (m_observer)
        m_observer->resetScale();
}

void OrvoSizeSetWin::onLockBtnClicked()
{
    // Sends nothing by itself; the new state goes along with the next request.
    m_lock = !m_lock;
}

void OrvoSizeSetWin::setUnitText(const QString& unit)
{
    // A new suffix leaves the number alone and emits no valueChanged, so no size request follows
    // from it.
    for (QDoubleSpinBox* field : m_fields)
        field->setSuffix(QStringLiteral("  ") + unit);
}

// The factor is read from the field's value, not its text, so a locale with
// a decimal comma reads it right.
void OrvoSizeSetWin::sendUnit(int kind, const QString& unit)
{
    // Comes before the request so that sizes the observer sends back through setSizes are already
    // converted to the new unit. It also runs without an observer, in which case only the suffix
    // changes.
    setUnitText(unit);
    if (!m_observer)
        return;
    ScaleRequest request;
    request.kind = kind;
    request.axis = 3;
    request.value = float(m_scale->value());
    request.unitFactor = 1.0f;
    request.uniformLock = m_lock;
    m_observer->scale(request);
}

void OrvoSizeSetWin::push_unitmm()
{
    sendUnit(1, QStringLiteral("mm"));
}

void OrvoSizeSetWin::push_unitin()
{
    sendUnit(0, QStringLiteral("in"));
}

void OrvoSizeSetWin::setSizes(const QVector3D& size)
{
    // One field is enough to tell the unit, as setUnitText gives all three the same suffix. A
    // suffix other than the inch one, including none, counts as millimetres.
    const float unit = m_fields[0]->suffix() == kInchSuffix ? kInchToMillimetre : 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const QSignalBlocker quiet(m_fields[axis]);
        // In inches, 50.8 mm is shown as 2. Unblocked, this write would come back through sendSize
        // as a request to scale the model.
        m_fields[axis]->setValue(size[axis] / unit);
    }
}

void OrvoSizeSetWin::setScaleValue(float factor)
{
    const QSignalBlocker quiet(m_scale);
    m_scale->setValue(factor);
}

void OrvoSizeSetWin::setControlsEnabled(bool enabled)
{
    // The unit buttons are left out on purpose of this list's effect: they stay usable when the
    // rest is disabled, also for a selection with mixed units.
    for (QDoubleSpinBox* field : m_fields)
        field->setEnabled(enabled);
    m_scale->setEnabled(enabled);
    m_lockButton->setEnabled(enabled);
    m_reset->setEnabled(enabled);
}

QString OrvoSizeSetWin::unitText() const
{
    if (m_in->isChecked())
        return QStringLiteral("in");
    if (m_mm->isChecked())
        return QStringLiteral("mm");
    // Reached before a unit was ever chosen and while the hidden mixed button is checked.
    return QString();
}

void OrvoSizeSetWin::onSelectionChanged(const OrvoSelectionInfo& info)
{
    setControlsEnabled(true);
    QString unit;
    if (info.unitKind == 0) {
        m_in->setChecked(true);
        unit = QStringLiteral("in");
    } else if (info.unitKind == 1) {
        m_mm->setChecked(true);
        unit = QStringLiteral("mm");
    } else {
        // Mixed units: no visible radio checked, nothing to edit.
        m_mixed->setChecked(true);
        // Has to come after the enabling call at the top, which it takes back.
        setControlsEnabled(false);
    }
    // Mixed units leave the text empty, so setSizes below falls back to millimetres.
    setUnitText(unit);
    const OrvoBoundingBox& b = info.bound;
    // Sizes are the extents of the box: X from -10 to 15 gives 25.
    setSizes(QVector3D(b.xMax() - b.xMin(), b.yMax() - b.yMin(), b.zMax() - b.zMin()));
    setScaleValue(info.scalePercent);
}

void OrvoSizeSetWin::onSelectionCleared()
{
    setControlsEnabled(false);
    // Keeps the unit last shown, so the empty panel does not change units; after a mixed selection
    // the unit text is empty.
    setUnitText(unitText());
    setSizes(QVector3D(0.01f, 0.01f, 0.01f));
    setScaleValue(1.0f);
}

void OrvoSizeSetWin::onSizeChanged(const OrvoSelectionSize& size)
{
    // Depth belongs to Y and height to Z. The unit is not part of this update, so the present
    // suffix decides the conversion.
    setSizes(QVector3D(size.width, size.depth, size.height));
    setScaleValue(size.scalePercent);
}

void OrvoSizeSetWin::retranslateUi()
{
    m_scaleLabel->setText(tr("Scale: "));
    m_unitsLabel->setText(tr("Units:"));
    m_reset->setToolTip(tr("Reset Scale"));
    m_reset->setObjectName(QStringLiteral("resetBtn"));
    m_lockButton->setToolTip(tr("Uniform Scaling"));
    m_title->setText(tr("Size"));
    // Only the button captions are translated; the field suffixes use fixed texts, which keeps the
    // comparison with kInchSuffix independent of the language.
    m_mm->setText(tr("mm"));
    m_in->setText(tr("in"));
}

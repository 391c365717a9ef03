/*
 * Builds a fixed-width panel that drives two separate arrangements. The general one leaves as
 * signals: the spacing goes out when it changes and again just before a start, and one button
 * alternates between start and cancel through m_arrangeNext. The dental one is a callback: the
 * mode buttons settle m_mode, and the apply button hands it to m_arrange. The owner has to set
 * that function, and to call onAutoArrangeEnded when a run is over so that the next press starts a
 * new one.
 */
#include "dental/OrvoDentalWin.h"

#include "core/OrvoTextButton.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kDentalBlueButton =
    "QPushButton{background-color:#00A3E0;color:#FFFFFF;font:bold 16px \"Calibri\";border-radius:2px;border:none;}"
    "QPushButton:hover{background-color:#5CCEF9;}"
    "QPushButton:pressed{background-color:#0096CF;}"
    "QPushButton:disabled{color:#A6A6A6;background-color:#595959;}";
const char* const kDentalSpinStyle = "color: #A6A6A6;background-color: rgb(64, 64, 64);border:0px;\t";
constexpr int kDentalRowHeight = 30;
// The panel width less both side margins: 330 - 30 - 30 = 270.
constexpr int kDentalButtonWidth = 270;
constexpr int kDentalSeparatorDashes = 70;

}  // namespace

OrvoDentalWin::OrvoDentalWin(QWidget* parent) : OrvoFrameWidget(parent)
{
    setObjectName(QStringLiteral("OrvoDentalWin"));
    setFixedWidth(kWidth);
    // Has to exist before buildSpacingRow and buildModeRow run, as both fetch it through layout();
    // the order of the calls below is the order of the rows on screen.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(10);
    buildSpacingRow();
    m_autoArrange = new OrvoTextButton(this);
    m_autoArrange->setObjectName(QStringLiteral("AutoArrange_btn"));
    m_autoArrange->setFixedSize(kDentalButtonWidth, kDentalRowHeight);
    m_autoArrange->setStyleSheet(QLatin1String(kDentalBlueButton));
    layout->addWidget(m_autoArrange);
    auto* separator = new QLabel(QString(kDentalSeparatorDashes, QLatin1Char('-')), this);
    separator->setFixedHeight(10);
    separator->setAlignment(Qt::AlignHCenter);
    layout->addWidget(separator);
    m_dentalLabel = new QLabel(this);
    m_dentalLabel->setFixedHeight(kDentalRowHeight);
    m_dentalLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_dentalLabel);
    buildModeRow();
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("dentalstand_btn"));
    m_apply->setFixedSize(kDentalButtonWidth, kDentalRowHeight);
    m_apply->setStyleSheet(QLatin1String(kDentalBlueButton));
    layout->addWidget(m_apply);
    connect(m_autoArrange, &QPushButton::clicked, this, &OrvoDentalWin::autoArrangeBtnClick);
    connect(m_apply, &QPushButton::clicked, this, &OrvoDentalWin::onStandBtnClicked);
    retranslateUi();
}

OrvoDentalWin::~OrvoDentalWin() = default;

void OrvoDentalWin::buildSpacingRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_spacingLabel = new QLabel(this);
    m_spacingLabel->setFixedHeight(kDentalRowHeight);
    m_spacingLabel->setLayoutDirection(Qt::LeftToRight);
    m_spacingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_spacing = new QDoubleSpinBox(this);
    // With tracking on, typing 12.5 would send 1, 12 and 12.5 in turn; now one value goes out when
    // the entry is finished.
    m_spacing->setKeyboardTracking(false);
    m_spacing->setAlignment(Qt::AlignLeft);
    m_spacing->setFixedSize(170, kDentalRowHeight);
    m_spacing->setDecimals(1);
    m_spacing->setRange(0.5, 50);
    m_spacing->setSingleStep(0.5);
    // Set before the connection below, so the starting value sends no signal; autoArrangeBtnClick
    // passes it on.
    m_spacing->setValue(2);
    m_spacing->setSuffix(QStringLiteral("  mm"));
    m_spacing->setStyleSheet(QLatin1String(kDentalSpinStyle));
    row->addWidget(m_spacingLabel);
    row->addWidget(m_spacing);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // Sent at once, running arrangement or not; only the general one reads it.
    connect(m_spacing, &QDoubleSpinBox::valueChanged, this, &OrvoDentalWin::postModelSpaceValue);
}

void OrvoDentalWin::buildModeRow()
{
    auto* row = new QHBoxLayout;
    m_lying = new QPushButton(this);
    m_lying->setObjectName(QStringLiteral("dental_H_btn"));
    m_upright = new QPushButton(this);
    m_upright->setObjectName(QStringLiteral("dental_V_btn"));
    for (QPushButton* button : {m_lying, m_upright}) {
        button->setCheckable(true);
        button->setFixedSize(120, 70);
        row->addWidget(button);
    }
    m_lying->setChecked(true);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // Connected to clicked, not toggled: the setChecked call in chooseMode emits no clicked, so
    // switching the other button off does not come back here and clear the mode.
    connect(m_lying, &QPushButton::clicked, this, &OrvoDentalWin::onHBtnClick);
    connect(m_upright, &QPushButton::clicked, this, &OrvoDentalWin::onVBtnClick);
}

// Defined here because the header only forward-declares OrvoTextButton, and the conversion to
// QPushButton* needs the full class.
QPushButton* OrvoDentalWin::autoArrangeButton() const
{
    return m_autoArrange;
}

// Keeps at most one button down but, unlike an exclusive group, lets both be up. With upright
// down, pressing lying gives mode 0 and releases upright; pressing lying again gives -1 and
// disables the apply button.
void OrvoDentalWin::chooseMode(int mode, bool checked)
{
    m_mode = kNoMode;
    if (checked) {
        m_mode = mode;
        (mode == kLying ? m_upright : m_lying)->setChecked(false);
    }
    m_apply->setEnabled(m_lying->isChecked() || m_upright->isChecked());
}

void OrvoDentalWin::onHBtnClick(bool checked)
{
    chooseMode(kLying, checked);
}

void OrvoDentalWin::onVBtnClick(bool checked)
{
    chooseMode(kUpright, checked);
}

void OrvoDentalWin::onStandBtnClicked(bool checked)
{
    // kNoMode is -1, hence the sign test; calling an empty std::function would throw.
    if (checked || m_mode < 0 || !m_arrange)
        return;
    m_arrange(m_mode);
}

// Alternates: one press starts the general arrangement, the next cancels it.
void OrvoDentalWin::autoArrangeBtnClick()
{
    if (m_arrangeNext) {
        // Changed before the signals go out: a directly connected receiver may finish at once and
        // call onAutoArrangeEnded, and its value must not be overwritten afterwards.
        m_arrangeNext = false;
        Q_EMIT reloadLanguage(QStringLiteral("Position"));
        Q_EMIT postModelSpaceValue(m_spacing->value());
        Q_EMIT autoArrange();
        return;
    }
    m_arrangeNext = true;
    Q_EMIT reloadLanguage(QStringLiteral("Position"));
    Q_EMIT cancelLayout();
}

void OrvoDentalWin::onAutoArrangeEnded()
{
    m_arrangeNext = true;
}

void OrvoDentalWin::retranslateUi()
{
    m_spacingLabel->setText(tr("Spacing"));
    m_autoArrange->setText(tr("Auto Arrange"));
    m_dentalLabel->setText(tr("Dental Model"));
    m_apply->setText(tr("Apply"));
}

void OrvoDentalWin::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    OrvoFrameWidget::changeEvent(event);
}

/*
 * Lets the user edit the dimensions of supports and passes each change on as signals. The boxes
 * show diameters while OrvoSupportParam holds radii, so values are halved on the way in and
 * doubled on the way out. While a value changes, its slot stores it and emits a changing signal;
 * when editing ends, a separate signal says so. updateUIParam() goes the other way, from the
 * parameters to the boxes, with the value slots disconnected so that the refresh is not taken for
 * an edit.
 */
#include "supportedit/OrvoEditSupportUI.h"

#include "instances/OrvoPanelStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDoubleSpinBox* editField(QWidget* parent, const char* name, double minimum, double maximum)
{
    QDoubleSpinBox* box = OrvoPanelStyle::field(parent, minimum, maximum, 0.1, 2);
    box->setObjectName(QString::fromLatin1(name));
    box->setSuffix(QStringLiteral(" mm"));
    box->setStyleSheet(QStringLiteral("color: #A6A6A6;\nbackground-color: rgb(64, 64, 64);"));
    return box;
}

QLabel* editLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

// The form has to exist before texts and modes are put into it. The mode row and the secondary
// supports box are built and given a state, but stay hidden.
OrvoEditSupportUI::OrvoEditSupportUI(QWidget* parent) : OrvoFrameWidget(parent)
{
    buildForm();
    retranslateUi();
    const QMap<int, QString> modes = OrvoSupportParam::instance()->modeTable();
    // The table's key travels as the entry's user data, the text is what the user sees.
    for (auto it = modes.cbegin(); it != modes.cend(); ++it)
        m_mode->addItem(it.value(), it.key());
    m_mode->setCurrentIndex(0);
    OrvoSupportParam::instance()->setMode(0);
    m_littleSupport->setEnabled(false);
    m_modeLabel->hide();
    m_mode->hide();
    m_littleSupport->hide();
    // These connections last as long as the panel. The valueChanged ones are left to
    // connectSigSlot(), because updateUIParam() has to switch them off.
    connect(m_diameter, &QDoubleSpinBox::editingFinished, this, &OrvoEditSupportUI::on_m_Diameter_editingFinished);
    connect(m_touchPointSize, &QDoubleSpinBox::editingFinished, this,
            &OrvoEditSupportUI::on_m_TouchPointSize_editingFinished);
    connect(m_headLength, &QDoubleSpinBox::editingFinished, this, &OrvoEditSupportUI::on_m_HeadLength_editingFinished);
    connect(m_apply, &QPushButton::clicked, this, &OrvoEditSupportUI::on_m_pBtnApplyEditSupport_clicked);
    connect(m_deleteAll, &QPushButton::clicked, this, &OrvoEditSupportUI::on_m_pBtnDeleteAllSupports_clicked);
    connect(m_littleSupport, &QCheckBox::clicked, this, &OrvoEditSupportUI::on_m_pCBLittleSupport_clicked);
    // Comes last, as it fills the boxes and, on its way out, connects the value slots for the
    // first time.
    updateUIParam();
}

OrvoEditSupportUI::~OrvoEditSupportUI() = default;

void OrvoEditSupportUI::buildForm()
{
    setObjectName(QStringLiteral("EditSupportUI"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_modeLabel = editLabel(this, "label_mode");
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("m_mode"));
    m_diameterLabel = editLabel(this, "label_Diameter");
    m_diameter = editField(this, "m_Diameter", 0.5, 5.0);
    m_headLengthLabel = editLabel(this, "label_HeadLength");
    // These are starting limits. Later the diameter becomes the lower limit of the head length and
    // the upper limit of the touch point size.
    m_headLength = editField(this, "m_HeadLength", 0.5, 15.0);
    m_touchPointSizeLabel = editLabel(this, "label_TouchPointSize");
    m_touchPointSize = editField(this, "m_TouchPointSize", 0.2, 3.0);
    int row = 0;
    // The row number advances only after the control is added, so label and control share a row.
    // The four pairs take rows 0 to 3 and the check box spans both columns of row 4.
    for (auto [label, control] : {std::pair<QLabel*, QWidget*>{m_modeLabel, m_mode}, {m_diameterLabel, m_diameter},
                                  {m_headLengthLabel, m_headLength}, {m_touchPointSizeLabel, m_touchPointSize}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    }
    m_littleSupport = new QCheckBox(this);
    m_littleSupport->setObjectName(QStringLiteral("m_pCBLittleSupport"));
    grid->addWidget(m_littleSupport, row++, 0, 1, 2);
    layout->addLayout(grid);
    m_deleteAll = new QPushButton(this);
    m_deleteAll->setObjectName(QStringLiteral("m_pBtnDeleteAllSupports"));
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("m_pBtnApplyEditSupport"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_deleteAll, m_apply}) {
        button->setStyleSheet(OrvoPanelStyle::blueButton());
        button->setFixedHeight(30);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void OrvoEditSupportUI::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_modeLabel->setText(tr("Mode"));
    m_diameterLabel->setText(tr("Diameter"));
    m_headLengthLabel->setText(tr("Head Length"));
    m_touchPointSizeLabel->setText(tr("TouchPoint Size"));
    for (QDoubleSpinBox* box : {m_diameter, m_headLength, m_touchPointSize})
        box->setSuffix(tr(" mm"));
    m_littleSupport->setText(tr("Secondary Supports"));
    m_deleteAll->setText(tr("Remove All"));
    m_apply->setText(tr("Apply"));
}

// The flag keeps each slot connected at most once; a second connection would store and announce
// each change twice.
void OrvoEditSupportUI::connectSigSlot()
{
    if (m_connected)
        return;
    m_connected = true;
    connect(m_diameter, &QDoubleSpinBox::valueChanged, this, &OrvoEditSupportUI::on_m_Diameter_valueChanged);
    connect(m_touchPointSize, &QDoubleSpinBox::valueChanged, this,
            &OrvoEditSupportUI::on_m_TouchPointSize_valueChanged);
    connect(m_headLength, &QDoubleSpinBox::valueChanged, this, &OrvoEditSupportUI::on_m_HeadLength_valueChanged);
}

void OrvoEditSupportUI::disconnectSigSlot()
{
    if (!m_connected)
        return;
    m_connected = false;
    disconnect(m_diameter, &QDoubleSpinBox::valueChanged, this, &OrvoEditSupportUI::on_m_Diameter_valueChanged);
    disconnect(m_touchPointSize, &QDoubleSpinBox::valueChanged, this,
               &OrvoEditSupportUI::on_m_TouchPointSize_valueChanged);
    disconnect(m_headLength, &QDoubleSpinBox::valueChanged, this, &OrvoEditSupportUI::on_m_HeadLength_valueChanged);
}

// Limits are set before values, since a spin box clips a value to the range it has at that moment.
// If the diameter goes from 1.0 to 2.0 and the touch point to 1.5, setting the value first would
// leave 1.0 in the box. The value slots are connected on return, whatever their state was before.
void OrvoEditSupportUI::updateUIParam()
{
    disconnectSigSlot();
    const OrvoSupportParam* p = OrvoSupportParam::instance();
    const double diameter = 2.0 * p->bodyRadius();
    m_touchPointSize->setMaximum(diameter);
    m_headLength->setMinimum(diameter);
    m_diameter->setValue(diameter);
    m_headLength->setValue(p->headLength());
    m_touchPointSize->setValue(2.0 * p->touchRadius());
    connectSigSlot();
}

void OrvoEditSupportUI::on_m_Diameter_valueChanged(double value)
{
    // Moving the limits can change the other boxes, and their slots then run inside this call,
    // before the new body radius is stored. With a touch point size of 1.4, a diameter of 1.0
    // pulls it to 1.0 and stores a touch radius of 0.5 first.
    m_touchPointSize->setMaximum(value);
    m_headLength->setMinimum(value);
    OrvoSupportParam::instance()->setBodyRadius(float(value * 0.5), false);
    Q_EMIT sig_editedParam();
    Q_EMIT sig_supportBodyRadiusChanging(float(value * 0.5));
}

// The head length is a length, not a diameter, so it is stored without halving.
void OrvoEditSupportUI::on_m_HeadLength_valueChanged(double value)
{
    OrvoSupportParam::instance()->setHeadLength(float(value), false);
    Q_EMIT sig_editedParam();
    Q_EMIT sig_supportHeadLengthChanging(float(value));
}

// Halves the diameter shown: 0.8 mm in the box is stored and sent as a radius of 0.4.
void OrvoEditSupportUI::on_m_TouchPointSize_valueChanged(double value)
{
    OrvoSupportParam::instance()->setTouchRadius(float(value * 0.5), false);
    Q_EMIT sig_editedParam();
    Q_EMIT sig_touchPointSupportChanging(float(value * 0.5));
}

// Qt sends editingFinished on Enter and on loss of focus, even if nothing changed. No value goes
// with the signal, as the valueChanged slot has already stored it.
void OrvoEditSupportUI::on_m_Diameter_editingFinished()
{
    Q_EMIT sig_endEditSupportBodyRadius();
}

void OrvoEditSupportUI::on_m_TouchPointSize_editingFinished()
{
    Q_EMIT sig_endEditTouchPoint();
}

void OrvoEditSupportUI::on_m_HeadLength_editingFinished()
{
    Q_EMIT sig_endEditSupportHeadLength();
}

// Changes nothing here; what applying means is up to whoever receives the signal.
void OrvoEditSupportUI::on_m_pBtnApplyEditSupport_clicked()
{
    Q_EMIT sig_EditFinished();
}

void OrvoEditSupportUI::on_m_pBtnDeleteAllSupports_clicked()
{
    Q_EMIT sig_removeAllSupport();
}

// Bound to clicked, so it runs for a user's click or a click() call but not for setChecked().
// While the box is ticked, the three dimensions cannot be edited.
void OrvoEditSupportUI::on_m_pCBLittleSupport_clicked(bool checked)
{
    OrvoSupportParam::instance()->setLittleSupport(checked);
    for (QDoubleSpinBox* box : {m_diameter, m_headLength, m_touchPointSize})
        box->setEnabled(!checked);
}

void OrvoEditSupportUI::on_m_mode_currentIndexChanged(const QString& text)
{
    OrvoSupportParam::instance()->setModeByText(text);
    // Compares with the translated word, so the text must be in the language currently in use. Any
    // other text is handled as the normal mode.
    if (text == tr("Advanced")) {
        m_littleSupport->setEnabled(true);
        Q_EMIT sig_ChangeEditMode(tr("Advanced"));
        return;
    }
    Q_EMIT sig_ChangeEditMode(tr("Normal"));
    // click() instead of setChecked(), so that the slot above runs, clears the parameter and
    // enables the dimension boxes again. It must come before the box is disabled, because a
    // disabled button ignores click().
    if (m_littleSupport->isChecked())
        m_littleSupport->click();
    m_littleSupport->setEnabled(false);
}

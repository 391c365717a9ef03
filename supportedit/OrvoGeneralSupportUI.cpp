/*
 * Builds the panel for generating supports and keeps three holders of the same values in step: the
 * controls, the shared OrvoSupportParam instance and the stored settings. On construction the
 * settings are loaded into the parameters, shown in the controls, read back as the controls clamp
 * and round them, and stored again. Later edits run through slots that write the parameters and
 * mostly emit a signal. Code that shows values in bulk switches the value slots off first, so that
 * half-shown values don't flow back. Printer profile presets take a separate path through
 * OrvoPrinterConfigManager.
 */
#include "supportedit/OrvoGeneralSupportUI.h"

#include "instances/OrvoPanelStyle.h"
#include "printer/OrvoPrinterConfigManager.h"

#include <QCheckBox>
#include <QComboBox>
#include "supportedit/detail/OrvoSupportEditLog.h"
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kSupportsGroup = QStringLiteral("Supports");
// Setting a style sheet on a widget replaces its earlier one, so the lift height box loses this
// style as soon as colourLiftHeight gives it one of the two below.
const QString kFieldStyle = QStringLiteral("color: #A6A6A6;\nbackground-color: rgb(64, 64, 64);");
const QString kLowLiftStyle = QStringLiteral("QDoubleSpinBox{background-color:rgb(255, 255, 127);}");
const QString kLiftStyle = QStringLiteral("QDoubleSpinBox{background-color:rgb(255, 255, 255);}");

// One key of the settings group: its default and the range of the control
// that shows it.
struct SupportSettingKey
{
    // Name inside the settings group. Its spelling is part of the stored data: a changed name
    // would leave existing values unread and start again from the fallback.
    const char* key;
    double fallback;
    double minimum;
    double maximum;
};

// Ranges and defaults are repeated as literals in buildForm, so a change here must be made there
// too. Otherwise a loaded value could be clamped again when it is shown.
constexpr SupportSettingKey kSpacingKey{"spacing", 4.8, 0.5, 10.0};
// Diameter and touch size are stored as full widths, while OrvoSupportParam takes radii. Loading
// therefore halves them and saving doubles them.
constexpr SupportSettingKey kDiameterKey{"diameter", 2.0, 0.5, 5.0};
constexpr SupportSettingKey kHeadLengthKey{"lengthOfHead", 3.0, 0.5, 15.0};
constexpr SupportSettingKey kTouchKey{"touchPiontSize", 1.0, 0.2, 3.0};
constexpr SupportSettingKey kPatternKey{"pattern", 0, 0, 1};
// Minimum, maximum and default are the same, so 2 is the one shape code this panel loads.
constexpr SupportSettingKey kShapeKey{"shape", 2, 2, 2};
constexpr SupportSettingKey kHeadRatioKey{"headRatio", 0.8, 0.5, 1.0};
// The range alone would let 3 through; baseTypeOfSetting narrows it to 1, 2 and 4.
constexpr SupportSettingKey kRaftTypeKey{"raftType", 4, 1, 4};
constexpr SupportSettingKey kRaftThicknessKey{"raftThickness", 1.0, 0.5, 2.0};
constexpr SupportSettingKey kTiltKey{"tiltAngle", 0, 0, 20};

// The stored value brought into its control's range; a missing value or one
// that is not a finite number gives the default.
double settingValue(QSettings& settings, const SupportSettingKey& k)
{
    // A stored diameter of "12" comes back as 5.0, the top of its range, while "abc" comes back as
    // the default 2.0. Out-of-range numbers are clamped, unreadable ones replaced.
    const QString key = QString::fromLatin1(k.key);
    // The default is written to the store as well, so the key exists from the first run on and the
    // read below takes the same path in both cases.
    if (!settings.contains(key))
        settings.setValue(key, k.fallback);
    bool ok = false;
    // Going through a trimmed string accepts values saved as text, with blanks around them, as
    // well as values saved as numbers.
    const double raw = settings.value(key).toString().trimmed().toDouble(&ok);
    // The text "nan" or "inf" parses successfully, so ok alone is not enough. A NaN would also
    // pass through std::clamp unchanged.
    if (!ok || !std::isfinite(raw))
        return k.fallback;
    return std::clamp(raw, k.minimum, k.maximum);
}

// Two decimals, as the spin boxes show them.
double shownValue(double value)
{
    // Also removes float noise before storing: a radius of 0.35f doubled gives about 0.69999999,
    // which is stored as 0.7.
    return std::round(value * 100.0) / 100.0;
}

// Rounds to the nearest code and replaces codes outside 1, 2 and 4 with the default: 2.3 gives 2,
// while 3 gives 4.
int baseTypeOfSetting(double value)
{
    const int code = int(std::lround(value));
    return code == 1 || code == 2 || code == 4 ? code : int(kRaftTypeKey.fallback);
}

// The head ratio on the tenths the head type offers.
float headRatioOfSetting(double value)
{
    // For example 0.84 becomes 0.8 and 0.87 becomes 0.9, so that ratioLabel can produce a label
    // such as "80%" that the combo can hold.
    return float(std::round(value * 10.0) / 10.0);
}

// Builds the text by which updateUIParam selects the head type, so it must match the item text
// exactly. Six significant digits hide float noise: 0.8f gives "80%".
QString ratioLabel(float ratio)
{
    return QStringLiteral("%1%").arg(QString::number(ratio * 100.0f, 'g', 6));
}

// The value is set before the panel connects to the box, so building the form triggers none of the
// value slots. The object name is the handle for looking the control up by name.
QDoubleSpinBox* supportField(QWidget* parent, const char* name, double minimum, double maximum, double step,
                             double value, const QString& suffix)
{
    QDoubleSpinBox* box = OrvoPanelStyle::field(parent, minimum, maximum, step, 2);
    box->setObjectName(QString::fromLatin1(name));
    box->setSuffix(suffix);
    box->setValue(value);
    box->setStyleSheet(kFieldStyle);
    return box;
}

QComboBox* supportCombo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedSize(120, 30);
    box->setStyleSheet(kFieldStyle);
    return box;
}

}  // namespace

// Plain holder for the control pointers, which keeps the widget types out of the class
// declaration. The struct owns no widget: each is created with the panel as its parent, and Qt
// deletes it with the panel. The pointers are null until buildForm has run.
struct OrvoGeneralSupportUI::Form
{
    QPushButton* generate = nullptr;
    QPushButton* removeAll = nullptr;
    QPushButton* edit = nullptr;
    QDoubleSpinBox* modelHeight = nullptr;
    QDoubleSpinBox* space = nullptr;
    QDoubleSpinBox* diameter = nullptr;
    QDoubleSpinBox* headLength = nullptr;
    QDoubleSpinBox* touchPointSize = nullptr;
    QCheckBox* internal = nullptr;
    QCheckBox* connection = nullptr;
    QPushButton* advanced = nullptr;
    QComboBox* collisionDetectMode = nullptr;
    QComboBox* supportStyle = nullptr;
    QComboBox* supportShape = nullptr;
    QComboBox* headType = nullptr;
    QComboBox* baseType = nullptr;
    QDoubleSpinBox* baseThickness = nullptr;
    // Shows the tilt angle parameter. The constructor hides this row, but the box still takes part
    // in clamping and reading back.
    QDoubleSpinBox* titleAngle = nullptr;
    // Row labels, in the order of the labelled rows.
    QLabel* liftLabel = nullptr;
    QLabel* spaceLabel = nullptr;
    QLabel* diameterLabel = nullptr;
    QLabel* headLengthLabel = nullptr;
    QLabel* touchLabel = nullptr;
    QLabel* modeLabel = nullptr;
    QLabel* styleLabel = nullptr;
    QLabel* shapeLabel = nullptr;
    QLabel* headTypeLabel = nullptr;
    QLabel* baseTypeLabel = nullptr;
    QLabel* baseThicknessLabel = nullptr;
    QLabel* titleAngleLabel = nullptr;
};

// The order matters. buildForm must create the controls before anything touches them, and the
// combos need their items before updateUIParam can select one by text. Adding the first head type
// makes it current and fires the connected slot, which writes that ratio into the parameters, so
// the settings must be loaded after the combos are filled.
OrvoGeneralSupportUI::OrvoGeneralSupportUI(QWidget* parent) : OrvoFrameWidget(parent), m_ui(new Form)
{
    buildForm();
    retranslateUi();
    fillFixedCombos();
    // An explicit hide() keeps a child hidden when the panel itself is shown later.
    for (QWidget* hidden : {static_cast<QWidget*>(m_ui->collisionDetectMode), static_cast<QWidget*>(m_ui->modeLabel),
                            static_cast<QWidget*>(m_ui->supportShape), static_cast<QWidget*>(m_ui->shapeLabel),
                            static_cast<QWidget*>(m_ui->titleAngle), static_cast<QWidget*>(m_ui->titleAngleLabel)})
        hidden->hide();
    loadSupportSettings();
    updateUIParam();
    // A stored value a control could not show is stored as the control shows it.
    saveSupportSettings();
    // Also sets the panel's fixed height, so the closed height applies from the start.
    showAdvancedRows(false);
    colourLiftHeight();
}

OrvoGeneralSupportUI::~OrvoGeneralSupportUI()
{
    // Frees just the pointer holder; the widgets are deleted afterwards by the QWidget base, as
    // children of the panel.
    delete m_ui;
}

void OrvoGeneralSupportUI::buildForm()
{
    setObjectName(QStringLiteral("GeneralSupportUI"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedWidth(kWidth);
    Form& f = *m_ui;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    f.generate = new QPushButton(this);
    f.generate->setObjectName(QStringLiteral("m_pBtnGenerateSupport"));
    f.generate->setMinimumWidth(160);
    f.generate->setMaximumWidth(270);
    f.generate->setFixedHeight(30);
    f.removeAll = new QPushButton(this);
    f.removeAll->setObjectName(QStringLiteral("m_pBtnDeleteAllSupport"));
    f.edit = new QPushButton(this);
    f.edit->setObjectName(QStringLiteral("m_pBtnEditSupport"));
    for (QPushButton* button : {f.removeAll, f.edit}) {
        button->setMinimumWidth(110);
        button->setMaximumWidth(130);
        button->setFixedHeight(30);
    }
    for (QPushButton* button : {f.generate, f.removeAll, f.edit})
        button->setStyleSheet(OrvoPanelStyle::blueButton());
    layout->addWidget(f.generate, 0, Qt::AlignHCenter);
    auto* pair = new QHBoxLayout;
    pair->addWidget(f.removeAll);
    pair->addWidget(f.edit);
    layout->addLayout(pair);

    // Negative values are allowed, so a model can also be lowered. The preset code treats values
    // of 0 or less as no lift.
    f.modelHeight = supportField(this, "m_ModelHeight", -100.0, 100.0, 1.0, 0.0, QStringLiteral(" mm"));
    f.modelHeight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.modelHeight->setFrame(false);
    f.modelHeight->setWrapping(false);
    f.space = supportField(this, "m_Space", 0.5, 10.0, 0.1, 4.8, QStringLiteral(" mm"));
    f.diameter = supportField(this, "m_Diamete", 0.5, 5.0, 0.1, 2.0, QStringLiteral(" mm"));
    f.headLength = supportField(this, "m_HeadLength", 0.5, 15.0, 0.1, 3.0, QStringLiteral(" mm"));
    f.touchPointSize = supportField(this, "m_TouchPointSize", 0.2, 3.0, 0.1, 1.0, QStringLiteral(" mm"));
    f.internal = new QCheckBox(this);
    f.internal->setObjectName(QStringLiteral("m_pCBInternalSupport"));
    f.internal->setChecked(true);
    f.connection = new QCheckBox(this);
    f.connection->setObjectName(QStringLiteral("m_connection"));
    f.connection->setChecked(true);
    f.advanced = new QPushButton(this);
    f.advanced->setObjectName(QStringLiteral("pushButton_advanced"));
    f.advanced->setCheckable(true);
    // Right-to-left layout places the icon to the right of the text.
    f.advanced->setLayoutDirection(Qt::RightToLeft);
    f.advanced->setIconSize(QSize(12, 12));
    QIcon icon;
    icon.addFile(QStringLiteral(":/image/showadvance.png"), QSize(), QIcon::Selected, QIcon::On);
    icon.addFile(QStringLiteral(":/image/noshowadvance.png"), QSize(), QIcon::Selected, QIcon::Off);
    icon.addFile(QStringLiteral(":/image/icon_information_indent.png"), QSize(), QIcon::Disabled, QIcon::On);
    icon.addFile(QStringLiteral(":/image/icon_information_open.png"), QSize(), QIcon::Disabled, QIcon::Off);
    f.advanced->setIcon(icon);
    // The font rule is appended to the shared style in a single call, because a second
    // setStyleSheet would discard the first.
    f.advanced->setStyleSheet(OrvoPanelStyle::blueButton() +
                              QStringLiteral("QPushButton{font:bold 16px \"Calibri\";}"));
    f.collisionDetectMode = supportCombo(this, "m_collisionDetectMode");
    f.supportStyle = supportCombo(this, "m_SupportStyle");
    f.supportShape = supportCombo(this, "m_SupportShape");
    f.headType = supportCombo(this, "m_HeadType");
    f.baseType = supportCombo(this, "m_BaseType");
    f.baseThickness = supportField(this, "m_BaseThickness", 0.5, 2.0, 0.1, 1.0, QStringLiteral(" mm"));
    f.titleAngle = supportField(this, "m_TitleAngle", 0.0, 20.0, 1.0, 0.0, QStringLiteral("  \u00b0"));

    auto* grid = new QGridLayout;
    int row = 0;
    // Takes the label pointer by reference so that it can fill the Form member, puts label and
    // control in columns 0 and 1 and moves on to the next row. The order of the calls is the order
    // on screen.
    auto addRow = [&](QLabel*& label, const char* name, QWidget* control) {
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    };
    addRow(f.liftLabel, "label_6", f.modelHeight);
    addRow(f.spaceLabel, "label_5", f.space);
    addRow(f.diameterLabel, "label_3", f.diameter);
    addRow(f.headLengthLabel, "label_8", f.headLength);
    addRow(f.touchLabel, "label_7", f.touchPointSize);
    grid->addWidget(f.internal, row, 0);
    // Both check boxes share one row, so the counter moves after the second. With five labelled
    // rows before them they land in row 5, the advanced button in row 6 and the advanced rows from
    // 7 to 13.
    grid->addWidget(f.connection, row++, 1);
    grid->addWidget(f.advanced, row++, 0, 1, 2);
    addRow(f.modeLabel, "label_mode", f.collisionDetectMode);
    addRow(f.styleLabel, "label_SupportStyle", f.supportStyle);
    addRow(f.shapeLabel, "label_SupportShape", f.supportShape);
    addRow(f.headTypeLabel, "label_HeadType", f.headType);
    addRow(f.baseTypeLabel, "label_BaseType", f.baseType);
    addRow(f.baseThicknessLabel, "label_BaseThickness", f.baseThickness);
    addRow(f.titleAngleLabel, "label_TitleAngle", f.titleAngle);
    layout->addLayout(grid);
    layout->addStretch(1);

    connect(f.edit, &QPushButton::clicked, this, &OrvoGeneralSupportUI::on_m_pBtnEditSupport_clicked);
    connect(f.generate, &QPushButton::clicked, this, &OrvoGeneralSupportUI::on_m_pBtnGenerateSupport_clicked);
    connect(f.removeAll, &QPushButton::clicked, this, &OrvoGeneralSupportUI::on_m_pBtnDeleteAllSupport_clicked);
    connect(f.internal, &QCheckBox::clicked, this, &OrvoGeneralSupportUI::on_m_pCBInternalSupport_clicked);
    connect(f.connection, &QCheckBox::clicked, this, &OrvoGeneralSupportUI::on_m_connection_clicked);
    // The base type and pattern combos are connected here for good, not in connectValueSlots.
    // Selecting an item from code therefore still runs their slots, except where signals are
    // blocked.
    connect(f.baseType, &QComboBox::currentTextChanged, this, &OrvoGeneralSupportUI::on_m_BaseType_currentTextChanged);
    connect(f.baseType, &QComboBox::currentIndexChanged, this, &OrvoGeneralSupportUI::on_m_BaseType_currentIndexChanged);
    connect(f.supportStyle, &QComboBox::currentIndexChanged, this,
            &OrvoGeneralSupportUI::on_m_SupportStyle_currentIndexChanged);
    connect(f.advanced, &QPushButton::clicked, this, &OrvoGeneralSupportUI::on_pushButton_advanced_clicked);
    connect(f.modelHeight, &QDoubleSpinBox::editingFinished, this,
            &OrvoGeneralSupportUI::on_m_ModelHeight_editingFinished);
    // Comes last, when every control it connects exists.
    connectValueSlots();
}

// Connects the controls whose slots must be silent while values are shown in bulk. The flag makes
// a repeated call harmless: without it a second connection would run each slot twice per change.
void OrvoGeneralSupportUI::connectValueSlots()
{
    if (m_valueSlotsConnected)
        return;
    m_valueSlotsConnected = true;
    const Form& f = *m_ui;
    connect(f.space, &QDoubleSpinBox::valueChanged, this, &OrvoGeneralSupportUI::on_m_Space_valueChanged);
    connect(f.diameter, &QDoubleSpinBox::valueChanged, this, &OrvoGeneralSupportUI::on_m_Diamete_valueChanged);
    connect(f.touchPointSize, &QDoubleSpinBox::valueChanged, this,
            &OrvoGeneralSupportUI::on_m_TouchPointSize_valueChanged);
    connect(f.headLength, &QDoubleSpinBox::valueChanged, this, &OrvoGeneralSupportUI::on_m_HeadLength_valueChanged);
    connect(f.baseThickness, &QDoubleSpinBox::valueChanged, this,
            &OrvoGeneralSupportUI::on_m_BaseThickness_valueChanged);
    connect(f.titleAngle, &QDoubleSpinBox::valueChanged, this, &OrvoGeneralSupportUI::on_m_TitleAngle_valueChanged);
    connect(f.modelHeight, &QDoubleSpinBox::valueChanged, this, &OrvoGeneralSupportUI::on_m_ModelHeight_valueChanged);
    connect(f.headType, &QComboBox::currentTextChanged, this, &OrvoGeneralSupportUI::onm_HeadType_currentIndexChanged);
}

// Must name exactly the connections made in connectValueSlots. One missing here would survive the
// disconnect, be added again on reconnecting, and run its slot twice from then on.
void OrvoGeneralSupportUI::disconnectValueSlots()
{
    if (!m_valueSlotsConnected)
        return;
    m_valueSlotsConnected = false;
    const Form& f = *m_ui;
    disconnect(f.space, &QDoubleSpinBox::valueChanged, this, &OrvoGeneralSupportUI::on_m_Space_valueChanged);
    disconnect(f.diameter, &QDoubleSpinBox::valueChanged, this, &OrvoGeneralSupportUI::on_m_Diamete_valueChanged);
    disconnect(f.touchPointSize, &QDoubleSpinBox::valueChanged, this,
               &OrvoGeneralSupportUI::on_m_TouchPointSize_valueChanged);
    disconnect(f.headLength, &QDoubleSpinBox::valueChanged, this,
               &OrvoGeneralSupportUI::on_m_HeadLength_valueChanged);
    disconnect(f.baseThickness, &QDoubleSpinBox::valueChanged, this,
               &OrvoGeneralSupportUI::on_m_BaseThickness_valueChanged);
    disconnect(f.titleAngle, &QDoubleSpinBox::valueChanged, this,
               &OrvoGeneralSupportUI::on_m_TitleAngle_valueChanged);
    disconnect(f.modelHeight, &QDoubleSpinBox::valueChanged, this,
               &OrvoGeneralSupportUI::on_m_ModelHeight_valueChanged);
    disconnect(f.headType, &QComboBox::currentTextChanged, this,
               &OrvoGeneralSupportUI::onm_HeadType_currentIndexChanged);
}

// The head type shows the table's value and carries its key as item data; the key is what goes
// back to the parameters. QMap iterates in key order, so the items appear sorted by key.
void OrvoGeneralSupportUI::fillFixedCombos()
{
    const QMap<QString, QString> ratios = OrvoSupportParam::instance()->headRatioTable();
    for (auto it = ratios.cbegin(); it != ratios.cend(); ++it)
        m_ui->headType->addItem(it.value(), it.key());
    m_ui->supportShape->addItems(OrvoSupportParam::instance()->headShapeNames());
}

// Needs the controls of buildForm. It refills the pattern and base type combos, which leaves their
// first item selected, so updateUIParam has to run afterwards to show the parameters' choice
// again.
void OrvoGeneralSupportUI::retranslateUi()
{
    Form& f = *m_ui;
    f.generate->setText(tr("Generate"));
    f.removeAll->setText(tr("Remove"));
    f.edit->setText(tr("Edit"));
    f.liftLabel->setText(tr("Lift Height"));
    f.modelHeight->setToolTip(tr("5mm Recommended"));
    f.spaceLabel->setText(tr("Spacing"));
    f.diameterLabel->setText(tr("Diameter"));
    f.headLengthLabel->setText(tr("Head Length"));
    f.touchLabel->setText(tr("TouchPoint Size"));
    f.internal->setText(tr("Internal"));
    f.connection->setText(tr("Connection"));
    f.advanced->setText(tr("ADVANCED") + QString(30, QLatin1Char(' ')));
    f.modeLabel->setText(tr("Collision Detect"));
    f.styleLabel->setText(tr("Pattern"));
    f.shapeLabel->setText(tr("Shape"));
    f.headTypeLabel->setText(tr("Head Type"));
    f.baseTypeLabel->setText(tr("Base Type"));
    f.baseThicknessLabel->setText(tr("Base Thickness"));
    f.titleAngleLabel->setText(tr("Title Angle"));
    // The translated names are kept because updateUIParam and updateUIFormParam select combo items
    // by their displayed text, which must be the same string as the item added here.
    m_textTree = tr("Tree");
    m_textSingle = tr("Single");
    m_textPoint = tr("Point");
    m_textLinear = tr("Linear");
    m_textFull = tr("Full");
    m_textTriangular = tr("Triangular");

    // Refilled without passing through their slots: a language change keeps
    // the chosen pattern and base type (the caller shows them again).
    const QSignalBlocker styleBlocker(f.supportStyle);
    // Unblocked, clear() would report index -1, which the pattern slot takes for "Tree" and the
    // base type slot for an empty name. The parameters would lose the user's choice. The blockers
    // lift when the method returns.
    const QSignalBlocker baseBlocker(f.baseType);
    f.supportStyle->clear();
    for (const QString& name : OrvoSupportParam::instance()->patternNames()) {
        // The code stored with each item lets the slot recognise the pattern in any language.
        // Names other than these two get no item.
        if (name == QLatin1String("Tree"))
            f.supportStyle->addItem(m_textTree, 0);
        else if (name == QLatin1String("Single"))
            f.supportStyle->addItem(m_textSingle, 1);
    }
    const QMap<QString, QString> labels = {{QStringLiteral("Point"), m_textPoint},
                                           {QStringLiteral("Linear"), m_textLinear},
                                           {QStringLiteral("Full"), m_textFull},
                                           {QStringLiteral("Triangular"), m_textTriangular}};
    f.baseType->clear();
    // Items follow the order of baseTypeNames(), and on_m_BaseType_currentIndexChanged depends on
    // that order because it maps positions to names.
    for (const QString& name : OrvoSupportParam::instance()->baseTypeNames())
        if (labels.contains(name))
            f.baseType->addItem(labels.value(name));
}

// ---- settings ----------------------------------------------------------------

void OrvoGeneralSupportUI::loadSupportSettings()
{
    QSettings settings;
    settings.beginGroup(kSupportsGroup);
    OrvoSupportParam* p = OrvoSupportParam::instance();
    // Read first because the head length and the touch size below are both limited by it.
    const double diameter = settingValue(settings, kDiameterKey);
    p->setSpacing(float(settingValue(settings, kSpacingKey)), false);
    p->setBodyRadius(float(diameter * 0.5), false);
    // The head length cannot fall below the diameter nor the touch point exceed it.
    p->setHeadLength(float(std::max(settingValue(settings, kHeadLengthKey), diameter)), false);
    // With a stored diameter of 1.0, a touch size of 1.5 is cut to 1.0 and passed on as radius
    // 0.5. With a diameter of 5.0, a head length of 3.0 is raised to 5.0.
    p->setTouchRadius(float(std::min(settingValue(settings, kTouchKey), diameter) * 0.5), false);
    p->setPattern(int(std::lround(settingValue(settings, kPatternKey))), false);
    // The stored shape is overwritten rather than read, so whatever was there before has no
    // effect.
    settings.setValue(QString::fromLatin1(kShapeKey.key), int(kShapeKey.fallback));
    p->setHeadShape(int(kShapeKey.fallback));
    p->setHeadRatio(headRatioOfSetting(settingValue(settings, kHeadRatioKey)), false);
    p->setBaseType(baseTypeOfSetting(settingValue(settings, kRaftTypeKey)));
    p->setBaseThickness(float(settingValue(settings, kRaftThicknessKey)), false);
    // The tilt is kept in whole degrees: 12.6 loads as 13.
    p->setTiltAngle(float(std::lround(settingValue(settings, kTiltKey))), false);
    settings.endGroup();
}

// Stores what the parameters hold, not what the controls show, so the two must agree before this
// is called. Radii are doubled back into the full widths that loadSupportSettings expects.
void OrvoGeneralSupportUI::saveSupportSettings()
{
    const OrvoSupportParam* p = OrvoSupportParam::instance();
    QSettings settings;
    settings.beginGroup(kSupportsGroup);
    settings.setValue(QString::fromLatin1(kSpacingKey.key), shownValue(p->spacing()));
    settings.setValue(QString::fromLatin1(kDiameterKey.key), shownValue(2.0 * p->bodyRadius()));
    settings.setValue(QString::fromLatin1(kHeadLengthKey.key), shownValue(p->headLength()));
    settings.setValue(QString::fromLatin1(kTouchKey.key), shownValue(2.0 * p->touchRadius()));
    settings.setValue(QString::fromLatin1(kPatternKey.key), p->pattern());
    settings.setValue(QString::fromLatin1(kShapeKey.key), p->headShape());
    settings.setValue(QString::fromLatin1(kHeadRatioKey.key), shownValue(p->headRatio()));
    settings.setValue(QString::fromLatin1(kRaftTypeKey.key), p->baseType());
    settings.setValue(QString::fromLatin1(kRaftThicknessKey.key), shownValue(p->baseThickness()));
    settings.setValue(QString::fromLatin1(kTiltKey.key), int(std::lround(p->tiltAngle())));
    settings.endGroup();
}

// ---- showing the parameters --------------------------------------------------

void OrvoGeneralSupportUI::followDiameterLimits(double diameter)
{
    m_ui->touchPointSize->setMaximum(std::min(diameter, kTouchKey.maximum));
    m_ui->headLength->setMinimum(std::max(diameter, kHeadLengthKey.minimum));
}

void OrvoGeneralSupportUI::updateUIParam()
{
    // With the slots connected, setting the diameter would run its slot, which writes the touch
    // size and head length still shown in the boxes over the parameters about to be read.
    disconnectValueSlots();
    const OrvoSupportParam* p = OrvoSupportParam::instance();
    Form& f = *m_ui;
    f.space->setValue(p->spacing());
    f.diameter->setValue(2.0 * p->bodyRadius());
    // The limits must move before the two values they govern. Going from diameter 1.0 to 2.0 with
    // a touch size of 1.5, the old maximum would cut the value to 1.0.
    followDiameterLimits(f.diameter->value());
    f.touchPointSize->setValue(2.0 * p->touchRadius());
    f.headLength->setValue(p->headLength());
    f.headType->setCurrentText(ratioLabel(p->headRatio()));
    f.supportShape->setCurrentText(QStringLiteral("Octagon"));
    const QString base = p->baseTypeName(p->baseType());
    // The parameters use untranslated names while the combo holds translated ones, so the name is
    // mapped before selecting. A text without an item leaves the selection unchanged.
    f.baseType->setCurrentText(base == QLatin1String("Point")    ? m_textPoint
                               : base == QLatin1String("Linear") ? m_textLinear
                               : base == QLatin1String("Full")   ? m_textFull
                                                                 : base);
    const QString pattern = p->patternName(p->pattern());
    f.supportStyle->setCurrentText(pattern == QLatin1String("Tree")     ? m_textTree
                                   : pattern == QLatin1String("Single") ? m_textSingle
                                                                        : pattern);
    f.baseThickness->setValue(p->baseThickness());
    f.titleAngle->setValue(p->tiltAngle());
    // A box may have rounded or clamped what it was given: a spacing of 4.837 shows as 4.84.
    // Reading the controls back makes the parameters equal to what the user sees.
    takeControlValues();
    connectValueSlots();
}

// Copies the controls into the parameters without running slots or emitting the panel's signals.
// Lift height, pattern and base type are not part of it.
void OrvoGeneralSupportUI::takeControlValues()
{
    OrvoSupportParam* p = OrvoSupportParam::instance();
    const Form& f = *m_ui;
    p->setSpacing(float(f.space->value()), false);
    p->setBodyRadius(float(f.diameter->value() * 0.5), false);
    p->setTouchRadius(float(f.touchPointSize->value() * 0.5), false);
    p->setHeadLength(float(f.headLength->value()), false);
    p->setBaseThickness(float(f.baseThickness->value()), false);
    p->setTiltAngle(float(f.titleAngle->value()), false);
    const QString ratio = f.headType->currentData().toString();
    // With no head type selected there is no key to pass on, and the ratio stays as it was.
    if (!ratio.isEmpty())
        p->setHeadRatioByText(ratio, false);
}

// Just remembers the key for later preset calls. Loading the new profile's preset takes a separate
// call to updateUIFormParam.
void OrvoGeneralSupportUI::setPrinterInfo(const QString& type, const QString& serialNumber,
                                          const QString& manufacturer, const QString& profileName)
{
    m_printerType = type;
    m_serialNumber = serialNumber;
    m_manufacturer = manufacturer;
    m_profileName = profileName;
}

// The manufacturer may be empty; the other three parts are required before a preset is looked up.
bool OrvoGeneralSupportUI::hasPrinterKey() const
{
    return !m_printerType.isEmpty() && !m_serialNumber.isEmpty() && !m_profileName.isEmpty();
}

// The profile's preset reaches the parameters through the controls' slots,
// so that the controls' ranges apply to it as to a typed value.
void OrvoGeneralSupportUI::updateUIFormParam()
{
    if (!hasPrinterKey())
        return;
    const SupportsParameter stored = OrvoPrinterConfigManager::instance()->getSupportParameters(
        m_printerType, m_serialNumber, m_manufacturer, m_profileName);
    // The spacing box cannot go below 0.5, so a spacing of 0 cannot come from these controls and
    // is read as no stored preset. The panel then keeps its values.
    if (!(stored._Spacing != 0.0f) || !std::isfinite(stored._Spacing))
        return;
    Form& f = *m_ui;
    // The store writes no lift of 0 or less: such a profile holds none, and
    // restoring one would move the selected models.
    if (std::isfinite(stored._LiftHeight) && stored._LiftHeight > 0.0f &&
        stored._LiftHeight != float(f.modelHeight->value())) {
        // A lift at or above the limit is dropped to 0 rather than cut to the limit.
        const float lift = stored._LiftHeight >= kLiftLimit ? 0.0f : stored._LiftHeight;
        f.modelHeight->setValue(lift);
        // setValue emits nothing when the box already shows the value, so the parameter is written
        // here as well. It takes the box's value, which is already clamped and rounded.
        OrvoSupportParam::instance()->setLiftHeight(float(f.modelHeight->value()));
    }
    // A zero counts as not stored and leaves the control alone, as do NaN and infinity.
    auto setIfFinite = [](QDoubleSpinBox* box, float value) {
        if (std::isfinite(value) && value != 0.0f)
            box->setValue(value);
    };
    // Spacing and diameter go first, because their slots can adjust each other and the diameter
    // moves the limits of the two fields after it. Set earlier, head length and touch size would
    // be clamped against the old diameter.
    setIfFinite(f.space, stored._Spacing);
    setIfFinite(f.diameter, stored._Diameter);
    setIfFinite(f.headLength, stored._HeadLength);
    setIfFinite(f.touchPointSize, stored._TouchPointSize);
    // A name the combo doesn't offer leaves the current choice in place.
    if (f.headType->findText(stored._HeadType) >= 0)
        f.headType->setCurrentText(stored._HeadType);
    if (f.baseType->findText(stored._BaseType) >= 0)
        f.baseType->setCurrentText(stored._BaseType);
    f.supportShape->setCurrentText(QStringLiteral("Octagon"));
    f.supportStyle->setCurrentText(m_textSingle);
    f.internal->setChecked(stored._Internal == Qt::Checked);
    f.connection->setChecked(stored._Connection == Qt::Checked);
}

// Reads the controls as shown, so sizes are full widths, not radii. Head and base type are saved
// as displayed text, the same text updateUIFormParam later searches for. Pattern and shape are
// left for the caller to fill.
SupportsParameter OrvoGeneralSupportUI::presetFromControls() const
{
    const Form& f = *m_ui;
    SupportsParameter preset;
    preset._LiftHeight = float(f.modelHeight->value());
    preset._Spacing = float(f.space->value());
    preset._Diameter = float(f.diameter->value());
    preset._HeadLength = float(f.headLength->value());
    preset._TouchPointSize = float(f.touchPointSize->value());
    preset._HeadType = f.headType->currentText();
    preset._BaseType = f.baseType->currentText();
    preset._Connection = f.connection->isChecked() ? Qt::Checked : Qt::Unchecked;
    preset._Internal = f.internal->isChecked() ? Qt::Checked : Qt::Unchecked;
    return preset;
}

// Leaving support editing keeps the profile's preset, with the check boxes
// as they stand (not as fixed states).
void OrvoGeneralSupportUI::updateUIFormEditParam()
{
    SupportsParameter preset = presetFromControls();
    qCDebug(lcSupportEdit) << "updateUIFormEditParam:" << "ui->m_TouchPointSize->value():" << preset._TouchPointSize
             << "LiftHeight:" << preset._LiftHeight;
    // Lowered models are saved as no lift: -5 becomes 0, while 5 is kept.
    if (!(preset._LiftHeight > 0.0f))
        preset._LiftHeight = 0.0f;
    preset._SupportStyle = QStringLiteral("Single");
    preset._SupportShape = QStringLiteral("Octagon");
    // Without a profile name there is no entry to save to, so the preset is dropped.
    if (!m_profileName.isEmpty())
        OrvoPrinterConfigManager::instance()->saveSupportParameters(m_printerType, m_serialNumber, m_manufacturer,
                                                                    m_profileName, preset);
}

// ---- the controls' slots -----------------------------------------------------

void OrvoGeneralSupportUI::on_m_pBtnEditSupport_clicked()
{
    Q_EMIT sig_startEditSupport();
}

void OrvoGeneralSupportUI::on_m_pBtnDeleteAllSupport_clicked()
{
    Q_EMIT sig_removeAllSupport();
}

void OrvoGeneralSupportUI::on_m_Space_valueChanged(double value)
{
    // Compares in whole hundredths, the precision the boxes show, so float noise cannot make equal
    // values differ. Typing 1.5 with a diameter of 2.0 compares 150 with 200 and pulls the
    // diameter down to 1.5. Above 3.0 the diameter is left alone.
    if (value <= 3.0 && int(value * 100.0 + 0.5) < int(m_ui->diameter->value() * 100.0 + 0.5))
        m_ui->diameter->setValue(value);
    OrvoSupportParam::instance()->setSpacing(float(value), false);
}

void OrvoGeneralSupportUI::on_m_Diamete_valueChanged(double value)
{
    // The counterpart of the check in the spacing slot: a diameter of 5.0 pushes a spacing of 4.8
    // up to 5.0. The two slots call each other but stop after one round, since the boxes are then
    // equal and neither comparison holds.
    if (int(m_ui->space->value() * 100.0 + 0.5) < int(value * 100.0 + 0.5))
        m_ui->space->setValue(value);
    // Can change the touch size or head length, whose own slots then run, so one diameter change
    // may emit sig_editedParam more than once.
    followDiameterLimits(value);
    OrvoSupportParam* p = OrvoSupportParam::instance();
    p->setBodyRadius(float(value * 0.5), false);
    // A limit that moved may have moved a value: the parameters keep what is shown.
    p->setTouchRadius(float(m_ui->touchPointSize->value() * 0.5), false);
    p->setHeadLength(float(m_ui->headLength->value()), false);
    Q_EMIT sig_editedParam();
}

void OrvoGeneralSupportUI::on_m_TouchPointSize_valueChanged(double value)
{
    // The box shows a width and the parameter holds a radius: 1.0 is passed on as 0.5.
    OrvoSupportParam::instance()->setTouchRadius(float(value * 0.5), false);
    Q_EMIT sig_editedParam();
}

void OrvoGeneralSupportUI::on_m_HeadLength_valueChanged(double value)
{
    OrvoSupportParam::instance()->setHeadLength(float(value), false);
    Q_EMIT sig_editedParam();
}

void OrvoGeneralSupportUI::on_m_BaseThickness_valueChanged(double value)
{
    OrvoSupportParam::instance()->setBaseThickness(float(value), false);
    Q_EMIT sig_editedParam();
}

void OrvoGeneralSupportUI::on_m_TitleAngle_valueChanged(double value)
{
    OrvoSupportParam::instance()->setTiltAngle(float(value), false);
    Q_EMIT sig_editedParam();
}

void OrvoGeneralSupportUI::onm_HeadType_currentIndexChanged(const QString&)
{
    // Uses the key stored with the item by fillFixedCombos, not the displayed text that the signal
    // delivers.
    OrvoSupportParam::instance()->setHeadRatioByText(m_ui->headType->currentData().toString(), false);
    Q_EMIT sig_editedParam();
}

void OrvoGeneralSupportUI::on_m_SupportShape_currentIndexChanged(const QString& text)
{
    OrvoSupportParam::instance()->setHeadShapeByText(text);
    Q_EMIT sig_editedParam();
}

void OrvoGeneralSupportUI::on_m_SupportStyle_currentIndexChanged(int index)
{
    // The item's code, not its translated text, decides the name, so the slot works in every
    // language. An item without a code counts as 0.
    const QVariant data = m_ui->supportStyle->itemData(index);
    const int code = data.isValid() ? data.toInt() : 0;
    const QString name = code == 0   ? QStringLiteral("Tree")
                         : code == 1 ? QStringLiteral("Single")
                                     : m_ui->supportStyle->currentText();
    OrvoSupportParam::instance()->setPatternByText(name, false);
    Q_EMIT sig_editedParam();
}

void OrvoGeneralSupportUI::on_m_BaseType_currentIndexChanged(int index)
{
    // The parameters need the untranslated name, so the position is mapped back to it. This holds
    // as long as the combo lists Point, Linear and Full in that order.
    const QString name = index == 0   ? QStringLiteral("Point")
                         : index == 1 ? QStringLiteral("Linear")
                         : index == 2 ? QStringLiteral("Full")
                                      : QString();
    OrvoSupportParam::instance()->setBaseTypeByText(name, false);
    Q_EMIT sig_updateSupportBase();
}

void OrvoGeneralSupportUI::on_m_BaseType_currentTextChanged(const QString& text)
{
    qCDebug(lcSupportEdit) << "base type:" << text;
}

void OrvoGeneralSupportUI::on_m_connection_clicked(bool checked)
{
    OrvoSupportParam::instance()->setConnection(checked);
}

void OrvoGeneralSupportUI::on_m_pCBInternalSupport_clicked(bool checked)
{
    OrvoSupportParam::instance()->setInternalSupport(checked);
}

// Runs for typed values and for those set from a preset, but not for setLiftHeightFromView, which
// disconnects it first. The signal passes the height on to whoever moves the models.
void OrvoGeneralSupportUI::on_m_ModelHeight_valueChanged(double value)
{
    OrvoSupportParam::instance()->setLiftHeight(float(value));
    Q_EMIT sig_modelHeightChanged(float(value));
    colourLiftHeight();
}

void OrvoGeneralSupportUI::on_m_ModelHeight_editingFinished() {}

// Covers the buttons, check boxes and fields above the advanced rows. The controls inside those
// rows keep their state.
void OrvoGeneralSupportUI::setElevenControlsEnabled(bool enabled)
{
    const Form& f = *m_ui;
    for (QWidget* control :
         {static_cast<QWidget*>(f.generate), static_cast<QWidget*>(f.removeAll), static_cast<QWidget*>(f.edit),
          static_cast<QWidget*>(f.modelHeight), static_cast<QWidget*>(f.space), static_cast<QWidget*>(f.diameter),
          static_cast<QWidget*>(f.headLength), static_cast<QWidget*>(f.touchPointSize),
          static_cast<QWidget*>(f.internal), static_cast<QWidget*>(f.connection), static_cast<QWidget*>(f.advanced)})
        control->setEnabled(enabled);
}

void OrvoGeneralSupportUI::on_m_pBtnGenerateSupport_clicked()
{
    // Disabling comes before the signal: a directly connected receiver that finishes at once may
    // already re-enable the controls through setGeneralViewBtnEnabled, and disabling afterwards
    // would lock them again. This method itself never re-enables them.
    setElevenControlsEnabled(false);
    Q_EMIT sig_startGenerateSupport();
    // Two records are kept: the general settings, written from the parameters, and the printer
    // profile's preset, written from the controls.
    saveSupportSettings();
    const SupportsParameter preset = presetFromControls();
    qCDebug(lcSupportEdit) << "Internal:" << preset._Internal << "Connectior:" << preset._Connection
             << "SupportsParameter._LiftHeight:" << preset._LiftHeight;
    OrvoPrinterConfigManager::instance()->saveSupportParameters(m_printerType, m_serialNumber, m_manufacturer,
                                                                m_profileName, preset);
}

void OrvoGeneralSupportUI::setGeneralViewBtnEnabled(bool enabled)
{
    setElevenControlsEnabled(enabled);
}

// Switches just the actions and the lift height, leaving the parameter fields usable, unlike
// setGeneralViewBtnEnabled.
void OrvoGeneralSupportUI::setGenerateControlsEnabled(bool enabled)
{
    m_ui->generate->setEnabled(enabled);
    m_ui->removeAll->setEnabled(enabled);
    m_ui->modelHeight->setEnabled(enabled);
}

void OrvoGeneralSupportUI::on_pushButton_advanced_clicked(bool checked)
{
    showAdvancedRows(checked);
    // Tells the surrounding layout that the size changed; the signal lets the owner of the panel
    // react as well.
    updateGeometry();
    Q_EMIT sig_advencedChecked(checked);
}

void OrvoGeneralSupportUI::showAdvancedRows(bool shown)
{
    const Form& f = *m_ui;
    // The collision and tilt rows are not listed, so they stay hidden as the constructor left
    // them.
    for (QWidget* row : {static_cast<QWidget*>(f.styleLabel), static_cast<QWidget*>(f.supportStyle),
                         static_cast<QWidget*>(f.shapeLabel), static_cast<QWidget*>(f.supportShape),
                         static_cast<QWidget*>(f.headTypeLabel), static_cast<QWidget*>(f.headType),
                         static_cast<QWidget*>(f.baseTypeLabel), static_cast<QWidget*>(f.baseType),
                         static_cast<QWidget*>(f.baseThicknessLabel), static_cast<QWidget*>(f.baseThickness)})
        row->setVisible(shown);
    // The height is fixed rather than taken from the layout, so adding or removing a row means
    // adjusting both height constants.
    setFixedHeight(shown ? kOpenHeight : kClosedHeight);
}

// Takes a height that the view already applied. The slots are off so that sig_modelHeightChanged
// doesn't send it back and move the models again; the parameter and the colour, which the slot
// would have updated, are therefore set here by hand.
void OrvoGeneralSupportUI::setLiftHeightFromView(float height)
{
    disconnectValueSlots();
    m_ui->modelHeight->setValue(height);
    // Reads the box rather than the argument, because the box limits it: 120 is shown and stored
    // as 100.
    OrvoSupportParam::instance()->setLiftHeight(float(m_ui->modelHeight->value()));
    connectValueSlots();
    colourLiftHeight();
}

// Gives the box a yellow background below kLowLift and a white one from that value up. It must be
// called after each change made with the value slots off.
void OrvoGeneralSupportUI::colourLiftHeight()
{
    m_ui->modelHeight->setStyleSheet(m_ui->modelHeight->value() < kLowLift ? kLowLiftStyle : kLiftStyle);
}

/*
 * Turns the controls of a tool window into one OrvoFontProperty and emits it whenever a control
 * changes. Each input slot first copies its control's value into a member, then calls
 * sendFontProperty, which builds the property from the members, not from the controls. The raised
 * or cut-in choice is not part of the property; it travels in its own signal, sent just before.
 * Setup depends on order: widgets, then connections, then the spin box ranges and starting values.
 */
#include "dental/OrvoFontWidget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString kFontFieldStyle =
    QStringLiteral("border:0px;border-color: #A6A6A6;color: #A6A6A6;background-color: rgb(64, 64, 64);");
const QString kFontPanelStyle = QStringLiteral("background-color: rgb(51, 51, 51);");
constexpr int kFieldWidth = 170;
constexpr int kFieldHeight = 30;
constexpr int kRadioWidth = 70;
constexpr int kPanelMargin = 30;
constexpr int kRowSpacing = 13;
constexpr int kColumnSpacing = 20;
constexpr double kThicknessMin = 0.5;
constexpr double kThicknessMax = 20.0;
constexpr double kThicknessStart = 4.0;
constexpr double kSizeMin = 0.1;
constexpr double kSizeMax = 50.0;
constexpr double kSizeStart = 1.0;
constexpr double kSizeStep = 0.1;

}  // namespace

OrvoFontWidget::OrvoFontWidget(QWidget* parent) : OrvoFrameWidget(parent)
{
    setObjectName(QStringLiteral("OrvoFontWidget"));
    setupUi();
    connectSignals();
    // The connections already exist, so these calls run the slots and fill the members. The
    // thickness box starts at 0: the range lifts it to 0.5 and setValue takes it to 4, each step
    // emitting a property before the creator of the widget can connect to it.
    m_thicknessBox->setRange(kThicknessMin, kThicknessMax);
    m_thicknessBox->setValue(kThicknessStart);
    m_sizeBox->setRange(kSizeMin, kSizeMax);
    m_sizeBox->setValue(kSizeStart);
}

OrvoFontWidget::~OrvoFontWidget() = default;

void OrvoFontWidget::setupUi()
{
    setFixedSize(kWidth, kHeight);
    m_fontBox = new QComboBox(this);
    m_fontBox->addItems({QStringLiteral("simhei"), QStringLiteral("simkai"), QStringLiteral("STCAIYUN"),
                         QStringLiteral("STLITI")});
    m_fontBox->setFixedSize(kFieldWidth, kFieldHeight);
    m_thicknessBox = new QDoubleSpinBox(this);
    m_thicknessBox->setFixedSize(kFieldWidth, kFieldHeight);
    m_sizeBox = new QDoubleSpinBox(this);
    m_sizeBox->setSingleStep(kSizeStep);
    m_sizeBox->setFixedSize(kFieldWidth, kFieldHeight);
    m_textEdit = new QLineEdit(this);
    m_textEdit->setObjectName(QStringLiteral("fontContentEdit"));
    m_textEdit->setFixedSize(kFieldWidth, kFieldHeight);
    // Refuses white space, typed or pasted. Empty text counts as unfinished rather than invalid,
    // so the field can still be cleared, and an empty text is then sent.
    m_textEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\S+$")), m_textEdit));
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* field : {static_cast<QWidget*>(m_fontBox), static_cast<QWidget*>(m_thicknessBox),
                           static_cast<QWidget*>(m_sizeBox), static_cast<QWidget*>(m_textEdit)})
        field->setStyleSheet(kFontFieldStyle);

    m_bulge = new QRadioButton(this);
    m_sunken = new QRadioButton(this);
    m_bulge->setFixedSize(kRadioWidth, kFieldHeight);
    m_sunken->setFixedSize(kRadioWidth, kFieldHeight);
    m_bulge->setChecked(true);
    // Gives the two buttons fixed ids, so onSendRadioCheck can ask the group which one is down.
    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->addButton(m_bulge, kBulgeId);
    m_modeGroup->addButton(m_sunken, kSunkenId);

    m_fontLabel = new QLabel(this);
    m_thicknessLabel = new QLabel(this);
    m_sizeLabel = new QLabel(this);
    m_textLabel = new QLabel(this);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    grid->addWidget(m_fontLabel, 1, 0);
    grid->addWidget(m_fontBox, 1, 1);
    grid->addWidget(m_thicknessLabel, 2, 0);
    grid->addWidget(m_thicknessBox, 2, 1);
    grid->addWidget(m_sizeLabel, 3, 0);
    grid->addWidget(m_sizeBox, 3, 1);
    grid->addWidget(m_textLabel, 4, 0);
    grid->addWidget(m_textEdit, 4, 1);
    grid->addWidget(m_bulge, 5, 0);
    grid->addWidget(m_sunken, 5, 1);
    grid->setVerticalSpacing(kRowSpacing);
    grid->setHorizontalSpacing(kColumnSpacing);
    // Needs the labels and both radio buttons to exist, since it writes to them without a check.
    retranslateUi();
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    adjustSize();
    // A style sheet on the panel also reaches its children; the input fields keep their own
    // background through the sheets set on them above.
    setStyleSheet(kFontPanelStyle);
}

void OrvoFontWidget::connectSignals()
{
    connect(m_textEdit, &QLineEdit::textChanged, this, &OrvoFontWidget::captureString);
    // These string-based connections are matched by name at run time: renaming a slot or changing
    // its parameter still compiles, but the connection then fails with just a warning.
    connect(m_fontBox, SIGNAL(currentTextChanged(QString)), this, SLOT(onChangeFontType(QString)));
    connect(m_thicknessBox, SIGNAL(valueChanged(double)), this, SLOT(onThicknessValueChanged(double)));
    connect(m_sizeBox, SIGNAL(valueChanged(double)), this, SLOT(onSizeValueChanged(double)));
    connect(m_bulge, &QRadioButton::clicked, this, &OrvoFontWidget::onSendRadioCheck);
    connect(m_sunken, &QRadioButton::clicked, this, &OrvoFontWidget::onSendRadioCheck);
    m_fontBox->setCurrentIndex(0);
    // Filling the box already selected its first entry, before the connection was made, so the
    // line above changes nothing and emits nothing; the member has to be set by hand.
    m_fontFamily = m_fontBox->currentText();
}

void OrvoFontWidget::retranslateUi()
{
    m_fontLabel->setText(tr("Font"));
    m_thicknessLabel->setText(tr("Thickness"));
    m_sizeLabel->setText(tr("Size"));
    m_textLabel->setText(tr("Text"));
    m_bulge->setText(tr("Bulge"));
    m_sunken->setText(tr("Sunken"));
}

OrvoFontProperty OrvoFontWidget::fontProperty() const
{
    OrvoFontProperty property;
    // The box entries double as file names once in lower case: "STCAIYUN" becomes "stcaiyun.ttf".
    // An entry added to the box needs a font file named that way.
    property.fontFile = m_fontFamily.toLower() + QStringLiteral(".ttf");
    property.text = m_text;
    property.size = m_size;
    property.thickness = m_thickness;
    // Depth and extra have no control here and keep their initial values, 1.5 and 0.
    property.depth = m_depth;
    property.extra = m_extra;
    return property;
}

void OrvoFontWidget::captureString()
{
    // Runs on each edit, so a property goes out per keystroke, not once the text is complete.
    m_text = m_textEdit->text();
    sendFontProperty();
}

void OrvoFontWidget::onChangeFontType(QString fonttype)
{
    m_fontFamily = fonttype;
    sendFontProperty();
}

void OrvoFontWidget::onSizeValueChanged(double value)
{
    // Stored before sending; the other way round, the property would carry the previous size.
    m_size = float(value);
    sendFontProperty();
}

void OrvoFontWidget::onThicknessValueChanged(double value)
{
    m_thickness = float(value);
    sendFontProperty();
}

void OrvoFontWidget::onSendRadioCheck(bool /*checked*/)
{
    // The clicked argument is ignored because a pressed radio button reports true whichever of the
    // two it is; the group's id tells them apart. The mode goes first, so a directly connected
    // receiver knows it when the property arrives.
    Q_EMIT sendRadioCheck(m_modeGroup->checkedId() != kSunkenId);
    sendFontProperty();
}

void OrvoFontWidget::sendFontProperty()
{
    const OrvoFontProperty property = fontProperty();
    m_fontFile = property.fontFile;
    Q_EMIT changeFontProperty(property);
}

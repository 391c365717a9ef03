/*
 * Builds the repair panel and turns its controls into signals for the view. The flag m_threePoints
 * steers it: each radio handler sets the flag, the state of the controls and the animation, then
 * announces the mode. Heights flow from the spin boxes into m_planeHeight and m_baseHeight and out
 * as signals, while a picked plane comes in through onSetPlaneNormalAndPoint and is stored.
 * Pressing Repair sends heights, normal and point in one signal. The selection and scene callbacks
 * switch controls on and off.
 */
#include "dental/OrvoScanDentalModelReapairForm.h"

#include "instances/OrvoModelInstanceManager.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>

namespace {

const char* const kRepairButtonStyle =
    "QPushButton{background-color:#00A3E0;color:#FFFFFF;font:bold 16px \"Calibri\";border-radius:2px;border:none;"
    "text-align:center;}"
    "QPushButton:hover{background-color:#5CCEF9;}"
    "QPushButton:pressed{background-color:#0096CF;}"
    "QPushButton:disabled{color:#A6A6A6;background-color:#595959;}";
const char* const kHeightBoxStyle = "color: #A6A6A6;\nbackground-color: rgb(64, 64, 64);\nborder:0px;\n\n";
const QString kHorizontalMovie = QStringLiteral(":/image/scandental.gif");
const QString kThreePointsMovie = QStringLiteral(":/image/scandental2.gif");

}  // namespace

OrvoScanDentalModelReapairForm::OrvoScanDentalModelReapairForm(QWidget* parent) : OrvoFrameWidget(parent)
{
    buildForm();
    m_horizontalMovie = makeMovie(kHorizontalMovie);
    m_threePointsMovie = makeMovie(kThreePointsMovie);
    // The heights are read back from the boxes, so the members hold what the boxes made of the
    // defaults after range and rounding.
    m_planeHeight = m_zBox->value();
    m_baseHeight = m_baseBox->value();
    Q_EMIT setBaseHight(float(m_baseHeight));
    // Connected after the start values are set, so building the form does not run these handlers.
    connect(m_zBox, &QDoubleSpinBox::valueChanged, this, &OrvoScanDentalModelReapairForm::on_doubleSpinBox_valueChanged);
    connect(m_baseBox, &QDoubleSpinBox::valueChanged, this,
            &OrvoScanDentalModelReapairForm::on_doubleSpinBox_2_valueChanged);
    // setChecked does not emit clicked, which is why setThreePointsMode calls the handlers itself.
    connect(m_threePointsButton, &QRadioButton::clicked, this, &OrvoScanDentalModelReapairForm::on_radioButton_clicked);
    connect(m_horizontalButton, &QRadioButton::clicked, this, &OrvoScanDentalModelReapairForm::on_radioButton_2_clicked);
    connect(m_repair, &QPushButton::clicked, this, &OrvoScanDentalModelReapairForm::on_pushButton_clicked);
    // "Three Points" is checked: this applies its state and announces it.
    on_radioButton_clicked();
}

OrvoScanDentalModelReapairForm::~OrvoScanDentalModelReapairForm() = default;

void OrvoScanDentalModelReapairForm::buildForm()
{
    setObjectName(QStringLiteral("OrvoScanDentalModelReapairForm"));
    setFixedSize(330, 305);
    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    m_threePointsButton = new QRadioButton(this);
    m_threePointsButton->setObjectName(QStringLiteral("radioButton"));
    m_threePointsButton->setGeometry(30, 40, 115, 19);
    m_threePointsButton->setChecked(true);
    m_horizontalButton = new QRadioButton(this);
    m_horizontalButton->setObjectName(QStringLiteral("radioButton_2"));
    m_horizontalButton->setGeometry(170, 40, 131, 19);
    // The group is exclusive, so checking one button unchecks the other, and the handlers can rely
    // on isChecked.
    m_buttonGroup->addButton(m_threePointsButton);
    m_buttonGroup->addButton(m_horizontalButton);
    buildSpinBoxes();
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("label_view"));
    m_picture->setGeometry(45, 110, 240, 121);
    m_picture->setLayoutDirection(Qt::LeftToRight);
    m_picture->setFrameShape(QFrame::NoFrame);
    m_picture->setLineWidth(0);
    // A placeholder until the constructor's first showMovie call puts a movie in its place.
    m_picture->setPixmap(QPixmap(kHorizontalMovie));
    m_picture->setScaledContents(true);
    m_picture->setAlignment(Qt::AlignCenter);
    m_repair = new QPushButton(this);
    m_repair->setObjectName(QStringLiteral("pushButton"));
    m_repair->setGeometry(30, 240, 270, 30);
    m_repair->setStyleSheet(QLatin1String(kRepairButtonStyle));
    // Runs last because it sets texts on the widgets created above, the spin boxes included.
    retranslateUi();
}

void OrvoScanDentalModelReapairForm::buildSpinBoxes()
{
    m_baseLabel = new QLabel(this);
    m_baseLabel->setObjectName(QStringLiteral("label_2"));
    m_baseLabel->setGeometry(30, 70, 81, 30);
    m_baseBox = new QDoubleSpinBox(this);
    m_baseBox->setObjectName(QStringLiteral("doubleSpinBox_2"));
    m_baseBox->setGeometry(110, 70, 81, 30);
    m_baseBox->setDecimals(2);
    m_baseBox->setRange(0.01, 99.99);
    m_baseBox->setValue(kDefaultBaseHeight);
    m_zLabel = new QLabel(this);
    m_zLabel->setObjectName(QStringLiteral("label"));
    m_zLabel->setGeometry(200, 70, 21, 30);
    m_zBox = new QDoubleSpinBox(this);
    m_zBox->setObjectName(QStringLiteral("doubleSpinBox"));
    m_zBox->setGeometry(220, 70, 81, 30);
    // A new spin box holds 0.0, so raising the minimum to 0.1 also lifts the value to 0.1. The
    // upper limit stays at Qt's default of 99.99.
    m_zBox->setMinimum(kDefaultPlaneHeight);
    m_zBox->setSingleStep(0.1);
    for (QDoubleSpinBox* box : {m_baseBox, m_zBox})
        box->setStyleSheet(QLatin1String(kHeightBoxStyle));
}

// The form owns the movie as its parent. The size comes from m_picture, so buildForm must have run
// first.
QMovie* OrvoScanDentalModelReapairForm::makeMovie(const QString& file)
{
    auto* movie = new QMovie(file, QByteArray(), this);
    movie->setScaledSize(m_picture->size());
    return movie;
}

QMovie* OrvoScanDentalModelReapairForm::currentMovie() const
{
    return m_threePoints ? m_threePointsMovie : m_horizontalMovie;
}

// A hidden panel keeps its animation stopped; showing it starts it.
void OrvoScanDentalModelReapairForm::showMovie(QMovie* movie)
{
    // The other movie would otherwise go on running though the label no longer shows it.
    for (QMovie* other : {m_horizontalMovie, m_threePointsMovie}) {
        if (other != movie)
            other->stop();
    }
    m_picture->setMovie(movie);
    m_picture->show();
    if (isVisible())
        movie->start();
}

bool OrvoScanDentalModelReapairForm::modelsSelected() const
{
    return !OrvoModelInstanceManager::instance().selectedInstances().isEmpty();
}

void OrvoScanDentalModelReapairForm::setThreePointsMode(bool on)
{
    if (on) {
        m_threePointsButton->setChecked(true);
        on_radioButton_clicked();
    } else {
        m_horizontalButton->setChecked(true);
        on_radioButton_2_clicked();
    }
}

// The three points are picked on the model; Repair waits until the view has
// a plane through them.
void OrvoScanDentalModelReapairForm::on_radioButton_clicked()
{
    // A call while this button is not checked changes no state and just repeats the current mode
    // to the listeners.
    if (m_threePointsButton->isChecked()) {
        m_threePoints = true;
        m_zBox->setEnabled(modelsSelected());
        m_baseBox->setEnabled(false);
        m_repair->setEnabled(false);
        m_zBox->hide();
        m_zLabel->hide();
        showMovie(m_threePointsMovie);
    }
    Q_EMIT referencePlaneSet(m_threePoints);
}

void OrvoScanDentalModelReapairForm::on_radioButton_2_clicked()
{
    if (m_horizontalButton->isChecked()) {
        m_threePoints = false;
        // This mode needs no picked plane, so a selection is enough to allow Repair.
        const bool selected = modelsSelected();
        for (QWidget* control : std::initializer_list<QWidget*>{m_repair, m_zBox, m_baseBox})
            control->setEnabled(selected);
        m_zBox->show();
        m_zLabel->show();
        showMovie(m_horizontalMovie);
    }
    Q_EMIT referencePlaneSet(m_threePoints);
}

// The base height follows each plane height, so the view always has both.
void OrvoScanDentalModelReapairForm::on_doubleSpinBox_valueChanged(double x)
{
    m_planeHeight = x;
    Q_EMIT setPlanePosition(float(x));
    Q_EMIT setBaseHight(float(m_baseHeight));
}

void OrvoScanDentalModelReapairForm::on_doubleSpinBox_2_valueChanged(double x)
{
    m_baseHeight = m_baseBox->value();
    Q_EMIT setBaseHight(float(x));
}

// A horizontal plane faces down through the origin, whatever was reported.
void OrvoScanDentalModelReapairForm::on_pushButton_clicked()
{
    const QVector3D normal = m_threePoints ? m_normal : QVector3D(0.0f, 0.0f, -1.0f);
    const QVector3D point = m_threePoints ? m_point : QVector3D();
    Q_EMIT reapairScanModel(float(m_planeHeight), float(m_baseHeight), normal, point);
    // Keeps a second press from repeating the request; on_pushButton_enable, a selection change in
    // horizontal mode or a switch to that mode can enable it again.
    m_repair->setEnabled(false);
}

void OrvoScanDentalModelReapairForm::onScanDentalBtnDisable()
{
    m_repair->setEnabled(false);
}

// Through the box, whose change handler passes the height on.
void OrvoScanDentalModelReapairForm::onSetPlanePos(double z)
{
    // The box clamps, and emits only on a change: with 3.00 shown, a z of 0.05 becomes 0.10 and is
    // announced, and a second 0.05 announces nothing.
    m_zBox->setValue(z);
}

// Just stores the plane for the next press of Repair; enabling the button takes a separate call to
// on_pushButton_enable.
void OrvoScanDentalModelReapairForm::onSetPlaneNormalAndPoint(QVector3D normal, QVector3D point)
{
    m_normal = normal;
    m_point = point;
}

// Repeats the current mode on request; the argument has no effect.
void OrvoScanDentalModelReapairForm::onSetReferencePlane(bool /*unused*/)
{
    Q_EMIT referencePlaneSet(m_threePoints);
}

void OrvoScanDentalModelReapairForm::on_pushButton_enable(bool enabled)
{
    m_repair->setEnabled(enabled);
}

// Lifts the lock on the form as a whole. The boxes that disablePanel turned off one by one stay
// off until a selection or a mode handler enables them.
void OrvoScanDentalModelReapairForm::enablePanel()
{
    setEnabled(true);
}

void OrvoScanDentalModelReapairForm::disablePanel()
{
    m_zBox->setEnabled(false);
    m_baseBox->setEnabled(false);
    setEnabled(false);
}

void OrvoScanDentalModelReapairForm::onSelectionChanged(const OrvoSelectionInfo& /*info*/)
{
    m_zBox->setEnabled(true);
    m_baseBox->setEnabled(true);
    // With three points Repair depends on a plane being found, not on the selection, so it is left
    // alone here and in onSelectionCleared.
    if (!m_threePoints)
        m_repair->setEnabled(true);
}

void OrvoScanDentalModelReapairForm::onSelectionCleared()
{
    m_zBox->setEnabled(false);
    m_baseBox->setEnabled(false);
    if (!m_threePoints)
        m_repair->setEnabled(false);
}

void OrvoScanDentalModelReapairForm::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_threePointsButton->setText(tr("Three Points"));
    m_horizontalButton->setText(tr("Horizontal Plane"));
    m_baseLabel->setText(tr("Base-Height"));
    m_zLabel->setText(tr("Z"));
    m_baseBox->setSuffix(tr(" mm"));
    m_zBox->setSuffix(tr(" mm"));
    m_repair->setText(tr("Repair"));
}

void OrvoScanDentalModelReapairForm::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when a translator is installed or removed, so the texts are fetched
    // through tr() again.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    OrvoFrameWidget::changeEvent(event);
}

void OrvoScanDentalModelReapairForm::showEvent(QShowEvent* event)
{
    OrvoFrameWidget::showEvent(event);
    // showMovie does not start a movie while the form is hidden, so the start is made up for here.
    currentMovie()->start();
}

void OrvoScanDentalModelReapairForm::hideEvent(QHideEvent* event)
{
    // The mode may change while the form is hidden; the next showEvent asks for the current movie
    // again and so starts the right one.
    currentMovie()->stop();
    OrvoFrameWidget::hideEvent(event);
}

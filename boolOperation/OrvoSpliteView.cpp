/*
 * Builds the cut panel in code and turns its edits into signals, keeping only two facts of its
 * own: the placing mode and whether the three points are set. Those two, with the selection,
 * decide when Cut can be pressed. User edits and values set by code both pass through the spin
 * boxes, whose change slots send them on, so a listener sees one stream of changes. The slots are
 * bound by object name, which ties the names given in buildForm to the slot names.
 */
#include "boolOperation/OrvoSpliteView.h"

#include "instances/OrvoModelInstanceManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>

#include <cmath>

namespace {

const char* const kSpliteButtonStyle =
    "QPushButton{background-color: #00A3E0;color: #FFFFFF;font: bold 16px \"Calibri\";border-radius: 2px;"
    "border: none;text-align: center;}"
    "QPushButton:hover{background-color: #5CCEF9;}"
    "QPushButton:pressed{background-color: #0096CF;}"
    "QPushButton:disabled{color: #A6A6A6;background-color: #595959;}";
const char* const kSpliteBoxStyle = "color: #A6A6A6;\nbackground-color: rgb(64, 64, 64);\nborder:0px;\n";
constexpr double kSpliteDepthStep = 0.1;
constexpr double kSpliteUnplacedTolerance = 1e-5;

}  // namespace

OrvoSpliteView::OrvoSpliteView(QWidget* parent) : OrvoFrameWidget(parent)
{
    // The children need their object names before connectSlotsByName looks for them. What
    // buildForm sets, such as the checked boxes and the clamped Z, reaches no slot, because
    // nothing is connected yet.
    buildForm();
    retranslateUi();
    QMetaObject::connectSlotsByName(this);
    m_posZ->setSingleStep(kSpliteDepthStep);
    m_bottom->hide();
    m_top->hide();
    m_pointsSet = false;
    // In three-point mode Cut waits for the points, as after choosing the mode.
    if (m_threePointButton->isChecked()) {
        m_threePoints = true;
        m_split->setEnabled(false);
        setBoxesEnabled(false);
    } else if (m_planeButton->isChecked()) {
        m_threePoints = false;
    }
    Q_EMIT clipPlaneSet(m_threePoints);
}

QDoubleSpinBox* OrvoSpliteView::addBox(const char* name, int x, int y, double minimum, double maximum)
{
    auto* box = new QDoubleSpinBox(this);
    // The name is half of the slot's name: "doubleSpinBox_pos_x" is bound to
    // on_doubleSpinBox_pos_x_valueChanged. Renaming one without the other cuts the connection.
    box->setObjectName(QLatin1String(name));
    box->setGeometry(x, y, 60, 30);
    box->setStyleSheet(QString::fromLatin1(kSpliteBoxStyle));
    // A new box holds 0, and setting a range clamps that value, so the Z box starts at its minimum
    // of 0.01.
    box->setRange(minimum, maximum);
    return box;
}

QLabel* OrvoSpliteView::addLabel(const char* name, int x, int y, int w, bool centred)
{
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(x, y, w, 30);
    if (centred)
        label->setAlignment(Qt::AlignCenter);
    return label;
}

void OrvoSpliteView::buildForm()
{
    // A name the owner has already set is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OrvoSpliteView"));
    resize(330, 232);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_split = new QPushButton(this);
    // The leading underscore is why the slot is spelt on__splitBtn_clicked, with two underscores;
    // the two check boxes follow the same pattern.
    m_split->setObjectName(QStringLiteral("_splitBtn"));
    m_split->setGeometry(30, 170, 270, 37);
    QSizePolicy buttonPolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    buttonPolicy.setVerticalStretch(2);
    m_split->setSizePolicy(buttonPolicy);
    m_split->setMinimumSize(100, 20);
    m_split->setMaximumSize(500, 100);
    m_split->setStyleSheet(QString::fromLatin1(kSpliteButtonStyle));

    m_bottom = new QCheckBox(this);
    m_bottom->setObjectName(QStringLiteral("_bottom"));
    m_bottom->setGeometry(130, 190, 111, 30);
    m_bottom->setChecked(true);
    m_top = new QCheckBox(this);
    m_top->setObjectName(QStringLiteral("_top"));
    m_top->setGeometry(20, 190, 111, 30);
    m_top->setChecked(true);

    m_threePointButton = new QRadioButton(this);
    m_threePointButton->setObjectName(QStringLiteral("radioButton"));
    m_threePointButton->setGeometry(30, 30, 121, 19);
    // The two radio buttons share a parent and so exclude each other. This one being checked sends
    // the constructor down its three-point branch.
    m_threePointButton->setChecked(true);
    m_planeButton = new QRadioButton(this);
    m_planeButton->setObjectName(QStringLiteral("radioButton_2"));
    m_planeButton->setGeometry(180, 30, 115, 19);

    m_labelX = addLabel("label", 95, 50, 60, true);
    m_labelY = addLabel("label_5", 160, 50, 60, true);
    m_labelZ = addLabel("label_6", 225, 50, 60, true);
    m_positionLabel = addLabel("label_3", 30, 80, 61, false);
    m_posX = addBox("doubleSpinBox_pos_x", 95, 80, -95.0, 95.0);
    m_posY = addBox("doubleSpinBox_pos_y", 160, 80, -60.0, 60.0);
    m_posZ = addBox("doubleSpinBox_pos_z", 225, 80, kUnplacedDepth, 200.0);
    m_mmLabel = addLabel("label_2", 290, 80, 21, false);
    m_rotateLabel = addLabel("label_4", 30, 120, 61, false);
    m_axisX = addBox("doubleSpinBox_x_axis", 95, 120, -360.0, 360.0);
    m_axisY = addBox("doubleSpinBox_y_axis", 160, 120, -360.0, 360.0);
    m_axisZ = addBox("doubleSpinBox_z_axis", 225, 120, -360.0, 360.0);
    m_degreeLabel = addLabel("label_7", 290, 120, 20, false);
}

void OrvoSpliteView::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_split->setText(tr("Cut"));
    m_bottom->setText(tr("Keep Lower"));
    m_top->setText(tr("Keep Upper"));
    m_threePointButton->setText(tr("Three Points"));
    m_planeButton->setText(tr("Plane"));
    m_labelX->setText(QStringLiteral("X"));
    m_labelY->setText(QStringLiteral("Y"));
    m_labelZ->setText(QStringLiteral("Z"));
    m_positionLabel->setText(tr("Position"));
    m_mmLabel->setText(tr("mm"));
    m_rotateLabel->setText(tr("Rotate"));
    m_degreeLabel->setText(QStringLiteral("°"));
    for (QDoubleSpinBox* box : {m_posX, m_posY, m_posZ, m_axisX, m_axisY, m_axisZ})
        box->setSuffix(QString());
}

void OrvoSpliteView::setBoxesEnabled(bool enabled)
{
    for (QDoubleSpinBox* box : {m_posX, m_posY, m_posZ, m_axisX, m_axisY, m_axisZ})
        box->setEnabled(enabled);
}

void OrvoSpliteView::on_radioButton_clicked()
{
    // Going back to three points closes Cut and the number boxes but leaves m_pointsSet as it was.
    if (m_threePointButton->isChecked()) {
        m_threePoints = true;
        m_split->setEnabled(false);
        setBoxesEnabled(false);
    }
    Q_EMIT clipPlaneSet(m_threePoints);
}

void OrvoSpliteView::on_radioButton_2_clicked()
{
    if (m_planeButton->isChecked()) {
        m_threePoints = false;
        // A plane needs no picked points, so Cut opens at once if something is selected; otherwise
        // it waits for onSelectionChanged.
        if (!OrvoModelInstanceManager::instance().selectedInstances().isEmpty())
            m_split->setEnabled(true);
        setBoxesEnabled(true);
    }
    Q_EMIT clipPlaneSet(m_threePoints);
}

// A plane never placed (Z still at its lowest) cuts nothing.
void OrvoSpliteView::on__splitBtn_clicked()
{
    // The boxes hold two decimals, so the nearest placed depth, 0.02, is 0.01 away and passes,
    // while 0.01 itself is stopped. Three-point mode skips the test, as its depth box need not
    // have been set.
    if (!m_threePoints && std::abs(m_posZ->value() - kUnplacedDepth) < kSpliteUnplacedTolerance)
        return;
    // Directly connected listeners run before the next line, so Cut ends up disabled even if one
    // of them enables it.
    Q_EMIT sig_spliteBtn_clicked();
    m_split->setEnabled(false);
    Q_EMIT canSpliteModel(false);
}

void OrvoSpliteView::on__top_stateChanged(int state)
{
    // Anything but a full check, a partial one included, counts as off.
    Q_EMIT sig_topCheckBox_StateChanged(state == Qt::Checked);
}

void OrvoSpliteView::on__bottom_stateChanged(int state)
{
    Q_EMIT sig_bottomCheckBox_StateChanged(state == Qt::Checked);
}

void OrvoSpliteView::on_doubleSpinBox_pos_x_valueChanged(double value)
{
    Q_EMIT sig_x_valueChanged(float(value));
}

void OrvoSpliteView::on_doubleSpinBox_pos_y_valueChanged(double value)
{
    Q_EMIT sig_y_valueChanged(float(value));
}

void OrvoSpliteView::on_doubleSpinBox_pos_z_valueChanged(double value)
{
    Q_EMIT sig_depth_valueChanged(float(value));
}

void OrvoSpliteView::on_doubleSpinBox_x_axis_valueChanged(double value)
{
    // The first argument names the turned axis: 1 for X, 2 for Y and 3 for Z. The angle is the
    // box's full value, not the step since the last change.
    Q_EMIT sig_attitu_valueChanged(1, float(value));
}

void OrvoSpliteView::on_doubleSpinBox_y_axis_valueChanged(double value)
{
    Q_EMIT sig_attitu_valueChanged(2, float(value));
}

void OrvoSpliteView::on_doubleSpinBox_z_axis_valueChanged(double value)
{
    Q_EMIT sig_attitu_valueChanged(3, float(value));
}

void OrvoSpliteView::onSetPlanePos2(QVector3D point)
{
    // Each box rounds to two decimals, clamps to its range and reports only a real change. A point
    // at x = 120 therefore goes out as 95, and one equal to the shown values sends nothing.
    m_posZ->setValue(double(point.z()));
    m_posX->setValue(double(point.x()));
    m_posY->setValue(double(point.y()));
}

void OrvoSpliteView::onSpliteBtnDisable()
{
    m_split->setEnabled(false);
}

void OrvoSpliteView::onSpliteBtnEnable(bool enable)
{
    // False clears the flag but leaves the button alone; onSpliteBtnDisable does the reverse.
    m_pointsSet = enable;
    if (enable)
        m_split->setEnabled(true);
}

void OrvoSpliteView::onSetClipPlane(bool /*set*/)
{
    // The argument is not used: the call only announces the current mode again.
    Q_EMIT clipPlaneSet(m_threePoints);
}

void OrvoSpliteView::resetValues()
{
    // Z is clamped to its minimum: with the range it was built with, 0 becomes 0.01, which
    // on__splitBtn_clicked takes as not placed.
    for (QDoubleSpinBox* box : {m_posZ, m_axisX, m_axisY, m_axisZ, m_posX, m_posY})
        box->setValue(0.0);
    Q_EMIT sig_init();
}

void OrvoSpliteView::setDepthRange(float minimum, float maximum)
{
    // A depth outside the new range is moved to the nearer end, and that goes out as
    // sig_depth_valueChanged like an edit.
    m_posZ->setRange(double(minimum), double(maximum));
}

void OrvoSpliteView::onSelectionChanged(const OrvoSelectionInfo& /*info*/)
{
    if (!m_threePoints || m_pointsSet)
        m_split->setEnabled(true);
}

void OrvoSpliteView::onSelectionCleared()
{
    // m_pointsSet survives, so selecting a model again reopens Cut in three-point mode without new
    // points.
    m_split->setEnabled(false);
    Q_EMIT hidePlane();
}

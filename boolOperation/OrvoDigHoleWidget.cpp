/*
 * Lays out the dig-hole form by hand and turns edits of its controls into the panel's signals. The
 * constructor creates the controls, gives them their texts and only then wires the slots, so the
 * starting values are set without reaching those signals. Size and depth are also kept in members
 * that a listener can read back, while the shape and the keep choice are only passed on. The
 * selection callbacks switch the four input controls on and off together.
 */
#include "boolOperation/OrvoDigHoleWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>

namespace {

const char* const kDigHoleValueStyle = "color: #A6A6A6;\nbackground-color: rgb(64, 64, 64);\nborder:0px;";
const char* const kDigHoleDepthStyle = "color: #A6A6A6;\nbackground-color: rgb(64, 64, 64);\nborder:0px;\n";
constexpr int kDigHoleShapes = 3;
constexpr int kDigHoleMaxShapes = 100;

}  // namespace

OrvoDigHoleWidget::OrvoDigHoleWidget(QWidget* parent) : OrvoFrameWidget(parent)
{
    buildForm();
    retranslateUi();
    // Matches slots to children by object name: on__sizeSpin_valueChanged takes valueChanged of
    // the child named _sizeSpin, hence the double underscore. The children must exist and carry
    // their names by now, and renaming one without its slot cuts the connection with no compile
    // error.
    QMetaObject::connectSlotsByName(this);
    // The panel's own unit text, translated in its own context.
    const QString unit = tr("  mm");
    // Has to follow retranslateUi, which puts a suffix of its own on both boxes.
    m_sizeBox->setSuffix(unit);
    m_depthBox->setSuffix(unit);
}

void OrvoDigHoleWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OrvoDigHoleWidget"));
    resize(330, 197);

    m_keep = new QCheckBox(this);
    m_keep->setObjectName(QStringLiteral("_saveHoleCheckBox"));
    m_keep->setGeometry(35, 135, 171, 30);
    m_keep->setChecked(true);

    m_shapeLabel = new QLabel(this);
    m_shapeLabel->setObjectName(QStringLiteral("label"));
    m_shapeLabel->setGeometry(35, 30, 101, 30);
    m_shape = new QComboBox(this);
    m_shape->setObjectName(QStringLiteral("_shapeComb"));
    m_shape->setGeometry(130, 30, 170, 30);
    m_shape->setStyleSheet(QString::fromLatin1(kDigHoleValueStyle));
    m_shape->setMaxCount(kDigHoleMaxShapes);
    // The entries start empty but must exist, as retranslateUi sets the texts of 0 to 2 by index.
    // The shape signal carries that index, so the order has to stay that of the tool's Shape
    // values.
    for (int i = 0; i < kDigHoleShapes; ++i)
        m_shape->addItem(QString());

    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setObjectName(QStringLiteral("label_2"));
    m_sizeLabel->setGeometry(35, 65, 101, 30);
    m_sizeBox = new QDoubleSpinBox(this);
    m_sizeBox->setObjectName(QStringLiteral("_sizeSpin"));
    m_sizeBox->setGeometry(130, 65, 170, 30);
    m_sizeBox->setStyleSheet(QString::fromLatin1(kDigHoleValueStyle));
    m_sizeBox->setRange(0.1, 200.0);
    m_sizeBox->setValue(kStartSize);

    m_depthLabel = new QLabel(this);
    m_depthLabel->setObjectName(QStringLiteral("label_3"));
    m_depthLabel->setGeometry(35, 100, 101, 30);
    m_depthBox = new QDoubleSpinBox(this);
    m_depthBox->setObjectName(QStringLiteral("_depthSpin"));
    m_depthBox->setGeometry(130, 100, 170, 30);
    m_depthBox->setStyleSheet(QString::fromLatin1(kDigHoleDepthStyle));
    m_depthBox->setRange(0.1, 200.0);
    m_depthBox->setValue(kStartDepth);
}

void OrvoDigHoleWidget::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_keep->setText(tr("Keep subtracted parts"));
    m_shapeLabel->setText(tr("Shape"));
    m_shape->setItemText(0, tr("Cylinder"));
    m_shape->setItemText(1, tr("Cube"));
    m_shape->setItemText(2, tr("Hexahedron"));
    m_sizeLabel->setText(tr("Size"));
    m_sizeBox->setSuffix(tr(" mm"));
    m_depthLabel->setText(tr("Depth"));
    m_depthBox->setSuffix(tr(" mm"));
}

void OrvoDigHoleWidget::on__sizeSpin_valueChanged(double size)
{
    // Stored before the signal goes out, so that a directly connected listener calling size() gets
    // the new value.
    m_size = size;
    Q_EMIT sig_size_changed(size);
}

void OrvoDigHoleWidget::on__depthSpin_valueChanged(double depth)
{
    m_depth = depth;
    Q_EMIT sig_depth_changed(depth);
}

// A combo box sends activated for the user's choice only, even when the same entry is chosen
// again; an index set from code reports nothing.
void OrvoDigHoleWidget::on__shapeComb_activated(int index)
{
    Q_EMIT sig_shape_changed(index);
}

void OrvoDigHoleWidget::on__saveHoleCheckBox_stateChanged(int state)
{
    Q_EMIT sig_save_changed(state == Qt::Checked);
}

void OrvoDigHoleWidget::setControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_depthBox, m_shape, m_sizeBox, m_keep})
        control->setEnabled(enabled);
}

void OrvoDigHoleWidget::onSelectionChanged(const OrvoSelectionInfo& /*info*/)
{
    setControlsEnabled(true);
}

void OrvoDigHoleWidget::onSelectionCleared()
{
    setControlsEnabled(false);
    Q_EMIT hideModel();
}

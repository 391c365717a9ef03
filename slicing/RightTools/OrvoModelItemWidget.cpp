/*
 * Lays out one row of fixed height from a marker label, a check box and a text label. A change of
 * the tick runs from the check box into procStateChanged, which adds the list item stored by
 * setText and sends both on as StateChanged. That path hangs on one stored connection handle, so
 * that setChecked can cut it for a silent change.
 */
#include "slicing/RightTools/OrvoModelItemWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

const char* const RepairMarkerImage = ":/image/exclamation_mark_little.png";
const char* const CheckBoxStyle =
    "QCheckBox::indicator:unchecked{image: url(:/image/uncheckbox);}\n"
    "QCheckBox::indicator:disabled:unchecked{image: url(:/image/uncheckbox_disenable);}\n"
    "QCheckBox::indicator:checked{image: url(:/image/checkbox);}\n"
    "QCheckBox::indicator:disabled:checked{image: url(:/image/checkbox_disenable);}";

}  // namespace

OrvoModelItemWidget::OrvoModelItemWidget(QWidget* parent) : QWidget(parent)
{
    setupUi();
    // Needs the check box that setupUi makes, so the two calls must stay in this order.
    connectCheckBox();
    const QPixmap marker(QString::fromLatin1(RepairMarkerImage));
    m_needRepair->clear();
    m_needRepair->setPixmap(marker);
}

OrvoModelItemWidget::~OrvoModelItemWidget() = default;

// The form is the row itself: its object name is the one the style sheet knows.
void OrvoModelItemWidget::setupUi()
{
    setObjectName(QStringLiteral("OrvoCheckBoxItem"));
    resize(330, 30);
    // The least and the greatest height are both 30, so a layout can change the width alone,
    // between 250 and 339.
    setMinimumSize(250, 30);
    setMaximumSize(339, 30);
    setStyleSheet(QStringLiteral("background-color: transparent;\nborder: none;"));
    setWindowTitle(QCoreApplication::translate("OrvoCheckBoxItem", "Form"));

    m_needRepair = new QLabel(this);
    m_needRepair->setObjectName(QStringLiteral("m_needRepair"));
    m_needRepair->setGeometry(5, 5, 20, 20);
    m_needRepair->setStyleSheet(QStringLiteral("background-color: rgb(51, 51, 51);"));
    m_needRepair->setMidLineWidth(1);
    m_needRepair->setAlignment(Qt::AlignCenter);
    m_needRepair->setOpenExternalLinks(false);

    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setGeometry(30, 5, 20, 20);
    m_checkBox->setMinimumSize(20, 20);
    m_checkBox->setMaximumSize(30, 30);
    m_checkBox->setIconSize(QSize(20, 20));
    m_checkBox->setStyleSheet(QString::fromLatin1(CheckBoxStyle));

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("message_text"));
    m_text->setGeometry(56, 0, 261, 30);
    m_text->setMinimumHeight(30);
    m_text->setStyleSheet(QStringLiteral("background-color: rgb(51,51,51);"));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void OrvoModelItemWidget::connectCheckBox()
{
    m_checkConnection = connect(m_checkBox, &QCheckBox::stateChanged, this, &OrvoModelItemWidget::procStateChanged);
}

void OrvoModelItemWidget::procStateChanged(int state)
{
    Q_EMIT StateChanged(m_item, state);
}

// The item is kept as a bare pointer and handed back in StateChanged and listItem; until the first
// call both give null.
void OrvoModelItemWidget::setText(const QString& text, QListWidgetItem* item)
{
    m_text->setText(text);
    m_item = item;
}

QString OrvoModelItemWidget::text() const
{
    return m_text->text();
}

void OrvoModelItemWidget::setCheckedState(bool checked)
{
    m_checkBox->setChecked(checked);
}

void OrvoModelItemWidget::setChecked(bool checked)
{
    // Both changes below stay silent this way. With the connection in place, a ticked box set to
    // true again would report state 0 and then state 2.
    disconnect(m_checkConnection);
    m_checkBox->setChecked(false);
    if (checked)
        m_checkBox->setChecked(true);
    // Stores a fresh handle, as the old one is dead after the disconnect and the next silent
    // change needs one to cut.
    connectCheckBox();
}

bool OrvoModelItemWidget::isChecked() const
{
    return m_checkBox->isChecked();
}

void OrvoModelItemWidget::setNormalStyle()
{
    // Replaces the sheet from setupUi as a whole. The labels keep the background of their own
    // sheets and take the text colour from here.
    setStyleSheet(QStringLiteral("background-color:rgb(51,51,51);color: rgb(161, 161, 161);"));
}

void OrvoModelItemWidget::setSelectedStyle()
{
    setStyleSheet(QStringLiteral("background-color:rgb(101,101,101);color: rgb(209, 209, 209);"));
}

void OrvoModelItemWidget::setNeedsRepair(bool needsRepair)
{
    if (needsRepair) {
        m_needRepair->setToolTip(QCoreApplication::translate("OrvoModelItemWidget", "Needs Repair"));
        m_needRepair->show();
    } else {
        m_needRepair->hide();
    }
}

bool OrvoModelItemWidget::needsRepairShown() const
{
    // Asks for the label's own hidden flag; isVisible would also be false while the row itself is
    // not on screen.
    return !m_needRepair->isHidden();
}

void OrvoModelItemWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonPress();
    // The base class ignores the press, which passes it on to the widget around the row.
    QWidget::mousePressEvent(event);
}

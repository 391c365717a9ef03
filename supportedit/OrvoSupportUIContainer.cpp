/*
 * Builds the support panel with its general and edit views, slides between them and passes
 * messages both ways. The constructor's steps depend on each other: form, panels, connections,
 * animations, then texts. Signals from the two panels reach slots that forward them to
 * m_modifyObserver or m_removeAllTarget, and a target that is null is skipped. In the other
 * direction, sizes go into the shared OrvoSupportParam, with which both panels are registered,
 * while position and selection go to the general panel. The flags m_generalViewShown, m_advanced
 * and m_fits steer the height when the main widget is resized.
 */
#include "supportedit/OrvoSupportUIContainer.h"

#include "core/OrvoConstants.h"
#include "instances/ISupportModifyObserver.h"
#include "supportedit/OrvoEditSupportUI.h"
#include "supportedit/OrvoGeneralSupportUI.h"
#include "supports/OrvoSupportParam.h"

#include "supportedit/detail/OrvoSupportEditLog.h"
#include <QDesktopServices>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const QString kAreaStyle = QStringLiteral("margin:0;\nborder:0;\npadding:0;");
// Undetermined fields of a support's sizes.
constexpr float kUndetermined = -1.0f;

// The exact comparison is sound because -1 is assigned as a marker, not computed. NaN and infinity
// count as undetermined too, while zero passes as a real value.
bool determined(float value)
{
    return value != kUndetermined && std::isfinite(value);
}

QScrollArea* supportScrollArea(QWidget* parent, const char* name, const char* contentsName)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QString::fromLatin1(name));
    area->setStyleSheet(kAreaStyle);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    auto* contents = new QWidget;
    contents->setObjectName(QString::fromLatin1(contentsName));
    // The area takes ownership of the placeholder and deletes it when placePanels sets the real
    // panel in its place.
    area->setWidget(contents);
    return area;
}

}  // namespace

OrvoSupportUIContainer::OrvoSupportUIContainer(QWidget* parent)
    : OrvoFrameWidget(parent), m_openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    buildForm();
    placePanels();
    connect(this, &OrvoSupportUIContainer::mainWidgetSizeChanged, this,
            &OrvoSupportUIContainer::onMainWidgetSizeChanged);
    OrvoSupportParam* param = OrvoSupportParam::instance();
    // Registrations from before are dropped first, so that notices go to the two panels of this
    // container.
    param->clearDelegates();
    param->addDelegate(m_general);
    param->addDelegate(m_edit);
    connectPanels();
    // The animations have the container as parent and are deleted with it. They move the panels
    // inside their scroll areas, not the areas themselves.
    m_editSlide = new QPropertyAnimation(m_edit, "pos", this);
    m_editSlide->setDuration(kSlideMs);
    m_generalSlide = new QPropertyAnimation(m_general, "pos", this);
    m_generalSlide->setDuration(kSlideMs);
    // Comes last because it writes to both panels and to the labels made above.
    retranslateAll();
}

// The panels register with the process's parameters; a container that goes
// first takes them back so that no notice reaches a deleted panel.
OrvoSupportUIContainer::~OrvoSupportUIContainer()
{
    OrvoSupportParam::instance()->clearDelegates();
}

void OrvoSupportUIContainer::buildForm()
{
    setObjectName(QStringLiteral("OrvoSupportUIContainer"));
    setWindowTitle(QStringLiteral("Form"));
    // A provisional size; placePanels fixes height and width from the general panel.
    resize(369, 577);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title_label"));
    m_title->setGeometry(20, 15, 300, 30);
    m_settingInfo = new QPushButton(this);
    m_settingInfo->setObjectName(QStringLiteral("settingInfo"));
    m_settingInfo->setFixedSize(20, 20);
    m_generalArea = supportScrollArea(this, "scrollArea_support", "scrollAreaWidgetContents");
    m_editArea = supportScrollArea(this, "scrollArea_edit", "scrollAreaWidgetContents_2");
    m_editTitle = new QLabel(this);
    m_editTitle->setObjectName(QStringLiteral("title_label_2"));
    // Same place as the other title, so only one of the two may be visible at a time.
    m_editTitle->setGeometry(20, 15, 300, 30);
    m_editTitle->setStyleSheet(
        QStringLiteral("font: bold 16px \"Microsoft YaHei\";\ncolor: #00A3E0;"));
    m_editTitle->hide();
    // Connected by hand. The slot's name also fits Qt's connectSlotsByName pattern, so calling
    // that as well would run the slot twice for each click.
    connect(m_settingInfo, &QPushButton::clicked, this, &OrvoSupportUIContainer::on_settingInfo_clicked);
}

void OrvoSupportUIContainer::placePanels()
{
    // Made without a parent, since setWidget on the next line hands it to the scroll area.
    m_general = new OrvoGeneralSupportUI;
    m_generalArea->setWidget(m_general);
    // The area follows the panel's own size and the container follows the area: a panel of 400 by
    // 500 gives an area of 375 by 490 and a container of 400 by 565.
    m_generalArea->setGeometry(5, 60, m_general->width() - 25, m_general->height() - 10);
    // Replaces the style sheet set in supportScrollArea, as a widget holds just one.
    m_generalArea->setStyleSheet(QStringLiteral("QScrollArea {background-color:transparent;}"));
    setFixedHeight(m_generalArea->height() + 75);
    setFixedWidth(m_general->width());
    m_settingInfo->hide();
    // Uses the width fixed two lines above, so the button stands 40 from the final right edge.
    m_settingInfo->move(width() - 40, 20);

    m_edit = new OrvoEditSupportUI;
    m_editArea->setWidget(m_edit);
    m_editArea->setGeometry(10, 60, m_edit->width() - 25, m_edit->height() + 10);
    m_editArea->setStyleSheet(QStringLiteral("QScrollArea {background-color:transparent;margin-left:2px}"));
    m_editArea->viewport()->setStyleSheet(QStringLiteral("background-color:transparent;"));
    // Hidden at first, in line with m_generalViewShown starting as true.
    m_editArea->hide();
}

void OrvoSupportUIContainer::connectPanels()
{
    OrvoGeneralSupportUI* g = m_general;
    connect(g, &OrvoGeneralSupportUI::sig_startEditSupport, this, &OrvoSupportUIContainer::onStartEditSupport);
    // A change in one panel refreshes the other; connectEditPanel makes the opposite link, so both
    // show the same parameters.
    connect(g, &OrvoGeneralSupportUI::sig_editedParam, m_edit, &OrvoEditSupportUI::updateUIParam);
    connect(g, &OrvoGeneralSupportUI::sig_updateSupportBase, this, &OrvoSupportUIContainer::onUpdateSupportFoot);
    connect(g, &OrvoGeneralSupportUI::sig_startGenerateSupport, this,
            &OrvoSupportUIContainer::sig_startGenerateSupport);
    // The general panel's signal removes the supports of the selection only. The edit panel has
    // one of the same name that leads to the removal of all supports.
    connect(g, &OrvoGeneralSupportUI::sig_removeAllSupport, this,
            &OrvoSupportUIContainer::onRemoveAllSupportsOnSelectedModel);
    connect(g, &OrvoGeneralSupportUI::sig_modelHeightChanged, this, &OrvoSupportUIContainer::onModelHeightChanged);
    connect(g, &OrvoGeneralSupportUI::sig_advencedChecked, this, &OrvoSupportUIContainer::onAdvancedButton_Checked);
    connect(this, &OrvoSupportUIContainer::generalViewBtnEnable, g, &OrvoGeneralSupportUI::setGeneralViewBtnEnabled);
    connectEditPanel();
}

void OrvoSupportUIContainer::connectEditPanel()
{
    OrvoEditSupportUI* e = m_edit;
    using C = OrvoSupportUIContainer;
    using E = OrvoEditSupportUI;
    connect(e, &E::sig_ChangeEditMode, this, &C::onEditModeChanged);
    connect(e, &E::sig_EditFinished, this, &C::onEndEidtSupport);
    connect(e, &E::sig_removeAllSupport, this, &C::onRemoveAllSupports);
    connect(e, &E::sig_editedParam, m_general, &OrvoGeneralSupportUI::updateUIParam);
    // Touch point, head length and body radius each arrive as start, changing and end, and the
    // observer gets each phase as its own call. The head rate instead comes as a single call with
    // the old and the new value.
    connect(e, &E::sig_startEditTouchPoint, this, &C::onStartEditSupportTouchPoint);
    connect(e, &E::sig_touchPointSupportChanging, this, &C::onEditTouchPointSize);
    connect(e, &E::sig_endEditTouchPoint, this, &C::onEndEidtSupportTouchPoint);
    connect(e, &E::sig_startEditSupportHeadLength, this, &C::onStartEditSupportHeadLength);
    connect(e, &E::sig_supportHeadLengthChanging, this, &C::onEditHeadLength);
    connect(e, &E::sig_endEditSupportHeadLength, this, &C::onEndEidtSupportHeadLength);
    connect(e, &E::sig_startEditSupportBodyRadius, this, &C::onStartEditSupportBodyRadius);
    connect(e, &E::sig_supportBodyRadiusChanging, this, &C::onEditSupportBodyRadius);
    connect(e, &E::sig_endEditSupportBodyRadius, this, &C::onEndEditSupportBodyRadius);
    connect(e, &E::sig_editTouchHeadRate, this, &C::onEditSupportTouchHeadRate);
    connect(e, &E::sig_editCustomerGenetateChange, this, &C::onEditCustomerGenerateChanged);
}

void OrvoSupportUIContainer::retranslateAll()
{
    m_edit->retranslateUi();
    m_general->retranslateUi();
    m_general->updateUIParam();
    m_title->setText(tr("Supports"));
    m_settingInfo->setToolTip(tr("Refer to the help of Edit Supports"));
    m_editTitle->setText(tr("Edit Supports"));
}

// ---- sliding between the views -----------------------------------------------

void OrvoSupportUIContainer::onStartEditSupport()
{
    m_generalArea->hide();
    m_editArea->show();
    // The mode change goes out before the observer hears that editing starts.
    Q_EMIT changeOperationMode(kEditMode);
    if (m_modifyObserver)
        m_modifyObserver->onStartEditSupport();
    // The general panel leaves to the left while the edit panel comes in from the right.
    m_generalSlide->setStartValue(QPoint(0, 0));
    m_generalSlide->setEndValue(QPoint(-m_general->width(), 0));
    // Read before setFixedWidth below, so the slide starts at the right edge of the general view's
    // width.
    m_editSlide->setStartValue(QPoint(width(), 0));
    m_editSlide->setEndValue(QPoint(0, 0));
    setFixedHeight(m_editArea->height() + 60);
    setFixedWidth(m_editArea->width() + 40);
    m_generalSlide->start();
    m_editSlide->start();
    // Must be set before updateWidgetSize goes out: a resize that answers the signal picks its
    // branch in onMainWidgetSizeChanged by this flag.
    m_generalViewShown = false;
    m_title->hide();
    m_editTitle->show();
    m_settingInfo->show();
    Q_EMIT updateWidgetSize();
}

// The profile keeps the parameters before the shell hears of the mode.
void OrvoSupportUIContainer::onEndEidtSupport()
{
    m_general->updateUIFormEditParam();
    m_generalArea->show();
    m_editArea->hide();
    m_generalViewShown = true;
    m_settingInfo->hide();
    m_title->show();
    m_editTitle->hide();
    Q_EMIT changeOperationMode(kSupportMode);
    if (m_modifyObserver)
        m_modifyObserver->onEndEditSupport();
    // The start view's slide reversed: the edit panel leaves to the right and the general panel
    // returns from the left.
    m_editSlide->setStartValue(QPoint(0, 0));
    m_editSlide->setEndValue(QPoint(m_edit->width(), 0));
    m_generalSlide->setStartValue(QPoint(-m_general->width(), 0));
    m_generalSlide->setEndValue(QPoint(0, 0));
    // Undoes a smaller height that onMainWidgetSizeChanged may have set; the container's height on
    // the next line is derived from it.
    m_generalArea->setFixedHeight(m_general->height());
    setFixedHeight(m_generalArea->height() + 75);
    setFixedWidth(m_general->width());
    m_generalSlide->start();
    m_editSlide->start();
    Q_EMIT updateWidgetSize();
}

void OrvoSupportUIContainer::onMainWidgetSizeChanged(int height)
{
    // What is left below the panel's top, less a margin of 50. With a height of 800 and the panel
    // at y = 100 this is 650.
    const int room = height - y() - 50;
    if (!m_generalViewShown) {
        if (room >= kEditViewRoom) {
            m_editArea->setFixedHeight(m_edit->height() + 10);
            setFixedHeight(m_editArea->height() + 50);
        } else {
            // Too little room: the area shrinks and the panel scrolls inside it. A height of 300
            // at y = 50 leaves 200, under the limit of 287, so the area gets 120 and the container
            // 200.
            m_editArea->setFixedHeight(height - y() - 130);
            setFixedHeight(room);
        }
        // The edit view leaves m_fits alone, so it still tells how the general view was last laid
        // out.
        return;
    }
    // The advanced options need more room: 500 is enough for the plain view's 470 but not for the
    // 625 of the advanced one.
    const int limit = m_advanced ? kAdvancedViewRoom : kGeneralViewRoom;
    if (room >= limit) {
        m_fits = true;
        m_generalArea->setFixedHeight(m_general->height());
        setFixedHeight(m_generalArea->height() + 75);
    } else {
        // Keeps the same 75 between area and container as the full layout: a height of 600 at y =
        // 100 gives an area of 375 in a container of 450.
        m_generalArea->setFixedHeight(height - y() - 125);
        setFixedHeight(room);
        m_fits = false;
    }
}

void OrvoSupportUIContainer::onAdvancedButton_Checked(bool checked)
{
    qCDebug(lcSupportEdit) << "support panel height:" << m_general->height();
    // Stored before updateWidgetSize goes out, so that a resize in answer is measured against the
    // right limit.
    m_advanced = checked;
    // When the last layout had to shrink, the sizes stay as they are, and only the signal below
    // asks for a new layout.
    if (m_fits) {
        m_generalArea->setFixedHeight(m_general->height());
        setFixedHeight(m_generalArea->height());
        setFixedWidth(m_general->width());
    }
    Q_EMIT updateWidgetSize();
}

// ---- forwarding ----------------------------------------------------------------

void OrvoSupportUIContainer::onUpdateSupportFoot()
{
    // The observer gets the same call as when the edit view is left, but here the views do not
    // change and no mode is emitted.
    if (m_modifyObserver)
        m_modifyObserver->onEndEditSupport();
}

void OrvoSupportUIContainer::onEditModeChanged(QString mode)
{
    if (m_modifyObserver)
        m_modifyObserver->onEditModeChanged(mode);
}

void OrvoSupportUIContainer::onRemoveAllSupports()
{
    if (m_removeAllTarget)
        m_removeAllTarget->removeAllSupports();
}

void OrvoSupportUIContainer::onRemoveAllSupportsOnSelectedModel()
{
    if (m_removeAllTarget)
        m_removeAllTarget->removeSupportsOfSelection();
}

void OrvoSupportUIContainer::onModelHeightChanged(float height)
{
    // The new height goes to the target if there is one; the general panel is given the value in
    // either case.
    if (m_removeAllTarget)
        m_removeAllTarget->setSelectionElevation(height);
    m_general->setLiftHeightFromView(height);
}

void OrvoSupportUIContainer::onStartEditSupportTouchPoint()
{
    if (m_modifyObserver)
        m_modifyObserver->onStartEditSupportTouchPoint();
}

void OrvoSupportUIContainer::onEditTouchPointSize(float size)
{
    if (m_modifyObserver)
        m_modifyObserver->onEditTouchPointSize(size);
}

void OrvoSupportUIContainer::onEndEidtSupportTouchPoint()
{
    if (m_modifyObserver)
        m_modifyObserver->onEndEditSupportTouchPoint();
}

void OrvoSupportUIContainer::onStartEditSupportHeadLength()
{
    if (m_modifyObserver)
        m_modifyObserver->onStartEditSupportHeadLength();
}

void OrvoSupportUIContainer::onEditHeadLength(float length)
{
    if (m_modifyObserver)
        m_modifyObserver->onEditHeadLength(length);
}

void OrvoSupportUIContainer::onEndEidtSupportHeadLength()
{
    if (m_modifyObserver)
        m_modifyObserver->onEndEditSupportHeadLength();
}

void OrvoSupportUIContainer::onStartEditSupportBodyRadius()
{
    if (m_modifyObserver)
        m_modifyObserver->onStartEditSupportBodyRadius();
}

void OrvoSupportUIContainer::onEditSupportBodyRadius(float radius)
{
    if (m_modifyObserver)
        m_modifyObserver->onEditSupportBodyRadius(radius);
}

void OrvoSupportUIContainer::onEndEditSupportBodyRadius()
{
    if (m_modifyObserver)
        m_modifyObserver->onEndEditSupportBodyRadius();
}

void OrvoSupportUIContainer::onEditSupportTouchHeadRate(float oldRate, float newRate)
{
    if (m_modifyObserver)
        m_modifyObserver->onEditSupportTouchHeadRate(oldRate, newRate);
}

void OrvoSupportUIContainer::onEditCustomerGenerateChanged()
{
    if (m_modifyObserver)
        m_modifyObserver->onEditCustomerGenerateChanged();
}

void OrvoSupportUIContainer::updatePrinterInfo(QString printerType, QString sn, QString Manufacturer,
                                               QString profileName)
{
    qCDebug(lcSupportEdit) << "??updatePrinterInfo:" << printerType << sn << Manufacturer << profileName;
    // printerInfo returns this list, so its order is fixed: type, serial number, manufacturer,
    // profile.
    m_printerInfo = {printerType, sn, Manufacturer, profileName};
    m_general->setPrinterInfo(printerType, sn, Manufacturer, profileName);
    // The panel is refreshed only after it has been given the new printer and profile.
    m_general->updateUIFormParam();
}

QUrl OrvoSupportUIContainer::helpPage()
{
    return QUrl(OrvoConst::UrlManualSupportEditHelp);
}

// Only the configured host's page, never an address from outside.
void OrvoSupportUIContainer::on_settingInfo_clicked()
{
    // setUrlOpener may have stored an empty function, and calling one throws
    // std::bad_function_call.
    if (m_openUrl)
        m_openUrl(helpPage());
}

// ---- what the managers tell ------------------------------------------------------

void OrvoSupportUIContainer::onSelectionChanged(const OrvoSelectionInfo& info)
{
    m_general->setGenerateControlsEnabled(true);
    // The lift height shown is the z of the selection's position; onPositionChanged keeps it
    // current while the selection moves.
    m_general->setLiftHeightFromView(info.position.z());
}

void OrvoSupportUIContainer::onSelectionCleared()
{
    // Only the controls are switched off; the lift height last shown stays.
    m_general->setGenerateControlsEnabled(false);
}

void OrvoSupportUIContainer::onPositionChanged(const QVector3D& position)
{
    m_general->setLiftHeightFromView(position.z());
}

// Writes the determined sizes into the shared parameters and ends with one notice for all of them,
// instead of one for each value.
void OrvoSupportUIContainer::onSupportSizesChanged(const OrvoSupportSizes& sizes)
{
    OrvoSupportParam* param = OrvoSupportParam::instance();
    // The flag false holds the notice back. If only the touch radius is determined, it is set
    // quietly here and the closing notifyDelegates tells the panels.
    if (determined(sizes.touchRadius))
        param->setTouchRadius(sizes.touchRadius, false);
    if (determined(sizes.bodyRadius))
        param->setBodyRadius(sizes.bodyRadius, false);
    if (determined(sizes.headLength))
        param->setHeadLength(sizes.headLength, false);
    // The head ratio comes last and carries the notice itself; when it is undetermined, the else
    // branch sends the notice for the sizes set before.
    if (determined(sizes.headRatio))
        param->setHeadRatio(sizes.headRatio, true);
    else
        param->notifyDelegates();
}

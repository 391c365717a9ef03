/*
 * Shows and dismisses the workspace's tool panels as the operation mode changes. Panels are
 * registered per mode, and each panel gets one position animation that is reused for every move.
 * applyMode then slides the mode's panel in from the left edge, pins it there, or places it
 * beneath its tool button, with optional hooks around the last. Only NONE_MODE dismisses panels;
 * the other modes leave those of earlier modes where they are.
 */
#include "app/OrvoOperationModes.h"

#include "app/OrvoWorkspaceToolBars.h"
#include "slicing/RightTools/RightTools.h"

#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QWidget>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace {

// The tool button each panel under the top bar stands beneath.
QString anchorName(int mode)
{
    switch (mode) {
    case OrvoOperationModes::TEXT_MODE: return QStringLiteral("LeftToolText3d");
    case OrvoOperationModes::DIGHOLE_MODE: return QStringLiteral("LeftToolBool");
    case OrvoOperationModes::SPLIT_MODE: return QStringLiteral("LeftToolSplit");
    case OrvoOperationModes::DENTALSORT_MODE: return QStringLiteral("LeftToolDentalsort");
    case OrvoOperationModes::SCANREPAIR_MODE: return QStringLiteral("LeftToolScanDentalReapair");
    case OrvoOperationModes::HOLLOW_MODE: return QStringLiteral("LeftToolHollow");
    case OrvoOperationModes::COPY_MODE: return QStringLiteral("TopToolCopy");
    case OrvoOperationModes::REPAIR_MODE: return QStringLiteral("TopToolRepair");
    default: return {};
    }
}

// Modes whose panel is shifted left when it would cross the workspace's right edge.
bool keptInside(int mode)
{
    return mode == OrvoOperationModes::TEXT_MODE || mode == OrvoOperationModes::DENTALSORT_MODE ||
           mode == OrvoOperationModes::REPAIR_MODE;
}

// NONE_MODE dismisses only the modes in this list and the next, so a new panel mode has to be
// added to one of them.
const int kLeftHideOrder[] = {OrvoOperationModes::MOVE_MODE, OrvoOperationModes::ROTATE_MODE,
                              OrvoOperationModes::SIZE_MODE, OrvoOperationModes::ONEPRINT_MODE,
                              OrvoOperationModes::SUPPORT_MODE};
const int kButtonHideOrder[] = {OrvoOperationModes::DENTALSORT_MODE, OrvoOperationModes::SCANREPAIR_MODE,
                                OrvoOperationModes::TEXT_MODE, OrvoOperationModes::DIGHOLE_MODE,
                                OrvoOperationModes::SPLIT_MODE, OrvoOperationModes::HOLLOW_MODE,
                                OrvoOperationModes::COPY_MODE, OrvoOperationModes::REPAIR_MODE};

}  // namespace

// The workspace is also the QObject parent and deletes this object. The tool bars are used
// unchecked, so they must not be null.
OrvoOperationModes::OrvoOperationModes(QWidget* workspace, OrvoWorkspaceToolBars* toolBars)
    : QObject(workspace), m_workspace(workspace), m_toolBars(toolBars)
{
}

OrvoOperationModes::~OrvoOperationModes() = default;

void OrvoOperationModes::setLeftPanel(int mode, QWidget* panel)
{
    m_panels.insert(mode, panel);
    animationFor(panel);
}

// Registers just like setLeftPanel; how a panel appears is decided by its mode in applyMode, not
// by the setter used.
void OrvoOperationModes::setButtonPanel(int mode, QWidget* panel)
{
    setLeftPanel(mode, panel);
}

void OrvoOperationModes::setJobPanel(RightTools* jobPanel)
{
    m_jobPanel = jobPanel;
}

void OrvoOperationModes::setModeHooks(int mode, std::function<void()> before, std::function<void()> after)
{
    m_hooks.insert(mode, Hooks{std::move(before), std::move(after)});
}

QWidget* OrvoOperationModes::panel(int mode) const
{
    return m_panels.value(mode).data();
}

QPropertyAnimation* OrvoOperationModes::animation(QWidget* panel) const
{
    return m_animations.value(panel);
}

QPropertyAnimation* OrvoOperationModes::animationFor(QWidget* panel)
{
    // A reference into the map, so the assignment below stores the new animation for later calls.
    QPropertyAnimation*& animation = m_animations[panel];
    if (!animation)
        animation = new QPropertyAnimation(panel, "pos", this);
    return animation;
}

void OrvoOperationModes::runHook(int mode, bool before) const
{
    const auto hooks = m_hooks.constFind(mode);
    if (hooks == m_hooks.constEnd())
        return;
    const std::function<void()>& hook = before ? hooks->before : hooks->after;
    // Either hook may be left empty; calling an empty std::function would throw.
    if (hook)
        hook();
}

void OrvoOperationModes::applyMode(int mode)
{
    switch (mode) {
    case NONE_MODE:
        hideOperationPanels();
        break;
    case ONEPRINT_MODE:
    case MOVE_MODE:
    case ROTATE_MODE:
    case SIZE_MODE:
        slideIn(panel(mode));
        if (mode == MOVE_MODE)
            Q_EMIT updateWidgetsSize();
        if (mode == ROTATE_MODE)
            qCDebug(lcApp) << "onChangeOperationMode - ROTATE_MODE:" << mode;
        break;
    case SUPPORT_MODE:
        // Without a job panel only the printer signal is dropped; the support panel still appears.
        if (m_jobPanel) {
            const RightTools& jobPanel = *m_jobPanel;
            Q_EMIT sig_PrinterInfo(jobPanel.currentPrinterType(), jobPanel.printerSerialNumber(),
                                   jobPanel.manufacturer(), jobPanel.currentProfile().name);
        }
        slideIn(panel(mode));
        setSceneToolsEnabled(true);
        Q_EMIT updateWidgetsSize();
        break;
    case SUPPORTEDIT_MODE:
        pinLeft(panel(mode));
        // Within applyMode only SUPPORT_MODE turns these tools on again, so hand editing has to be
        // left through that mode.
        setSceneToolsEnabled(false);
        break;
    case SELECTFACE_MODE:
        pinLeft(panel(mode));
        qCDebug(lcApp) << "onChangeOperationMode - SELECTFACE_MODE:" << mode;
        break;
    case TEXT_MODE:
    case DIGHOLE_MODE:
    case SPLIT_MODE:
    case DENTALSORT_MODE:
    case SCANREPAIR_MODE:
    case HOLLOW_MODE:
    case COPY_MODE:
    case REPAIR_MODE:
        placeUnderButton(mode);
        break;
    default:
        break;
    }
}

void OrvoOperationModes::slideIn(QWidget* panel)
{
    if (!panel)
        return;
    panel->setVisible(true);
    QPropertyAnimation* animation = animationFor(panel);
    animation->stop();
    // A panel 300 wide starts at x -300, just out of sight, and stops at -10. It is shown first so
    // that its width is up to date here.
    animation->setStartValue(QPoint(-panel->width(), kLeftPanelY));
    animation->setEndValue(QPoint(-10, kLeftPanelY));
    animation->setDuration(kSlideInMs);
    animation->start();
}

void OrvoOperationModes::pinLeft(QWidget* panel)
{
    if (!panel)
        return;
    // A slide still running would overwrite the position set next.
    animationFor(panel)->stop();
    panel->move(-10, kLeftPanelY);
    panel->show();
}

// Centres the panel on a point 40 right of the anchor's left edge. With anchor x 900, width 300
// and workspace width 1000, x is 790 and the right edge 1090; keepInside moves x to 700. Only the
// right edge is checked.
QPoint OrvoOperationModes::underButton(QPoint anchor, int panelWidth, int workspaceWidth, bool keepInside)
{
    int x = static_cast<int>(anchor.x() + 40 - panelWidth * 0.5);
    if (keepInside && anchor.x() + 40 + panelWidth * 0.5 > workspaceWidth)
        x = workspaceWidth - panelWidth;
    return QPoint(x, anchor.y() + 70);
}

void OrvoOperationModes::placeUnderButton(int mode)
{
    QWidget* target = panel(mode);
    QPushButton* anchor = m_toolBars->button(anchorName(mode));
    if (!target || !anchor)
        return;
    target->setVisible(true);
    // Runs before the width is read below, so a size changed by the hook counts in the placement.
    runHook(mode, true);
    if (mode == TEXT_MODE)
        target->raise();
    if (mode == COPY_MODE)
        qCDebug(lcApp) << "copy panel width" << target->width();
    const QPoint place = underButton(anchor->pos(), target->width(), m_workspace->width(), keptInside(mode));
    QPropertyAnimation* animation = animationFor(target);
    animation->stop();
    // Start and end are equal, so the panel jumps to its place instead of sliding.
    animation->setStartValue(place);
    animation->setEndValue(place);
    animation->setDuration(kSlideInMs);
    animation->start();
    // start() returns at once, so this hook runs while the animation may still be going.
    runHook(mode, false);
}

// A panel left before its slide-in has ended is on its way in, not out.
bool OrvoOperationModes::slidingIn(QWidget* panel) const
{
    const QPropertyAnimation* running = animation(panel);
    // The end value gives the direction: slideIn ends at x -10, slideOut further left for a panel
    // wider than the strip it leaves visible.
    return running && running->state() == QAbstractAnimation::Running &&
           running->endValue().toPoint().x() >= -10;
}

// The panel is moved, not hidden: its right edge ends at kEdgeLeftVisible.
void OrvoOperationModes::slideOut(QWidget* panel)
{
    QPropertyAnimation* animation = animationFor(panel);
    animation->stop();
    animation->setStartValue(QPoint(0, kLeftPanelY));
    animation->setEndValue(QPoint(kEdgeLeftVisible - panel->width(), kLeftPanelY));
    animation->setDuration(kSlideOutMs);
    animation->start();
}

void OrvoOperationModes::hideOperationPanels()
{
    for (int mode : kLeftHideOrder) {
        QWidget* left = panel(mode);
        // Skips panels that are already out, which would otherwise jump back to x 0 and slide out
        // again. One caught at x -200 on its way in is still sent out.
        if (!left || (left->x() < -10 && !slidingIn(left)))
            continue;
        slideOut(left);
        if (mode == ONEPRINT_MODE)
            left->repaint();
    }
    for (int mode : kButtonHideOrder) {
        QWidget* below = panel(mode);
        QPushButton* anchor = m_toolBars->button(anchorName(mode));
        // Tests the position, not the visibility. A hidden panel keeps its place below the button,
        // so a later NONE_MODE can get past this line again and repeat the signals below.
        if (!below || !anchor || below->y() <= anchor->y() - 1)
            continue;
        below->hide();
        if (mode == SCANREPAIR_MODE)
            Q_EMIT clipPlaneSet(false);
        if (mode == SPLIT_MODE)
            Q_EMIT referencePlaneAdjust(0);
    }
}

// Hand editing of supports locks the scene tools; leaving it frees them.
void OrvoOperationModes::setSceneToolsEnabled(bool enabled)
{
    // The buttons named here and below are used unchecked, so they must exist in the tool bars.
    for (const char* name : {"TopToolNew"})
        m_toolBars->button(QLatin1String(name))->setEnabled(enabled);
    m_toolBars->setModelToolsEnabled(enabled);
    for (const char* name : {"TopToolOpen", "TopToolRedo", "TopToolUndo"})
        m_toolBars->button(QLatin1String(name))->setEnabled(enabled);
}

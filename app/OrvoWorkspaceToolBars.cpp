/*
 * Builds the workspace's top bar, left frame, view selector and instance menu from constant
 * tables, and later switches, relabels and places what was built. Buttons are made by addButton(),
 * which files them in one hash by object name, and the other methods find them there. The three
 * public build methods end with retranslate(), which skips what does not exist yet. The state
 * setters use the looked-up buttons without a null check, so both bars have to be built before
 * model tools are enabled or checked. Undo and redo follow the signals of the undo stack instead.
 */
#include "app/OrvoWorkspaceToolBars.h"

#include "app/OrvoDissectionSlider.h"
#include "core/OrvoButtonGroup.h"
#include "instances/OrvoModelInstanceManager.h"
#include "network/OrvoUserInfoDlg.h"
#include "network/User.h"
#include "slicing/RightTools/RightTools.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSettings>
#include <QUndoStack>
#include <QFontMetrics>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>


namespace {

// Room the label of a top tool keeps free at each side of its picture.
constexpr int kLabelMargin = 3;
// The loop tests this before each half-point step, so a size that is not a multiple of 0.5 can end
// just below it: 6.2 becomes 5.7.
constexpr qreal kSmallestLabelPoints = 6.0;

// A label wider than its fixed-width button gets a smaller font, so that it
// is not cut: longer texts and other languages than the bar was drawn for.
void fitTextToButton(QPushButton* button)
{
    // Drops the size set by an earlier call. Otherwise a short text after a long one would keep
    // the small font.
    button->setStyleSheet(QString());
    // Applies the style sheet font now; a button that was not shown yet may still report its
    // default font.
    button->ensurePolished();
    // Before the first layout width() can still be larger than the button will get, hence the
    // smaller of the two. A maximum of 60 with a width of 100 leaves 60 - 6 = 54 pixels.
    const int room = std::min(button->maximumWidth(), button->width()) - 2 * kLabelMargin;
    QFont font = button->font();
    const qreal points = font.pointSizeF();
    // pointSizeF() is -1 for a font sized in pixels, which cannot be stepped down in points.
    if (room <= 0 || points <= 0.0)
        return;
    while (QFontMetrics(font).horizontalAdvance(button->text()) > room && font.pointSizeF() > kSmallestLabelPoints)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    // The size goes into a style sheet because a font rule from the application's sheet would
    // override setFont(). A label that already fits gets no sheet.
    if (font.pointSizeF() < points)
        button->setStyleSheet(QStringLiteral("QPushButton{font-size:%1pt;}").arg(font.pointSizeF()));
}

// One entry of the top bar, separators included. createTopButtons(), layOutTopBar() and
// retranslate() all walk the same table, so a new entry needs no other change to appear with its
// text.
struct TopTool
{
    // Object name of the button and its key in the hash, so it must be unique across both bars and
    // the view selector.
    const char* name;
    // English source text, translated only in retranslate(). Empty for separators, never null,
    // since its first character is read.
    const char* text;
    bool checkable;
    // State at start only. New and Open work without a model; the others wait for
    // setModelToolsEnabled() or the undo stack.
    bool enabled;
    int groupId;  // 0: not in the top group
};

// In bar order; the separators stand between.
const TopTool kTopTools[] = {
    {"TopToolNew", QT_TRANSLATE_NOOP("OrvoMainWidget", "New"), false, true, 0},
    {"TopToolOpen", QT_TRANSLATE_NOOP("OrvoMainWidget", "Open"), false, true, 0},
    {"TopToolSave", QT_TRANSLATE_NOOP("OrvoMainWidget", "Save"), false, false, 0},
    {"TopToolSaveAs", QT_TRANSLATE_NOOP("OrvoMainWidget", "Save as"), false, false, 0},
    {"TopToolExportSTL", QT_TRANSLATE_NOOP("OrvoMainWidget", "Export"), false, false, 0},
    {"TopToolLineV1", "", false, false, 0},
    {"TopToolUndo", QT_TRANSLATE_NOOP("OrvoMainWidget", "Undo"), false, false, 0},
    {"TopToolRedo", QT_TRANSLATE_NOOP("OrvoMainWidget", "Redo"), false, false, 0},
    {"TopToolLineV2", "", false, false, 0},
    {"TopToolCopy", QT_TRANSLATE_NOOP("OrvoMainWidget", "Duplicate"), true, false, 15},
    {"LeftToolScanDentalReapair", QT_TRANSLATE_NOOP("OrvoMainWidget", "Scan to Model"), true, false, 13},
    {"LeftToolSplit", QT_TRANSLATE_NOOP("OrvoMainWidget", "Split"), true, false, 11},
    {"LeftToolHollow", QT_TRANSLATE_NOOP("OrvoMainWidget", "Hollow"), true, false, 14},
    {"LeftToolBool", QT_TRANSLATE_NOOP("OrvoMainWidget", "Hole"), true, false, 10},
    {"LeftToolText3d", QT_TRANSLATE_NOOP("OrvoMainWidget", "Label"), true, false, 7},
    {"LeftToolDentalsort", QT_TRANSLATE_NOOP("OrvoMainWidget", "Arrange"), true, false, 12},
    {"TopToolLineV3", "", false, false, 0},
    {"TopToolRepair", QT_TRANSLATE_NOOP("OrvoMainWidget", "Repair"), true, false, 16},
};

// One tool of the left frame. It has no state fields because createLeftButtons() makes all of
// these checkable and disabled.
struct LeftTool
{
    const char* name;
    const char* toolTip;
    int groupId;
};

// In frame order, top down.
const LeftTool kLeftTools[] = {
    {"LeftToolSize", QT_TRANSLATE_NOOP("OrvoMainWidget", "Size"), 4},
    {"LeftToolRot", QT_TRANSLATE_NOOP("OrvoMainWidget", "Rotation"), 3},
    {"LeftToolMove", QT_TRANSLATE_NOOP("OrvoMainWidget", "Position"), 2},
    {"LeftToolSupport", QT_TRANSLATE_NOOP("OrvoMainWidget", "Supports"), 5},
};

// The left set and the top set below taken together; a tool added to one of them belongs here too
// if it needs a model. Undo and redo are left out because they depend on the undo stack.
const char* const kModelTools[] = {
    "LeftToolMove", "LeftToolRot", "LeftToolSize", "LeftToolSupport", "LeftToolHollow",
    "TopToolCopy", "TopToolSave", "TopToolSaveAs", "TopToolExportSTL", "LeftToolText3d",
    "LeftToolDentalsort", "LeftToolBool", "LeftToolSplit", "LeftToolScanDentalReapair", "TopToolRepair",
};

const char* const kLeftSet[] = {"LeftToolMove", "LeftToolRot", "LeftToolSize", "LeftToolSupport"};
// Save, Save as and Export are not checkable, so setChecked() has no effect on them.
const char* const kTopSet[] = {
    "LeftToolHollow", "TopToolCopy", "TopToolSave", "TopToolSaveAs", "TopToolExportSTL", "LeftToolText3d",
    "LeftToolDentalsort", "LeftToolBool", "LeftToolSplit", "LeftToolScanDentalReapair", "TopToolRepair",
};

// Position in pixels inside the view selector; the size of 20 by 20 is set in
// createViewSelector().
struct ViewButton
{
    const char* name;
    int x;
    int y;
};

// A cross with Home in the middle. Steps of 21 leave one pixel between the buttons, and the lowest
// ends at 21 + 21 + 20 = 62, above the layer slider at 80.
const ViewButton kViewButtons[] = {
    {"LeftViewBtn", 0, 21}, {"RightViewBtn", 42, 21}, {"TopViewBtn", 21, 0},
    {"HomeViewBtn", 21, 21}, {"FrontViewBtn", 21, 42},
};

const char* const kCloudToolTip = QT_TRANSLATE_NOOP("OrvoMainWidget", "ORVO Cloud");
const char* const kLoginToolTip = QT_TRANSLATE_NOOP("OrvoMainWidget", "login");

// One entry of the instance menu. The position in the table matters twice: retranslate() pairs
// entries with actions by index, and deleteAction() takes the last one, so Delete has to stay at
// the end.
struct InstanceEntry
{
    const char* text;
    void (RightTools::*slot)();  // null: the workspace connects it
};

// In menu order.
const InstanceEntry kInstanceEntries[] = {
    {QT_TRANSLATE_NOOP("OrvoMainWidget", "To Platform"), &RightTools::procInstancesToPlatform},
    {QT_TRANSLATE_NOOP("OrvoMainWidget", "Centered"), &RightTools::procInstancesCentered},
    {QT_TRANSLATE_NOOP("OrvoMainWidget", "Duplicate"), &RightTools::procInstancesCopy},
    {QT_TRANSLATE_NOOP("OrvoMainWidget", "Mirror X"), &RightTools::procInstancesMirror_x},
    {QT_TRANSLATE_NOOP("OrvoMainWidget", "Mirror Y"), &RightTools::procInstancesMirror_y},
    {QT_TRANSLATE_NOOP("OrvoMainWidget", "Mirror Z"), &RightTools::procInstancesMirror_z},
    {QT_TRANSLATE_NOOP("OrvoMainWidget", "Delete"), nullptr},
};

// The context has to be the one given to QT_TRANSLATE_NOOP in the tables, or the lookup finds
// nothing and the English text comes back.
QString trWorkspace(const char* text)
{
    return QCoreApplication::translate("OrvoMainWidget", text);
}

// Goes by the name prefix alone, so no real tool may have a name that begins like this.
bool isSeparator(const QString& name)
{
    return name.startsWith(QLatin1String("TopToolLineV"));
}

}  // namespace

OrvoWorkspaceToolBars::OrvoWorkspaceToolBars(QWidget* workspace) : QObject(workspace), m_workspace(workspace) {}

// The menu was created without a parent, so nobody else deletes it. Its actions are children of
// the workspace and are not deleted with it. If the menu was never built, the pointer is null and
// delete does nothing.
OrvoWorkspaceToolBars::~OrvoWorkspaceToolBars()
{
    delete m_instanceMenu;
}

// The parent widget owns the button; the hash keeps a plain pointer to it. A second button of the
// same name would take over the entry and leave the first one out of reach of button().
QPushButton* OrvoWorkspaceToolBars::addButton(QWidget* parent, const QString& objectName, bool checkable,
                                              bool enabled)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setCheckable(checkable);
    button->setEnabled(enabled);
    m_buttons.insert(objectName, button);
    return button;
}

// The group must exist before createTopButtons() fills it, and the buttons before they are laid
// out and connected.
void OrvoWorkspaceToolBars::buildTopToolBar(QWidget* topToolWidget, QWidget* viewArea, QUndoStack* undoStack)
{
    m_undoStack = undoStack;
    m_topGroup = new OrvoButtonGroup(m_workspace);
    topToolWidget->setFixedHeight(kTopBarHeight);
    createTopButtons(topToolWidget);
    createViewSelector(viewArea);
    layOutTopBar(topToolWidget);

    connect(button(QStringLiteral("TopToolUndo")), &QPushButton::clicked, undoStack, &QUndoStack::undo);
    connect(button(QStringLiteral("TopToolRedo")), &QPushButton::clicked, undoStack, &QUndoStack::redo);
    // These signals come only when the state changes. For a stack that already holds commands,
    // refreshUndoRedoButtons() brings the buttons in line.
    connect(undoStack, &QUndoStack::canRedoChanged, this, &OrvoWorkspaceToolBars::changeRedoStatus);
    connect(undoStack, &QUndoStack::canUndoChanged, this, &OrvoWorkspaceToolBars::changeUndoStatus);
    retranslate();
}

void OrvoWorkspaceToolBars::createTopButtons(QWidget* bar)
{
    for (const TopTool& tool : kTopTools) {
        const QString name = QLatin1String(tool.name);
        QPushButton* button = addButton(bar, name, tool.checkable, tool.enabled);
        if (isSeparator(name)) {
            button->setFocusPolicy(Qt::NoFocus);
            button->setFixedWidth(1);
            button->setMaximumHeight(55);
            continue;
        }
        // New, Open, the save and export tools, undo and redo have id 0 and stay outside the
        // group.
        if (tool.groupId)
            m_topGroup->addButton(button, tool.groupId);
    }
}

void OrvoWorkspaceToolBars::layOutTopBar(QWidget* bar)
{
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft);
    for (const TopTool& tool : kTopTools)
        layout->addWidget(button(QLatin1String(tool.name)), 0, Qt::AlignLeft);
    layout->addStretch();
}

void OrvoWorkspaceToolBars::createViewSelector(QWidget* viewArea)
{
    m_viewSelector = new QWidget(viewArea);
    m_viewSelector->setObjectName(QStringLiteral("ViewerSelector"));
    m_viewSelector->setStyleSheet(QStringLiteral("QWidget{background:transparent;}"));
    m_viewSelectorAnimation = new QPropertyAnimation(m_viewSelector, "pos", this);

    m_layerSlider = new OrvoDissectionSlider(m_viewSelector);
    m_layerSlider->move(23, 80);
    OrvoModelInstanceManager::instance().addBoundingBoxListener(m_layerSlider);
    // A child of the view area, not of the selector: it stands left of the bar, where the selector
    // would clip it.
    m_layerSliderLabel = new QLabel(viewArea);
    m_layerSliderLabel->setObjectName(QStringLiteral("layerSliderLabel"));
    m_layerSliderLabel->setStyleSheet(QStringLiteral("QLabel{background:transparent;}"));
    m_layerSliderLabel->hide();

    QPushButton* rightSwitch = addButton(m_viewSelector, QStringLiteral("rightToolSwitch"), true, true);
    rightSwitch->setFixedSize(26, 58);
    rightSwitch->setStyleSheet(QStringLiteral("QLabel{background:transparent;}"));
    for (const ViewButton& view : kViewButtons) {
        QPushButton* button = addButton(m_viewSelector, QLatin1String(view.name), false, true);
        button->setGeometry(view.x, view.y, 20, 20);
    }
}

void OrvoWorkspaceToolBars::buildLeftToolFrame()
{
    m_leftGroup = new OrvoButtonGroup(m_workspace);
    m_leftFrame = new QFrame(m_workspace);
    m_leftFrame->setObjectName(QStringLiteral("leftFrame"));
    m_leftFrame->setFixedWidth(kLeftFrameWidth);
    // Has to come before the layout and showAccountState(), which both look these buttons up.
    createLeftButtons();

    m_userInfoAction = new QAction(m_workspace);
    m_userInfoDialog = new OrvoUserInfoDlg(m_workspace);
    m_userInfoDialog->hide();
    // With the dialog as context the connection ends when the dialog is destroyed, so the captured
    // pointer is not used after that. The user data is refreshed before the dialog appears.
    connect(m_userInfoAction, &QAction::triggered, m_userInfoDialog, [dialog = m_userInfoDialog] {
        dialog->refreshUserInfo();
        dialog->show();
    });

    auto* layout = new QVBoxLayout(m_leftFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignHCenter);
    for (const LeftTool& tool : kLeftTools)
        layout->addWidget(button(QLatin1String(tool.name)));
    layout->addStretch();
    // showAccountState() hides one of the last two buttons. The layout gives a hidden widget no
    // room, so the two take turns in one place.
    for (const char* name : {"LeftToolCloud", "LeftToolLoginUser", "LeftToolLogin"})
        layout->addWidget(button(QLatin1String(name)), 0, Qt::AlignHCenter);
    layout->addSpacing(15);
    showAccountState();
    retranslate();
}

void OrvoWorkspaceToolBars::createLeftButtons()
{
    for (const LeftTool& tool : kLeftTools) {
        QPushButton* button = addButton(m_leftFrame, QLatin1String(tool.name), true, false);
        m_leftGroup->addButton(button, tool.groupId);
    }
    QPushButton* cloud = addButton(m_leftFrame, QStringLiteral("LeftToolCloud"), false, true);
    QPushButton* user = addButton(m_leftFrame, QStringLiteral("LeftToolLoginUser"), false, true);
    QPushButton* login = addButton(m_leftFrame, QStringLiteral("LeftToolLogin"), false, true);
    login->setCursor(Qt::PointingHandCursor);
    for (QPushButton* button : {cloud, user, login})
        button->setFixedSize(50, 50);
}

// The token is the cloud user's, never a settings value: without it the
// frame shows the sign-in button.
void OrvoWorkspaceToolBars::showAccountState()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("USERINFO"));
    const QString userId = settings.value(QStringLiteral("userID")).toString();
    // A missing key counts as logged out, so a first start shows the sign-in button.
    const bool logout = settings.value(QStringLiteral("logout"), true).toBool();
    const bool remember = settings.value(QStringLiteral("isRemeber"), true).toBool();
    const QString token = User::instance().userToken();
    QPushButton* login = button(QStringLiteral("LeftToolLogin"));
    QPushButton* user = button(QStringLiteral("LeftToolLoginUser"));
    // One failed condition is enough: a stored user id with logout false still leads to the
    // sign-in button when the token is empty.
    if (token.isEmpty() || userId.isEmpty() || logout || !remember) {
        login->show();
        user->hide();
        // Records the logout only where the key already exists, so a first start does not write
        // it.
        if (settings.contains(QStringLiteral("logout")))
            settings.setValue(QStringLiteral("logout"), true);
    } else {
        login->hide();
        user->show();
        user->setToolTip(settings.value(QStringLiteral("username")).toString());
    }
    settings.endGroup();
}

// Meant to run once: the actions are appended, and retranslate() uses their index to read the
// table of entries.
void OrvoWorkspaceToolBars::buildInstanceMenu(RightTools* jobPanel)
{
    m_instanceMenu = new QMenu;
    m_instanceMenu->setObjectName(QStringLiteral("instanceMenu"));
    for (const InstanceEntry& entry : kInstanceEntries) {
        auto* action = new QAction(m_workspace);
        action->setIconVisibleInMenu(false);
        // Delete has no slot here; its user connects it through deleteAction().
        if (entry.slot)
            connect(action, &QAction::triggered, jobPanel, entry.slot);
        m_instanceMenu->addAction(action);
        m_instanceActions << action;
    }
    retranslate();
}

// Null until buildInstanceMenu() has run.
QAction* OrvoWorkspaceToolBars::deleteAction() const
{
    return m_instanceActions.isEmpty() ? nullptr : m_instanceActions.last();
}

// Whatever has been built so far gets its words in the current language.
void OrvoWorkspaceToolBars::retranslate()
{
    for (const TopTool& tool : kTopTools) {
        QPushButton* top = button(QLatin1String(tool.name));
        // The button is missing while its bar is not built, and a separator has no text to set.
        if (top && *tool.text) {
            top->setText(trWorkspace(tool.text));
            fitTextToButton(top);
        }
    }
    for (const LeftTool& tool : kLeftTools) {
        if (QPushButton* left = button(QLatin1String(tool.name)))
            left->setToolTip(trWorkspace(tool.toolTip));
    }
    if (QPushButton* cloud = button(QStringLiteral("LeftToolCloud")))
        cloud->setToolTip(trWorkspace(kCloudToolTip));
    if (QPushButton* login = button(QStringLiteral("LeftToolLogin")))
        login->setToolTip(trWorkspace(kLoginToolTip));
    for (int i = 0; i < m_instanceActions.size(); ++i)
        m_instanceActions.at(i)->setText(trWorkspace(kInstanceEntries[i].text));
}

void OrvoWorkspaceToolBars::setModelToolsEnabled(bool enabled)
{
    for (const char* name : kModelTools)
        button(QLatin1String(name))->setEnabled(enabled);
}

// The split matches the group ids: left tools have 2 to 5, top tools 7 and 10 to 16. A mode equal
// to a tool's id therefore changes the other bar: 3 (Rotation) sets the top set, 11 (Split) the
// left set.
void OrvoWorkspaceToolBars::setToolButtonsChecked(bool checked, int mode)
{
    const bool left = mode == 0 || mode >= 7;
    const bool top = mode <= 6;
    if (left) {
        for (const char* name : kLeftSet)
            button(QLatin1String(name))->setChecked(checked);
    }
    if (top) {
        for (const char* name : kTopSet)
            button(QLatin1String(name))->setChecked(checked);
    }
}

// Needs the stack passed to buildTopToolBar().
void OrvoWorkspaceToolBars::refreshUndoRedoButtons()
{
    changeRedoStatus(m_undoStack->canRedo());
    changeUndoStatus(m_undoStack->canUndo());
}

// Holds only until the stack next signals a change or refreshUndoRedoButtons() is called.
void OrvoWorkspaceToolBars::disableUndoRedoButtons()
{
    changeRedoStatus(false);
    changeUndoStatus(false);
}

void OrvoWorkspaceToolBars::changeUndoStatus(bool enabled)
{
    button(QStringLiteral("TopToolUndo"))->setEnabled(enabled);
}

void OrvoWorkspaceToolBars::changeRedoStatus(bool enabled)
{
    button(QStringLiteral("TopToolRedo"))->setEnabled(enabled);
}

// For a view of 1000 by 800 the bar stands at x 917, y 13 and is 680 high. The slider is 560 high
// and ends at 80 + 560 = 640, 40 pixels above the bar's foot.
void OrvoWorkspaceToolBars::placeOverView(QSize viewSize)
{
    if (viewSize.width() <= 0 || !m_viewSelector)
        return;
    m_viewSelector->setGeometry(viewSize.width() - 83, 13, 83, viewSize.height() - 120);
    m_layerSlider->setGeometry(23, 80, 20, viewSize.height() - 240);
    QPushButton* rightSwitch = button(QStringLiteral("rightToolSwitch"));
    // Uses the bar's new size, so it has to follow the setGeometry() call above.
    rightSwitch->move(m_viewSelector->width() - rightSwitch->width(), m_viewSelector->height() / 2);
}

QString OrvoWorkspaceToolBars::layerLabelText(float thickness, int layer)
{
    // Rounds to hundredths, although three decimals are printed: 0.05 at layer 25 gives 1.250, and
    // 0.025 at layer 1 gives 0.030.
    const float height = static_cast<float>(static_cast<int>(std::round(thickness * layer * 100.0f))) * 0.01f;
    return QString::number(height, 'f', 3) + QLatin1Char('\n') + QString::number(layer);
}

QRect OrvoWorkspaceToolBars::layerLabelGeometry(QRect bar, QRect slider, int layer, int maximum)
{
    // Share of the slider's height below its top edge: layer 25 of 100 gives 0.75. A layer beyond
    // the maximum is held at the top.
    const float below = maximum > 0 ? qBound(0.0f, 1.0f - float(layer) / float(maximum), 1.0f) : 1.0f;
    // Both rectangles are added because the slider's is relative to the bar. With the bar at y 13,
    // the slider at 80 and 560 high, a share of 0.75 gives 80 + 13 + 420 - 10 = 503.
    const int y = static_cast<int>(slider.y() + bar.y() + slider.height() * below - 10);
    return QRect(bar.x() + slider.x() - 45, y, 40, 30);
}

// Reads the geometry at the time of the call; placeOverView() does not move a label that is
// already showing.
void OrvoWorkspaceToolBars::showLayerLabel(int layer)
{
    m_layerSliderLabel->setText(layerLabelText(m_layerSlider->thickness(), layer));
    m_layerSliderLabel->setGeometry(
        layerLabelGeometry(m_viewSelector->geometry(), m_layerSlider->geometry(), layer, m_layerSlider->maximum()));
    m_layerSliderLabel->show();
}

void OrvoWorkspaceToolBars::hideLayerLabel()
{
    m_layerSliderLabel->hide();
}

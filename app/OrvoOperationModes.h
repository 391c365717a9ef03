#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class OrvoWorkspaceToolBars;
class QPropertyAnimation;
class QWidget;
class RightTools;

// Places the tool panel of each operation mode: the left panels slide in
// beside the view and out again, leaving a 5-pixel edge; the others stand
// under the tool button of their mode. Panels are registered by mode; a
// mode without a registered panel moves nothing.
class OrvoOperationModes : public QObject
{
    Q_OBJECT
public:
    enum OperationMode {
        NONE_MODE = 0, ONEPRINT_MODE = 1, MOVE_MODE = 2, ROTATE_MODE = 3, SIZE_MODE = 4, SUPPORT_MODE = 5,
        SUPPORTEDIT_MODE = 6, TEXT_MODE = 7, SELECTFACE_MODE = 9, DIGHOLE_MODE = 10, SPLIT_MODE = 11,
        DENTALSORT_MODE = 12, SCANREPAIR_MODE = 13, HOLLOW_MODE = 14, COPY_MODE = 15, REPAIR_MODE = 16,
    };

    static constexpr int kLeftPanelY = -10;
    static constexpr int kSlideInMs = 300;
    static constexpr int kSlideOutMs = 200;
    static constexpr int kEdgeLeftVisible = 5;

    OrvoOperationModes(QWidget* workspace, OrvoWorkspaceToolBars* toolBars);
    ~OrvoOperationModes() override;

    // A left panel: one of modes 1 to 6 and 9 (5 and 6 share one panel, as
    // do 3 and 9). A panel under a button: 7 and 10 to 16, anchored to the
    // tool button of its mode.
    void setLeftPanel(int mode, QWidget* panel);
    void setButtonPanel(int mode, QWidget* panel);
    void setJobPanel(RightTools* jobPanel);
    // Panel work around the placement of a mode (before it, after the
    // animation has started), set by whoever owns that panel.
    void setModeHooks(int mode, std::function<void()> before, std::function<void()> after = {});

    QWidget* panel(int mode) const;
    QPropertyAnimation* animation(QWidget* panel) const;

    // Shows and places the panel of the mode; mode 0 takes every panel away.
    void applyMode(int mode);
    void hideOperationPanels();

    // Where a panel of width w stands under the button at anchor.
    static QPoint underButton(QPoint anchor, int panelWidth, int workspaceWidth, bool keepInside);

Q_SIGNALS:
    void updateWidgetsSize();
    void sig_PrinterInfo(QString type, QString serialNumber, QString manufacturer, QString profileName);
    void clipPlaneSet(bool set);
    void referencePlaneAdjust(int plane);

private:
    struct Hooks
    {
        std::function<void()> before;
        std::function<void()> after;
    };

    QPropertyAnimation* animationFor(QWidget* panel);
    void slideIn(QWidget* panel);
    void pinLeft(QWidget* panel);
    void placeUnderButton(int mode);
    void slideOut(QWidget* panel);
    bool slidingIn(QWidget* panel) const;
    void setSceneToolsEnabled(bool enabled);
    void runHook(int mode, bool before) const;

    QWidget* m_workspace;
    OrvoWorkspaceToolBars* m_toolBars;
    QPointer<RightTools> m_jobPanel;
    QHash<int, QPointer<QWidget>> m_panels;
    QHash<QWidget*, QPropertyAnimation*> m_animations;
    QHash<int, Hooks> m_hooks;
};

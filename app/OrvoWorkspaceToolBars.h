#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>

class OrvoButtonGroup;
class OrvoDissectionSlider;
class OrvoUserInfoDlg;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPropertyAnimation;
class QPushButton;
class QUndoStack;
class QWidget;
class RightTools;

// The workspace's tool bars: the top tool bar, the left tool frame, the view
// selector bar over the view with the layer slider, and the instance menu.
// It owns the button groups and keeps every button by its object name; the
// workspace connects what the buttons do.
class OrvoWorkspaceToolBars : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTopBarHeight = 80;
    static constexpr int kLeftFrameWidth = 60;

    explicit OrvoWorkspaceToolBars(QWidget* workspace);
    ~OrvoWorkspaceToolBars() override;

    void buildTopToolBar(QWidget* topToolWidget, QWidget* viewArea, QUndoStack* undoStack);
    void buildLeftToolFrame();
    void buildInstanceMenu(RightTools* jobPanel);

    QPushButton* button(const QString& objectName) const { return m_buttons.value(objectName); }
    OrvoButtonGroup* leftGroup() const { return m_leftGroup; }
    OrvoButtonGroup* topGroup() const { return m_topGroup; }
    QFrame* leftFrame() const { return m_leftFrame; }
    QWidget* viewSelector() const { return m_viewSelector; }
    QPropertyAnimation* viewSelectorAnimation() const { return m_viewSelectorAnimation; }
    OrvoDissectionSlider* layerSlider() const { return m_layerSlider; }
    QLabel* layerSliderLabel() const { return m_layerSliderLabel; }
    QMenu* instanceMenu() const { return m_instanceMenu; }
    QAction* userInfoAction() const { return m_userInfoAction; }
    OrvoUserInfoDlg* userInfoDialog() const { return m_userInfoDialog; }
    QList<QAction*> instanceActions() const { return m_instanceActions; }
    // The menu's "Delete"; the workspace decides what it deletes.
    QAction* deleteAction() const;

    // Button texts, tool tips and menu texts in the current language.
    void retranslate();

    // The buttons that act on models, all at once.
    void setModelToolsEnabled(bool enabled);
    // Mode 0: both sets; 7 and up: the left set; 1 to 6: the top set.
    void setToolButtonsChecked(bool checked, int mode);
    void refreshUndoRedoButtons();
    void disableUndoRedoButtons();

    // The view selector bar, its slider and its switch follow the view.
    void placeOverView(QSize viewSize);

    // Height and number of layer n at a layer thickness of t mm.
    static QString layerLabelText(float thickness, int layer);
    // Where the label stands beside the slider's handle for layer n. A
    // slider without layers (maximum 0) puts it at the slider's foot.
    static QRect layerLabelGeometry(QRect bar, QRect slider, int layer, int maximum);

public Q_SLOTS:
    void changeUndoStatus(bool enabled);
    void changeRedoStatus(bool enabled);
    void showLayerLabel(int layer);
    void hideLayerLabel();

private:
    QPushButton* addButton(QWidget* parent, const QString& objectName, bool checkable, bool enabled);
    void createTopButtons(QWidget* bar);
    void layOutTopBar(QWidget* bar);
    void createViewSelector(QWidget* viewArea);
    void createLeftButtons();
    void showAccountState();

    QWidget* m_workspace;
    QUndoStack* m_undoStack = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    OrvoButtonGroup* m_leftGroup = nullptr;
    OrvoButtonGroup* m_topGroup = nullptr;
    QFrame* m_leftFrame = nullptr;
    QWidget* m_viewSelector = nullptr;
    QPropertyAnimation* m_viewSelectorAnimation = nullptr;
    OrvoDissectionSlider* m_layerSlider = nullptr;
    QLabel* m_layerSliderLabel = nullptr;
    QMenu* m_instanceMenu = nullptr;
    QList<QAction*> m_instanceActions;
    QAction* m_userInfoAction = nullptr;
    OrvoUserInfoDlg* m_userInfoDialog = nullptr;
};

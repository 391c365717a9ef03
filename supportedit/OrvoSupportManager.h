#pragma once

#include "instances/ISupportModifyObserver.h"
#include "instances/OrvoSupportCommandTarget.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoUIDelegate.h"
#include "scene/OrvoStateSet.h"
#include "supports/OrvoSupportParam.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <QMatrix4x4>
#include <QObject>
#include <QPoint>
#include <QQuaternion>
#include <QSharedPointer>
#include <QVector3D>

#include <memory>

class OrvoGeneralSupportFactory1;
class OrvoModelInstance;
class OrvoNode;
class OrvoSceneNode;
class OrvoSupportInstance;
class QOpenGLContext;
class QUndoCommand;
class QUndoStack;

class SupportDeletionRecord;
class OrvoSupportGrowDrag;

// The support editor of the process: the support group and part list of
// every model, the parts that belong to no model, the selection and the
// looks of all of them. Supports enter and leave through undo commands whose
// redo and undo call back here; they follow their model when it is moved,
// turned or mirrored.
class OrvoSupportManager : public QObject,
                           public OrvoModelInstanceManager::SelectedModelSupportChangedDelegate,
                           public ISupportModifyObserver,
                           public OrvoSupportCommandTarget
{
    Q_OBJECT

public:
    // The render state sets, one per look.
    enum class Look {
        SelectedTransparent,
        NormalTransparent,
        Selected,
        Normal,
        Part,
        SelectedModelGroup,
        ModelGroup,
    };
    // Operation modes the looks depend on.
    static constexpr int kSupportMode = 5;
    static constexpr int kSupportEditMode = 6;
    // One record of the pressed chain as the press found it.
    struct PressSnapshot
    {
        int type = 0;
        QVector3D startPoint;
        QVector3D direction;
        QVector3D endPoint;
        float startRadius = 0.0f;
        float endRadius = 0.0f;
    };
    // Brace parts filed under a part of the pressed chain.
    using PartBraceMap = QMap<OrvoSupportInstance*, spSupportInstanceList>;

    // The one manager of the process, created on first use.
    static OrvoSupportManager& instance();

    OrvoSupportManager();
    ~OrvoSupportManager() override;

    void setSceneRoot(const QSharedPointer<OrvoSceneNode>& root) { m_sceneRoot = root; }
    const QSharedPointer<OrvoSceneNode>& sceneRoot() const { return m_sceneRoot; }
    // Not owned.
    void setRequestDrawCallBack(OrvoModelInstanceManager::RequestDrawCallBack* callBack) { m_drawCallBack = callBack; }
    OrvoModelInstanceManager::RequestDrawCallBack* requestDrawCallBack() const { return m_drawCallBack; }
    void setViewMatrix(const QMatrix4x4& matrix) { m_viewMatrix = matrix; }
    const QMatrix4x4& viewMatrix() const { return m_viewMatrix; }

    // Panels told when a support job ends; not owned. A panel that dies
    // before the manager takes itself back.
    void addModifyDelegate(OrvoUIDelegate* delegate);
    void removeModifyDelegate(OrvoUIDelegate* delegate);

    // Where the commands go; the instance manager's stack unless set.
    void setUndoStack(QUndoStack* stack) { m_undoStack = stack; }
    QUndoStack* undoStack() const;

    const SupportGroupMap& supportGroups() const { return m_supportGroups; }
    const SupportListMap& supportLists() const { return m_supportLists; }
    // A copy that shares the lists: what a project writer or the slicer reads.
    SupportListMap supportListsOfInstances() const { return m_supportLists; }
    // Generated in the run under way, not yet the models' supports.
    const SupportGroupMap& pendingGroups() const { return m_pendingGroups; }
    const SupportListMap& pendingLists() const { return m_pendingLists; }
    const SupportGroupMap& selectedModelGroups() const { return m_selectedModelGroups; }
    // The selected parts per model; parts without a model under the null model.
    const SupportListMap& selectedSupports() const { return m_selectedSupports; }
    // Parts that belong to no model; direct children of the scene root.
    const spSupportInstanceList& freeSupports() const { return m_freeSupports; }
    // A part without a model joins the free parts under the scene root (the
    // seam of the tools that grow supports from the tray).
    void addFreeSupport(const spOrvoSupportInstance& part);
    // Replaces the selection (the seam of the selection tools), no redraw.
    void replaceSupportSelection(const SupportListMap& selection);
    spOrvoStateSet stateSetOf(Look look) const;
    int operationMode() const { return m_operationMode; }
    float transparencyThreshold() const { return m_transparencyThreshold; }

    // The model's part list, or a new empty list that is not kept.
    spSupportInstanceList supportsOfInstance(OrvoModelInstance* instance) const;
    // The tray area under the bases: x and y of every base outline, z from 0
    // to the base thickness; inverted in x and y when there is no base.
    void supportsBoundingBox(QVector3D& min, QVector3D& max) const;

    // ==== Generated and whole groups ====
    void redoAddSupportGroups(const SupportGroupMap& groups, const SupportListMap& lists) override;
    void undoAddSupportGroups(const SupportGroupMap& groups, const SupportListMap& ignored) override;

    // ==== What the instance manager tells and asks ====
    void onSupportsOfInstancesCopied(QList<OrvoModelInstance*> selected) override;
    void onSelectedModelMoved(OrvoModelInstance* instance, QVector3D delta) override;
    void onSelectedModelRotated(OrvoModelInstance* instance, QQuaternion turn) override;
    void addSupportsOfInstance(OrvoModelInstance* instance, spOrvoGroup& group, spSupportInstanceList& list) override;
    void removeSupportsOfInstance(OrvoModelInstance* instance) override;
    void removeSupportsOfInstances(QList<OrvoModelInstance*> instances) override;
    void deleteSupportInstances() override;
    void getSupportsOfInstance(OrvoModelInstance* instance, spOrvoGroup& outGroup,
                               spSupportInstanceList& outList) override;
    OrvoBoundingBox selectedSupportsBound() override;
    OrvoBoundingBox allSupportsBound() override;
    void mirrorSupportPartX(const spOrvoSupportPoint& record, float a) override;
    void mirrorSupportPartY(const spOrvoSupportPoint& record, float a) override;

    // ==== Following a model, one part at a time ====
    void moveSupportPart(const spOrvoSupportInstance& part, const QVector3D& delta);
    void rotateSupportPart(const spOrvoSupportInstance& part, const QQuaternion& turn, const QVector3D& centre);

    // ==== What the support panels ask ====
    void onStartEditSupport() override;
    void onEndEditSupport() override;
    void onRefreshSupports() override;
    void onEditModeChanged(QString mode) override;
    void onEditCustomerGenerateChanged() override;

    // ==== Looks ====
    void applyOperationModeDisplay(int mode);
    void setEditSupportState(bool editing);
    void updateSupportVisibility();
    // Gives the part look to the parts that have none yet.
    void giveLookToPartsWithout(const SupportInstanceList& parts);
    void highlightParts(const SupportInstanceList& parts);
    void restoreListDisplay(const SupportInstanceList& parts);
    void restoreSelectionDisplayOf(OrvoModelInstance* instance);
    void applyTransparency();
    // Re-applies the base type to every model when editing ends; a model
    // whose feet and base already fit it is left as it is.
    virtual void refreshSupportGroups();

    // ==== Deletion ====
    void redoDeleteSupportInstances(const SupportDeletionRecord& record) override;
    void undoDeleteSupportInstances(const SupportDeletionRecord& record) override;

    // ==== Selection ====
    // What the selection commands call: one model's chain, none, or the
    // whole selection.
    void applySupportSelection(OrvoModelInstance* model, const spSupportInstanceList& parts) override;
    void clearSupportSelection() override;
    void applyBoxSelection(const SupportListMap& selection) override;
    // Parts that are see-through keep their look; the rest take the normal one.
    void restorePressedPartsState(const SupportListMap& parts);

    // ==== Adding by click ====
    void redoEditAddSupports(const SupportGroupMap& groups, const SupportListMap& lists) override;
    void undoEditAddSupports(const SupportGroupMap& groups, const SupportListMap& lists) override;
    // The click's probes run in one off-screen context that shares the
    // view's, made on the first click and again when the view's changes.
    int probeContextsCreated() const;
    void releaseProbeContext();

    // ==== Moving and turning selected supports ====
    void redoEditDragSupport(const EditDragRecord& record) override;
    void undoEditDragSupport(const EditDragRecord& record) override;
    void swapFootForAttachment(OrvoModelInstance* model, const SupportInstanceList& remove,
                               const SupportInstanceList& add, const QVector3D& touchPoint,
                               const QVector3D& jointPoint);
    void swapAttachmentForFoot(OrvoModelInstance* model, const SupportInstanceList& remove,
                               const SupportInstanceList& add, const QVector3D& trayPoint);
    void cutDragConnections(const PartBraceMap& braces, const PartBraceMap& braceLinks);
    void restoreDragConnections(const PartBraceMap& braces, const PartBraceMap& braceLinks);

    // ==== Nudging heads with the arrow keys ====
    enum NudgeAxis { NudgeUp = 0, NudgeDown = 1, NudgeLeft = 2, NudgeRight = 3 };
    // The axis a key turns a head of direction d about; none for a
    // direction that is not a number.
    static void headTiltAxis(int kind, QVector3D& axis, const QVector3D& d);
    void redoNudgeSupports(const SupportNudgeRecord& record) override;
    void undoNudgeSupports(const SupportNudgeRecord& record) override;
    bool mergeNudgeSupports(SupportNudgeRecord& into, const SupportNudgeRecord& next) override;

    // ==== Editing the parameters of the selection ====
    void onStartEditSupportTouchPoint() override;
    void onEditTouchPointSize(float size) override;
    void onEndEditSupportTouchPoint() override;
    void onStartEditSupportHeadLength() override;
    void onEditHeadLength(float length) override;
    void onEndEditSupportHeadLength() override;
    void onStartEditSupportBodyRadius() override;
    void onEditSupportBodyRadius(float radius) override;
    void onEndEditSupportBodyRadius() override;
    void onEditSupportTouchHeadRate(float oldRate, float newRate) override;
    void applyBodyRadiusChange(const SupportValueMap& values) override;
    void applyHeadLengthChange(const SupportValueMap& values) override;
    void applyTouchPointChange(const SupportValueMap& values) override;
    void applyTouchHeadRateChange(const SupportValueMap& values) override;
    void applyBodyRadiusToChain(float radius, OrvoSupportInstance* part);
    void applyBodyRadiusToPart(float radius, const spOrvoSupportPoint& record);
    void applyHeadLength(float length, OrvoSupportInstance* head);
    void applyTouchPointRadius(float radius, OrvoSupportInstance* touch);
    void applyTouchHeadRate(float ratio, OrvoSupportInstance* touch);
    const SupportValueMap& bodyRadiusSnapshot() const { return m_bodyRadiusSnapshot; }

    // ==== Chains: collecting, building and refitting ====

    // The record's chain from its root (followed down while the parts
    // still exist), root first and depth first up each branch; braces are
    // not part of it.
    static void collectChainInstances(const spOrvoSupportPoint& record, SupportInstanceList& out);
    static void collectInstancesUpward(const spOrvoSupportPoint& record, SupportInstanceList& out);
    // Where a click's chain starts: down from the record while the record
    // reached carries only the chain it came from.
    static spOrvoSupportPoint selectionRoot(const spOrvoSupportPoint& record);

    // Refits the rest of a chain to a moved end. The aim points away from
    // the surface; a refused upward aim of an upper end writes the kept
    // point and aim back.
    void moveFootOnTray(const spOrvoSupportPoint& foot, const QVector3D& point);
    void recomputeUpperEnd(const spOrvoSupportPoint& touch, QVector3D& point, QVector3D& aim);
    void recomputeModelAttachment(const spOrvoSupportPoint& touch, const QVector3D& point, const QVector3D& aim);
    void attachFootToModel(const spOrvoSupportPoint& foot, const QVector3D& point, const QVector3D& aim);
    void replaceAttachmentWithFoot(const spOrvoSupportPoint& record, const QVector3D& trayPoint);

    // Part nodes for the records, built into the group (not yet the model's).
    spSupportInstanceList buildSingleSupport(OrvoModelInstance* model, const spOrvoGroup& group,
                                             const QList<spOrvoSupportPoint>& records);
    spSupportInstanceList buildSingleSupportOnTray(const spOrvoGroup& group, const QList<spOrvoSupportPoint>& records);
    // Brace records from the new body to the nearest tray column of the
    // model; needs a current context for the obstacle probes.
    QList<spOrvoSupportPoint> braceToNearestBody(OrvoModelInstance* model, const spOrvoSupportPoint& body);
    void buildBraces(OrvoModelInstance* model, QVector3D& p1, QVector3D& p2, spOrvoSupportPoint a,
                     spOrvoSupportPoint b, QList<spOrvoSupportPoint>& out);
    // Where a column from q leaning outward from the model's centre by the
    // tilt meets the tray; straight below q when it cannot.
    static QVector3D tiltedFootPoint(OrvoNode* model, const QVector3D& q, float tiltDegrees);

    // The state a press leaves for the drag and the release.
    const SupportListMap& dragSet() const { return m_dragSet; }
    const SupportListMap& pressSet() const { return m_pressSet; }
    const PressSnapshot& pressSnapshot() const { return m_pressSnapshot; }
    const PartBraceMap& pressBraces() const { return m_pressBraces; }
    const PartBraceMap& pressBraceLinks() const { return m_pressBraceLinks; }
    // Parts a drag took out of the scene; null outside a drag.
    const spSupportInstanceList& dragStash() const { return m_dragStash; }
    void dropDragStash() { m_dragStash.reset(); }

    // ==== Operations the world view calls while supports are edited ====
    // Their signatures are final and they stay virtual, so that a test can
    // record what the view calls; those the hand editing tools fill change
    // nothing yet.
    //
    // The view's state: its operation mode, the keys held and the pointer
    // in GL window coordinates (y from the bottom).
    virtual void setOperationMode(int mode);
    virtual void setShiftPressed(bool pressed) { m_shiftPressed = pressed; }
    virtual void setAltPressed(bool pressed) { m_altPressed = pressed; }
    virtual bool isAltPressed() const { return m_altPressed; }
    virtual void setMousePosition(const QPoint& position) { m_mousePosition = position; }
    // Non-zero while a support is being grown.
    virtual int dragState() const { return m_growing ? 1 : 0; }
    // The part a growing support rests on, or null.
    virtual OrvoSupportInstance* dragStartPoint() const;
    // Whether the part is in the current support selection.
    virtual bool isSupportSelected(OrvoSupportInstance* part) const;
    // Selection: a click on a part, the chain a press takes along, the
    // rubber band while it is dragged and its one undo step at release.
    virtual void selectSupportInstance(OrvoSupportInstance* part);
    virtual void capturePressedChain(OrvoSupportInstance* part);
    virtual void deselectAllSupports();
    virtual void selectChainsInRubberBand(const QList<OrvoSupportInstance*>& parts);
    virtual void pushBoxSelection();
    // Ends a grow drag still open, as Escape does.
    virtual void clearDragState() { cancelGrowDrag(); }
    // A press that starts no drag: the selection becomes the drag set and
    // takes its normal look.
    virtual void onEndRefresh();
    virtual void onEndNoDragMouse() {}
    // A click on a placeable model point; the normal may be turned in place.
    virtual void addSupportAtPickedPoint(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal,
                                         QOpenGLContext* context);
    // Dragging selected parts: over a model (true when something moved; the
    // aim may be turned in place), anywhere else, and the release.
    virtual bool dragPartOverModel(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal);
    virtual void dragSelectedSupports(const QVector3D& point, bool onTray);
    virtual void mapBracesToOtherEnds();
    virtual void deleteOrMoveSelectedSupports(const QVector3D& point, const QVector3D& normal, bool overModel,
                                              const QVector3D& trayPoint);
    virtual void finishPartDrag(const QVector3D& point, const QVector3D& normal, bool overModel,
                                const QVector3D& trayPoint);
    // Growing a support by dragging: the press, each move and the release;
    // one drag is one undo step, and Escape leaves no trace of it.
    virtual void onDragingStart_GenSup_fromModel(OrvoModelInstance* model, const QVector3D& point,
                                                 QVector3D& normal);
    virtual void onDragingStart_GenSup_fromSupport(OrvoSupportInstance* part, const QVector3D& point);
    virtual void onDragingStart_GenSup_fromTray(const QVector3D& point);
    virtual void onDraging_GenSup_OnModel(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal,
                                          OrvoSupportInstance* part, const QVector3D& hit);
    virtual void onDraging_GenSup_OnTray(const QVector3D& trayPoint, bool onTray, OrvoSupportInstance* part,
                                         const QVector3D& hit);
    virtual void onDragingEnd_GenSup_OnModel(OrvoModelInstance* model);
    virtual void onDragingEnd_GenSup_OnTray(const QVector3D& point, bool onTray);
    virtual void onDragingEnd_GenSup_onSupport(OrvoSupportInstance* part, const QVector3D& point);
    virtual void cancelGrowDrag();
    // Keys: Delete and the arrow nudges.
    // One undo step for the selected parts, their braces and links; none
    // for an empty selection.
    virtual void deleteSelectedSupports();
    virtual void nudgeSelectedLeft();
    virtual void nudgeSelectedUp();
    virtual void nudgeSelectedRight();
    virtual void nudgeSelectedDown();
    // ==== end of the operations the world view calls ====

    // ==== The grow drag's commands and its state ====
    void redoDragSingleSupport(const SupportListMap& support) override;
    void undoDragSingleSupport(const SupportListMap& support) override;
    void redoDragLittleSupport(const spSupportInstanceList& parts) override;
    void undoDragLittleSupport(const spSupportInstanceList& parts) override;
    void redoDragDettachModel(const spSupportInstanceList& parts) override;
    void undoDragDettachModel(const spSupportInstanceList& parts) override;
    void redoDragAttachSupport(const DragAttachRecord& record) override;
    void undoDragAttachSupport(const DragAttachRecord& record) override;
    void redoDragConnection(const DragConnectionRecord& record) override;
    void undoDragConnection(const DragConnectionRecord& record) override;
    const OrvoSupportGrowDrag& growDrag() const { return *m_grow; }
    // Support changes made while notices are held are told once, when the
    // last hold ends with tell set, or not at all (a drag taken back).
    void holdSupportNotices() { ++m_noticeHolds; }
    void releaseSupportNotices(bool tell);
    // The pointer on the plane through the anchor that faces the viewer, its
    // height taken onto the vertical through the anchor.
    QVector3D pointerOnViewPlane(const QVector3D& anchor) const;

public Q_SLOTS:
    void onAddSupportsToInstance(OrvoModelInstance* instance, spOrvoGroup supports, spSupportInstanceList list);
    void onGenerateSupportCommand();
    void onGenerateSupportFinish();
    void onCancelSupportTask();

Q_SIGNALS:
    // Queued to the generation job's run once the workspace has set it up.
    void sig_startGenerateSupport();
    void sig_supportChanged();
    void sig_supportEditModeChanged(QString mode);

private:
    friend class OrvoSupportGrowDrag;
    using PartSet = QSet<const OrvoSupportInstance*>;

    // Where a part lives: registered with a model, free, or provisional
    // (under the scene root only). Each part is in one place.
    void unhangPart(const spOrvoSupportInstance& part);
    void hangPartUnderRoot(const spOrvoSupportInstance& part);
    void registerPart(const spOrvoSupportInstance& part, OrvoModelInstance* model);
    // The touch points an open drag registered at the end of their groups
    // go to the front (a release) or are only forgotten (Escape).
    void moveGrownTouchesToFront(bool settle);
    void unregisterPart(const spOrvoSupportInstance& part, OrvoModelInstance* model);
    void makeFreePart(const spOrvoSupportInstance& part);
    // Each part registered with the model (free without one), then the
    // parts' looks; and the way back to the free parts.
    void placeParts(const SupportInstanceList& parts, OrvoModelInstance* model);
    void freeParts(const SupportInstanceList& parts, OrvoModelInstance* model);
    void dropFreePart(const spOrvoSupportInstance& part);
    void findOrMakeEntries(OrvoModelInstance* model);
    void eraseEntriesIfEmpty(OrvoModelInstance* model);
    void restoreModelListDisplay(OrvoModelInstance* model);
    void notifySupportChanged();

    void endGeneration(bool finished);
    void requestDraw();
    void pushCommand(QUndoCommand* command);
    void setupMaterial();
    void giveGroupsLook(const SupportGroupMap& groups, const spOrvoStateSet& look);
    void editModePass();
    void editModePassOver(const SupportInstanceList& parts, const spSupportInstanceList& selected);
    void setTransparentUniform(float transparency);
    void restorePartLook(OrvoSupportInstance& part);
    bool followsModel(OrvoModelInstance* instance) const;
    void transformSupportPart(const spOrvoSupportInstance& part, const QMatrix4x4& matrix);
    void translateSupportPart(OrvoSupportInstance& part, const QVector3D& delta);
    void rebuildBase(OrvoSupportInstance& part, const QList<QVector3D>& outline);
    void mirrorSupportPart(const spOrvoSupportPoint& record, float a, int axis);
    void forgetModel(OrvoModelInstance* instance);
    // Deletion steps.
    // Per model: each record once, its braces and the links that stay.
    void collectDeletion(const SupportInstanceList& parts, SupportDeletionRecord& record) const;
    void takePartsOut(OrvoModelInstance* instance, const SupportInstanceList& parts);
    void putPartsBack(OrvoModelInstance* instance, const SupportInstanceList& parts);
    void cutBraces(const SupportDeletionRecord& record);
    void joinBraces(const SupportDeletionRecord& record);

    // The click's records, probed in the current context; empty when
    // nothing fits.
    QList<spOrvoSupportPoint> planClickedSupport(OrvoModelInstance* model, const QVector3D& p, const QVector3D& nv,
                                                 const OrvoSupportParam::Snapshot& param);
    // Lists a brace record on the columns it joins, or takes it off them.
    static void linkBraceOfPart(const spOrvoSupportInstance& part, bool link);
    void refreshBaseOf(OrvoModelInstance* model, SupportInstanceList& list, int baseType);

    // Drag steps.
    void takeOutOfDragScene(const spOrvoSupportInstance& part, bool stash);
    void swapParts(OrvoModelInstance* model, const SupportInstanceList& remove, const SupportInstanceList& add,
                   const spOrvoSupportPoint& body, int lowerType);
    // A chain dropped beyond the tray gets its pressed end back, as it was
    // at the press, and is then deleted whole as one step.
    void deleteDroppedChain(const SupportInstanceList& dragged);
    void restorePressedEnd(const spOrvoSupportPoint& body);
    void pushPartsDeletion(const SupportListMap& parts);

    // Nudge and parameter steps.
    void nudgeSelected(int kind);
    void cutNudgeBraces(const SupportNudgeRecord& record);
    void joinNudgeBraces(const SupportNudgeRecord& record);
    void reportSizes(const OrvoSupportSizes& sizes);
    template <typename Apply>
    void applyValues(const SupportValueMap& values, Apply apply);
    // The part nodes take their records' new values.
    static void refitHeadPart(const spOrvoSupportPoint& head);
    static void refitJointPart(const spOrvoSupportPoint& joint);
    static void refitBodyPart(const spOrvoSupportPoint& body);

    // Chain refit steps.
    void takeOutOfScene(const spOrvoSupportInstance& part, bool stash);
    void ensureInScene(const spOrvoSupportInstance& part);
    void putIntoDragScene(const spOrvoSupportInstance& part, OrvoModelInstance* model, bool atFront);
    spOrvoSupportInstance buildPart(OrvoGeneralSupportFactory1& factory, const spOrvoSupportPoint& record,
                                    SupportInstanceList& made);
    void capturePressedChainOf(const spOrvoSupportPoint& record, SupportInstanceList& chain);
    void fileBracesOf(const spOrvoSupportPoint& host);

    // Members in the order the support model lists them.
    const float m_transparencyThreshold = 0.5f;
    SupportGroupMap m_pendingGroups;
    SupportListMap m_pendingLists;
    SupportGroupMap m_supportGroups;
    SupportGroupMap m_selectedModelGroups;
    SupportListMap m_supportLists;
    SupportListMap m_selectedSupports;
    spSupportInstanceList m_dragStash;
    SupportListMap m_dragSet;
    SupportListMap m_pressSet;
    PressSnapshot m_pressSnapshot;
    PartBraceMap m_pressBraces;
    PartBraceMap m_pressBraceLinks;
    SupportValueMap m_touchSnapshot;
    SupportValueMap m_headLengthSnapshot;
    SupportValueMap m_bodyRadiusSnapshot;
    bool m_moved = false;
    spSupportInstanceList m_freeSupports;
    spOrvoStateSet m_selectedTransparentState;
    spOrvoStateSet m_normalTransparentState;
    spOrvoStateSet m_selectedState;
    spOrvoStateSet m_normalState;
    spOrvoStateSet m_partState;
    spOrvoStateSet m_selectedModelGroupState;
    spOrvoStateSet m_modelGroupState;
    // The transparency last put into both transparent looks.
    float m_lastTransparency = -1.0f;
    bool m_growing = false;
    bool m_shiftPressed = false;
    bool m_altPressed = false;
    int m_operationMode = 0;
    QSharedPointer<OrvoSceneNode> m_sceneRoot;
    QUndoStack* m_undoStack = nullptr;
    QList<OrvoUIDelegate*> m_modifyDelegates;
    OrvoModelInstanceManager::RequestDrawCallBack* m_drawCallBack = nullptr;
    QPoint m_mousePosition;
    QMatrix4x4 m_viewMatrix;
    class ProbeContext;
    struct ProbeContextDeleter
    {
        void operator()(ProbeContext* context) const;
    };
    std::unique_ptr<ProbeContext, ProbeContextDeleter> m_probeContext;
    // The grow drag's stores and its one undo step.
    std::unique_ptr<OrvoSupportGrowDrag> m_grow;
    QList<QWeakPointer<OrvoSupportInstance>> m_touchesAtEnd;
    int m_noticeHolds = 0;
    bool m_noticePending = false;
};

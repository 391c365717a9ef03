#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QMatrix4x4>
#include <QPoint>
#include <QUndoCommand>
#include <QVector3D>
#include <QWeakPointer>

#include <memory>

class OrvoSupportManager;

// A support drawn by hand in the Advanced edit mode: the press builds a
// provisional support, each move re-shapes it, the release commits it or
// throws it away. The drag keeps its provisional parts in one of three
// stores (grown from a model, from another support, from the tray) and
// collects every change it commits into one undo step, which the release
// pushes and Escape takes back without a trace.
class OrvoSupportGrowDrag
{
public:
    explicit OrvoSupportGrowDrag(OrvoSupportManager& manager);
    ~OrvoSupportGrowDrag();
    OrvoSupportGrowDrag(const OrvoSupportGrowDrag&) = delete;
    OrvoSupportGrowDrag& operator=(const OrvoSupportGrowDrag&) = delete;

    // ---- the press ----
    void pressOnModel(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal);
    void pressOnSupport(OrvoSupportInstance* part, const QVector3D& point);
    void pressOnTray(const QVector3D& point);

    // ---- the moves ----
    void moveOverModel(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal,
                       OrvoSupportInstance* part, const QVector3D& hit);
    void moveOverTray(const QVector3D& trayPoint, bool onTray, OrvoSupportInstance* part, const QVector3D& hit);

    // ---- the release and Escape ----
    void releaseOverModel(OrvoModelInstance* model);
    void releaseElsewhere(bool onTray);
    void releaseOnSupport();
    void cancel();

    // ---- what the view and the tests read ----
    bool isOpen() const { return m_step != nullptr; }
    OrvoSupportInstance* target() const;
    const SupportListMap& fromModel() const { return m_fromModel; }
    const spSupportInstanceList& fromSupport() const { return m_fromSupport; }
    const spSupportInstanceList& fromTray() const { return m_fromTray; }
    const spOrvoSupportPoint& source() const { return m_source; }
    // Changes the open drag has committed so far, each through a command
    // of its step.
    int committedSteps() const { return m_step ? m_commits : 0; }

    // ---- geometry shared with the commands and the tests ----
    // The 30-degree limit of interactive aims, in radians.
    static constexpr double kAimLimit = 0.5235987755833333;
    // Below this sine of the view's angle to the vertical the view is taken
    // as a top view, in which the pointer gives no height.
    static constexpr double kTopViewSine = 0.05;
    // Unit vector, (0, 0, 0) for a vector too short to have a direction.
    static QVector3D normalized(const QVector3D& v);
    // Turns an upper aim at least 30 degrees below the horizontal; false
    // (and the aim untouched) for an aim facing up or without direction.
    static bool turnUpperAim(QVector3D& normal);
    // Turns a lower aim at least 30 degrees above the horizontal; an aim at
    // or below the horizontal is kept.
    static void turnLowerAim(QVector3D& normal);
    // The point of the body's axis at the picked point's distance from its
    // upper end; the upper end for a body without length.
    static QVector3D axisPoint(const OrvoSupportPoint& body, const QVector3D& hit);
    // The pointer on the plane through the anchor facing the viewer, its
    // height taken onto the vertical through the anchor; false in a top
    // view, where the point is given unscaled, and before the first frame.
    // The top of a tray column for the pointer's height: half a unit above
    // the base when the pointer is not above it.
    static float columnHeight(float pointerHeight, double baseThickness);
    static bool viewPlanePoint(const QVector3D& anchor, const QVector3D& viewAxis, float viewTilt,
                               const QMatrix4x4& windowMatrix, const QPoint& pointer, QVector3D& out);

private:
    enum class Store { None, Model, Tray, Support };

    Store store() const;
    spSupportInstanceList provisionalList() const;
    OrvoModelInstance* modelKey() const;
    bool isProvisional(const OrvoSupportInstance* part) const;
    spOrvoSupportPoint growRoot(bool overModel) const;
    void openStep();
    void closeStore();
    void discardList(const spSupportInstanceList& parts);
    spSupportInstanceList build(const QList<spOrvoSupportPoint>& records, OrvoModelInstance* owner);
    void show(const spSupportInstanceList& parts);
    // Lets the manager run a command as part of the drag's step.
    void commit(QUndoCommand* command);
    void setTarget(OrvoSupportInstance* part);

    // Moves, per store.
    void moveModelStoreOverModel(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal,
                                 OrvoSupportInstance* part, const QVector3D& hit);
    void moveModelStoreOverTray(const QVector3D& trayPoint, bool onTray, OrvoSupportInstance* part,
                                const QVector3D& hit);
    void moveSupportStoreOverModel(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal,
                                   OrvoSupportInstance* part, const QVector3D& hit);
    void moveSupportStoreOverTray(const QVector3D& trayPoint, bool onTray, OrvoSupportInstance* part,
                                  const QVector3D& hit);
    void moveColumnTop();

    // Steps shared by the moves.
    void refitBody(const spOrvoSupportPoint& body, const QVector3D& end);
    void strutFollow(const spOrvoSupportPoint& strut, const QVector3D& end, OrvoModelInstance* owner);
    void hangToward(const spOrvoSupportPoint& body, const QVector3D& point);
    void takeOut(const spOrvoSupportInstance& part, OrvoModelInstance* model, bool orFree);
    spOrvoSupportPoint takeOutFoot(const spOrvoSupportPoint& foot, OrvoModelInstance* model, bool orFree);
    spOrvoSupportPoint takeOutAttachment(const spOrvoSupportPoint& touch, OrvoModelInstance* model, bool orFree);
    spOrvoSupportPoint takeOutLowerEnd(const spOrvoSupportPoint& root, OrvoModelInstance* model, bool orFree);
    // The body above the lower end taken out, its end now free; null when
    // the chain has none.
    spOrvoSupportPoint detachLowerEnd(const spOrvoSupportPoint& root, OrvoModelInstance* model, bool orFree);
    spOrvoSupportPoint liftOffFoot(const spOrvoSupportPoint& foot);
    spOrvoSupportPoint detachOwnedAttachment(const spOrvoSupportPoint& touch);
    // The support store's branch follows the axis of the body under the
    // pointer (model: the one under it, null over the tray); false when no
    // such target is there.
    bool followTargetAxis(spOrvoSupportPoint root, OrvoSupportInstance* part, const QVector3D& hit,
                          OrvoModelInstance* model);
    // A model-grown support rests on the target body's axis at q.
    void restOnBody(const spOrvoSupportPoint& root, const QVector3D& q, OrvoSupportInstance* target,
                    OrvoModelInstance* model);
    // The part under the pointer is the drag's target unless it is one of
    // the drag's own; its record, or none.
    spOrvoSupportPoint takeAim(OrvoSupportInstance* part);
    void adoptTarget(OrvoSupportInstance* target, OrvoModelInstance* model);
    QList<spOrvoSupportPoint> lowerAttachment(const spOrvoSupportPoint& body, const QVector3D& point,
                                              const QVector3D& aim, float headEndRadius, float jointRadius);
    spOrvoSupportPoint newFoot(const QVector3D& trayPoint, float radius) const;

    // The lower-end changes of a support grown from a model.
    void growModelAttachment(const spOrvoSupportPoint& body, const QVector3D& point, QVector3D& normal);
    void growFootOnTray(const spOrvoSupportPoint& body, const QVector3D& trayPoint);
    void growAttachmentToFoot(const spOrvoSupportPoint& touch, const QVector3D& trayPoint);
    void growFootToAttachment(const spOrvoSupportPoint& foot, const QVector3D& point, const QVector3D& normal);

    // The support store's new lower ends.
    void attachSupportStoreToModel(spOrvoSupportPoint root, OrvoModelInstance* model, const QVector3D& point,
                                   QVector3D& normal);
    void footUnderSupportStore(const spOrvoSupportPoint& body, OrvoModelInstance* model, const QVector3D& trayPoint);
    void commitAttach(const spOrvoSupportPoint& body, OrvoModelInstance* newModel);
    void commitModelStore();
    void commitTrayStore();
    void commitSupportStoreKept();
    void commitLittleSupport();
    void connectSupportStore(const spOrvoSupportInstance& target, const spOrvoSupportPoint& aimed, bool little);
    bool endsOffTargetAxis(const spOrvoSupportPoint& aimed) const;
    void discardDrag(bool notify);
    void finishStep(bool push);

    OrvoSupportManager& m_manager;
    SupportListMap m_fromModel;
    spSupportInstanceList m_fromSupport;
    spSupportInstanceList m_fromTray;
    spOrvoSupportPoint m_source;
    QWeakPointer<OrvoSupportInstance> m_target;
    // The one undo step of the open drag; the commands of its moves are its
    // children.
    std::unique_ptr<QUndoCommand> m_step;
    bool m_singleCommitted = false;
    int m_commits = 0;
    QSharedPointer<DragAttachRecord> m_attach;
};

// normalize(a × b); (0, 0, 0) for parallel vectors.
QVector3D normalizedCross(const QVector3D& a, const QVector3D& b);

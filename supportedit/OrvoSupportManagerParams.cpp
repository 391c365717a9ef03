// Editing the sizes of the selected supports from the edit panel: a start
// step notes the values, change steps reshape the supports live, and the
// edit becomes one undo step whose callbacks also tell the panels.
#include "supportedit/OrvoSupportManager.h"

#include "instances/ChangedHeadLengthCommand.h"
#include "instances/ChangedSupportBodyRadiusCommand.h"
#include "instances/ChangedSupportTouchPointCommand.h"
#include "instances/ChangedTouchHeadRateCommand.h"
#include "supports/OrvoBodyRadiusChangedVistor.h"
#include "supports/OrvoJointRadiusChangedVistor.h"
#include "supports/OrvoTouchPointRadiusChangedVistor.h"

#include <cmath>
#include <utility>

namespace {

// Sizes live in support points linked into chains, with successor leading down to the root and
// predecessors leading up; the parts are refitted from them. A snapshot map holds the old value
// per part while an edit is open, and the onEdit methods apply the live value to its keys. The
// onEnd methods turn the snapshot into a command whose new value comes from OrvoSupportParam, so
// that must hold the final value by then. The apply...Change methods take such a map of old or new
// values, apply it, report the sizes of its first part to the delegates and signal the change.
spOrvoSupportPoint paramsRecordOf(const OrvoSupportInstance* part)
{
    return part ? part->supportPoint() : spOrvoSupportPoint();
}

// One step towards the root; null at the root or when the weakly held successor is gone.
spOrvoSupportPoint paramsDown(const spOrvoSupportPoint& r)
{
    return r ? r->successor.toStrongRef() : spOrvoSupportPoint();
}

// One step away from the root. Where a chain branches, only the first predecessor is followed.
spOrvoSupportPoint paramsUp(const spOrvoSupportPoint& r)
{
    return r && !r->predecessors.isEmpty() ? r->predecessors.first() : spOrvoSupportPoint();
}

bool paramsIsTouch(const spOrvoSupportPoint& r)
{
    return r && (r->type == OrvoSupportPoint::TopTouch || r->type == OrvoSupportPoint::BottomTouch);
}

bool paramsIsHead(const spOrvoSupportPoint& r)
{
    return r && (r->type == OrvoSupportPoint::TopHead || r->type == OrvoSupportPoint::BottomHead);
}

// The head of a touch point: below an upper one, above a lower one.
spOrvoSupportPoint paramsHeadOfTouch(const spOrvoSupportPoint& t)
{
    // Anything but a touch point gives null, so callers that test the result for null have also
    // tested the type.
    if (!t)
        return {};
    if (t->type == OrvoSupportPoint::TopTouch)
        return paramsDown(t);
    if (t->type == OrvoSupportPoint::BottomTouch)
        return paramsUp(t);
    return {};
}

float paramsDistance(const QVector3D& a, const QVector3D& b)
{
    // Differences and squares are taken in double, so large or tiny coordinates don't overflow or
    // vanish as they could in float.
    const double x = double(a.x()) - b.x(), y = double(a.y()) - b.y(), z = double(a.z()) - b.z();
    return float(std::sqrt(x * x + y * y + z * z));
}

// The chain's body radius, as the first column above its root has it: the
// root of a chain on the model is a touch point, far thinner than the body.
float paramsChainBodyRadius(const spOrvoSupportPoint& root)
{
    // The root must not be null. The climb stops after 64 points, and a chain with no body found
    // by then falls back to the root's own radius.
    spOrvoSupportPoint r = root;
    for (int steps = 0; r && steps < 64; ++steps, r = paramsUp(r))
        if (r->type == OrvoSupportPoint::Body)
            return r->startRadius;
    return root->startRadius;
}

}  // namespace

// ---- snapshots -------------------------------------------------------------

void OrvoSupportManager::onStartEditSupportTouchPoint()
{
    // The keys are bare pointers, so the parts must stay alive as long as the map is in use.
    // Starting again before the end step overwrites the noted values of the selected parts.
    for (const spSupportInstanceList& list : std::as_const(m_selectedSupports))
        if (list)
            for (const spOrvoSupportInstance& part : *list)
                if (paramsIsTouch(paramsRecordOf(part.data())))
                    m_touchSnapshot.insert(part.data(), part->supportPoint()->startRadius);
}

void OrvoSupportManager::onStartEditSupportHeadLength()
{
    for (const spSupportInstanceList& list : std::as_const(m_selectedSupports))
        if (list)
            for (const spOrvoSupportInstance& part : *list)
                if (paramsIsHead(paramsRecordOf(part.data())))
                    m_headLengthSnapshot.insert(part.data(), part->supportPoint()->length);
}

void OrvoSupportManager::onStartEditSupportBodyRadius()
{
    // Keys are the roots of the chains, not the selected parts, since a body radius applies to a
    // whole chain. Points passed on the way down are marked: with a head and the body under it
    // both selected, the body is skipped if the head came first.
    QSet<const OrvoSupportPoint*> visited;
    for (const spSupportInstanceList& list : std::as_const(m_selectedSupports)) {
        if (!list)
            continue;
        for (const spOrvoSupportInstance& part : *list) {
            spOrvoSupportPoint r = paramsRecordOf(part.data());
            if (!r || visited.contains(r.data()))
                continue;
            // The limit ends the walk if the links should form a loop.
            for (int steps = 0; paramsDown(r) && steps < 4096; ++steps) {
                visited.insert(r.data());
                r = paramsDown(r);
            }
            const spOrvoSupportInstance root = r->instance.toStrongRef();
            // Reaching the same root again from another branch only writes the same value over
            // itself.
            if (root)
                m_bodyRadiusSnapshot.insert(root.data(), paramsChainBodyRadius(r));
        }
    }
}

// ---- live changes ----------------------------------------------------------

void OrvoSupportManager::onEditTouchPointSize(float size)
{
    // Without a start step this call is a whole edit: it takes the snapshot, applies the size and
    // closes with an undo step. Within an open edit it only applies the size, and the step comes
    // from onEndEditSupportTouchPoint.
    const bool started = m_touchSnapshot.isEmpty();
    if (started)
        onStartEditSupportTouchPoint();
    for (auto it = m_touchSnapshot.cbegin(); it != m_touchSnapshot.cend(); ++it)
        applyTouchPointRadius(size, it.key());
    if (started)
        onEndEditSupportTouchPoint();
    requestDraw();
}

void OrvoSupportManager::onEditHeadLength(float length)
{
    // Opens and closes the edit itself when no start step came before, as onEditTouchPointSize
    // does.
    const bool started = m_headLengthSnapshot.isEmpty();
    if (started)
        onStartEditSupportHeadLength();
    for (auto it = m_headLengthSnapshot.cbegin(); it != m_headLengthSnapshot.cend(); ++it)
        applyHeadLength(length, it.key());
    if (started)
        onEndEditSupportHeadLength();
    requestDraw();
}

void OrvoSupportManager::onEditSupportBodyRadius(float radius)
{
    // Takes the snapshot if needed but leaves it open, so the undo step comes only with
    // onEndEditSupportBodyRadius.
    if (m_bodyRadiusSnapshot.isEmpty())
        onStartEditSupportBodyRadius();
    for (auto it = m_bodyRadiusSnapshot.cbegin(); it != m_bodyRadiusSnapshot.cend(); ++it)
        applyBodyRadiusToChain(radius, it.key());
    requestDraw();
}

// ---- the undo step ---------------------------------------------------------

namespace {

SupportValueMap paramsAllTo(const SupportValueMap& snapshot, float value)
{
    SupportValueMap values;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
        values.insert(it.key(), value);
    return values;
}

}  // namespace

// An edit that touched nothing is no step: it would only push real steps
// off the bounded history.
void OrvoSupportManager::onEndEditSupportTouchPoint()
{
    // Emptied before the command is pushed, so no edit counts as open any more while the command
    // is handled, and the next edit starts afresh.
    const SupportValueMap old = std::exchange(m_touchSnapshot, {});
    if (!old.isEmpty())
        pushCommand(new ChangedSupportTouchPointCommand(this, old, paramsAllTo(old, OrvoSupportParam::instance()->touchRadius())));
}

void OrvoSupportManager::onEndEditSupportHeadLength()
{
    const SupportValueMap old = std::exchange(m_headLengthSnapshot, {});
    if (!old.isEmpty())
        pushCommand(new ChangedHeadLengthCommand(this, old, paramsAllTo(old, OrvoSupportParam::instance()->headLength())));
}

void OrvoSupportManager::onEndEditSupportBodyRadius()
{
    const SupportValueMap old = std::exchange(m_bodyRadiusSnapshot, {});
    if (!old.isEmpty())
        pushCommand(new ChangedSupportBodyRadiusCommand(this, old, paramsAllTo(old, OrvoSupportParam::instance()->bodyRadius())));
}

void OrvoSupportManager::onEditSupportTouchHeadRate(float /*oldRate*/, float newRate)
{
    // Has no snapshot or live step: the old ratio is worked out per part, because the selected
    // supports may differ. A head start radius of 0.6 on a touch radius of 0.3 is noted as 2. A
    // touch radius of zero is left out, as it cannot be divided by.
    SupportValueMap old;
    for (const spSupportInstanceList& list : std::as_const(m_selectedSupports)) {
        if (!list)
            continue;
        for (const spOrvoSupportInstance& part : *list) {
            const spOrvoSupportPoint t = paramsRecordOf(part.data());
            const spOrvoSupportPoint h = paramsHeadOfTouch(t);
            if (paramsIsTouch(t) && h && t->startRadius != 0.0f)
                old.insert(part.data(), h->startRadius / t->startRadius);
        }
    }
    if (!old.isEmpty())
        pushCommand(new ChangedTouchHeadRateCommand(this, old, paramsAllTo(old, newRate)));
}

// ---- per part --------------------------------------------------------------

void OrvoSupportManager::applyBodyRadiusToChain(float radius, OrvoSupportInstance* part)
{
    // Works on the given point and what is reachable upwards from it, so the whole chain changes
    // only when the part is its root. Braces attached through a joint's own list are not followed.
    const spOrvoSupportPoint root = paramsRecordOf(part);
    if (!root)
        return;
    // Iterative, in the recursive order, with a guard against cycles.
    QList<spOrvoSupportPoint> pending{root};
    QSet<const OrvoSupportPoint*> seen;
    while (!pending.isEmpty()) {
        const spOrvoSupportPoint r = pending.takeLast();
        if (!r || seen.contains(r.data()))
            continue;
        seen.insert(r.data());
        applyBodyRadiusToPart(radius, r);
        // Pushed in reverse because the list is used as a stack: the first predecessor is then
        // taken first.
        for (auto it = r->predecessors.crbegin(); it != r->predecessors.crend(); ++it)
            pending.append(*it);
    }
}

// Touch points fall through to the default and keep their size. The point is updated even when its
// part no longer exists; only the reshaping is skipped then.
void OrvoSupportManager::applyBodyRadiusToPart(float radius, const spOrvoSupportPoint& r)
{
    const spOrvoSupportInstance part = r ? r->instance.toStrongRef() : spOrvoSupportInstance();
    switch (r ? r->type : 0) {
    case OrvoSupportPoint::TopHead:
    case OrvoSupportPoint::BottomHead:
        // Only the end at the joint follows the body; the start radius belongs to the touch point
        // side.
        r->endRadius = radius;
        refitHeadPart(r);
        return;
    case OrvoSupportPoint::TopJoint:
    case OrvoSupportPoint::BottomJoint:
        r->startRadius = radius;
        r->endRadius = radius;
        if (part) {
            OrvoJointRadiusChangedVistor visitor(radius);
            part->accept(visitor);
        }
        return;
    case OrvoSupportPoint::Body:
    case OrvoSupportPoint::Brace:
    case OrvoSupportPoint::Foot:
        r->startRadius = radius;
        r->endRadius = radius;
        if (part) {
            OrvoBodyRadiusChangedVistor visitor(radius, r->startPoint, r->endPoint);
            part->accept(visitor);
        }
        return;
    default:
        return;
    }
}

void OrvoSupportManager::applyHeadLength(float length, OrvoSupportInstance* part)
{
    const spOrvoSupportPoint h = paramsRecordOf(part);
    if (!h)
        return;
    // An upper head has its joint and body below it, a lower head above it, so the links are
    // followed in opposite directions.
    spOrvoSupportPoint joint;
    spOrvoSupportPoint body;
    if (h->type == OrvoSupportPoint::TopHead) {
        joint = paramsDown(h);
        body = paramsDown(joint);
    } else if (h->type == OrvoSupportPoint::BottomHead) {
        joint = paramsUp(h);
        body = paramsUp(joint);
    }
    // A head without a joint is left completely as it is, its length included.
    if (!joint)
        return;
    // The touch end stays and the joint end moves: start (0, 0, 10), direction (0, 0, 1) and
    // length 2 give an end of (0, 0, 8).
    h->endPoint = h->startPoint - length * h->direction;
    // Measured from the points rather than copied, so the stored length fits them even if the
    // direction is not quite a unit vector.
    h->length = paramsDistance(h->startPoint, h->endPoint);
    refitHeadPart(h);
    joint->startPoint = h->endPoint;
    refitJointPart(joint);
    if (!body)
        return;
    // The body's start is its upper end, which meets an upper head's joint; a lower head's joint
    // meets its end.
    if (h->type == OrvoSupportPoint::TopHead)
        body->startPoint = h->endPoint;
    else
        body->endPoint = h->endPoint;
    body->length = paramsDistance(body->startPoint, body->endPoint);
    // Runs from start to end, the reverse of a head's direction, which runs from end to start.
    body->direction = (body->endPoint - body->startPoint).normalized();
    refitBodyPart(body);
}

void OrvoSupportManager::applyTouchPointRadius(float radius, OrvoSupportInstance* part)
{
    const spOrvoSupportPoint t = paramsRecordOf(part);
    const spOrvoSupportPoint h = paramsHeadOfTouch(t);
    // Also covers a null part, since no point and therefore no head is found for it; part can be
    // used freely below.
    if (!h)
        return;
    OrvoTouchPointRadiusChangedVistor visitor(radius);
    part->accept(visitor);
    t->startRadius = radius;
    // Uses the ratio set in OrvoSupportParam now, not the one the head had: ratio 1.5 and radius
    // 0.4 give 0.6.
    h->startRadius = OrvoSupportParam::instance()->headRatio() * radius;
    refitHeadPart(h);
}

void OrvoSupportManager::applyTouchHeadRate(float ratio, OrvoSupportInstance* part)
{
    const spOrvoSupportPoint t = paramsRecordOf(part);
    const spOrvoSupportPoint h = paramsHeadOfTouch(t);
    if (!h)
        return;
    // Here the touch radius stays and only the head's start radius changes.
    h->startRadius = ratio * t->startRadius;
    refitHeadPart(h);
}

// ---- the callbacks ---------------------------------------------------------

void OrvoSupportManager::reportSizes(const OrvoSupportSizes& sizes)
{
    // Goes over a copy, so a delegate that adds or removes itself during the call does not disturb
    // the loop.
    for (OrvoUIDelegate* delegate : QList<OrvoUIDelegate*>(m_modifyDelegates))
        delegate->onSupportSizesChanged(sizes);
}

// Undo and redo can share one callback, because each part is given its own value from whichever
// map is passed in.
template <typename Apply>
void OrvoSupportManager::applyValues(const SupportValueMap& values, Apply apply)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        (this->*apply)(it.value(), it.key());
}

void OrvoSupportManager::applyBodyRadiusChange(const SupportValueMap& values)
{
    applyValues(values, &OrvoSupportManager::applyBodyRadiusToChain);
    if (!values.isEmpty()) {
        // A size still at -1 when reported was not found on the chain.
        OrvoSupportSizes sizes{-1.0f, -1.0f, -1.0f, -1.0f};
        // One chain speaks for the whole edit: the first key of the map, which is a root when the
        // map came from the body radius snapshot.
        spOrvoSupportPoint r = paramsRecordOf(values.firstKey());
        for (int steps = 0; r && steps < 4096; ++steps) {
            if (r->type == OrvoSupportPoint::Body)
                sizes.bodyRadius = r->startRadius;
            // Stops with r on the topmost point instead of running on to null, because the touch
            // radius is read from it below.
            if (!paramsUp(r))
                break;
            r = paramsUp(r);
        }
        if (r && r->startRadius != 0.0f) {
            sizes.touchRadius = r->startRadius;
            if (const spOrvoSupportPoint head = paramsDown(r); head && paramsIsHead(head)) {
                sizes.headLength = head->length;
                sizes.headRatio = head->startRadius / sizes.touchRadius;
            }
        }
        reportSizes(sizes);
    }
    Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::applyHeadLengthChange(const SupportValueMap& values)
{
    applyValues(values, &OrvoSupportManager::applyHeadLength);
    const spOrvoSupportPoint h = values.isEmpty() ? spOrvoSupportPoint() : paramsRecordOf(values.firstKey());
    if (paramsIsHead(h)) {
        const bool upper = h->type == OrvoSupportPoint::TopHead;
        const spOrvoSupportPoint touch = upper ? paramsUp(h) : paramsDown(h);
        const spOrvoSupportPoint joint = upper ? paramsDown(h) : paramsUp(h);
        // The ratio below divides by the touch radius, so nothing is reported without a touch
        // point or with a radius of zero.
        if (touch && touch->startRadius != 0.0f) {
            OrvoSupportSizes sizes;
            sizes.touchRadius = touch->startRadius;
            sizes.headLength = h->length;
            // The joint can stand for the body, since applyBodyRadiusToPart gives both the same
            // radius.
            sizes.bodyRadius = joint ? joint->startRadius : h->startRadius;
            sizes.headRatio = h->startRadius / sizes.touchRadius;
            reportSizes(sizes);
        }
    }
    Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::applyTouchPointChange(const SupportValueMap& values)
{
    applyValues(values, &OrvoSupportManager::applyTouchPointRadius);
    const spOrvoSupportPoint t = values.isEmpty() ? spOrvoSupportPoint() : paramsRecordOf(values.firstKey());
    if (t && t->startRadius != 0.0f) {
        OrvoSupportSizes sizes{t->startRadius, -1.0f, -1.0f, -1.0f};
        // A living successor means the head lies below the touch point, as at the top of a chain;
        // otherwise it is looked for above.
        const bool down = !t->successor.isNull() && paramsDown(t);
        // Upwards the head is clear only with exactly one predecessor. With several, only the
        // touch radius is reported and the rest stays at -1.
        const spOrvoSupportPoint head = down ? paramsDown(t) : (t->predecessors.size() == 1 ? paramsUp(t) : nullptr);
        if (head) {
            sizes.headLength = head->length;
            sizes.headRatio = head->startRadius / sizes.touchRadius;
            spOrvoSupportPoint r = head;
            for (int steps = 0; r && steps < 4096; ++steps) {
                // Moves on from the head in the same direction until the first body; if the chain
                // ends before one, the body radius stays at -1.
                r = down ? paramsDown(r) : paramsUp(r);
                if (r && r->type == OrvoSupportPoint::Body) {
                    sizes.bodyRadius = r->endRadius;
                    break;
                }
            }
        }
        reportSizes(sizes);
    }
    Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::applyTouchHeadRateChange(const SupportValueMap& values)
{
    applyValues(values, &OrvoSupportManager::applyTouchHeadRate);
    const spOrvoSupportPoint t = values.isEmpty() ? spOrvoSupportPoint() : paramsRecordOf(values.firstKey());
    const spOrvoSupportPoint h = paramsHeadOfTouch(t);
    // The head's end radius serves as the body radius, because applyBodyRadiusToPart keeps the two
    // equal.
    if (h && t->startRadius != 0.0f)
        reportSizes({t->startRadius, h->length, h->endRadius, h->startRadius / t->startRadius});
    // Sent even when the map was empty or no sizes could be reported.
    Q_EMIT sig_supportChanged();
    requestDraw();
}

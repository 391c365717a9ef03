// Adding one support by a click on the model: two ray probes decide whether
// it stands on the tray, on the model below or is a strut, and the new parts
// enter the scene through one undo step. Ending the edit re-applies the base
// type to the models whose feet changed.
#include "supportedit/OrvoSupportManager.h"

#include "instances/EditAddSupportsCommand.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSceneNode.h"
#include "scene/OrvoSupportBase.h"
#include "scene/OrvoSupportFoot.h"
#include "supports/OrvoFootDataChangedVistor.h"
#include "supports/OrvoIntersectFaceVisitor.h"
#include "supports/OrvoProbeScope.h"
#include "supports/OrvoSupportParam.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQuaternion>

#include <cmath>

namespace {

// Thirty degrees in radians, the least angle below the horizontal that addHeadAim accepts.
constexpr double kAddAimLimit = 0.5235987755833333;
constexpr double kAddHalfPi = 1.57079632675;
constexpr double kAddPi = 3.1415926535;
// A strut's lower end must lie this many touch radii below the click.
constexpr double kAddStrutDrop = 1.6;
// The foot's top lies this far above the body's lower end.
constexpr float kAddFootGap = 0.001f;

bool addFinite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Links two neighbours both ways. A record has a single successor, so a second call with the same
// upper part replaces the first link, while a lower part can gather several predecessors.
void addLink(const spOrvoSupportPoint& upper, const spOrvoSupportPoint& lower)
{
    upper->successor = lower;
    lower->predecessors.append(upper);
}

spOrvoSupportPoint addRecord(int type, int shape)
{
    auto r = spOrvoSupportPoint::create();
    r->type = type;
    r->shape = shape;
    return r;
}

// Derives direction and length from the two end points, so it must run again after either of them
// moves. Equal points give a zero direction and a length of 0.
void addRefitSegment(OrvoSupportPoint& r)
{
    r.direction = (r.endPoint - r.startPoint).normalized();
    r.length = (r.endPoint - r.startPoint).length();
}

// What one ray probe saw; a probe of no length sees nothing.
struct AddProbe
{
    // Set when the ray starts inside something; callers test it before they trust hit.
    bool blocked = false;
    bool hit = false;
    QVector3D point;
    QVector3D normal;
};

AddProbe addProbe(OrvoModelInstance* model, float window, float nearSize, const QVector3D& origin,
                  const QVector3D& direction, float length)
{
    AddProbe seen;
    // Written as a negated comparison so that a NaN length is turned away together with zero and
    // negative ones.
    if (!(length > 0.0f) || !model)
        return seen;
    OrvoIntersectFaceVisitor probe;
    probe.setViewSize(window);
    probe.setProbeDiameter(nearSize);
    probe.setRay(origin, direction, length);
    model->accept(probe);
    // A failed probe gives the same blank answer as one that met nothing, so callers cannot tell
    // the two apart.
    if (probe.failed())
        return seen;
    seen.blocked = probe.startsInside();
    seen.hit = probe.hitFound();
    seen.point = probe.hitPoint();
    seen.normal = probe.hitNormal();
    return seen;
}

// Turns the normal in place so that it points at least thirty degrees below
// the horizontal; false for a normal that cannot give a head direction.
bool addHeadAim(QVector3D& nv)
{
    if (!addFinite(nv) || nv.lengthSquared() <= 0.0f)
        return false;
    const QVector3D down(0.0f, 0.0f, -1.0f);
    const QVector3D u = nv.normalized();
    // The clamp keeps rounding from pushing the dot product past 1, where acos would return NaN.
    const double e = kAddHalfPi - double(std::acos(std::clamp(QVector3D::dotProduct(u, down), -1.0f, 1.0f)));
    if (e < kAddAimLimit) {
        const QVector3D axis = QVector3D::crossProduct(u, down);
        // The cross product vanishes when the normal points straight up: each way down is then
        // equally good and no axis can be chosen, so the click is refused. Straight down never
        // gets here, its e being 90 degrees.
        if (axis.lengthSquared() <= 1e-12f)
            return false;
        const float degrees = float((kAddAimLimit - e) * 180.0 / kAddPi);
        // Turning about u x down by a positive angle moves the vector towards down. The rotation
        // keeps the length of nv, which need not be 1.
        nv = QQuaternion::fromAxisAndAngle(axis.normalized(), degrees).rotatedVector(nv);
    }
    return addFinite(nv);
}

}  // namespace

// ---- the probe context -----------------------------------------------------

// One off-screen context sharing the view's is kept for every click; it is
// made again when the view's context changes. Whatever was current before
// is current again afterwards.
class OrvoSupportManager::ProbeContext
{
public:
    // After abandon() the three pointers are already empty, so release() has nothing left to
    // touch.
    ~ProbeContext() { release(); }

    // Makes the probe context current and remembers what was current before, for end() to restore.
    // The caller may probe only when this returns true, and then has to call end().
    bool begin(QOpenGLContext* view)
    {
        m_previous = QOpenGLContext::currentContext();
        m_previousSurface = m_previous ? m_previous->surface() : nullptr;
        if (!view) {
            // No view to share with: probe in what is current, if anything.
            m_own = false;
            // With m_own false, end() leaves the current context alone, since nothing was switched
            // here.
            return m_previous != nullptr;
        }
        // The context is tied to the view it shares with; another view or a context that has
        // become invalid calls for a new one. release() runs first because the old probe objects
        // can only be freed in the old context.
        if (!m_context || m_shared != view || !m_context->isValid()) {
            release();
            m_context = std::make_unique<QOpenGLContext>();
            m_context->setFormat(view->format());
            // Sharing has to be set before create(), which is when Qt applies it.
            m_context->setShareContext(view);
            if (!m_context->create()) {
                m_context.reset();
                return false;
            }
            m_surface = std::make_unique<QOffscreenSurface>();
            m_surface->setFormat(QSurfaceFormat::defaultFormat());
            m_surface->create();
            m_shared = view;
            // Counts creations over the life of this holder; release() does not reset it.
            ++m_created;
        }
        m_own = true;
        m_view = view;
        if (!m_context->makeCurrent(m_surface.get()))
            return false;
        // The probes' program, framebuffers and mesh buffers stay for the
        // next click: a large model is not uploaded again for every click.
        if (!m_scope)
            m_scope = std::make_unique<OrvoProbeScope>();
        return true;
    }

    // Undoes the switch made by begin(). If no context with a surface was current before, the
    // view's context is made current instead, provided it has a surface.
    void end()
    {
        if (!m_own)
            return;
        m_context->doneCurrent();
        if (m_previous && m_previousSurface)
            m_previous->makeCurrent(m_previousSurface);
        else if (m_view && m_view->surface())
            m_view->makeCurrent(m_view->surface());
        // Cleared so that a second end() does nothing.
        m_own = false;
    }

    // After the application is gone a context can no longer be destroyed.
    void abandon()
    {
        (void)m_scope.release();
        (void)m_surface.release();
        (void)m_context.release();
    }

    // Frees the probes' GL objects in the probe context, then the context.
    void release()
    {
        if (m_scope && m_context && m_surface) {
            QOpenGLContext* previous = QOpenGLContext::currentContext();
            QSurface* previousSurface = previous ? previous->surface() : nullptr;
            if (m_context->makeCurrent(m_surface.get())) {
                // The scope has to go while its context is current, because its destructor frees
                // GL objects.
                m_scope.reset();
                m_context->doneCurrent();
            }
            if (previous && previousSurface)
                previous->makeCurrent(previousSurface);
        }
        (void)m_scope.release();
        m_surface.reset();
        m_context.reset();
        m_shared = nullptr;
    }

    int created() const { return m_created; }

private:
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<OrvoProbeScope> m_scope;
    QOpenGLContext* m_shared = nullptr;
    QOpenGLContext* m_view = nullptr;
    QOpenGLContext* m_previous = nullptr;
    QSurface* m_previousSurface = nullptr;
    // True only between a begin() that switched contexts and its end().
    bool m_own = false;
    int m_created = 0;
};

// Picks the way the holder dies. While the application lives, the destructor frees everything
// through release(); once it is gone, abandon() first lets go of the pointers so that the
// destructor makes no GL or window system calls.
void OrvoSupportManager::ProbeContextDeleter::operator()(ProbeContext* context) const
{
    if (!QCoreApplication::instance())
        context->abandon();
    delete context;
}

int OrvoSupportManager::probeContextsCreated() const
{
    return m_probeContext ? m_probeContext->created() : 0;
}

// Frees the context but keeps the holder, so the creation count survives and a later click simply
// starts a new context.
void OrvoSupportManager::releaseProbeContext()
{
    if (m_probeContext)
        m_probeContext->release();
}

// ---- the click -------------------------------------------------------------

void OrvoSupportManager::addSupportAtPickedPoint(OrvoModelInstance* model, const QVector3D& p, QVector3D& nv,
                                                 QOpenGLContext* context)
{
    // addHeadAim runs last, once the cheaper tests have passed. It works on the caller's nv, which
    // therefore stays turned even if the click is refused further down.
    if (!model || !addFinite(p) || !addHeadAim(nv))
        return;
    // One snapshot serves the whole click, so all parts of the support are sized from the same
    // settings.
    const OrvoSupportParam::Snapshot param = OrvoSupportParam::instance()->snapshot();
    const float t = param.touchRadius;
    // A click closer to the tray than the touch radius adds nothing: with a radius of 0.2, a point
    // at height 0.1 is refused.
    if (t > p.z())
        return;
    if (!m_probeContext)
        m_probeContext.reset(new ProbeContext);
    if (!m_probeContext->begin(context))
        return;
    QList<spOrvoSupportPoint> records;
    {
        // The probes' GL objects go while the probe context is still current.
        OrvoProbeScope scope;
        // Without a ready scope the list stays empty, and the click ends below without an undo
        // step.
        if (scope.isReady())
            records = planClickedSupport(model, p, nv, param);
    }
    // Runs before the test for an empty plan, so the earlier context comes back whether or not a
    // support was found. The parts are also built only after the switch back.
    m_probeContext->end();
    if (records.isEmpty())
        return;
    auto group = spOrvoGroup::create();
    const spSupportInstanceList parts = buildSingleSupport(model, group, records);
    // The new group only carries the parts to the command; redoEditAddSupports moves them into the
    // model's own group.
    auto* command = new EditAddSupportsCommand(this, {{model, group}}, {{model, parts}});
    command->setText(tr("Add support"));
    pushCommand(command);
}

// Plans the records from top to bottom without touching the scene. The first probe looks along the
// head and can turn the click into a strut; the second looks straight down from the head's end H
// and decides between strut, model and tray. An empty list means that no support fits. The probe
// context must be current.
QList<spOrvoSupportPoint> OrvoSupportManager::planClickedSupport(OrvoModelInstance* model, const QVector3D& p,
                                                                 const QVector3D& nv,
                                                                 const OrvoSupportParam::Snapshot& param)
{
    const float L = param.headLength;
    const float b = param.bodyRadius;
    const float t = param.touchRadius;
    const float k = param.headRatio;
    const int s = param.headShape;
    const QVector3D n = nv.normalized();

    // Gives a single strut record, or nothing when the end is not low enough. With t = 0.25 and a
    // click at height 10, the end must lie below 10 - 1.6 * 0.25 = 9.6. Both callers return the
    // result directly, so a refused strut ends the whole plan.
    const auto strutTo = [&](const QVector3D& e) -> QList<spOrvoSupportPoint> {
        if (!(double(p.z()) - kAddStrutDrop * double(t) > double(e.z())))
            return {};
        spOrvoSupportPoint c = addRecord(OrvoSupportPoint::Strut, 1);
        c->startPoint = p;
        c->endPoint = e;
        c->direction = n;
        c->length = (p - e).length();
        c->startRadius = t;
        return {c};
    };

    // Looks two head lengths plus a body radius ahead: with L = 2 and b = 0.5 that is 4.5. A hit
    // within it leaves no way for an ordinary head and body. A start inside the model is ignored
    // here, unlike in the downward probe.
    const AddProbe along = addProbe(model, 2.0f * b, 2.0f * t, p, nv, 2.0f * L + b);
    if (!along.blocked && along.hit)
        return strutTo(along.point);

    // H is where the head ends and the body begins; n has unit length, so the head is exactly L
    // long.
    const QVector3D H = p + L * n;
    spOrvoSupportPoint touch = addRecord(OrvoSupportPoint::TopTouch, s);
    touch->startPoint = p;
    touch->startRadius = t;
    // Directions in the upper parts point back up to the model, against n.
    touch->direction = -n;
    spOrvoSupportPoint head = addRecord(OrvoSupportPoint::TopHead, s);
    head->direction = -n;
    head->startPoint = p;
    head->startRadius = k * t;
    head->endPoint = H;
    head->endRadius = b;
    // H lies lower than one body radius above the tray. For a click at height 2 with n straight
    // down, L = 1.8 and b = 0.5, H is at 0.2, so the head becomes a vertical piece of length 2
    // ending at height 0, with only the touch above it.
    if (b > H.z()) {
        // No room for a body: the head reaches straight down to the tray.
        head->direction = QVector3D(0.0f, 0.0f, 1.0f);
        head->length = p.z();
        head->endPoint = QVector3D(p.x(), p.y(), 0.0f);
        addLink(touch, head);
        return {touch, head};
    }
    // The ray is H.z() long and so ends at the tray; whatever it hits is model surface above it.
    const AddProbe below = addProbe(model, 2.0f * b, 0.0f, H, QVector3D(0.0f, 0.0f, -1.0f), H.z());
    if (below.blocked)
        return {};
    // A lower head needs L of its own, so a hit within b + L of H gets a strut from the click
    // instead. With L = 2 and b = 0.5, a hit 2.3 below H falls in this case.
    if (below.hit && (below.point - H).length() <= b + L)
        return strutTo(below.point);
    head->length = L;
    spOrvoSupportPoint joint = addRecord(OrvoSupportPoint::TopJoint, s);
    joint->startPoint = H;
    joint->startRadius = b;
    spOrvoSupportPoint body = addRecord(OrvoSupportPoint::Body, s);
    body->startPoint = H;
    body->startRadius = b;
    // Only a provisional end. Both branches below move it and then refit direction and length,
    // which are not yet set here.
    body->endPoint = QVector3D(H.x(), H.y(), param.baseThickness);
    addLink(touch, head);
    addLink(head, joint);
    addLink(joint, body);

    // The support stands on the model when the surface is at least two head lengths from the
    // click, room for an upper and a lower head. With a nearer hit the body goes on to a foot on
    // the tray.
    if (below.hit && (below.point - p).length() >= 2.0f * L) {
        const QVector3D D = below.point;
        spOrvoSupportPoint lowerTouch = addRecord(OrvoSupportPoint::BottomTouch, s);
        lowerTouch->startPoint = D;
        lowerTouch->startRadius = t;
        spOrvoSupportPoint lowerHead = addRecord(OrvoSupportPoint::BottomHead, s);
        // The lower head points into the surface, against its normal. Its end is D - L *
        // direction, which is D + L * normal, so it stands off the surface by one head length.
        lowerHead->direction = -below.normal.normalized();
        lowerHead->startPoint = D;
        lowerHead->endPoint = D - L * lowerHead->direction;
        lowerHead->startRadius = k * t;
        lowerHead->endRadius = b;
        lowerHead->length = L;
        spOrvoSupportPoint lowerJoint = addRecord(OrvoSupportPoint::BottomJoint, s);
        lowerJoint->startPoint = lowerHead->endPoint;
        lowerJoint->startRadius = b;
        // The body now runs from H to the end of the lower head and may lean, hence the refit.
        body->endPoint = lowerHead->endPoint;
        addRefitSegment(*body);
        addLink(body, lowerJoint);
        addLink(lowerJoint, lowerHead);
        addLink(lowerHead, lowerTouch);
        return {touch, head, joint, body, lowerJoint, lowerHead, lowerTouch};
    }

    // Only x and y of the tilted point are used; the height of the body's end comes from the base
    // thickness.
    const QVector3D f0 = tiltedFootPoint(model, H, param.tiltAngle);
    body->endPoint = QVector3D(f0.x(), f0.y(), param.baseThickness);
    addRefitSegment(*body);
    // Base type 1 gives the foot the head's shape, other types use 0. refreshBaseOf makes the same
    // choice when the type changes, so the two must stay alike.
    spOrvoSupportPoint foot = addRecord(OrvoSupportPoint::Foot, param.baseType == 1 ? s : 0);
    // The foot starts a little above the body's end so that the two overlap. With a base thickness
    // of 0.3 it runs from 0.301 down to 0, a length of 0.301.
    foot->startPoint = body->endPoint + QVector3D(0.0f, 0.0f, kAddFootGap);
    foot->endPoint = QVector3D(body->endPoint.x(), body->endPoint.y(), 0.0f);
    foot->startRadius = b;
    foot->endRadius = b;
    addRefitSegment(*foot);
    foot->baseType = param.baseType;
    addLink(body, foot);
    QList<spOrvoSupportPoint> records{touch, head, joint, body, foot};
    // Comes last because the brace search needs the body's final end point. Only supports with a
    // foot get one.
    if (param.connection)
        records += braceToNearestBody(model, body);
    return records;
}

// ---- its undo step ---------------------------------------------------------

void OrvoSupportManager::redoEditAddSupports(const SupportGroupMap& groups, const SupportListMap& lists)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        OrvoModelInstance* model = it.key();
        if (!m_supportGroups.contains(model)) {
            auto group = spOrvoGroup::create();
            m_supportGroups.insert(model, group);
            m_supportLists.insert(model, spSupportInstanceList::create());
            if (m_sceneRoot)
                m_sceneRoot->addChild(group);
        }
        // A reference, so that a list created here for a null entry is stored in the map and not
        // just in a local copy.
        spSupportInstanceList& list = m_supportLists[model];
        if (!list)
            list = spSupportInstanceList::create();
        const spOrvoGroup group = m_supportGroups.value(model);
        const spSupportInstanceList parts = lists.value(model);
        if (!parts)
            continue;
        for (const spOrvoSupportInstance& part : std::as_const(*parts)) {
            if (!part)
                continue;
            // The group the parts were built into is only a holder.
            if (it.value() && it.value() != group)
                it.value()->removeChild(part.data());
            if (!list->contains(part))
                list->append(part);
            if (group && !group->containsNode(part.data())) {
                if (part->isTouchType())
                    group->insertChildFront(part);
                else
                    group->addChild(part);
            }
            linkBraceOfPart(part, true);
        }
        restoreListDisplay(*parts);
    }
    Q_EMIT sig_supportChanged();
    requestDraw();
}

// Takes the parts out of the list, the group and the selection. The model's own group and list
// stay in the maps even when empty, and the command's lists still hold the parts for the next
// redo.
void OrvoSupportManager::undoEditAddSupports(const SupportGroupMap& groups, const SupportListMap& lists)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        OrvoModelInstance* model = it.key();
        const spSupportInstanceList parts = lists.value(model);
        if (!parts)
            continue;
        const spSupportInstanceList list = m_supportLists.value(model);
        const spOrvoGroup group = m_supportGroups.value(model);
        const spSupportInstanceList selected = m_selectedSupports.value(model);
        for (const spOrvoSupportInstance& part : std::as_const(*parts)) {
            if (!part)
                continue;
            if (list)
                list->removeOne(part);
            if (group)
                group->removeChild(part.data());
            // A part that has left the scene must not remain selected, or later work on the
            // selection would still reach it.
            if (selected)
                selected->removeAll(part);
            // A brace to an existing column must not stay listed on it.
            linkBraceOfPart(part, false);
        }
    }
    Q_EMIT sig_supportChanged();
    requestDraw();
}

// Adds or removes a brace in the lists of the bodies it holds; parts of other types are ignored.
// The bodies are weak references, and those already gone are passed over.
void OrvoSupportManager::linkBraceOfPart(const spOrvoSupportInstance& part, bool link)
{
    const spOrvoSupportPoint brace = part->supportPoint();
    if (!brace || brace->type != OrvoSupportPoint::Brace)
        return;
    for (const QWeakPointer<OrvoSupportPoint>& weak : std::as_const(brace->bracedBodies)) {
        const spOrvoSupportPoint body = weak.toStrongRef();
        if (!body)
            continue;
        // Removing first, also when linking, leaves the brace listed once however often redo runs.
        body->braces.removeAll(brace);
        if (link)
            body->braces.append(brace);
    }
}

// ---- ending the edit -------------------------------------------------------

void OrvoSupportManager::refreshSupportGroups()
{
    const OrvoSupportParam* param = OrvoSupportParam::instance();
    const int baseType = param->baseType();
    for (auto it = m_supportLists.cbegin(); it != m_supportLists.cend(); ++it)
        if (it.value() && m_supportGroups.value(it.key()))
            refreshBaseOf(it.key(), *it.value(), baseType);
    requestDraw();
}

namespace {

bool refreshIsBase(const spOrvoSupportInstance& part)
{
    return part && part->supportPoint() && part->supportPoint()->type == OrvoSupportPoint::Base;
}

bool refreshIsFoot(const spOrvoSupportInstance& part)
{
    return part && part->supportPoint() && part->supportPoint()->type == OrvoSupportPoint::Foot;
}

// Lets the visitor make the foot's mesh data for the shape and hands it over. A part that is not
// an OrvoSupportFoot, or an empty result, keeps its present mesh.
void refreshFootMesh(OrvoSupportInstance& part, int shape)
{
    OrvoFootDataChangedVistor visitor;
    visitor.setShape(shape);
    part.accept(visitor);
    if (auto* foot = dynamic_cast<OrvoSupportFoot*>(&part); foot && visitor.result())
        foot->setSupportDataAndUpdate(visitor.result());
}

}  // namespace

// A model is rebuilt only when its feet or its base differ from what the
// base type would make of them; otherwise the rebuild would give the same.
void OrvoSupportManager::refreshBaseOf(OrvoModelInstance* model, SupportInstanceList& list, int baseType)
{
    const spOrvoGroup group = m_supportGroups.value(model);
    const OrvoSupportParam* param = OrvoSupportParam::instance();
    // Bases and feet are gathered first, so that the list can be changed afterwards without
    // disturbing a running loop.
    QList<spOrvoSupportInstance> bases;
    QList<spOrvoSupportInstance> feet;
    QList<QVector3D> anchors;
    bool feetAgree = true;
    for (const spOrvoSupportInstance& part : std::as_const(list)) {
        if (refreshIsBase(part)) {
            bases.append(part);
        } else if (refreshIsFoot(part)) {
            feet.append(part);
            // The foot's end on the tray is where the base has to reach it. The order follows the
            // list and counts in the comparison with basePoints.
            anchors.append(part->supportPoint()->endPoint);
            feetAgree = feetAgree && part->supportPoint()->baseType == baseType;
        }
    }
    // Matches the top of a foot, which planClickedSupport also sets 0.001 above the base
    // thickness: 0.3 gives 0.301.
    const float height = param->baseThickness() + 0.001f;
    const float radius = param->bodyRadius();
    if (baseType == 1) {
        if (bases.isEmpty())
            return;
    } else if (feetAgree) {
        // Exact float comparison works here because the record below stores these very values. A
        // moved, added or removed foot changes the anchors and forces a rebuild, as do a new
        // height or radius and a second base.
        const bool sameBase = bases.size() == 1 && bases.first()->supportPoint()->basePoints == anchors &&
                              bases.first()->supportPoint()->baseType == baseType &&
                              bases.first()->supportPoint()->length == height &&
                              bases.first()->supportPoint()->startRadius == radius;
        if (sameBase || (bases.isEmpty() && feet.isEmpty()))
            return;
    }
    for (const spOrvoSupportInstance& base : std::as_const(bases)) {
        group->removeChild(base.data());
        list.removeAll(base);
    }
    const int footShape = baseType == 1 ? param->headShape() : 0;
    for (const spOrvoSupportInstance& foot : std::as_const(feet)) {
        // Stored in the record so that the next refresh finds the feet in agreement.
        foot->supportPoint()->baseType = baseType;
        refreshFootMesh(*foot, footShape);
    }
    // One base carries all feet of the model. Type 1 has none, and without feet there is nothing
    // to carry.
    if (baseType != 1 && !feet.isEmpty()) {
        OrvoGeneralSupportFactory1 factory;
        const spOrvoSupportInstance base =
            factory.createBase(anchors, model ? model->getPosition() : QVector3D(), baseType, height, radius);
        // Keeps what the base was made from. The type, height, start radius and anchors are
        // compared on the next refresh; if one were missing, the base would be rebuilt each time.
        auto record = spOrvoSupportPoint::create();
        record->type = OrvoSupportPoint::Base;
        record->baseType = baseType;
        record->length = height;
        record->startRadius = radius;
        record->endRadius = radius;
        record->basePoints = anchors;
        record->instance = base;
        record->visited = true;
        base->setSupportPoint(record);
        base->setModelInstance(model);
        // Taken before the append, so the index equals the position the base gets in the list.
        base->setIndex(int(list.size()));
        group->addChild(base);
        list.append(base);
    }
    if (baseType == 1 || !feet.isEmpty())
        restoreListDisplay(list);
}

#include "io/OrvoProjectSupportReader.h"

#include <cmath>

namespace {

using Type = OrvoSupportPoint::Type;

// Penetrations deeper than this give no touch radius.
constexpr float kSupportMaxPenetration = 10.0f;
constexpr float kSupportMinPartLength = OrvoProjectSupportReader::kMinPartLength;

void linkSupportParts(const spOrvoSupportPoint& upper, const spOrvoSupportPoint& lower)
{
    upper->successor = lower;
    lower->predecessors.append(upper);
}

void spanSupportPoints(OrvoSupportPoint& r)
{
    const QVector3D d = r.endPoint - r.startPoint;
    r.direction = d.normalized();
    r.length = d.length();
}

// A bar's points are stored to six digits only; the direction stored beside
// them keeps a bar saved again from drifting in its last digit.
void spanBar(OrvoSupportPoint& r, const QVector3D& storedDirection)
{
    spanSupportPoints(r);
    if (std::fabs(storedDirection.length() - 1.0f) < 1.0e-4f)
        r.direction = storedDirection;
}

}  // namespace

spOrvoSupportPoint OrvoProjectSupportReader::append(int type, int shape)
{
    auto r = spOrvoSupportPoint::create();
    r->type = type;
    r->shape = shape;
    m_records.append(r);
    return r;
}

void OrvoProjectSupportReader::addSupport(const Support& s)
{
    const int bodyShape = s.attachMid == QLatin1String("Body") ? 1 : s.attachMid == QLatin1String("Body_Octagon") ? 2 : -1;
    int footShape = -1;
    if (s.hasAttachShape)
        footShape = s.attachBottom == QLatin1String("Foot") ? 1 : s.attachBottom == QLatin1String("Foot_Octagon") ? 2 : 0;
    // Generation and editing give every part of a chain the column's shape,
    // so the stored column shape is the best value for the others too.
    const int partShape = !s.hasAttachShape ? -1 : bodyShape > 0 ? bodyShape : 1;
    const float touch = std::fabs(s.penetrationTop) > kSupportMaxPenetration ? 0.0f : s.penetrationTop * 0.5f;

    if (s.index1 >= 0 && s.index2 >= 0) {
        addBar(s, bodyShape);
        return;
    }
    if (s.type == 1) {
        const spOrvoSupportPoint r = append(Type::Strut, 1);
        r->startPoint = s.topPoint;
        r->endPoint = s.bottomPoint;
        spanBar(*r, s.topNormal);
        r->startRadius = s.radiusMid;
        r->endRadius = s.radiusTop;
        return;
    }
    addChain(s, bodyShape, footShape, partShape, touch);
}

void OrvoProjectSupportReader::addBar(const Support& s, int bodyShape)
{
    const spOrvoSupportPoint bar = append(Type::Brace, bodyShape);
    bar->startPoint = s.topPoint;
    bar->endPoint = s.bottomPoint;
    spanBar(*bar, s.topNormal);
    bar->startRadius = s.radiusMid;
    bar->endRadius = s.radiusTop;
    const int index = s.index >= 0 ? s.index : --m_madeUpIndex;
    m_byIndex.insert(index, bar);
    m_barEnds.insert(index, {s.index1, s.index2});
}

spOrvoSupportPoint OrvoProjectSupportReader::addHead(const Support& s, int partShape, float touch)
{
    const spOrvoSupportPoint t = append(Type::TopTouch, partShape);
    t->startPoint = s.topPoint;
    t->startRadius = touch;
    t->direction = s.topNormal;
    t->length = touch;
    const spOrvoSupportPoint h = append(Type::TopHead, partShape);
    h->startPoint = s.topPoint;
    h->startRadius = float(s.headType) * 0.1f * touch;
    h->endPoint = s.topPoint - s.topNormal * s.lengthTop;
    h->endRadius = s.radiusTop;
    h->direction = s.topNormal;
    h->length = s.lengthTop;
    linkSupportParts(t, h);
    return h;
}

void OrvoProjectSupportReader::addChain(const Support& s, int bodyShape, int footShape, int partShape, float touch)
{
    const float m = s.radiusMid;
    const QVector3D bodyEnd = s.bottomPoint - s.bottomNormal * s.lengthBottom;
    const bool bottomParts = s.attachBottom == QLatin1String("Head") || s.lengthBottom > kSupportMinPartLength;
    spOrvoSupportPoint body;
    if (s.lengthTop > kSupportMinPartLength) {
        // A head too low for a column reaches straight down to the tray on its
        // own; nothing can refer to it, so it carries no index, and its top
        // normal is its touch point's.
        if (s.index < 0 && !bottomParts && std::fabs(s.bottomPoint.z()) <= kOnTray &&
            s.topPoint.z() > s.bottomPoint.z()) {
            const spOrvoSupportPoint h = addHead(s, partShape, touch);
            h->endPoint = s.bottomPoint;
            h->direction = (s.topPoint - s.bottomPoint).normalized();
            return;
        }
        const spOrvoSupportPoint h = addHead(s, partShape, touch);
        // A head without an index still gets its column, only nothing can
        // refer to it.
        const spOrvoSupportPoint j = append(Type::TopJoint, partShape);
        j->startPoint = h->endPoint;
        j->startRadius = m;
        j->length = m;
        body = append(Type::Body, bodyShape);
        body->startPoint = h->endPoint;
        // The column's end radius is not stored under a head; it is the column's.
        body->endRadius = m;
        linkSupportParts(h, j);
        linkSupportParts(j, body);
    } else {
        body = append(Type::Body, bodyShape);
        body->startPoint = s.topPoint;
        body->endRadius = s.radiusTop;
    }
    body->startRadius = m;
    body->endPoint = bodyEnd;
    spanSupportPoints(*body);
    if (s.index >= 0)
        m_byIndex.insert(s.index, body);
    addBottom(s, body, footShape, partShape, touch);
    if (s.next >= 0 && s.index >= 0)
        m_next.insert(s.index, s.next);
}

void OrvoProjectSupportReader::addBottom(const Support& s, const spOrvoSupportPoint& body, int footShape,
                                         int partShape, float touch)
{
    const float m = s.radiusMid;
    const float lb = s.lengthBottom;
    const QVector3D& bodyEnd = body->endPoint;
    if (s.attachBottom == QLatin1String("Head")) {
        const spOrvoSupportPoint jb = append(Type::BottomJoint, partShape);
        jb->startPoint = bodyEnd;
        jb->startRadius = m;
        const spOrvoSupportPoint hb = append(Type::BottomHead, partShape);
        hb->startPoint = s.bottomPoint;
        hb->endPoint = bodyEnd;
        hb->startRadius = float(s.headType) * 0.1f * touch;
        hb->endRadius = m;
        hb->direction = s.bottomNormal;
        hb->length = lb;
        const spOrvoSupportPoint tb = append(Type::BottomTouch, partShape);
        tb->startPoint = s.bottomPoint;
        tb->startRadius = touch;
        linkSupportParts(body, jb);
        linkSupportParts(jb, hb);
        linkSupportParts(hb, tb);
    } else if (lb > kSupportMinPartLength) {
        const spOrvoSupportPoint f = append(Type::Foot, footShape);
        f->startPoint = bodyEnd;
        f->endPoint = s.bottomPoint;
        f->startRadius = f->endRadius = m;
        f->direction = s.bottomNormal;
        f->length = lb;
        linkSupportParts(body, f);
    }
}

void OrvoProjectSupportReader::addFoundation(Foundation f)
{
    if (f.baseType > kMaxBaseType)
        f.baseType = kMaxBaseType;
    if (!f.hasInfo) {
        // Without a stored outline the base stands under the feet on the tray.
        for (const spOrvoSupportPoint& r : std::as_const(m_records)) {
            if (r->type == Type::Foot && r->endPoint.z() == 0.0f)
                f.outline.append(r->endPoint);
        }
    }
    if (f.outline.isEmpty())
        return;
    const spOrvoSupportPoint base = append(Type::Base, 1);
    base->baseType = f.baseType;
    base->startRadius = f.diameter;
    base->length = f.thickness;
    base->basePoints = f.outline;
}

bool OrvoProjectSupportReader::reaches(const spOrvoSupportPoint& from, const spOrvoSupportPoint& target) const
{
    spOrvoSupportPoint r = from;
    // A chain is never longer than the records; the bound keeps a loop
    // already there from holding the walk.
    for (qsizetype steps = 0; r && steps <= m_records.size(); ++steps) {
        if (r == target)
            return true;
        r = r->successor.toStrongRef();
    }
    return false;
}

QList<spOrvoSupportPoint> OrvoProjectSupportReader::link()
{
    for (auto it = m_next.cbegin(); it != m_next.cend(); ++it) {
        const spOrvoSupportPoint from = m_byIndex.value(it.key());
        const spOrvoSupportPoint to = m_byIndex.value(it.value());
        if (!from || !to)
            continue;
        // Chains continue on columns only. A bar that took a column's index
        // would, linked under a column it braces, hold that column while the
        // column holds it; the lower chain leading back up into this one
        // would do the same. Records holding each other are never freed, and
        // walks down a chain never end.
        if (from->type != Type::Body || to->type != Type::Body || reaches(to, from)) {
            ++m_droppedLinks;
            continue;
        }
        linkSupportParts(from, to);
    }
    for (auto it = m_barEnds.cbegin(); it != m_barEnds.cend(); ++it) {
        const spOrvoSupportPoint bar = m_byIndex.value(it.key());
        // A column read later under the bar's index took its place: the
        // column would brace itself and, holding itself, never be freed.
        if (!bar || bar->type != Type::Brace)
            continue;
        // In the file's order: the first end is the column the bar starts on.
        for (const int index : it.value()) {
            const spOrvoSupportPoint end = m_byIndex.value(index);
            // Bars join columns; a bar named as the end of a bar would hold itself.
            if (!end || end->type != Type::Body)
                continue;
            bar->bracedBodies.append(end);
            end->braces.append(bar);
        }
    }
    return m_records;
}

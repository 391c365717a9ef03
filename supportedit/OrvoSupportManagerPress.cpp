// A press on a support part: the pressed chain is taken along for a drag,
// with one record's values as they were and the braces that hang on it.
#include "supportedit/OrvoSupportManager.h"

namespace {

// Follows only the first predecessor and gives null for a null record or one with none, so calls
// can be nested past the chain's upper end.
spOrvoSupportPoint pressUp(const spOrvoSupportPoint& record)
{
    return record && !record->predecessors.isEmpty() ? record->predecessors.first() : spOrvoSupportPoint();
}

// The successor is held weakly: a null result means there is none or that it no longer exists.
// Like pressUp it takes null, so nested calls need no checks in between.
spOrvoSupportPoint pressDown(const spOrvoSupportPoint& record)
{
    return record ? record->successor.toStrongRef() : spOrvoSupportPoint();
}

bool pressIsStrut(const spOrvoSupportPoint& record)
{
    return record && record->type == OrvoSupportPoint::Strut;
}

// What a press on a record of the given kind takes along: the chain's
// records in order, the record whose values are kept and the one whose
// braces are noted.
struct PressCapture
{
    QList<spOrvoSupportPoint> chain;
    spOrvoSupportPoint snapshot;
    spOrvoSupportPoint braceHost;
};

// Reads r->type without a check, so the caller must pass a record. The chain it returns may hold
// null entries where a neighbour is lacking; capturePressedChainOf skips them.
PressCapture pressCaptureOf(const spOrvoSupportPoint& r)
{
    PressCapture c;
    switch (r->type) {
    case OrvoSupportPoint::TopTouch: {
        const spOrvoSupportPoint head = pressDown(r);
        // The chain gets a third record only if the one below the touch point is not a strut and
        // has a successor itself. Otherwise it stays at two and no brace host is set.
        const bool withJoint = head && !pressIsStrut(head) && pressDown(head);
        c.chain = {r, head};
        if (withJoint) {
            c.chain.append(pressDown(head));
            c.braceHost = pressDown(pressDown(head));
        }
        c.snapshot = head;
        break;
    }
    case OrvoSupportPoint::TopHead:
        c.chain = {pressUp(r), r};
        if (pressDown(r)) {
            c.chain.append(pressDown(r));
            c.braceHost = pressDown(pressDown(r));
        }
        c.snapshot = r;
        break;
    case OrvoSupportPoint::TopJoint:
        c.chain = {pressUp(pressUp(r)), pressUp(r), r};
        c.snapshot = pressUp(r);
        // Goes up to the head and then two records down, so with head, joint and body linked in a
        // row the host is the body.
        c.braceHost = pressDown(pressDown(pressUp(r)));
        break;
    case OrvoSupportPoint::Foot:
        c.chain = {r};
        c.snapshot = r;
        c.braceHost = pressUp(r);
        break;
    case OrvoSupportPoint::BottomJoint:
        // The record below the joint comes first, and it is also the one whose values are kept;
        // the last entry is the record below that one.
        c.chain = {pressDown(r), r, pressDown(pressDown(r))};
        c.snapshot = pressDown(r);
        c.braceHost = pressUp(r);
        break;
    case OrvoSupportPoint::BottomHead:
        c.chain = {pressUp(r), r, pressDown(r)};
        c.snapshot = r;
        c.braceHost = pressUp(pressUp(r));
        break;
    case OrvoSupportPoint::BottomTouch: {
        const spOrvoSupportPoint head = pressUp(r);
        c.chain = {r, head, pressUp(head)};
        c.snapshot = head;
        // A strut directly above the touch point has no brace host here, though the record above
        // the strut still joins the chain.
        if (head && !pressIsStrut(head))
            c.braceHost = pressUp(pressUp(head));
        break;
    }
    // Any other kind gives an empty capture: no parts, no kept values, no braces.
    default:
        break;
    }
    return c;
}

}  // namespace

void OrvoSupportManager::capturePressedChain(OrvoSupportInstance* part)
{
    // An edit drag ends a grow drag still open, as Escape does.
    cancelGrowDrag();
    const spOrvoSupportPoint record = part ? part->supportPoint() : spOrvoSupportPoint();
    // These kinds are not dragged by this path. The return comes before the sets are cleared, so
    // they stay as they were, while an open grow drag has already been cancelled.
    if (!record || record->type == OrvoSupportPoint::Body || record->type == OrvoSupportPoint::Brace ||
        record->type == OrvoSupportPoint::Base)
        return;
    m_dragSet.clear();
    m_pressSet.clear();
    OrvoModelInstance* model = part->modelInstance();
    // Without a model only a foot can be dragged.
    if (!model && record->type != OrvoSupportPoint::Foot)
        return;
    auto chain = spSupportInstanceList::create();
    capturePressedChainOf(record, *chain);
    // The key is null for a foot that belongs to no model.
    m_dragSet.insert(model, chain);
    // A list of its own with the same parts, so that adding to or removing from the drag list
    // leaves the press list alone.
    m_pressSet.insert(model, spSupportInstanceList::create(*chain));
    highlightParts(*chain);
}

// Appends the parts that still exist to the caller's list, in the order of the capture, and stores
// the kept values and the braces in members.
void OrvoSupportManager::capturePressedChainOf(const spOrvoSupportPoint& record, SupportInstanceList& chain)
{
    const PressCapture capture = pressCaptureOf(record);
    for (const spOrvoSupportPoint& r : capture.chain)
        if (const spOrvoSupportInstance p = r ? r->instance.toStrongRef() : spOrvoSupportInstance())
            chain.append(p);
    // The fields are copied one by one, so a later change to the record does not reach them.
    // Without a snapshot record the member keeps its former values.
    if (const spOrvoSupportPoint& s = capture.snapshot) {
        m_pressSnapshot.type = s->type;
        m_pressSnapshot.startPoint = s->startPoint;
        m_pressSnapshot.direction = s->direction;
        m_pressSnapshot.endPoint = s->endPoint;
        m_pressSnapshot.startRadius = s->startRadius;
        m_pressSnapshot.endRadius = s->endRadius;
    }
    fileBracesOf(capture.braceHost);
}

void OrvoSupportManager::fileBracesOf(const spOrvoSupportPoint& host)
{
    const spOrvoSupportInstance hostPart = host ? host->instance.toStrongRef() : spOrvoSupportInstance();
    // A host without a living part or without braces files nothing, so m_pressBraces gets no entry
    // for it.
    if (!hostPart || host->braces.isEmpty())
        return;
    auto braces = spSupportInstanceList::create();
    for (const spOrvoSupportPoint& brace : std::as_const(host->braces))
        if (const spOrvoSupportInstance p = brace ? brace->instance.toStrongRef() : spOrvoSupportInstance())
            braces->append(p);
    // Keyed by a plain pointer, which does not keep the host part alive. A second insert for the
    // same part replaces the first list.
    m_pressBraces.insert(hostPart.data(), braces);
}

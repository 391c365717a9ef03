// The grow drag as the world view calls it, the places a part can live, and
// the callbacks of the drag's five commands. Every redo accepts parts that
// are already where it puts them, so a redo after an undo, or the first
// redo of the drag's whole step at the release, never lists a part twice.
#include "supportedit/OrvoSupportManager.h"

#include "scene/OrvoSceneNode.h"
#include "supportedit/DragAttachRecord.h"
#include "supportedit/DragConnectionRecord.h"
#include "supportedit/OrvoSupportGrowDrag.h"
#include "supportedit/detail/OrvoSupportEditLog.h"
#include "supports/OrvoBodyPositionChangedVistor.h"

#include <cmath>
#include <utility>

namespace {

// Passes the world view's grow-drag calls on to m_grow and keeps track of where each part lives. A
// part is either registered, as a child of its model's group and an entry in the model's list, or
// free, in m_freeSupports and hung under the scene root. registerPart and makeFreePart put parts
// into these states; unregisterPart and dropFreePart take them out. The redo and undo callbacks
// relink records where the command needs it, move parts between the states, and finish with
// notifySupportChanged, whose signal can be held back until releaseSupportNotices.
SupportInstanceList growChainOf(const spOrvoSupportPoint& record)
{
    SupportInstanceList out;
    OrvoSupportManager::collectChainInstances(record, out);
    return out;
}

// A part knows its few parents: asking it is cheap where the model's group
// holds thousands of parts.
bool growIsChildOf(const OrvoSupportInstance& part, const OrvoGroup* group)
{
    const auto& parents = part.getParents();
    return std::find(parents.cbegin(), parents.cend(), group) != parents.cend();
}

// Parts of a drag sit near the end of their model's group and list.
void growRemoveFromBack(OrvoGroup& group, const OrvoSupportInstance* part)
{
    const auto& children = group.getChildren();
    // The index is tested and then decremented, so three children are visited as 2, 1, 0 and an
    // empty group not at all. The return right after the removal matters, because children refers
    // to the group that has just changed.
    for (size_t i = children.size(); i-- > 0;)
        if (children[i].data() == part) {
            group.removeChildren(unsigned(i), 1);
            return;
        }
}

void growRemoveFromBack(SupportInstanceList& list, const spOrvoSupportInstance& part)
{
    const qsizetype at = list.lastIndexOf(part);
    if (at >= 0)
        list.removeAt(at);
}

bool growIsTouch(const OrvoSupportInstance& part)
{
    const spOrvoSupportPoint r = part.supportPoint();
    return r && (r->type == OrvoSupportPoint::TopTouch || r->type == OrvoSupportPoint::BottomTouch);
}

// The model of the first part that has one: the model a little support's
// release settled on.
OrvoModelInstance* growFirstModelOf(const SupportInstanceList& parts)
{
    for (const spOrvoSupportInstance& part : parts)
        if (OrvoModelInstance* model = part->modelInstance())
            return model;
    return nullptr;
}

// The chain of the side of a link that has no model: it joins the other
// side's model. Empty when both sides or neither have one.
SupportInstanceList growChainWithoutModel(OrvoModelInstance* sourceModel, const spOrvoSupportPoint& source,
                                          OrvoModelInstance* targetModel, const spOrvoSupportPoint& target)
{
    if (sourceModel && !targetModel)
        return growChainOf(target);
    if (!sourceModel && targetModel)
        return growChainOf(source);
    return {};
}

void growAppendWeakOnce(QList<QWeakPointer<OrvoSupportPoint>>& list, const spOrvoSupportPoint& record)
{
    for (const QWeakPointer<OrvoSupportPoint>& weak : list)
        if (weak.toStrongRef() == record)
            return;
    list.append(record);
}

void growRemoveWeak(QList<QWeakPointer<OrvoSupportPoint>>& list, const spOrvoSupportPoint& record)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const QWeakPointer<OrvoSupportPoint>& weak) {
                                  // Expired entries are swept out in the same pass.
                                  return weak.toStrongRef() == record || weak.isNull();
                              }),
               list.end());
}

}  // namespace

// ---- the world view's calls -------------------------------------------------------

OrvoSupportInstance* OrvoSupportManager::dragStartPoint() const
{
    return m_grow->target();
}

void OrvoSupportManager::onDragingStart_GenSup_fromModel(OrvoModelInstance* model, const QVector3D& point,
                                                         QVector3D& normal)
{
    qCDebug(lcSupportEdit) << "OrvoSupportManager::onDragingStart_GenSup_fromModel";
    // A press goes through whatever m_growing says; the move and release calls below are dropped
    // unless it is set.
    m_grow->pressOnModel(model, point, normal);
}

void OrvoSupportManager::onDragingStart_GenSup_fromSupport(OrvoSupportInstance* part, const QVector3D& point)
{
    qCDebug(lcSupportEdit) << "OrvoSupportManager::onDragingStart_GenSup_fromSupport";
    m_grow->pressOnSupport(part, point);
}

void OrvoSupportManager::onDragingStart_GenSup_fromTray(const QVector3D& point)
{
    qCDebug(lcSupportEdit) << "OrvoSupportManager::onDragingStart_GenSup_fromTray";
    m_grow->pressOnTray(point);
}

void OrvoSupportManager::onDraging_GenSup_OnModel(OrvoModelInstance* model, const QVector3D& point,
                                                  QVector3D& normal, OrvoSupportInstance* part, const QVector3D& hit)
{
    qCDebug(lcSupportEdit) << "OrvoSupportManager::onDraging_GenSup_OnModel";
    if (m_growing)
        m_grow->moveOverModel(model, point, normal, part, hit);
}

void OrvoSupportManager::onDraging_GenSup_OnTray(const QVector3D& trayPoint, bool onTray, OrvoSupportInstance* part,
                                                 const QVector3D& hit)
{
    qCDebug(lcSupportEdit) << "OrvoSupportManager::onDraging_GenSup_OnTray";
    if (m_growing)
        m_grow->moveOverTray(trayPoint, onTray, part, hit);
}

void OrvoSupportManager::onDragingEnd_GenSup_OnModel(OrvoModelInstance* model)
{
    qCDebug(lcSupportEdit) << "OrvoSupportManager::onDragingEnd_GenSup_OnModel";
    if (m_growing)
        m_grow->releaseOverModel(model);
}

void OrvoSupportManager::onDragingEnd_GenSup_OnTray(const QVector3D& /*point*/, bool onTray)
{
    qCDebug(lcSupportEdit) << "OrvoSupportManager::onDragingEnd_GenSup_OnTray";
    if (m_growing)
        m_grow->releaseElsewhere(onTray);
}

void OrvoSupportManager::onDragingEnd_GenSup_onSupport(OrvoSupportInstance* /*part*/, const QVector3D& /*point*/)
{
    qCDebug(lcSupportEdit) << "OrvoSupportManager::onDragingEnd_GenSup_onSupport";
    if (m_growing)
        m_grow->releaseOnSupport();
}

void OrvoSupportManager::cancelGrowDrag()
{
    m_grow->cancel();
}

QVector3D OrvoSupportManager::pointerOnViewPlane(const QVector3D& anchor) const
{
    QVector3D out;
    if (m_sceneRoot)
        OrvoSupportGrowDrag::viewPlanePoint(anchor, m_sceneRoot->getViewDirection(), m_sceneRoot->getViewTilt(),
                                            m_viewMatrix, m_mousePosition, out);
    return out;
}

// ---- where a part lives ----------------------------------------------------------------

void OrvoSupportManager::unhangPart(const spOrvoSupportInstance& part)
{
    // Asking first lets callers unhang a part without knowing whether it hangs there; registerPart
    // relies on this.
    if (part && m_sceneRoot && m_sceneRoot->containsNode(part.data()))
        m_sceneRoot->removeChild(part.data());
}

void OrvoSupportManager::hangPartUnderRoot(const spOrvoSupportInstance& part)
{
    if (part && m_sceneRoot && !m_sceneRoot->containsNode(part.data()))
        m_sceneRoot->addChild(part);
}

// Touch points go first in the group, as generation puts them. A group and
// its list hold the same parts, so a part that is not a child is not listed
// either. While a grow drag is open its touch points wait at the end: a
// front insert moves every part of the group, and a drag registers and
// takes out parts at each move; the release brings them to the front.
void OrvoSupportManager::registerPart(const spOrvoSupportInstance& part, OrvoModelInstance* model)
{
    if (!part || !model)
        return;
    // A part belongs to one model at a time: it leaves the old model's group, list and selection
    // before it enters the new one.
    if (OrvoModelInstance* previous = part->modelInstance(); previous && previous != model)
        unregisterPart(part, previous);
    // Must come first: the group and the list are dereferenced below without a check.
    findOrMakeEntries(model);
    const spOrvoGroup group = m_supportGroups.value(model);
    unhangPart(part);
    m_freeSupports->removeAll(part);
    // This check is what lets a redo be repeated: a part already in the group is neither added nor
    // listed again, though its model is still set.
    if (!growIsChildOf(*part, group.data())) {
        if (!growIsTouch(*part)) {
            group->addChild(part);
        } else if (m_grow->isOpen()) {
            group->addChild(part);
            m_touchesAtEnd.append(part);
        } else {
            group->insertChildFront(part);
        }
        // The list is appended to even for a touch that goes to the front of the group, so list
        // order and group order can differ.
        m_supportLists.value(model)->append(part);
    }
    part->setModelInstance(model);
}

void OrvoSupportManager::moveGrownTouchesToFront(bool settle)
{
    // The waiting list is emptied before settle is looked at, so a drag that does not settle
    // leaves nothing behind for the next.
    const QList<QWeakPointer<OrvoSupportInstance>> touches = std::exchange(m_touchesAtEnd, {});
    if (!settle)
        return;
    for (const QWeakPointer<OrvoSupportInstance>& weak : touches) {
        const spOrvoSupportInstance part = weak.toStrongRef();
        // A touch may have been destroyed or unregistered since it was noted; both cases are
        // passed over.
        const spOrvoGroup group = part ? m_supportGroups.value(part->modelInstance()) : spOrvoGroup();
        if (!group || !growIsChildOf(*part, group.data()))
            continue;
        // The strong reference in part keeps the node alive between removal and insertion. Touches
        // A then B end up as B, A at the front, the same order as registering them outside a drag.
        growRemoveFromBack(*group, part.data());
        group->insertChildFront(part);
    }
}

void OrvoSupportManager::unregisterPart(const spOrvoSupportInstance& part, OrvoModelInstance* model)
{
    if (!part || !model)
        return;
    // The part's modelInstance is left as it is. redoDragDettachModel and redoDragLittleSupport
    // read it to find the model again, so clearing it here would turn a redone part into a free
    // one.
    const spOrvoGroup group = m_supportGroups.value(model);
    if (!group || !growIsChildOf(*part, group.data()))
        return;
    growRemoveFromBack(*group, part.data());
    if (const spSupportInstanceList list = m_supportLists.value(model))
        growRemoveFromBack(*list, part);
    if (const spSupportInstanceList selected = m_selectedSupports.value(model))
        selected->removeAll(part);
}

void OrvoSupportManager::makeFreePart(const spOrvoSupportInstance& part)
{
    if (!part)
        return;
    // Unlike unregisterPart this forgets the model, so a caller that needs it later must have kept
    // it; undoDragAttachSupport and undoDragConnection take it from their records.
    part->setModelInstance(nullptr);
    if (!m_freeSupports->contains(part))
        m_freeSupports->append(part);
    hangPartUnderRoot(part);
}

void OrvoSupportManager::dropFreePart(const spOrvoSupportInstance& part)
{
    m_freeSupports->removeAll(part);
    // Selected free parts are kept under the null model key.
    if (const spSupportInstanceList selected = m_selectedSupports.value(nullptr))
        selected->removeAll(part);
    unhangPart(part);
}

void OrvoSupportManager::findOrMakeEntries(OrvoModelInstance* model)
{
    // The two entries are made independently, so a model that has just one of them keeps it.
    // Without a scene root the group is still created and stored, but is hung nowhere.
    if (!m_supportGroups.value(model)) {
        const auto group = spOrvoGroup::create();
        if (m_sceneRoot)
            m_sceneRoot->addChild(group);
        m_supportGroups.insert(model, group);
    }
    if (!m_supportLists.value(model))
        m_supportLists.insert(model, spSupportInstanceList::create());
}

void OrvoSupportManager::eraseEntriesIfEmpty(OrvoModelInstance* model)
{
    const spSupportInstanceList list = m_supportLists.value(model);
    if (list && !list->isEmpty())
        return;
    if (const spOrvoGroup group = m_supportGroups.value(model))
        if (m_sceneRoot)
            m_sceneRoot->removeChild(group.data());
    forgetModel(model);
}

void OrvoSupportManager::restoreModelListDisplay(OrvoModelInstance* model)
{
    if (const spSupportInstanceList list = m_supportLists.value(model))
        restoreListDisplay(*list);
}

// Each notice makes the program measure every support again: a grow drag
// tells its changes once, at the end of its step.
void OrvoSupportManager::notifySupportChanged()
{
    // While a hold is active the change is just remembered, so ten changes under one hold give one
    // signal at its release; the redraw is asked for either way.
    if (m_noticeHolds > 0)
        m_noticePending = true;
    else
        Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::releaseSupportNotices(bool tell)
{
    // Holds nest: with two open, the first release goes from 2 to 1 and returns, the second
    // reaches 0 and goes on. A release without a hold does nothing, which keeps the count from
    // going below zero.
    if (m_noticeHolds == 0 || --m_noticeHolds > 0)
        return;
    // The pending mark is cleared even when tell is false, so a discarded notice cannot surface at
    // a later release.
    const bool pending = std::exchange(m_noticePending, false);
    if (pending && tell)
        Q_EMIT sig_supportChanged();
}

// ---- the five commands' callbacks ----------------------------------------------------

void OrvoSupportManager::placeParts(const SupportInstanceList& parts, OrvoModelInstance* model)
{
    // A null model means the parts become free; the one model given is used for the whole list,
    // whatever model a part had before.
    for (const spOrvoSupportInstance& part : parts) {
        if (model)
            registerPart(part, model);
        else
            makeFreePart(part);
    }
    restoreListDisplay(parts);
}

void OrvoSupportManager::freeParts(const SupportInstanceList& parts, OrvoModelInstance* model)
{
    for (const spOrvoSupportInstance& part : parts) {
        // The part leaves the model's group before it is hung under the root, so it does not have
        // both as parents.
        unregisterPart(part, model);
        makeFreePart(part);
    }
}

void OrvoSupportManager::redoDragDettachModel(const spSupportInstanceList& parts)
{
    if (!parts)
        return;
    for (const spOrvoSupportInstance& part : *parts) {
        // Each part is asked for its own model, so a list may mix registered and free parts. This
        // works after an undo because undoDragDettachModel leaves modelInstance set.
        if (part->modelInstance())
            registerPart(part, part->modelInstance());
        else
            makeFreePart(part);
    }
    restoreListDisplay(*parts);
    notifySupportChanged();
}

void OrvoSupportManager::undoDragDettachModel(const spSupportInstanceList& parts)
{
    if (!parts)
        return;
    for (const spOrvoSupportInstance& part : *parts) {
        dropFreePart(part);
        if (OrvoModelInstance* model = part->modelInstance())
            unregisterPart(part, model);
    }
    notifySupportChanged();
}

void OrvoSupportManager::redoDragSingleSupport(const SupportListMap& support)
{
    if (support.isEmpty() || !support.first() || !support.firstKey())
        return;
    OrvoModelInstance* model = support.firstKey();
    const spSupportInstanceList parts = support.first();
    for (const spOrvoSupportInstance& part : *parts)
        registerPart(part, model);
    findOrMakeEntries(model);
    restoreListDisplay(*parts);
    notifySupportChanged();
}

void OrvoSupportManager::undoDragSingleSupport(const SupportListMap& support)
{
    if (support.isEmpty() || !support.first())
        return;
    OrvoModelInstance* model = support.firstKey();
    if (!m_supportGroups.value(model))
        return;
    for (const spOrvoSupportInstance& part : *support.first())
        unregisterPart(part, model);
    // Comes after the loop because the entries go just when the list has run empty; a model with
    // other supports keeps them.
    eraseEntriesIfEmpty(model);
    notifySupportChanged();
}

// The parts carry the model the release settled on; parts without one
// become free, so that none is left drawn but unlisted.
void OrvoSupportManager::redoDragLittleSupport(const spSupportInstanceList& parts)
{
    if (!parts)
        return;
    // One model serves the whole list: parts with models none, B, none are all registered under B.
    placeParts(*parts, growFirstModelOf(*parts));
    notifySupportChanged();
}

void OrvoSupportManager::undoDragLittleSupport(const spSupportInstanceList& parts)
{
    if (!parts)
        return;
    // Read with the same lookup as the redo. unregisterPart leaves modelInstance alone, so a later
    // redo finds the same model.
    OrvoModelInstance* model = growFirstModelOf(*parts);
    for (const spOrvoSupportInstance& part : *parts) {
        if (model)
            unregisterPart(part, model);
        else
            dropFreePart(part);
    }
    if (model)
        eraseEntriesIfEmpty(model);
    notifySupportChanged();
}

// A branch standing on nothing new keeps to the model it grows from, so
// that it is saved, sliced and deleted with it.
void OrvoSupportManager::redoDragAttachSupport(const DragAttachRecord& record)
{
    const spOrvoSupportPoint& body = record.body;
    if (!body || !record.grownParts)
        return;
    // The link is made in both directions, successor on the body and predecessors on the lower
    // record, and the contains check keeps a repeated redo from adding the body twice.
    if (record.lowerRecord) {
        body->successor = record.lowerRecord;
        if (!record.lowerRecord->predecessors.contains(body))
            record.lowerRecord->predecessors.append(body);
    }
    const spOrvoSupportPoint foot = body->successor.toStrongRef();
    if (foot && foot->type == OrvoSupportPoint::Foot) {
        // The body's end is set 0.001 below the foot's start point, so a foot starting at z = 5
        // gives 4.999. The visitor then hands the new end to the node, since up to there just the
        // record has changed.
        body->endPoint = QVector3D(foot->startPoint.x(), foot->startPoint.y(),
                                   float(double(foot->startPoint.z()) - 0.001));
        if (const spOrvoSupportInstance part = body->instance.toStrongRef()) {
            OrvoBodyPositionChangedVistor visitor(body->startRadius, body->startPoint, body->endPoint);
            part->accept(visitor);
        }
    }
    OrvoModelInstance* model = record.newModel ? record.newModel : record.oldModel;
    SupportInstanceList parts = *record.grownParts;
    // The branch grew from a support without a model and settled on one, so the source's chain
    // joins that model too. With no model on either side, placeParts makes the grown parts free.
    if (record.newModel && !record.oldModel)
        parts.append(growChainOf(record.source));
    placeParts(parts, model);
    notifySupportChanged();
}

void OrvoSupportManager::undoDragAttachSupport(const DragAttachRecord& record)
{
    const spOrvoSupportPoint& body = record.body;
    if (!body || !record.grownParts)
        return;
    if (record.source)
        record.source->predecessors.removeAll(body);
    if (const spOrvoSupportPoint lower = body->successor.toStrongRef())
        lower->predecessors.removeAll(body);
    body->successor.clear();
    OrvoModelInstance* model = record.newModel ? record.newModel : record.oldModel;
    for (const spOrvoSupportInstance& part : *record.grownParts) {
        if (model)
            unregisterPart(part, model);
        else
            dropFreePart(part);
    }
    // The same test as in the redo: the source's chain was taken into the new model just in this
    // case. It is freed before eraseEntriesIfEmpty, which would otherwise find the chain still
    // listed and keep the entries.
    if (record.newModel && !record.oldModel)
        freeParts(growChainOf(record.source), record.newModel);
    if (model)
        eraseEntriesIfEmpty(model);
    notifySupportChanged();
}

// A brace between parts of two models stays with the source's model.
void OrvoSupportManager::redoDragConnection(const DragConnectionRecord& record)
{
    const spOrvoSupportPoint& brace = record.brace;
    if (!brace || !record.source || !record.target)
        return;
    growAppendWeakOnce(brace->bracedBodies, record.source);
    growAppendWeakOnce(brace->bracedBodies, record.target);
    // The brace keeps weak links to both parts and each part lists the brace; undoDragConnection
    // takes out all four links.
    for (const spOrvoSupportPoint& joined : {record.source, record.target})
        if (!joined->braces.contains(brace))
            joined->braces.append(brace);
    const spOrvoSupportInstance bracePart = brace->instance.toStrongRef();
    if (!bracePart)
        return;
    OrvoModelInstance* model = record.sourceModel ? record.sourceModel : record.targetModel;
    // With the source on model A and the target on none, the target's chain joins A together with
    // the brace. If neither has a model, this list is empty and the brace alone becomes free.
    SupportInstanceList parts =
        growChainWithoutModel(record.sourceModel, record.source, record.targetModel, record.target);
    parts.append(bracePart);
    placeParts(parts, model);
    notifySupportChanged();
}

void OrvoSupportManager::undoDragConnection(const DragConnectionRecord& record)
{
    const spOrvoSupportPoint& brace = record.brace;
    if (!brace || !record.source || !record.target)
        return;
    growRemoveWeak(brace->bracedBodies, record.source);
    growRemoveWeak(brace->bracedBodies, record.target);
    record.source->braces.removeAll(brace);
    record.target->braces.removeAll(brace);
    const spOrvoSupportInstance bracePart = brace->instance.toStrongRef();
    if (!bracePart)
        return;
    OrvoModelInstance* model = record.sourceModel ? record.sourceModel : record.targetModel;
    if (!model) {
        dropFreePart(bracePart);
        notifySupportChanged();
        return;
    }
    unregisterPart(bracePart, model);
    unhangPart(bracePart);
    // The models come from the record, not from the parts: after the redo both sides carry a
    // model, so asking the parts would no longer show which chain was the free one. This must run
    // before eraseEntriesIfEmpty so that the list can be found empty.
    freeParts(growChainWithoutModel(record.sourceModel, record.source, record.targetModel, record.target), model);
    eraseEntriesIfEmpty(model);
    notifySupportChanged();
}

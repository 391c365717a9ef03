// Deleting support parts as one undo step: the selected parts, the braces
// that hang on a deleted body and every link other parts keep to them.
#include "supportedit/OrvoSupportManager.h"

#include "instances/DeleteSupportInstanceCommand.h"
#include "scene/OrvoSceneNode.h"
#include "supportedit/SupportDeletionRecord.h"

#include <QHash>
#include <QSet>

namespace {

// A part is in its group's list exactly when it is the group's child, so
// its own parent links tell where it is without looking anything up.
bool isChildOf(const OrvoNode& node, const OrvoGroup* group)
{
    const OrvoNode::ParentList& parents = node.getParents();
    return std::find(parents.cbegin(), parents.cend(), group) != parents.cend();
}

// Takes the parts out of the group and its list, each in one pass.
void removeFromGroupAndList(OrvoGroup& group, SupportInstanceList* list, const SupportInstanceList& parts)
{
    // Only the part's side of the link is cut in this loop; the group's child array stays full
    // until removeChildren, which is why removed can be compared with getNumChildren. A part named
    // twice is counted once, since it has no link left the second time, and a part held by another
    // group is passed over.
    unsigned removed = 0;
    for (const spOrvoSupportInstance& part : parts) {
        if (part && isChildOf(*part, &group)) {
            part->removeParent(&group);
            ++removed;
        }
    }
    if (removed == 0)
        return;
    // Everything goes: no child and no list entry needs a look.
    if (removed == group.getNumChildren()) {
        group.removeChildren(0, removed);
        if (list)
            list->clear();
        return;
    }
    // Children that still link to the group are the ones to keep. With five children and two parts
    // out, kept gets three in their old order, and the group is emptied with one call and refilled
    // instead of being searched once for each part.
    std::vector<spOrvoNode> kept;
    kept.reserve(group.getNumChildren());
    for (const spOrvoNode& child : group.getChildren())
        if (isChildOf(*child, &group))
            kept.push_back(child);
    group.removeChildren(0, group.getNumChildren());
    for (const spOrvoNode& child : kept)
        group.addChild(child);
    // The list is filtered last, when the kept children are back in the group, because isChildOf
    // is the test here too; run between the emptying and the refilling it could drop parts that
    // stay. Null entries go as well.
    if (list)
        list->removeIf([&](const spOrvoSupportInstance& part) { return !part || !isChildOf(*part, &group); });
}

// Appends the parts the group does not hold yet to it and to its list.
void addToGroupAndList(OrvoGroup& group, SupportInstanceList& list, const SupportInstanceList& parts)
{
    // The parent link is the test for the list as well, so a brace recorded both as a deleted part
    // and under its body is appended once. Parts go to the end: undo brings back membership, not
    // the old position.
    for (const spOrvoSupportInstance& part : parts) {
        if (!part || isChildOf(*part, &group))
            continue;
        group.addChild(part);
        list.append(part);
    }
}

void removeFirstRecord(QList<spOrvoSupportPoint>& list, const OrvoSupportPoint* record)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const spOrvoSupportPoint& r) { return r.data() == record; });
    if (found != list.end())
        list.erase(found);
}

void removeWeakRecord(QList<QWeakPointer<OrvoSupportPoint>>& list, const OrvoSupportPoint* record)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const QWeakPointer<OrvoSupportPoint>& r) {
        return r.toStrongRef().data() == record;
    });
    if (found != list.end())
        list.erase(found);
}

// The same link can be restored from the brace and from the body during one undo; the check keeps
// it single.
void appendRecordOnce(QList<spOrvoSupportPoint>& list, const spOrvoSupportPoint& record)
{
    if (std::none_of(list.cbegin(), list.cend(), [&](const spOrvoSupportPoint& r) { return r == record; }))
        list.append(record);
}

void appendWeakRecordOnce(QList<QWeakPointer<OrvoSupportPoint>>& list, const spOrvoSupportPoint& record)
{
    const bool there = std::any_of(list.cbegin(), list.cend(), [&](const QWeakPointer<OrvoSupportPoint>& r) {
        return r.toStrongRef() == record;
    });
    if (!there)
        list.append(record);
}

// Finds the entry for a part or files a new one with an empty list. The result is a reference into
// links and is good only until the next append to that same list, since QList may move its
// elements.
spSupportInstanceList& bracesFiledUnder(QList<SupportDeletionRecord::BraceLinks>& links,
                                        const spOrvoSupportInstance& part)
{
    for (SupportDeletionRecord::BraceLinks& entry : links)
        if (entry.part == part)
            return entry.braces;
    SupportDeletionRecord::BraceLinks entry;
    entry.part = part;
    entry.braces = spSupportInstanceList::create();
    links.append(entry);
    return links.last().braces;
}

}  // namespace

void OrvoSupportManager::deleteSelectedSupports()
{
    // A copy of the map is needed, because pushPartsDeletion walks its argument while it removes
    // and replaces entries of m_selectedSupports.
    const SupportListMap selected = m_selectedSupports;
    const bool nothing = std::all_of(selected.cbegin(), selected.cend(),
                                     [](const spSupportInstanceList& list) { return !list || list->isEmpty(); });
    // Delete with nothing selected only redraws.
    if (nothing) {
        requestDraw();
        return;
    }
    pushPartsDeletion(selected);
}

// Collects first, trims the selection next and pushes the command last; the parts leave the scene
// in redoDeleteSupportInstances, not here. The map's key is the model, with null for free parts.
void OrvoSupportManager::pushPartsDeletion(const SupportListMap& parts)
{
    auto record = QSharedPointer<SupportDeletionRecord>::create();
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        if (it.value())
            collectDeletion(*it.value(), *record);
    // A body deleted itself needs no unlinking from the other end.
    QSet<const OrvoSupportInstance*> deletedBodies;
    // This has to wait until all lists are collected, as the body at a brace's other end may turn
    // up late. With bodies A and B on one brace and both deleted, each files the brace under
    // itself and under the other; the two entries under the other go here. With only A deleted,
    // B's entry stays.
    for (const SupportDeletionRecord::BraceLinks& entry : std::as_const(record->bracesOfDeletedBodies))
        deletedBodies.insert(entry.part.data());
    record->bracesToUnlink.removeIf(
        [&](const SupportDeletionRecord::BraceLinks& entry) { return deletedBodies.contains(entry.part.data()); });
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        if (it.value() && !it.value()->isEmpty())
            record->deletedParts.insert(it.key(), spSupportInstanceList::create(*it.value()));
    // Nothing selected: no step, so that none is pushed off the bounded stack.
    if (record->isEmpty())
        return;
    // Deleted parts leave the selection; the selection's lists are shared with
    // its undo steps, so kept parts go into lists of their own.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        // The parts need not come from the selection: a chain dropped beyond the tray arrives here
        // too, and its model may have nothing selected.
        const spSupportInstanceList selected = m_selectedSupports.value(it.key());
        if (!selected || !it.value())
            continue;
        SupportInstanceList kept = *selected;
        kept.removeIf([&](const spOrvoSupportInstance& p) { return it.value()->contains(p); });
        if (kept.isEmpty())
            m_selectedSupports.remove(it.key());
        else
            m_selectedSupports.insert(it.key(), spSupportInstanceList::create(kept));
    }
    auto* command = new DeleteSupportInstanceCommand(this, record);
    command->setText(tr("Delete supports"));
    pushCommand(command);
}

// Works in two passes. The first notes the records and files the braces, the second looks at the
// links up and down, which needs the complete set to tell a link inside the deletion from one that
// crosses its edge. Parts without a record add nothing here but are still deleted with the list
// they came in.
void OrvoSupportManager::collectDeletion(const SupportInstanceList& parts, SupportDeletionRecord& record) const
{
    QSet<const OrvoSupportPoint*> collected;
    QList<spOrvoSupportPoint> order;
    for (const spOrvoSupportInstance& part : parts) {
        const spOrvoSupportPoint point = part ? part->supportPoint() : spOrvoSupportPoint();
        if (!point || collected.contains(point.data()))
            continue;
        collected.insert(point.data());
        order.append(point);
        // A brace keeps its own list of ends in bracedBodies, and cutBraces and joinBraces find
        // the bodies from there, so the brace record alone is enough.
        if (point->type == OrvoSupportPoint::Brace) {
            record.deletedBraces.append(point);
            continue;
        }
        if (point->type != OrvoSupportPoint::Body || point->braces.isEmpty())
            continue;
        // This reference stays good through the loop because the calls below append to
        // bracesToUnlink, a different list from the one it points into.
        spSupportInstanceList& ownBraces = bracesFiledUnder(record.bracesOfDeletedBodies, part);
        for (const spOrvoSupportPoint& brace : std::as_const(point->braces)) {
            const spOrvoSupportInstance bracePart = brace ? brace->instance.toStrongRef() : spOrvoSupportInstance();
            const QList<QWeakPointer<OrvoSupportPoint>>& ends = brace->bracedBodies;
            if (!bracePart || ends.isEmpty())
                continue;
            ownBraces->append(bracePart);
            // Finds the end that is not this body. For ends A, B the result is B when A is deleted
            // and A when B is. A brace with one end yields the body itself, and pushPartsDeletion
            // drops that entry again; if the single end is some other body, nothing more is filed.
            spOrvoSupportPoint other = ends.first().toStrongRef();
            if (ends.size() >= 2 && other == point)
                other = ends.at(1).toStrongRef();
            const spOrvoSupportInstance otherPart = other ? other->instance.toStrongRef() : spOrvoSupportInstance();
            if (ends.size() == 1 && other != point)
                continue;
            if (otherPart)
                bracesFiledUnder(record.bracesToUnlink, otherPart)->append(bracePart);
        }
    }
    for (const spOrvoSupportPoint& point : std::as_const(order)) {
        // Links between two deleted parts are left in place and return with them. If only the body
        // of head, body and foot is deleted, two links are noted: body to foot here and head to
        // body in the loop below.
        const spOrvoSupportPoint lower = point->successor.toStrongRef();
        if (lower && !collected.contains(lower.data()))
            record.lowerLinks.append({point, lower});
        // A kept part above a deleted one must not keep pointing down at it.
        for (const spOrvoSupportPoint& upper : std::as_const(point->predecessors))
            if (upper && !collected.contains(upper.data()) && upper->successor.toStrongRef() == point)
                record.lowerLinks.append({upper, point});
    }
}

// ---- redo and undo ----------------------------------------------------------

void OrvoSupportManager::takePartsOut(OrvoModelInstance* instance, const SupportInstanceList& parts)
{
    // A null model stands for the free supports, which hang directly on the scene root and have
    // their own list.
    if (!instance) {
        if (m_sceneRoot)
            removeFromGroupAndList(*m_sceneRoot, m_freeSupports.data(), parts);
        return;
    }
    if (const spOrvoGroup group = m_supportGroups.value(instance))
        removeFromGroupAndList(*group, m_supportLists.value(instance).data(), parts);
}

void OrvoSupportManager::putPartsBack(OrvoModelInstance* instance, const SupportInstanceList& parts)
{
    if (!instance) {
        if (m_sceneRoot)
            addToGroupAndList(*m_sceneRoot, *m_freeSupports, parts);
        return;
    }
    const spOrvoGroup group = m_supportGroups.value(instance);
    const spSupportInstanceList list = m_supportLists.value(instance);
    // A model whose supports have gone since keeps nothing to put them into.
    if (!group || !list)
        return;
    addToGroupAndList(*group, *list, parts);
}

void OrvoSupportManager::cutBraces(const SupportDeletionRecord& record)
{
    // For braces deleted themselves this loop cuts only the body's side. It leaves their
    // bracedBodies filled, as joinBraces reads them to find the bodies again.
    for (const spOrvoSupportPoint& brace : record.deletedBraces)
        for (const QWeakPointer<OrvoSupportPoint>& end : brace->bracedBodies)
            if (const spOrvoSupportPoint body = end.toStrongRef())
                removeFirstRecord(body->braces, brace.data());
    for (const QList<SupportDeletionRecord::BraceLinks>* links : {&record.bracesOfDeletedBodies, &record.bracesToUnlink}) {
        for (const SupportDeletionRecord::BraceLinks& entry : *links) {
            const spOrvoSupportPoint owner = entry.part->supportPoint();
            QHash<OrvoModelInstance*, SupportInstanceList> byModel;
            for (const spOrvoSupportInstance& bracePart : std::as_const(*entry.braces)) {
                if (const spOrvoSupportPoint brace = bracePart->supportPoint(); brace && owner) {
                    removeFirstRecord(owner->braces, brace.data());
                    removeWeakRecord(brace->bracedBodies, owner.data());
                }
                byModel[entry.part->modelInstance()].append(bracePart);
            }
            for (auto it = byModel.cbegin(); it != byModel.cend(); ++it)
                takePartsOut(it.key(), it.value());
        }
    }
}

void OrvoSupportManager::joinBraces(const SupportDeletionRecord& record)
{
    // Braces that lost their ends get them back first, so that the last loop finds bracedBodies
    // filled for a brace that was deleted along with its body.
    for (const QList<SupportDeletionRecord::BraceLinks>* links : {&record.bracesOfDeletedBodies, &record.bracesToUnlink}) {
        for (const SupportDeletionRecord::BraceLinks& entry : *links) {
            const spOrvoSupportPoint owner = entry.part->supportPoint();
            for (const spOrvoSupportInstance& bracePart : std::as_const(*entry.braces)) {
                if (const spOrvoSupportPoint brace = bracePart->supportPoint(); brace && owner) {
                    appendRecordOnce(owner->braces, brace);
                    appendWeakRecordOnce(brace->bracedBodies, owner);
                }
            }
            putPartsBack(entry.part->modelInstance(), *entry.braces);
        }
    }
    for (const spOrvoSupportPoint& brace : record.deletedBraces)
        for (const QWeakPointer<OrvoSupportPoint>& end : brace->bracedBodies)
            if (const spOrvoSupportPoint body = end.toStrongRef())
                appendRecordOnce(body->braces, brace);
}

void OrvoSupportManager::redoDeleteSupportInstances(const SupportDeletionRecord& record)
{
    for (auto it = record.deletedParts.cbegin(); it != record.deletedParts.cend(); ++it)
        if (it.value())
            takePartsOut(it.key(), *it.value());
    cutBraces(record);
    // Each pair is the upper record, then the lower one. Both directions are cut, else a kept part
    // would still reach the deleted one, from above through successor or from below through
    // predecessors.
    for (const SupportDeletionRecord::RecordLink& link : record.lowerLinks) {
        link.first->successor.clear();
        if (link.second)
            removeFirstRecord(link.second->predecessors, link.first.data());
    }
    Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::undoDeleteSupportInstances(const SupportDeletionRecord& record)
{
    for (auto it = record.deletedParts.cbegin(); it != record.deletedParts.cend(); ++it)
        if (it.value())
            putPartsBack(it.key(), *it.value());
    joinBraces(record);
    for (const SupportDeletionRecord::RecordLink& link : record.lowerLinks) {
        link.first->successor = link.second;
        if (link.second)
            appendRecordOnce(link.second->predecessors, link.first);
    }
    // The parts left the selection when they went, so they come back with
    // the look of unselected parts, not the highlight they went with.
    for (auto it = record.deletedParts.cbegin(); it != record.deletedParts.cend(); ++it)
        if (it.value())
            for (const spOrvoSupportInstance& part : std::as_const(*it.value()))
                if (part && !isSupportSelected(part.data()))
                    restorePartLook(*part);
    Q_EMIT sig_supportChanged();
    requestDraw();
}

// Takes the free supports only, all of them at once. The record holds no brace or link entries, so
// links between these parts stay as they are through redo and undo.
void OrvoSupportManager::deleteSupportInstances()
{
    if (m_freeSupports->isEmpty())
        return;
    auto record = QSharedPointer<SupportDeletionRecord>::create();
    // A copy: redo takes the parts out of the free list itself.
    record->deletedParts.insert(nullptr, spSupportInstanceList::create(*m_freeSupports));
    m_selectedSupports.remove(nullptr);
    auto* command = new DeleteSupportInstanceCommand(this, record);
    command->setText(tr("Delete supports"));
    pushCommand(command);
}

/*
 * Compares the support manager's maps, lists and scene nodes with each other and reports each
 * disagreement as a sentence, changing nothing. The walks over the models and the free parts come
 * first and record where every listed part and its support record were found. The scene root and
 * link checks then judge against that collection, so they must run afterwards. Checks go on after
 * a fault, so one mistake can show up in several sentences.
 */
#include "SupportInvariants.h"

#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSceneNode.h"
#include "supportedit/OrvoSupportManager.h"

#include <QHash>
#include <QSet>

namespace SupportInvariants {

namespace {

// The address tells apart objects within one run, which lets sentences about the same part be
// matched; a null pointer reads 0x0.
QString nameOf(const void* p)
{
    return QStringLiteral("0x%1").arg(quintptr(p), 0, 16);
}

// Counts instead of testing for presence, so that a comparison with 1 catches both a missing node
// (0) and one added twice (2). Looks at direct children only.
int childCount(const OrvoGroup& group, const OrvoNode* node)
{
    int n = 0;
    for (const spOrvoNode& child : group.getChildren())
        n += child.data() == node;
    return n;
}

// What checkModel and checkFree collect for the later checks. The pointers own nothing and hold
// only while the manager keeps its parts.
struct Places
{
    // Where each part is listed: the model (null for free parts).
    QHash<const OrvoSupportInstance*, QList<const OrvoModelInstance*>> listedUnder;
    // Records of listed parts, free ones included. A link to a record outside this set is reported
    // as leading to a removed part.
    QSet<const OrvoSupportPoint*> presentRecords;
};

// Checks one model both ways: each listed part must be in the group exactly once, and each support
// part in the group must be listed.
void checkModel(const OrvoSupportManager& m, OrvoModelInstance* model, Places& places, QStringList& out)
{
    const spOrvoGroup group = m.supportGroups().value(model);
    const spSupportInstanceList list = m.supportLists().value(model);
    const QString who = QStringLiteral("model %1").arg(nameOf(model));
    // The remaining checks need the group. Parts of such a model are not collected, so links to
    // them from other parts are reported as well.
    if (!group) {
        out << who + QStringLiteral(" has a null group");
        return;
    }
    if (m.sceneRoot() && childCount(*m.sceneRoot(), group.data()) != 1)
        out << who + QStringLiteral(": its group is under the scene root %1 times")
                         .arg(childCount(*m.sceneRoot(), group.data()));
    QSet<const OrvoSupportInstance*> inList;
    // A missing list is no fault by itself here, but then every support part in the group counts
    // as drawn and not listed.
    if (list) {
        for (const spOrvoSupportInstance& part : *list) {
            if (!part) {
                out << who + QStringLiteral(" lists a null part");
                continue;
            }
            if (inList.contains(part.data()))
                out << who + QStringLiteral(" lists part %1 twice").arg(nameOf(part.data()));
            inList.insert(part.data());
            // Appends even for a repeated part, so checkLinks also sees two places for it.
            places.listedUnder[part.data()].append(model);
            if (part->modelInstance() != model)
                out << who + QStringLiteral(": part %1 names another model").arg(nameOf(part.data()));
            if (childCount(*group, part.data()) != 1)
                out << who + QStringLiteral(": part %1 is %2 times in its group")
                                 .arg(nameOf(part.data()))
                                 .arg(childCount(*group, part.data()));
            if (part->supportPoint())
                places.presentRecords.insert(part->supportPoint().data());
        }
    }
    for (const spOrvoNode& child : group->getChildren()) {
        // Children of other kinds give null here and are left out of the comparison.
        const auto* part = dynamic_cast<const OrvoSupportInstance*>(child.data());
        if (part && !inList.contains(part))
            out << who + QStringLiteral(": part %1 is drawn but not listed").arg(nameOf(part));
    }
}

// Free parts hang directly under the scene root and name no model. The manager's free list must
// not be null.
void checkFree(const OrvoSupportManager& m, Places& places, QStringList& out)
{
    QSet<const OrvoSupportInstance*> seen;
    for (const spOrvoSupportInstance& part : *m.freeSupports()) {
        // A repeated part is skipped before it is collected, so it is reported here but not again
        // as being in two places.
        if (!part || seen.contains(part.data())) {
            out << QStringLiteral("free part %1 is null or listed twice").arg(nameOf(part.data()));
            continue;
        }
        seen.insert(part.data());
        // Null stands for the free list; checkSceneRoot looks for exactly this entry.
        places.listedUnder[part.data()].append(nullptr);
        if (part->modelInstance())
            out << QStringLiteral("free part %1 names a model").arg(nameOf(part.data()));
        if (m.sceneRoot() && childCount(*m.sceneRoot(), part.data()) != 1)
            out << QStringLiteral("free part %1 is %2 times under the scene root")
                       .arg(nameOf(part.data()))
                       .arg(childCount(*m.sceneRoot(), part.data()));
        if (part->supportPoint())
            places.presentRecords.insert(part->supportPoint().data());
    }
}

// Looks from the scene root back to the manager for nodes left behind: single parts, and whole
// support groups no longer in the map.
void checkSceneRoot(const OrvoSupportManager& m, const Places& places, bool allowProvisional, QStringList& out)
{
    if (!m.sceneRoot())
        return;
    QSet<const OrvoNode*> groups;
    for (const spOrvoGroup& group : m.supportGroups())
        groups.insert(group.data());
    for (const spOrvoNode& child : m.sceneRoot()->getChildren()) {
        if (const auto* part = dynamic_cast<const OrvoSupportInstance*>(child.data())) {
            // An unknown part yields an empty list and so counts as unlisted. A part listed under
            // a model but hanging directly under the root is reported too, unless provisional
            // parts are allowed.
            if (!places.listedUnder.value(part).contains(nullptr) && !allowProvisional)
                out << QStringLiteral("part %1 hangs under the scene root unlisted").arg(nameOf(part));
            continue;
        }
        const auto* group = dynamic_cast<const OrvoGroup*>(child.data());
        // A model instance is itself a group, so it must be ruled out before the children are
        // searched for support parts.
        if (!group || groups.contains(group) || dynamic_cast<const OrvoModelInstance*>(group))
            continue;
        for (const spOrvoNode& inner : group->getChildren())
            if (dynamic_cast<const OrvoSupportInstance*>(inner.data())) {
                // One sentence per leftover group is enough, however many parts it holds. A
                // leftover group without support parts passes.
                out << QStringLiteral("a support group no model owns is still drawn");
                break;
            }
    }
}

void checkMaps(const OrvoSupportManager& m, QStringList& out)
{
    for (auto it = m.supportLists().cbegin(); it != m.supportLists().cend(); ++it) {
        if (!it.value())
            out << QStringLiteral("model %1 has a null list").arg(nameOf(it.key()));
        // violations walks the models by their groups, so a list without a group would otherwise
        // go unnoticed.
        if (!m.supportGroups().contains(it.key()))
            out << QStringLiteral("model %1 has a list but no group").arg(nameOf(it.key()));
    }
    // A model without a group gives null here, so a selected group that outlived its model's entry
    // is caught as well.
    for (auto it = m.selectedModelGroups().cbegin(); it != m.selectedModelGroups().cend(); ++it)
        if (m.supportGroups().value(it.key()) != it.value())
            out << QStringLiteral("selected group of model %1 is not its group").arg(nameOf(it.key()));
    for (auto it = m.selectedSupports().cbegin(); it != m.selectedSupports().cend(); ++it) {
        if (it.key() && !m.supportGroups().contains(it.key()))
            out << QStringLiteral("selection of model %1, which has no supports").arg(nameOf(it.key()));
        // The null key holds the selection among the free parts. Without a list to look in, every
        // selected part is reported.
        const spSupportInstanceList listed = it.key() ? m.supportLists().value(it.key()) : m.freeSupports();
        if (!it.value())
            continue;
        for (const spOrvoSupportInstance& part : *it.value())
            if (!listed || !listed->contains(part))
                out << QStringLiteral("selected part %1 is not among its model's parts").arg(nameOf(part.data()));
    }
}

// Checks each link from both ends, so a link known to one side only is found from the side that
// has it.
void checkLinks(const Places& places, QStringList& out)
{
    for (auto it = places.listedUnder.cbegin(); it != places.listedUnder.cend(); ++it) {
        const OrvoSupportInstance* part = it.key();
        // Counts all listings together: two models, a model and the free list, or the same model
        // twice.
        if (it.value().size() > 1)
            out << QStringLiteral("part %1 is in %2 places").arg(nameOf(part)).arg(it.value().size());
        const spOrvoSupportPoint r = part->supportPoint();
        if (!r)
            continue;
        const QString who = QStringLiteral("record of part %1").arg(nameOf(part));
        // If two parts share one record, it can name only one of them, and the other is reported.
        if (r->instance.toStrongRef().data() != part)
            out << who + QStringLiteral(" names another part");
        // An expired or unset link gives null and passes as the end of the chain. If the lower
        // record is not present, the check of its links back is skipped, so one fault gives one
        // sentence.
        if (const spOrvoSupportPoint lower = r->successor.toStrongRef()) {
            if (!places.presentRecords.contains(lower.data()))
                out << who + QStringLiteral(" links down to a removed part");
            else if (!lower->predecessors.contains(r))
                out << who + QStringLiteral(" is not among its lower part's upper links");
        }
        for (const spOrvoSupportPoint& upper : r->predecessors) {
            if (!places.presentRecords.contains(upper.data()))
                out << who + QStringLiteral(" links up to a removed part");
            else if (upper->successor.toStrongRef() != r)
                out << who + QStringLiteral(": an upper link does not link back down");
        }
        for (const spOrvoSupportPoint& brace : r->braces) {
            if (!places.presentRecords.contains(brace.data()))
                out << who + QStringLiteral(" keeps a removed brace");
            else if (std::none_of(brace->bracedBodies.cbegin(), brace->bracedBodies.cend(),
                                  [&](const QWeakPointer<OrvoSupportPoint>& b) { return b.toStrongRef() == r; }))
                out << who + QStringLiteral(" keeps a brace that does not name it");
        }
        for (const QWeakPointer<OrvoSupportPoint>& weak : r->bracedBodies) {
            const spOrvoSupportPoint body = weak.toStrongRef();
            // A body whose record no longer exists is passed over; one still alive but not listed
            // is reported below.
            if (!body)
                continue;
            if (!places.presentRecords.contains(body.data()))
                out << who + QStringLiteral(" braces a removed part");
            else if (!body->braces.contains(r))
                out << who + QStringLiteral(" braces a part that does not list it");
        }
    }
}

}  // namespace

// Groups and free parts must be walked before the scene root and links are checked, since those
// two read what the walks collect in places.
QStringList violations(const OrvoSupportManager& manager, bool allowProvisional)
{
    QStringList out;
    Places places;
    for (auto it = manager.supportGroups().cbegin(); it != manager.supportGroups().cend(); ++it)
        checkModel(manager, it.key(), places, out);
    checkFree(manager, places, out);
    checkSceneRoot(manager, places, allowProvisional, out);
    checkMaps(manager, out);
    checkLinks(places, out);
    return out;
}

}  // namespace SupportInvariants

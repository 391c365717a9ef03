// Selecting supports: a click selects the chain of the part it hit, a rubber
// band the chains of every part inside it; both are undo steps. The release
// of a press that moved nothing puts the pressed chain's braces back.
#include "supportedit/OrvoSupportManager.h"

#include "instances/BoxSelectedCommand.h"
#include "instances/SelectSupportInstanceCommand.h"
#include "scene/OrvoSceneNode.h"
#include "supports/OrvoSupportParam.h"

namespace {

// The sizes a selected chain shows in the panels; a chain that lacks a
// head, body or touch point reports nothing.
bool selectReadout(const SupportInstanceList& parts, OrvoSupportSizes& sizes)
{
    // -1 stands for a size not found yet; the tests below ask for values above zero.
    sizes = {-1.0f, -1.0f, -1.0f, -1.0f};
    float headRadius = -1.0f;
    bool fromStrut = false;
    for (const spOrvoSupportInstance& part : parts) {
        const spOrvoSupportPoint r = part ? part->supportPoint() : spOrvoSupportPoint();
        if (!r)
            continue;
        if (r->type == OrvoSupportPoint::TopHead) {
            headRadius = r->startRadius;
            sizes.headLength = r->length;
        } else if (r->type == OrvoSupportPoint::Body) {
            sizes.bodyRadius = r->startRadius;
        } else if (r->type == OrvoSupportPoint::TopTouch) {
            sizes.touchRadius = r->startRadius;
        } else if (r->type == OrvoSupportPoint::Strut) {
            const OrvoSupportParam* param = OrvoSupportParam::instance();
            // A strut settles the readout: all four sizes come from the shared parameters,
            // replacing what earlier parts gave, and the scan ends.
            sizes = {param->touchRadius(), param->headLength(), param->bodyRadius(), param->headRatio()};
            fromStrut = true;
            break;
        }
        // Stops as soon as the three sizes are known, so parts further on cannot overwrite them.
        if (sizes.touchRadius > 0.0f && sizes.headLength > 0.0f && sizes.bodyRadius > 0.0f)
            break;
    }
    // Written as a negated "greater than" so that a NaN size counts as missing too.
    if (!(sizes.touchRadius > 0.0f && sizes.headLength > 0.0f && sizes.bodyRadius > 0.0f))
        return false;
    // The touch radius is above zero here, so the division is sound. A head radius of 0.6 over a
    // touch radius of 0.3 gives 2. A strut already brought its ratio from the parameters.
    if (!fromStrut)
        sizes.headRatio = headRadius / sizes.touchRadius;
    return true;
}

// Gives null for a null part, so callers need only test the record; a non-null record also means
// that the part is not null.
spOrvoSupportPoint selectRecordOf(const OrvoSupportInstance* part)
{
    return part ? part->supportPoint() : spOrvoSupportPoint();
}

}  // namespace

void OrvoSupportManager::selectSupportInstance(OrvoSupportInstance* part)
{
    const spOrvoSupportPoint record = selectRecordOf(part);
    if (!record)
        return;
    OrvoModelInstance* model = part->modelInstance();
    const spSupportInstanceList current = m_selectedSupports.value(model);
    // A click on a part already selected pushes no command, which keeps steps without effect out
    // of the undo history.
    if (current && std::any_of(current->cbegin(), current->cend(),
                               [part](const spOrvoSupportInstance& p) { return p.data() == part; }))
        return;
    auto chain = spSupportInstanceList::create();
    // Starts at the chain's root whichever part was hit, so a click anywhere on a chain yields the
    // same list.
    collectInstancesUpward(selectionRoot(record), *chain);
    // The selection is not changed here. The command gets the present selection and the new one,
    // whose map names only the clicked model.
    auto* command = new SelectSupportInstanceCommand(this, m_selectedSupports, {{model, chain}});
    command->setText(tr("Select support"));
    pushCommand(command);
}

// Replaces the selection of one model and leaves those of the other models alone.
void OrvoSupportManager::applySupportSelection(OrvoModelInstance* model, const spSupportInstanceList& parts)
{
    if (m_selectedSupports.contains(model)) {
        // Has to come before the removal: the call names only the model, so the old parts must
        // still be found in the map.
        restoreSelectionDisplayOf(model);
        m_selectedSupports.remove(model);
    }
    // A null list becomes an empty one, so it can be dereferenced below and the model still gets
    // an entry.
    const spSupportInstanceList list = parts ? parts : spSupportInstanceList::create();
    m_selectedSupports.insert(model, list);
    highlightParts(*list);
    OrvoSupportSizes sizes;
    // Delegates hear of sizes only when the readout is complete. The loop runs over a copy of the
    // list, so a delegate that registers or leaves during the call does not upset it.
    if (selectReadout(*list, sizes))
        for (OrvoUIDelegate* delegate : QList<OrvoUIDelegate*>(m_modifyDelegates))
            delegate->onSupportSizesChanged(sizes);
    requestDraw();
}

// Sets the normal state on each selected part directly, unlike deselectAllSupports, which goes
// through restoreSelectionDisplayOf for each model.
void OrvoSupportManager::clearSupportSelection()
{
    for (const spSupportInstanceList& list : std::as_const(m_selectedSupports))
        if (list)
            for (const spOrvoSupportInstance& part : *list)
                if (part)
                    part->setStateSet(m_normalState);
    m_selectedSupports.clear();
    requestDraw();
}

void OrvoSupportManager::pushBoxSelection()
{
    // Takes the drag set as it stands, the same member that capturePressedChain fills, so it must
    // hold the wanted parts before this call.
    auto* command = new BoxSelectedCommand(this, m_dragSet, m_selectedSupports);
    command->setText(tr("Select supports"));
    pushCommand(command);
}

// Replaces the selection of all models at once. The argument must not be m_selectedSupports
// itself, because that map is emptied before the argument is read.
void OrvoSupportManager::applyBoxSelection(const SupportListMap& selection)
{
    for (auto it = m_selectedSupports.cbegin(); it != m_selectedSupports.cend(); ++it)
        restoreSelectionDisplayOf(it.key());
    // A private copy: the command's map must not change with the selection.
    m_selectedSupports.clear();
    // Null lists are stored as empty ones, which is why the highlight loop below can dereference
    // each list without a check.
    for (auto it = selection.cbegin(); it != selection.cend(); ++it)
        m_selectedSupports.insert(it.key(), spSupportInstanceList::create(it.value() ? *it.value()
                                                                                    : SupportInstanceList()));
    for (const spSupportInstanceList& list : std::as_const(m_selectedSupports))
        highlightParts(*list);
    requestDraw();
}

void OrvoSupportManager::deselectAllSupports()
{
    // The map is cleared only after the loop, which walks it and needs its keys.
    for (auto it = m_selectedSupports.cbegin(); it != m_selectedSupports.cend(); ++it)
        restoreSelectionDisplayOf(it.key());
    m_selectedSupports.clear();
    requestDraw();
}

void OrvoSupportManager::selectChainsInRubberBand(const QList<OrvoSupportInstance*>& parts)
{
    // An empty band over an empty selection changes nothing. With something selected it goes on,
    // and the empty map passed on at the end deselects everything.
    if (parts.isEmpty() && m_selectedSupports.isEmpty())
        return;
    SupportListMap selection;
    QSet<const OrvoSupportPoint*> visited;
    for (OrvoSupportInstance* part : parts) {
        const spOrvoSupportPoint record = selectRecordOf(part);
        if (!record)
            continue;
        OrvoModelInstance* model = part->modelInstance();
        spSupportInstanceList& list = selection[model];
        // The list is made for the first part of a model; later parts of that model add to the
        // same one.
        if (!list)
            list = spSupportInstanceList::create();
        const spOrvoSupportPoint root = selectionRoot(record);
        // Chains are told apart by their root. If the band holds the head and the foot of one
        // chain and both lead to the same root, the chain is collected once and the second part
        // skipped.
        if (visited.contains(root.data()))
            continue;
        visited.insert(root.data());
        collectInstancesUpward(root, *list);
    }
    applyBoxSelection(selection);
}

// Each brace of the pressed chain is filed once under the part at its other end.
void OrvoSupportManager::mapBracesToOtherEnds()
{
    for (auto it = m_pressBraces.cbegin(); it != m_pressBraces.cend(); ++it) {
        const spOrvoSupportPoint hostRecord = selectRecordOf(it.key());
        if (!it.value())
            continue;
        for (const spOrvoSupportInstance& brace : std::as_const(*it.value())) {
            const spOrvoSupportPoint record = brace ? brace->supportPoint() : spOrvoSupportPoint();
            // Only a brace that names exactly two bodies has another end to file it under.
            if (!record || record->bracedBodies.size() != 2)
                continue;
            const spOrvoSupportPoint first = record->bracedBodies.at(0).toStrongRef();
            // With bodies A and B, host A gives B and host B gives A.
            const spOrvoSupportPoint other = first == hostRecord ? record->bracedBodies.at(1).toStrongRef() : first;
            const spOrvoSupportInstance otherPart = other ? other->instance.toStrongRef() : spOrvoSupportInstance();
            if (!otherPart)
                continue;
            spSupportInstanceList& filed = m_pressBraceLinks[otherPart.data()];
            if (!filed)
                filed = spSupportInstanceList::create();
            // The links are not cleared here, so this test keeps a brace from being listed twice
            // when it turns up again, for instance on a repeated call.
            if (!filed->contains(brace))
                filed->append(brace);
        }
    }
}

void OrvoSupportManager::restorePressedPartsState(const SupportListMap& parts)
{
    for (const spSupportInstanceList& list : parts) {
        if (!list)
            continue;
        for (const spOrvoSupportInstance& part : *list) {
            if (!part)
                continue;
            // See-through parts keep their state unless they are touch parts: at transparency 0.5
            // a body is skipped and a touch part is reset. The limit just under 1 lets a value
            // that is slightly off still count as opaque.
            if (part->transparency() < 0.999f && !part->isTouchType())
                continue;
            part->setStateSet(m_normalState);
        }
    }
}

void OrvoSupportManager::finishPartDrag(const QVector3D& point, const QVector3D& normal, bool overModel,
                                        const QVector3D& trayPoint)
{
    // With nothing being dragged this returns at once, before any state is touched.
    if (m_dragSet.isEmpty())
        return;
    restorePressedPartsState(m_dragSet);
    if (m_moved) {
        deleteOrMoveSelectedSupports(point, normal, overModel, trayPoint);
    } else {
        // Braces the press took out go back, each once.
        for (const spSupportInstanceList& braces : std::as_const(m_pressBraces)) {
            if (!braces)
                continue;
            for (const spOrvoSupportInstance& brace : *braces) {
                // Braces that are null or whose model has no group are passed over.
                const spOrvoGroup group = brace ? m_supportGroups.value(brace->modelInstance()) : spOrvoGroup();
                // A brace still in its group, or listed under two hosts and already put back, is
                // not added a second time.
                if (group && !group->containsNode(brace.data()))
                    group->addChild(brace);
            }
        }
    }
    // Reset for the next press, which counts as a plain click until something moves.
    m_moved = false;
}

/*
 * Keeps each model's support group and part list, and puts them into the scene or takes them out.
 * A generation run first collects its results in the pending maps; onGenerateSupportCommand then
 * wraps them in undo commands, whose redo and undo change the registered maps, and endGeneration
 * empties the pending ones and tells the panels. The maps are keyed by model pointer, and the
 * scene root is optional throughout, so entries are kept even with nothing to draw into. The rest
 * answers the instance manager's and the panels' requests from the same maps, including the bounds
 * of the supports.
 */
#include "supportedit/OrvoSupportManager.h"

#include "instances/AddSupportGroupsCommand.h"
#include "instances/RemoveSupportGroupsCommand.h"
#include "scene/OrvoSceneNode.h"
#include "scene/OrvoSupportBase.h"
#include "supportedit/OrvoSupportGrowDrag.h"
#include "supports/OrvoSupportParam.h"

#include <QUndoStack>

#include <utility>

namespace {

// The box of supports outside the bases' outline when there is no base.
constexpr float kNoBaseExtent = 9999.0f;

bool usableBound(const OrvoBoundingBox& box)
{
    return box.valid();
}

// A group measures every vertex of every part again after any change; the
// parts keep their own bounds, so only the parts a change touched are
// measured anew.
OrvoBoundingBox partsBound(const OrvoGroup& group)
{
    // When no part has a valid bound, the box comes back as constructed, which is why the callers
    // test the result again before they merge it.
    OrvoBoundingBox box;
    for (const spOrvoNode& child : group.getChildren()) {
        const OrvoBoundingBox bound = child->getBound();
        if (usableBound(bound))
            box.expandBy(bound);
    }
    return box;
}

}  // namespace

OrvoSupportManager& OrvoSupportManager::instance()
{
    static OrvoSupportManager manager;
    return manager;
}

// Members are initialised in the header's order, so the grow drag receives a manager whose free
// list and state sets exist but whose later members, such as the notice counters, do not yet.
OrvoSupportManager::OrvoSupportManager()
    : m_freeSupports(spSupportInstanceList::create())
    , m_selectedTransparentState(spOrvoStateSet::create())
    , m_normalTransparentState(spOrvoStateSet::create())
    , m_selectedState(spOrvoStateSet::create())
    , m_normalState(spOrvoStateSet::create())
    , m_partState(spOrvoStateSet::create())
    , m_selectedModelGroupState(spOrvoStateSet::create())
    , m_modelGroupState(spOrvoStateSet::create())
    , m_grow(std::make_unique<OrvoSupportGrowDrag>(*this))
{
    registerSupportMetaTypes();
    setupMaterial();
}

// Defined here because the header only forward declares OrvoSupportGrowDrag, and the unique_ptr
// that owns it needs the complete type to delete it.
OrvoSupportManager::~OrvoSupportManager() = default;

void OrvoSupportManager::addModifyDelegate(OrvoUIDelegate* delegate)
{
    // Duplicates are refused so that a panel added twice is still told once when a job ends.
    if (delegate && !m_modifyDelegates.contains(delegate))
        m_modifyDelegates.append(delegate);
}

void OrvoSupportManager::removeModifyDelegate(OrvoUIDelegate* delegate)
{
    m_modifyDelegates.removeAll(delegate);
}

QUndoStack* OrvoSupportManager::undoStack() const
{
    // Looked up on each call, so setting the stack back to null returns to the instance manager's
    // stack.
    return m_undoStack ? m_undoStack : OrvoModelInstanceManager::instance().undoStack();
}

void OrvoSupportManager::requestDraw()
{
    if (m_drawCallBack)
        m_drawCallBack->requestDraw();
}

// Without a stack (a manager not yet wired) the change still happens once.
void OrvoSupportManager::pushCommand(QUndoCommand* command)
{
    // QUndoStack::push takes ownership and runs redo at once. Callers must set the text beforehand
    // and must not touch the command afterwards, because it may already be deleted.
    if (QUndoStack* stack = undoStack()) {
        stack->push(command);
        return;
    }
    command->redo();
    delete command;
}

void OrvoSupportManager::addFreeSupport(const spOrvoSupportInstance& part)
{
    // A part that is already free is left alone, so the list holds it once.
    if (!part || m_freeSupports->contains(part))
        return;
    part->setModelInstance(nullptr);
    m_freeSupports->append(part);
    if (m_sceneRoot && !m_sceneRoot->containsNode(part.data()))
        m_sceneRoot->addChild(part);
}

void OrvoSupportManager::replaceSupportSelection(const SupportListMap& selection)
{
    m_selectedSupports = selection;
}

bool OrvoSupportManager::isSupportSelected(OrvoSupportInstance* part) const
{
    // Compares node pointers across every model's list, including the parts filed under the null
    // model; the cost grows with the size of the selection.
    for (const spSupportInstanceList& list : m_selectedSupports) {
        if (!list)
            continue;
        for (const spOrvoSupportInstance& selected : *list)
            if (selected.data() == part)
                return true;
    }
    return false;
}

void OrvoSupportManager::setOperationMode(int mode)
{
    // The mode is kept because later calls, such as a new pending group or a changed model
    // selection, apply the looks again from the stored value.
    m_operationMode = mode;
    applyOperationModeDisplay(mode);
}

// ---- generation ------------------------------------------------------------

void OrvoSupportManager::onAddSupportsToInstance(OrvoModelInstance* instance, spOrvoGroup supports,
                                                 spSupportInstanceList list)
{
    if (!instance || !supports)
        return;
    // A second result for the same model replaces the first. If it comes without a list, the
    // earlier list must go too, or the new group would be paired with the old group's parts.
    m_pendingGroups.insert(instance, supports);
    if (list)
        m_pendingLists.insert(instance, list);
    else
        m_pendingLists.remove(instance);
    applyOperationModeDisplay(m_operationMode);
}

// One step for the whole run, which also takes the models' earlier supports
// away so that one undo gives them back; a run that gave no model supports
// adds none, so it cannot push a real step off the bounded stack.
void OrvoSupportManager::onGenerateSupportCommand()
{
    if (m_pendingGroups.isEmpty())
        return;
    SupportGroupMap replacedGroups;
    SupportListMap replacedLists;
    for (auto it = m_pendingGroups.cbegin(); it != m_pendingGroups.cend(); ++it) {
        const spOrvoGroup old = m_supportGroups.value(it.key());
        // A pending group that is already the registered one is not replaced, since the removal
        // would take out the very group being added.
        if (!old || old == it.value())
            continue;
        replacedGroups.insert(it.key(), old);
        if (const spSupportInstanceList oldList = m_supportLists.value(it.key()))
            replacedLists.insert(it.key(), oldList);
    }
    QUndoStack* stack = undoStack();
    const QString text = tr("Generate supports");
    // The macro joins removal and addition into one undo step and is opened only when something is
    // removed. With model A holding old supports and B none, the removal covers A, the addition
    // covers A and B, and one undo reverts both.
    if (stack && !replacedGroups.isEmpty())
        stack->beginMacro(text);
    // Removal goes first because a macro is undone in reverse: the new groups leave before the old
    // ones return.
    if (!replacedGroups.isEmpty())
        pushCommand(new RemoveSupportGroupsCommand(this, replacedGroups, replacedLists));
    // The pending maps stay filled after this; they are emptied only when the run ends.
    auto* command = new AddSupportGroupsCommand(this, m_pendingGroups, m_pendingLists);
    command->setText(text);
    pushCommand(command);
    if (stack && !replacedGroups.isEmpty())
        stack->endMacro();
}

void OrvoSupportManager::endGeneration(bool finished)
{
    // The maps are emptied before any panel is told, so a callback reads no stale results and can
    // start another run. The local copies keep the groups alive until all have been told.
    const SupportGroupMap groups = std::exchange(m_pendingGroups, {});
    const SupportListMap lists = std::exchange(m_pendingLists, {});
    // Iterates over a copy of the list, so a panel may add or remove delegates from inside its
    // callback.
    for (OrvoUIDelegate* delegate : QList<OrvoUIDelegate*>(m_modifyDelegates)) {
        if (finished)
            delegate->onSupportGenerationFinished();
        else
            delegate->onSupportGenerationCancelled();
    }
}

void OrvoSupportManager::onGenerateSupportFinish()
{
    endGeneration(true);
}

void OrvoSupportManager::onCancelSupportTask()
{
    endGeneration(false);
}

// ---- whole groups ----------------------------------------------------------

// A model without a list keeps no null entry, and a group it replaces leaves
// the scene: the old parts would otherwise be drawn and sliced as well.
void OrvoSupportManager::redoAddSupportGroups(const SupportGroupMap& groups, const SupportListMap& lists)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        OrvoModelInstance* model = it.key();
        const spOrvoGroup& group = it.value();
        if (!group)
            continue;
        // Read before the insert below overwrites the entry. On a redo after an undo there is
        // normally no old group, and nothing leaves the scene.
        const spOrvoGroup old = m_supportGroups.value(model);
        if (old && old != group && m_sceneRoot)
            m_sceneRoot->removeChild(old.data());
        m_supportGroups.insert(model, group);
        if (const spSupportInstanceList list = lists.value(model))
            m_supportLists.insert(model, list);
        else
            m_supportLists.remove(model);
        // The added groups also count as groups of selected models, until the next selection
        // notice rebuilds that map.
        m_selectedModelGroups.insert(model, group);
        if (m_sceneRoot && !m_sceneRoot->containsNode(group.data()))
            m_sceneRoot->addChild(group);
    }
    // Looks, signal and redraw follow once after the loop, so listeners see all models updated
    // rather than a half-applied step.
    updateSupportVisibility();
    Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::undoAddSupportGroups(const SupportGroupMap& groups, const SupportListMap&)
{
    // The lists are not needed here, since forgetModel drops a model's list together with its
    // group.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (m_sceneRoot && it.value())
            m_sceneRoot->removeChild(it.value().data());
        // A group that another step has replaced since is not this step's to take.
        if (m_supportGroups.value(it.key()) == it.value())
            forgetModel(it.key());
    }
    Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::forgetModel(OrvoModelInstance* instance)
{
    // These four maps are cleared together so that no selection outlives the supports it refers
    // to. The scene and the pending maps are not touched; callers take the group's node out of the
    // scene themselves.
    m_supportGroups.remove(instance);
    m_supportLists.remove(instance);
    m_selectedModelGroups.remove(instance);
    m_selectedSupports.remove(instance);
}

// ---- the instance manager's delegate ---------------------------------------

void OrvoSupportManager::onSupportsOfInstancesCopied(QList<OrvoModelInstance*> selected)
{
    // Built anew and then swapped in whole, so models no longer selected drop out and an empty
    // selection empties the map. Models without supports get no entry.
    SupportGroupMap groups;
    for (OrvoModelInstance* model : std::as_const(selected)) {
        const auto found = m_supportGroups.constFind(model);
        if (found != m_supportGroups.cend() && found.value())
            groups.insert(model, found.value());
    }
    m_selectedModelGroups = groups;
    applyOperationModeDisplay(m_operationMode);
}

void OrvoSupportManager::addSupportsOfInstance(OrvoModelInstance* instance, spOrvoGroup& group,
                                               spSupportInstanceList& list)
{
    // Unlike a redo, this never replaces: a model that already has a group keeps it and the call
    // does nothing.
    if (!instance || !group || m_supportGroups.contains(instance))
        return;
    m_supportGroups.insert(instance, group);
    if (list && !m_supportLists.contains(instance))
        m_supportLists.insert(instance, list);
    if (m_sceneRoot && !m_sceneRoot->containsNode(group.data()))
        m_sceneRoot->addChild(group);
    // Parts built elsewhere (read from a project, copied with their model)
    // come without a look; they are shown as a generation's parts are.
    if (const spSupportInstanceList& shown = m_supportLists.value(instance))
        giveLookToPartsWithout(*shown);
}

// A model that leaves the scene takes along what a generation run still
// holds for it: handed over later, it would give a model that is gone an
// entry, which saving and slicing would then meet.
void OrvoSupportManager::removeSupportsOfInstance(OrvoModelInstance* instance)
{
    m_pendingGroups.remove(instance);
    m_pendingLists.remove(instance);
    const auto found = m_supportGroups.constFind(instance);
    if (found == m_supportGroups.cend())
        return;
    // Must come before forgetModel, which erases the entry that the iterator points to.
    if (m_sceneRoot && found.value())
        m_sceneRoot->removeChild(found.value().data());
    forgetModel(instance);
}

void OrvoSupportManager::removeSupportsOfInstances(QList<OrvoModelInstance*> instances)
{
    // Goes through an undo command, unlike removeSupportsOfInstance, which changes the maps
    // directly. Models without supports are skipped, and if none is left no empty step reaches the
    // stack.
    SupportGroupMap groups;
    SupportListMap lists;
    for (OrvoModelInstance* model : std::as_const(instances)) {
        const spOrvoGroup group = m_supportGroups.value(model);
        if (!group)
            continue;
        groups.insert(model, group);
        if (const spSupportInstanceList list = m_supportLists.value(model))
            lists.insert(model, list);
    }
    if (groups.isEmpty())
        return;
    auto* command = new RemoveSupportGroupsCommand(this, groups, lists);
    command->setText(tr("Remove supports"));
    pushCommand(command);
}

void OrvoSupportManager::getSupportsOfInstance(OrvoModelInstance* instance, spOrvoGroup& outGroup,
                                               spSupportInstanceList& outList)
{
    const auto group = m_supportGroups.constFind(instance);
    const auto list = m_supportLists.constFind(instance);
    // Both entries must exist; otherwise the two outputs keep what the caller put in them, even
    // when the model has a group but no list.
    if (group == m_supportGroups.cend() || list == m_supportLists.cend())
        return;
    outGroup = group.value();
    outList = list.value();
}

spSupportInstanceList OrvoSupportManager::supportsOfInstance(OrvoModelInstance* instance) const
{
    const spSupportInstanceList list = m_supportLists.value(instance);
    // Never null, so callers can iterate without a check. Parts appended to the fresh empty list
    // do not reach the manager.
    return list ? list : spSupportInstanceList::create();
}

// ---- bounds ----------------------------------------------------------------

OrvoBoundingBox OrvoSupportManager::selectedSupportsBound()
{
    OrvoBoundingBox box;
    // Covers the groups of the selected models, not the single parts picked while editing.
    for (const spOrvoGroup& group : std::as_const(m_selectedModelGroups)) {
        if (!group)
            continue;
        const OrvoBoundingBox bound = partsBound(*group);
        if (usableBound(bound))
            box.expandBy(bound);
    }
    return box;
}

OrvoBoundingBox OrvoSupportManager::allSupportsBound()
{
    OrvoBoundingBox box;
    // Pending groups and free parts are in other containers and do not count here.
    for (const spOrvoGroup& group : std::as_const(m_supportGroups)) {
        if (!group)
            continue;
        const OrvoBoundingBox bound = partsBound(*group);
        if (usableBound(bound))
            box.expandBy(bound);
    }
    return box;
}

void OrvoSupportManager::supportsBoundingBox(QVector3D& min, QVector3D& max) const
{
    // Starts inverted so that the first point sets both corners: points (10, 20) and (30, 5) give
    // min (10, 5) and max (30, 20). The loop never changes z.
    min = QVector3D(kNoBaseExtent, kNoBaseExtent, 0.0f);
    max = QVector3D(-kNoBaseExtent, -kNoBaseExtent, OrvoSupportParam::instance()->baseThickness());
    for (const spSupportInstanceList& list : m_supportLists) {
        if (!list)
            continue;
        for (const spOrvoSupportInstance& part : *list) {
            const spOrvoSupportPoint record = part ? part->supportPoint() : spOrvoSupportPoint();
            if (!record || record->type != OrvoSupportPoint::Base)
                continue;
            // The node's own outline is preferred; the record's points serve when the part is not
            // an OrvoSupportBase.
            const auto* base = dynamic_cast<const OrvoSupportBase*>(part.data());
            for (const QVector3D& p : base ? base->points() : record->basePoints) {
                min.setX(std::min(min.x(), p.x()));
                min.setY(std::min(min.y(), p.y()));
                max.setX(std::max(max.x(), p.x()));
                max.setY(std::max(max.y(), p.y()));
            }
        }
    }
}

// ---- the panels' requests --------------------------------------------------

void OrvoSupportManager::onStartEditSupport()
{
    setEditSupportState(true);
}

void OrvoSupportManager::onEndEditSupport()
{
    // The click's probe buffers are kept only while supports are edited.
    releaseProbeContext();
    setEditSupportState(false);
    // The refresh can change feet and bases, so visibility is updated after it to cover the
    // resulting parts.
    refreshSupportGroups();
    updateSupportVisibility();
}

void OrvoSupportManager::onRefreshSupports()
{
    updateSupportVisibility();
}

void OrvoSupportManager::onEditModeChanged(QString mode)
{
    Q_EMIT sig_supportEditModeChanged(mode);
}

void OrvoSupportManager::onEditCustomerGenerateChanged()
{
    applyTransparency();
    // The selection is cleared directly, with no undo step.
    m_selectedSupports.clear();
}

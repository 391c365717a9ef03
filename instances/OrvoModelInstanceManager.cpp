#include "instances/OrvoModelInstanceManager.h"

#include "instances/AddInstanceCommand.h"
#include "instances/DeleteInstanceCommand.h"
#include "instances/DeselectInstanceCommand.h"
#include "instances/HideInstanceCommand.h"
#include "instances/MirrorInstanceCommand.h"
#include "instances/MoveInstancesCommand.h"
#include "instances/RepairInstancesCommand.h"
#include "instances/OrvoSupportCopier.h"
#include "instances/RotateInstancesCommand.h"
#include "instances/ScaleInstancesCommand.h"
#include "instances/detail/OrvoInstancesLog.h"
#include "instances/OrvoModelListDelegate.h"
#include "instances/OrvoSceneNames.h"
#include "instances/SelectInstanceCommand.h"
#include "instances/TransformCommandSteps.h"
#include "instances/ShowInstanceCommand.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoPrinterProperty.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoProjectorGeometry.h"
#include "scene/OrvoStateSet.h"
#include "scene/OrvoUniform.h"

#include <QSet>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// Uniting with an invalid box leaves the box as it is.
void unite(OrvoBoundingBox& box, const OrvoBoundingBox& other)
{
    if (other.valid())
        box.expandBy(other);
}

template <typename T>
void appendOnce(QList<T*>& list, T* item)
{
    if (item && !list.contains(item))
        list.append(item);
}

const QVector3D kNormalColour(97.0f / 255.0f, 155.0f / 255.0f, 168.0f / 255.0f);
const QVector3D kSelectedColour(0.0f, 163.0f / 255.0f, 224.0f / 255.0f);

void setHighlight(OrvoModelInstance& instance, const QVector3D& colour)
{
    const auto stateSet = instance.getOrCreateStateSet();
    stateSet->addUniform(QSharedPointer<OrvoUniform>::create(QStringLiteral("material.ambient"), colour), 1);
    stateSet->addUniform(QSharedPointer<OrvoUniform>::create(QStringLiteral("material.diffuse"), colour), 1);
}

QVector3D currentPrinterBuildArea();

}  // namespace

OrvoModelInstanceManager::OrvoModelInstanceManager()
    : m_buildArea(&currentPrinterBuildArea)
{
}

OrvoModelInstanceManager::~OrvoModelInstanceManager() = default;

OrvoModelInstanceManager& OrvoModelInstanceManager::instance()
{
    static OrvoModelInstanceManager manager;
    return manager;
}

// ---- registration ----------------------------------------------------------

void OrvoModelInstanceManager::addUIDelegate(OrvoUIDelegate* delegate)
{
    appendOnce(m_uiDelegates, delegate);
}

void OrvoModelInstanceManager::removeUIDelegate(OrvoUIDelegate* delegate)
{
    m_uiDelegates.removeAll(delegate);
}

void OrvoModelInstanceManager::addTrayCollisionListener(OnBoundingBoxChangedListener* listener)
{
    appendOnce(m_sceneBoundListeners, listener);
}

void OrvoModelInstanceManager::addBoundingBoxListener(OnBoundingBoxChangedListener* listener)
{
    appendOnce(m_selectionBoundListeners, listener);
}

void OrvoModelInstanceManager::removeTrayCollisionListener(OnBoundingBoxChangedListener* listener)
{
    m_sceneBoundListeners.removeAll(listener);
}

void OrvoModelInstanceManager::removeBoundingBoxListener(OnBoundingBoxChangedListener* listener)
{
    m_selectionBoundListeners.removeAll(listener);
}

void OrvoModelInstanceManager::addSceneDirtyListener(SceneDirtyListener* listener)
{
    appendOnce(m_sceneDirtyListeners, listener);
}

void OrvoModelInstanceManager::addNameChangedListener(NameChangedListener* listener)
{
    appendOnce(m_nameListeners, listener);
}

void OrvoModelInstanceManager::removeNameChangedListener(NameChangedListener* listener)
{
    m_nameListeners.removeAll(listener);
}

void OrvoModelInstanceManager::setTitleListener(NameChangedListener* listener)
{
    m_titleListener = listener;
}

void OrvoModelInstanceManager::setSelectedListener(OnSelectedListener* listener)
{
    m_selectedListener = listener;
}

void OrvoModelInstanceManager::setDrawCallBack(RequestDrawCallBack* callBack)
{
    m_drawCallBack = callBack;
}

void OrvoModelInstanceManager::setSupportDelegate(SelectedModelSupportChangedDelegate* delegate)
{
    m_supportDelegate = delegate;
}

void OrvoModelInstanceManager::setRootGroup(QSharedPointer<OrvoGroup> group)
{
    m_rootGroup = std::move(group);
}

void OrvoModelInstanceManager::setUndoStack(QUndoStack* stack)
{
    m_undoStack = stack;
}

void OrvoModelInstanceManager::setRightTools(OrvoModelListDelegate* rightTools)
{
    m_rightTools = rightTools;
}

void OrvoModelInstanceManager::setSceneFileName(const QString& path)
{
    m_scenePath = path;
    updateTitleName();
    updateFileName();
}

void OrvoModelInstanceManager::setBuildAreaSource(BuildAreaSource source)
{
    m_buildArea = source ? std::move(source) : BuildAreaSource(&currentPrinterBuildArea);
}

// ---- queries ---------------------------------------------------------------

bool OrvoModelInstanceManager::isHidden(const spOrvoInstanceRecord& record) const
{
    return m_hiddenRecords.contains(record);
}

QList<OrvoModelInstance*> OrvoModelInstanceManager::instancesOf(const OrvoInstanceRecordList& records) const
{
    QList<OrvoModelInstance*> result;
    result.reserve(records.size());
    for (const auto& record : records)
        result.append(record->instance.data());
    return result;
}

QList<QSharedPointer<OrvoModelInstance>> OrvoModelInstanceManager::visibleInstances() const
{
    QList<QSharedPointer<OrvoModelInstance>> result;
    for (const auto& record : m_records) {
        if (!isHidden(record))
            result.append(record->instance);
    }
    return result;
}

QList<OrvoModelInstance*> OrvoModelInstanceManager::instances() const
{
    return instancesOf(m_records);
}

QList<OrvoModelInstance*> OrvoModelInstanceManager::selectedInstances() const
{
    QList<OrvoModelInstance*> result;
    for (const auto& record : m_records) {
        if (!record->selected)
            continue;
        record->instance->setSelected(true);
        result.append(record->instance.data());
    }
    return result;
}

spOrvoInstanceRecord OrvoModelInstanceManager::recordOf(OrvoPositionAttitudeTransfrom* node) const
{
    for (const auto& record : m_records) {
        if (record->instance.data() == node)
            return record;
    }
    return {};
}

OrvoInstanceRecordList OrvoModelInstanceManager::recordsOf(const QList<OrvoModelInstance*>& instances) const
{
    OrvoInstanceRecordList result;
    for (OrvoModelInstance* instance : instances) {
        for (const auto& record : m_records) {
            if (record->instance.data() == instance)
                result.append(record);
        }
    }
    return result;
}

OrvoBoundingBox OrvoModelInstanceManager::sceneBoundingBox() const
{
    OrvoBoundingBox box;
    for (const auto& record : m_records)
        unite(box, record->instance->getBound());
    return box;
}

OrvoBoundingBox OrvoModelInstanceManager::selectionBoundingBox() const
{
    OrvoBoundingBox box;
    for (const auto& record : m_selectedRecords)
        unite(box, record->instance->getBound());
    return box;
}

bool OrvoModelInstanceManager::hasInstances() const
{
    return !visibleInstances().isEmpty();
}

bool OrvoModelInstanceManager::hasSelection() const
{
    return !selectedInstances().isEmpty();
}

// ---- notifications ---------------------------------------------------------

void OrvoModelInstanceManager::tellSceneBound()
{
    for (auto* listener : m_sceneBoundListeners)
        listener->onBoundingBoxChanged(m_sceneBound);
}

void OrvoModelInstanceManager::tellSceneDirty()
{
    for (auto* listener : m_sceneDirtyListeners)
        listener->onSceneDirty();
}

void OrvoModelInstanceManager::requestDraw()
{
    if (m_drawCallBack)
        m_drawCallBack->requestDraw();
}

void OrvoModelInstanceManager::tellPanelsEnabled(bool enabled)
{
    for (auto* delegate : m_uiDelegates) {
        if (enabled)
            delegate->enablePanel();
        else
            delegate->disablePanel();
    }
}

void OrvoModelInstanceManager::tellSupportsOfSelection()
{
    if (m_supportDelegate)
        m_supportDelegate->onSupportsOfInstancesCopied(instancesOf(m_selectedRecords));
}

QVector3D OrvoModelInstanceManager::selectionPosition() const
{
    const OrvoBoundingBox& b = m_selectionBound;
    return QVector3D((b.xMin() + b.xMax()) * 0.5f, (b.yMin() + b.yMax()) * 0.5f,
                     (b.zMax() + b.zMin()) * 0.5f - (b.zMax() - b.zMin()) * 0.5f);
}

OrvoSelectionSize OrvoModelInstanceManager::selectionSize() const
{
    const OrvoBoundingBox& b = m_selectionBoundWithSupports;
    OrvoSelectionSize size;
    size.width = b.xMax() - b.xMin();
    size.depth = b.yMax() - b.yMin();
    size.height = b.zMax() - b.zMin();
    size.scalePercent = m_scalePercent;
    return size;
}

void OrvoModelInstanceManager::updateSceneBound()
{
    m_sceneBound.init();
    for (const auto& record : m_records)
        unite(m_sceneBound, record->instance->getBound());
    if (m_supportDelegate)
        unite(m_sceneBound, m_supportDelegate->allSupportsBound());
    tellSceneBound();
}

void OrvoModelInstanceManager::updateSelectionBound()
{
    m_selectionBoundWithSupports.init();
    m_selectionBound.init();
    for (const auto& record : m_selectedRecords) {
        const OrvoBoundingBox bound = record->instance->getBound();
        unite(m_selectionBoundWithSupports, bound);
        unite(m_selectionBound, bound);
    }
    if (m_supportDelegate)
        unite(m_selectionBoundWithSupports, m_supportDelegate->selectedSupportsBound());
    if (m_selectedListener)
        m_selectedListener->onSelected(this);
    for (auto* listener : m_selectionBoundListeners)
        listener->onBoundingBoxChanged(m_selectionBoundWithSupports);
}

void OrvoModelInstanceManager::updateAfterChange()
{
    updateSelectionBound();
    updateSceneBound();
    const QVector3D position = selectionPosition();
    for (auto* delegate : m_uiDelegates)
        delegate->onPositionChanged(position);
    tellSceneDirty();
    requestDraw();
}

void OrvoModelInstanceManager::updateAfterScale(float value)
{
    updateSelectionBound();
    updateSceneBound();
    m_scalePercent = value;
    const OrvoSelectionSize size = selectionSize();
    for (auto* delegate : m_uiDelegates)
        delegate->onSizeChanged(size);
    tellSceneDirty();
    requestDraw();
}

void OrvoModelInstanceManager::onSupportChanged()
{
    updateSceneBound();
    updateSelectionBound();
    const OrvoSelectionSize size = selectionSize();
    const QVector3D position = selectionPosition();
    for (auto* delegate : m_uiDelegates) {
        delegate->onSizeChanged(size);
        delegate->onPositionChanged(position);
    }
    tellSceneDirty();
    requestDraw();
}

void OrvoModelInstanceManager::updateTitleName()
{
    const QString title = OrvoSceneNames::title(m_scenePath, OrvoSceneNames::distinctPaths(m_records));
    if (m_titleListener)
        m_titleListener->onNameChanged(title);
}

void OrvoModelInstanceManager::updateFileName()
{
    const QString name = OrvoSceneNames::fileName(m_scenePath, OrvoSceneNames::distinctPaths(m_records));
    for (auto* listener : m_nameListeners)
        listener->onNameChanged(name);
}

// ---- supports --------------------------------------------------------------

void OrvoModelInstanceManager::removeAllSupports()
{
    if (!m_supportDelegate)
        return;
    m_supportDelegate->removeSupportsOfInstances(instances());
    m_supportDelegate->deleteSupportInstances();
}

void OrvoModelInstanceManager::removeSupportsOfSelection()
{
    if (m_supportDelegate)
        m_supportDelegate->removeSupportsOfInstances(instancesOf(m_selectedRecords));
}

void OrvoModelInstanceManager::removeSupportsOfInstances(const QList<OrvoModelInstance*>& instances)
{
    if (m_supportDelegate)
        m_supportDelegate->removeSupportsOfInstances(instances);
}

void OrvoModelInstanceManager::supportsOfInstance(OrvoModelInstance* instance, spOrvoGroup& group,
                                                  spSupportInstanceList& list) const
{
    group.reset();
    list.reset();
    if (m_supportDelegate)
        m_supportDelegate->getSupportsOfInstance(instance, group, list);
}

void OrvoModelInstanceManager::takeSupportsInto(const spOrvoInstanceRecord& record)
{
    spOrvoGroup group;
    spSupportInstanceList list;
    supportsOfInstance(record->instance.data(), group, list);
    // A model the editor holds nothing for keeps what its record already has.
    if (group) {
        record->supportGroup = group;
        record->supportList = list;
    }
}

void OrvoModelInstanceManager::giveSupportsBack(const spOrvoInstanceRecord& record)
{
    if (!m_supportDelegate || !record->supportGroup)
        return;
    m_supportDelegate->addSupportsOfInstance(record->instance.data(), record->supportGroup, record->supportList);
    record->supportGroup.reset();
    record->supportList.reset();
}

void OrvoModelInstanceManager::repairInstancesWithUndo(const OrvoRepairedModelList& models)
{
    OrvoRepairedModelList present;
    QList<OrvoModelInstance*> instances;
    for (const OrvoRepairedModel& model : models) {
        if (model.instance && recordOf(model.instance.data())) {
            present << model;
            instances << model.instance.data();
        }
    }
    if (present.isEmpty())
        return;
    if (m_undoStack)
        m_undoStack->beginMacro(tr("Repair Model"));
    auto* command = new RepairInstancesCommand(this, present);
    command->setText(tr("Repair Model"));
    pushCommand(command);
    removeSupportsOfInstances(instances);
    if (m_undoStack)
        m_undoStack->endMacro();
}

void OrvoModelInstanceManager::afterMeshesReplaced(const QList<OrvoModelInstance*>& instances)
{
    if (m_rightTools)
        m_rightTools->refreshRepairMarks(instances);
    updateAfterChange();
}

void OrvoModelInstanceManager::beginBoolOpMacro()
{
    if (m_undoStack)
        m_undoStack->beginMacro(QStringLiteral("boolOp"));
}

void OrvoModelInstanceManager::endMacro()
{
    if (m_undoStack)
        m_undoStack->endMacro();
}

// ---- mirroring and support notifications -----------------------------------

void OrvoModelInstanceManager::mirrorInstances(const OrvoInstanceRecordList& records, int axis,
                                               const SupportStateMap& restore)
{
    for (const auto& record : records) {
        OrvoModelInstance* instance = record->instance.data();
        if (axis == 1 || axis == 2 || axis == 4)
            instance->setMirrorFlags(instance->getMirrorFlags() ^ axis);
        if (axis == 1 || axis == 2) {
            mirrorSupports(instance, axis);
        } else if (axis == 4 && m_supportDelegate) {
            const auto kept = restore.constFind(instance);
            if (kept == restore.constEnd()) {
                m_supportDelegate->removeSupportsOfInstance(instance);
            } else {
                spOrvoGroup group = kept->first;
                spSupportInstanceList list = kept->second;
                m_supportDelegate->addSupportsOfInstance(instance, group, list);
            }
        }
        unite(m_sceneBound, instance->getBound());
    }
    if (axis == 4 && !restore.isEmpty())
        tellSupportsOfSelection();
    tellSceneBound();
    updateSelectionBound();
    updateSceneBound();
    requestDraw();
}

void OrvoModelInstanceManager::mirrorSupports(OrvoModelInstance* instance, int axis)
{
    if (!m_supportDelegate || (axis != 1 && axis != 2))
        return;
    spOrvoGroup group;
    spSupportInstanceList list;
    m_supportDelegate->getSupportsOfInstance(instance, group, list);
    if (!list)
        return;
    const QVector3D position = instance->getPosition();
    for (const auto& part : *list) {
        if (!part)
            continue;
        if (axis == 1)
            m_supportDelegate->mirrorSupportPartX(part->supportPoint(), position.x());
        else
            m_supportDelegate->mirrorSupportPartY(part->supportPoint(), position.y());
    }
}

void OrvoModelInstanceManager::notifyTransformStart(OrvoModelInstance* instance)
{
    if (m_supportDelegate)
        m_supportDelegate->removeSupportsOfInstance(instance);
}

void OrvoModelInstanceManager::notifyMoved(OrvoModelInstance* instance, const QVector3D& delta)
{
    if (m_supportDelegate)
        m_supportDelegate->onSelectedModelMoved(instance, delta);
    tellSceneDirty();
}

void OrvoModelInstanceManager::notifyMovedWithSupports(OrvoModelInstance* instance, const QVector3D& delta,
                                                       spOrvoGroup group, spSupportInstanceList list)
{
    if (!m_supportDelegate)
        return;
    m_supportDelegate->removeSupportsOfInstance(instance);
    m_supportDelegate->addSupportsOfInstance(instance, group, list);
    m_supportDelegate->onSelectedModelMoved(instance, delta);
}

void OrvoModelInstanceManager::notifyRotated(OrvoModelInstance* instance, const QQuaternion& turn)
{
    if (m_supportDelegate)
        m_supportDelegate->onSelectedModelRotated(instance, turn);
    tellSceneDirty();
}

void OrvoModelInstanceManager::applyTransformUndo(OrvoModelInstance* instance, spOrvoGroup group,
                                                  spSupportInstanceList list)
{
    if (m_supportDelegate) {
        m_supportDelegate->addSupportsOfInstance(instance, group, list);
        tellSupportsOfSelection();
    }
    tellSceneDirty();
}

void OrvoModelInstanceManager::updatePanels()
{
    int unitKind = 2;
    if (!m_selectedRecords.isEmpty()) {
        const QString first = m_selectedRecords.first()->instance->getUnit();
        unitKind = first == QLatin1String("millimeter") ? 1 : first == QLatin1String("inch") ? 0 : 2;
        const bool mixed = std::any_of(m_selectedRecords.begin(), m_selectedRecords.end(),
                                       [&](const spOrvoInstanceRecord& r) { return r->instance->getUnit() != first; });
        if (mixed)
            unitKind = 2;
    }
    updateSelectionBound();
    if (m_selectedRecords.isEmpty()) {
        for (auto* delegate : m_uiDelegates)
            delegate->onSelectionCleared();
        return;
    }
    m_scalePercent = m_selectedRecords.size() == 1 ? m_selectedRecords.first()->instance->getScale().x() : 1.0f;
    OrvoSelectionInfo info;
    info.position = selectionPosition();
    info.bound = m_selectionBoundWithSupports;
    info.scalePercent = m_scalePercent;
    info.unitKind = unitKind;
    for (auto* delegate : m_uiDelegates)
        delegate->onSelectionChanged(info);
}

// ---- placement -------------------------------------------------------------

bool OrvoModelInstanceManager::placeNewInstance(OrvoPositionAttitudeTransfrom* instance,
                                                QList<OrvoFootprint>& obstacles, bool alone) const
{
    const QVector3D area = m_buildArea();
    const float z0 = instance->getPosition().z();
    instance->setPosition(QVector3D(0.0f, 0.0f, z0));
    // Alone on the tray only the extents count: the box holds them exactly,
    // and a large mesh is spared the walk over its vertices.
    const OrvoFootprint footprint =
        alone ? OrvoFootprint::ofBox(instance->getBound()) : OrvoFootprint::ofNode(*instance);
    const OrvoInstancePlacer::Spot spot = OrvoInstancePlacer::place(footprint, obstacles, area);
    instance->setPosition(QVector3D(spot.offset.x(), spot.offset.y(), z0));
    obstacles.append(footprint.translated(spot.offset));
    return spot.onTray;
}

// ---- requests --------------------------------------------------------------

void OrvoModelInstanceManager::pushSelection(const OrvoInstanceRecordList& oldSelection,
                                             const OrvoInstanceRecordList& newSelection)
{
    pushCommand(new SelectInstanceCommand(this, qMakePair(oldSelection, newSelection)));
}

OrvoInstanceRecordList OrvoModelInstanceManager::prepareForAdding(const OrvoInstanceRecordList& records, bool place)
{
    QList<OrvoFootprint> obstacles;
    if (place) {
        for (const auto& visible : visibleInstances())
            obstacles.append(OrvoFootprint::ofNode(*visible));
    }
    OrvoInstanceRecordList unplaced;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const spOrvoInstanceRecord& record = records[i];
        OrvoModelInstance* instance = record->instance.data();
        const bool alone = obstacles.isEmpty() && i + 1 == records.size();
        if (place && !placeNewInstance(instance, obstacles, alone))
            unplaced.append(record);
        record->selected = false;
        instance->setSelected(false);
        record->position = instance->getPosition();
        record->attitude = instance->getAttitude();
        record->scale = instance->getScale();
    }
    return unplaced;
}

void OrvoModelInstanceManager::pushCommand(QUndoCommand* command)
{
    // Without a stack the edit still happens, it just cannot be undone.
    if (!m_undoStack) {
        std::unique_ptr<QUndoCommand> owned(command);
        owned->redo();
        return;
    }
    m_undoStack->push(command);
}

void OrvoModelInstanceManager::pushAddMacro(const OrvoInstanceRecordList& records)
{
    if (m_undoStack)
        m_undoStack->beginMacro(QString());
    pushCommand(new AddInstanceCommand(this, records));
    pushSelection(m_selectedRecords, records);
    if (m_undoStack)
        m_undoStack->endMacro();
}

OrvoInstanceRecordList OrvoModelInstanceManager::addInstancesWithUndo(const OrvoInstanceRecordList& records,
                                                                      bool place)
{
    const OrvoInstanceRecordList unplaced = prepareForAdding(records, place);
    pushAddMacro(records);
    return unplaced;
}

void OrvoModelInstanceManager::addInstancesInPlace(const OrvoInstanceRecordList& records)
{
    addInstancesWithUndo(records, false);
}

void OrvoModelInstanceManager::replaceInstances(const OrvoInstanceRecordList& records)
{
    prepareForAdding(records, false);
    pushCommand(new DeleteInstanceCommand(this, m_selectedRecords));
    pushCommand(new AddInstanceCommand(this, records));
    pushSelection({}, records);
}

void OrvoModelInstanceManager::addToSelectionWithUndo(OrvoModelInstance* instance)
{
    pushSelection(m_selectedRecords, m_selectedRecords + recordsOf({instance}));
}

void OrvoModelInstanceManager::selectOnlyWithUndo(OrvoModelInstance* instance)
{
    if (!instance && m_selectedRecords.isEmpty())
        return;
    pushSelection(m_selectedRecords, instance ? recordsOf({instance}) : OrvoInstanceRecordList());
}

void OrvoModelInstanceManager::clearSelectionWithUndo()
{
    selectOnlyWithUndo(nullptr);
}

void OrvoModelInstanceManager::selectRecordsWithUndo(const QList<OrvoModelInstance*>& instances)
{
    pushSelection(m_selectedRecords, recordsOf(instances));
}

void OrvoModelInstanceManager::selectAllWithUndo()
{
    selectRecordsWithUndo(instances());
}

void OrvoModelInstanceManager::deselectInstancesWithUndo(const QList<OrvoModelInstance*>& instances)
{
    pushCommand(new DeselectInstanceCommand(this, recordsOf(instances)));
}

void OrvoModelInstanceManager::hideInstancesWithUndo(const QList<OrvoModelInstance*>& instances)
{
    // Only models not hidden yet, each once: the command's redo and undo keep
    // the hidden set themselves.
    OrvoInstanceRecordList toHide;
    for (const auto& record : recordsOf(instances)) {
        if (!isHidden(record) && !toHide.contains(record))
            toHide.append(record);
    }
    pushCommand(new HideInstanceCommand(this, toHide));
}

void OrvoModelInstanceManager::showInstancesWithUndo(const QList<OrvoModelInstance*>& instances)
{
    m_shownRecords.clear();
    for (const auto& record : recordsOf(instances)) {
        if (isHidden(record) && !m_shownRecords.contains(record))
            m_shownRecords.append(record);
    }
    pushCommand(new ShowInstanceCommand(this, m_shownRecords));
}

void OrvoModelInstanceManager::deleteAllWithUndo()
{
    pushCommand(new DeleteInstanceCommand(this, m_records));
}

void OrvoModelInstanceManager::deleteSelectedWithUndo()
{
    pushCommand(new DeleteInstanceCommand(this, m_selectedRecords));
}

void OrvoModelInstanceManager::deleteInstancesWithUndo(const QList<OrvoModelInstance*>& instances)
{
    pushCommand(new DeleteInstanceCommand(this, recordsOf(instances)));
}

void OrvoModelInstanceManager::mirrorSelectedWithUndo(const QList<OrvoModelInstance*>& instances, int axis)
{
    const OrvoInstanceRecordList records = recordsOf(instances);
    if (!records.isEmpty())
        pushCommand(new MirrorInstanceCommand(this, records, axis));
}

void OrvoModelInstanceManager::deleteTextLetters()
{
    OrvoInstanceRecordList letters;
    for (const auto& record : m_records) {
        const QString& name = record->instance->getName();
        if (name == QLatin1String("letter") || name == QLatin1String("3dfont_modle"))
            letters.append(record);
    }
    if (!letters.isEmpty())
        pushCommand(new DeleteInstanceCommand(this, letters));
}

// ---- edits of the side panels ----------------------------------------------

namespace {

const QString kInchName = QStringLiteral("inch");
const QString kMillimeterName = QStringLiteral("millimeter");
constexpr float kInchFactor = 25.4f;
constexpr float kMillimeterFactor = 0.03937008f;
constexpr double kHeightKeepsSupports = 0.01;

bool usableBox(const OrvoBoundingBox& box)
{
    return box.valid() && std::isfinite(box.xMin()) && std::isfinite(box.yMin()) && std::isfinite(box.zMin())
        && std::isfinite(box.xMax()) && std::isfinite(box.yMax()) && std::isfinite(box.zMax());
}

bool finite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool inside(const OrvoBoundingBox& box, float halfWidth, float halfDepth)
{
    return box.xMin() >= -halfWidth && box.xMax() <= halfWidth && box.yMin() >= -halfDepth
        && box.yMax() <= halfDepth;
}

// The offset cut so that a box lying wholly inside the limit rectangle stays
// inside; a box already sticking out moves freely.
QVector2D clampToLimits(const OrvoBoundingBox& box, QVector2D offset, const QVector3D& area)
{
    if (!usableBox(box) || !inside(box, area.x(), area.y()))
        return offset;
    clampRectOffset(QVector4D(area.x(), area.y(), -area.x(), -area.y()), QVector2D(box.xMax(), box.yMax()),
                    QVector2D(box.xMin(), box.yMin()), offset);
    return offset;
}

QVector3D axisVector(int axis)
{
    switch (axis) {
    case 0:
        return QVector3D(1, 0, 0);
    case 1:
        return QVector3D(0, 1, 0);
    case 2:
        return QVector3D(0, 0, 1);
    default:
        return QVector3D();
    }
}

// The unit a scale request of this kind switches the model to.
InstanceUnit unitAfter(int kind, const OrvoModelInstance& instance)
{
    if (kind == 0 && instance.getUnit() != kInchName)
        return {kInchFactor, kInchName};
    if (kind == 1 && instance.getUnit() != kMillimeterName)
        return {kMillimeterFactor, kMillimeterName};
    return {1.0f, instance.getUnit()};
}

InstanceUnit unitOf(const OrvoModelInstance& instance)
{
    return {instance.getUnitScale(), instance.getUnit()};
}

float extentAlong(const OrvoBoundingBox& box, int axis)
{
    switch (axis) {
    case 0:
        return box.xMax() - box.xMin();
    case 1:
        return box.yMax() - box.yMin();
    default:
        return box.zMax() - box.zMin();
    }
}

void insertNullSupports(OrvoPositionAttitudeTransfrom* node, InstanceGroupMap& groups, InstanceListMap& lists)
{
    groups.insert(node, spOrvoGroup());
    lists.insert(node, spSupportInstanceList());
}

}  // namespace

OrvoInstanceRecordList OrvoModelInstanceManager::editableSelection() const
{
    OrvoInstanceRecordList result;
    for (const auto& record : m_selectedRecords) {
        if (usableBox(record->instance->getBound()))
            result.append(record);
    }
    return result;
}

OrvoBoundingBox OrvoModelInstanceManager::boundOf(const OrvoInstanceRecordList& records) const
{
    OrvoBoundingBox box;
    for (const auto& record : records)
        unite(box, record->instance->getBound());
    return box;
}

OrvoBoundingBox OrvoModelInstanceManager::boundWithSupportsOf(const OrvoInstanceRecordList& records) const
{
    OrvoBoundingBox box = boundOf(records);
    if (m_supportDelegate) {
        const OrvoBoundingBox supports = m_supportDelegate->selectedSupportsBound();
        if (usableBox(supports))
            unite(box, supports);
    }
    return box;
}

void OrvoModelInstanceManager::recordSupportsBefore(OrvoModelInstance* instance, InstanceGroupMap& groups,
                                                    InstanceListMap& lists) const
{
    spOrvoGroup group;
    spSupportInstanceList list;
    supportsOfInstance(instance, group, list);
    groups.insert(instance, group);
    lists.insert(instance, list);
}

void OrvoModelInstanceManager::moveTo(const QVector3D& target)
{
    const OrvoInstanceRecordList records = editableSelection();
    if (records.isEmpty() || !finite(target))
        return;
    const QVector3D area = m_buildArea();
    const OrvoBoundingBox b2 = boundOf(records);
    float dx = target.x() - (b2.xMin() + b2.xMax()) * 0.5f;
    float dy = target.y() - (b2.yMin() + b2.yMax()) * 0.5f;
    const float dz = target.z() + (b2.zMax() - b2.zMin()) * 0.5f - (b2.zMax() + b2.zMin()) * 0.5f;
    const QVector2D offset = clampToLimits(boundWithSupportsOf(records), QVector2D(dx, dy), area);
    dx = offset.x();
    dy = offset.y();
    const bool keepSupports = std::abs(double(dz)) < kHeightKeepsSupports;
    MoveCommandData data;
    for (const auto& record : records) {
        OrvoModelInstance* instance = record->instance.data();
        const QVector3D p = instance->getPosition();
        data.positionsBefore.insert(instance, p);
        data.positionsAfter.insert(instance, QVector3D(p.x() + dx, p.y() + dy, p.z() + dz));
        recordSupportsBefore(instance, data.groupsBefore, data.listsBefore);
        if (keepSupports) {
            data.groupsAfter.insert(instance, data.groupsBefore.value(instance));
            data.listsAfter.insert(instance, data.listsBefore.value(instance));
        }
    }
    pushCommand(new MoveInstancesCommand(this, data));
}

void OrvoModelInstanceManager::setSelectionElevation(float z)
{
    const OrvoBoundingBox b2 = boundOf(editableSelection());
    if (!usableBox(b2))
        return;
    moveTo(QVector3D((b2.xMin() + b2.xMax()) * 0.5f, (b2.yMin() + b2.yMax()) * 0.5f, z));
}

void OrvoModelInstanceManager::dropToPlatform()
{
    const OrvoInstanceRecordList records = editableSelection();
    if (records.isEmpty())
        return;
    // Each model by its own lowest point; the supports do not survive the drop.
    MoveCommandData data;
    for (const auto& record : records) {
        OrvoModelInstance* instance = record->instance.data();
        const QVector3D p = instance->getPosition();
        data.positionsBefore.insert(instance, p);
        data.positionsAfter.insert(instance, QVector3D(p.x(), p.y(), p.z() - instance->getBound().zMin()));
        recordSupportsBefore(instance, data.groupsBefore, data.listsBefore);
    }
    pushCommand(new MoveInstancesCommand(this, data));
}

void OrvoModelInstanceManager::duplicateSelected()
{
    if (m_selectedRecords.isEmpty())
        return;
    QList<OrvoFootprint> obstacles;
    for (const auto& visible : visibleInstances())
        obstacles.append(OrvoFootprint::ofNode(*visible));
    OrvoInstanceRecordList copies;
    for (const auto& record : m_selectedRecords) {
        OrvoModelInstance* source = record->instance.data();
        auto copy = QSharedPointer<OrvoModelInstance>::create(*source);
        // The obstacle list grows by each copy, so later copies avoid earlier ones.
        placeNewInstance(copy.data(), obstacles);
        const QVector3D offset = copy->getPosition() - source->getPosition();
        auto copied = spOrvoInstanceRecord::create();
        copied->instance = copy;
        copied->sourcePath = record->sourcePath;
        spOrvoGroup group;
        spSupportInstanceList list;
        supportsOfInstance(source, group, list);
        if (list) {
            copied->supportGroup = spOrvoGroup::create();
            copied->supportList = spSupportInstanceList::create();
            OrvoSupportCopier(copy.data(), offset).copy(*list, *copied->supportGroup, *copied->supportList);
        }
        copies.append(copied);
    }
    addInstancesInPlace(copies);
}

void OrvoModelInstanceManager::mirror(int axis)
{
    if (!m_selectedRecords.isEmpty())
        pushCommand(new MirrorInstanceCommand(this, m_selectedRecords, axis));
}

void OrvoModelInstanceManager::pushRotation(const InstanceRotationMap& after, bool keepSupports)
{
    if (after.isEmpty())
        return;
    RotateCommandData data;
    data.rotationsAfter = after;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(it.key());
        data.rotationsBefore.insert(it.key(), it.key()->getAttitude());
        data.positionsToRestore.insert(it.key(), it.key()->getPosition());
        recordSupportsBefore(instance, data.groupsBefore, data.listsBefore);
        if (!keepSupports)
            insertNullSupports(it.key(), data.groupsAfter, data.listsAfter);
    }
    if (keepSupports) {
        data.groupsAfter = data.groupsBefore;
        data.listsAfter = data.listsBefore;
    }
    pushCommand(new RotateInstancesCommand(this, data));
}

void OrvoModelInstanceManager::rotate(const RotateRequest& request)
{
    const QVector3D axis = axisVector(request.axis);
    // An unknown axis keeps every rotation but still drops the supports.
    const QQuaternion turn = axis.isNull() || !std::isfinite(request.delta)
        ? QQuaternion() : QQuaternion::fromAxisAndAngle(axis, request.delta);
    InstanceRotationMap after;
    for (const auto& record : m_selectedRecords)
        after.insert(record->instance.data(), turn * record->instance->getAttitude());
    pushRotation(after, request.axis == 2);
}

void OrvoModelInstanceManager::resetRotation()
{
    InstanceRotationMap after;
    for (const auto& record : m_selectedRecords)
        after.insert(record->instance.data(), QQuaternion());
    pushRotation(after, false);
}

void OrvoModelInstanceManager::alignFaceToPlane(OrvoModelInstance* instance, const QQuaternion& rotation)
{
    if (!instance || !recordOf(instance))
        return;
    InstanceRotationMap after;
    after.insert(instance, rotation * instance->getAttitude());
    pushRotation(after, false);
}

void OrvoModelInstanceManager::scale(const ScaleRequest& request)
{
    const OrvoInstanceRecordList records = editableSelection();
    if (records.isEmpty())
        return;
    float factor = 1.0f;
    if (request.axis >= 0 && request.axis <= 2) {
        const float extent = extentAlong(boundWithSupportsOf(records), request.axis);
        if (!(extent > 0.0f)) {
            qCWarning(lcInstances) << "size request refused: the selection has no extent along axis" << request.axis;
            return;
        }
        factor = request.value / extent;
    } else if (request.axis == 3) {
        if (!(m_scalePercent > 0.0f)) {
            qCWarning(lcInstances) << "scale request refused: the selection's scale is" << m_scalePercent;
            return;
        }
        factor = request.value / m_scalePercent;
    }
    factor *= request.unitFactor;
    if (!std::isfinite(factor) || !(factor > 0.0f)) {
        qCWarning(lcInstances) << "scale request refused: factor" << factor;
        return;
    }
    qCDebug(lcInstances) << "-------------------------" << request.kind;
    pushScale(records, factor, request.kind);
}

void OrvoModelInstanceManager::pushScale(const OrvoInstanceRecordList& records, float factor, int unitKind)
{
    ScaleCommandData data;
    for (const auto& record : records) {
        OrvoModelInstance* instance = record->instance.data();
        const InstanceUnit unit = unitAfter(unitKind, *instance);
        const QVector3D s = instance->getScale();
        data.scalesBefore.insert(instance, s);
        data.scalesAfter.insert(instance, s * factor * unit.factor);
        data.unitsBefore.insert(instance, unitOf(*instance));
        data.unitsAfter.insert(instance, unit);
        data.positionsToRestore.insert(instance, instance->getPosition());
        recordSupportsBefore(instance, data.groupsBefore, data.listsBefore);
        insertNullSupports(instance, data.groupsAfter, data.listsAfter);
    }
    data.percentBefore = m_scalePercent;
    data.percentAfter = m_scalePercent * factor;
    pushCommand(new ScaleInstancesCommand(this, data));
}

void OrvoModelInstanceManager::resetScale()
{
    const OrvoInstanceRecordList records = editableSelection();
    if (m_selectedRecords.size() != 1 || records.size() != 1 || !(m_scalePercent > 0.0f)
        || !std::isfinite(m_scalePercent))
        return;
    OrvoModelInstance* instance = records.first()->instance.data();
    ScaleCommandData data;
    const QVector3D s = instance->getScale();
    data.scalesBefore.insert(instance, s);
    data.scalesAfter.insert(instance, s / m_scalePercent);
    data.unitsBefore.insert(instance, unitOf(*instance));
    data.unitsAfter.insert(instance, {1.0f, instance->getUnit()});
    data.positionsToRestore.insert(instance, instance->getPosition());
    recordSupportsBefore(instance, data.groupsBefore, data.listsBefore);
    insertNullSupports(instance, data.groupsAfter, data.listsAfter);
    data.percentBefore = m_scalePercent;
    data.percentAfter = 1.0f;
    pushCommand(new ScaleInstancesCommand(this, data));
}

// ---- drags -----------------------------------------------------------------

void OrvoModelInstanceManager::snapshotSupports()
{
    m_groupSnapshot.clear();
    m_listSnapshot.clear();
    for (const auto& record : m_selectedRecords)
        recordSupportsBefore(record->instance.data(), m_groupSnapshot, m_listSnapshot);
}

// The press-time supports go into the command; the drag state is empty after.
void OrvoModelInstanceManager::handOverSupportSnapshot(InstanceGroupMap& groups, InstanceListMap& lists)
{
    groups = std::exchange(m_groupSnapshot, {});
    lists = std::exchange(m_listSnapshot, {});
}

void OrvoModelInstanceManager::beginInteractiveMove()
{
    m_movedFlag = false;
    m_positionSnapshot.clear();
    for (const auto& record : m_selectedRecords)
        m_positionSnapshot.insert(record->instance.data(), record->instance->getPosition());
    snapshotSupports();
}

void OrvoModelInstanceManager::dragMoveSelection(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const OrvoInstanceRecordList records = editableSelection();
    if (records.isEmpty())
        return;
    m_movedFlag = true;
    const QVector2D offset = clampToLimits(m_selectionBoundWithSupports, QVector2D(x, y), m_buildArea());
    const QVector3D delta(offset.x(), offset.y(), 0.0f);
    for (const auto& record : records) {
        OrvoModelInstance* instance = record->instance.data();
        instance->setPosition(instance->getPosition() + delta);
        if (m_supportDelegate)
            m_supportDelegate->onSelectedModelMoved(instance, delta);
    }
    updateSelectionBound();
    updateSceneBound();
    const QVector3D position = selectionPosition();
    for (auto* delegate : m_uiDelegates)
        delegate->onPositionChanged(position);
    // Not undoable, but a change the save question must know of.
    tellSceneDirty();
    requestDraw();
}

void OrvoModelInstanceManager::endInteractiveMove()
{
    if (!m_movedFlag)
        return;
    m_movedFlag = false;
    MoveCommandData data;
    data.positionsBefore = std::exchange(m_positionSnapshot, {});
    handOverSupportSnapshot(data.groupsBefore, data.listsBefore);
    for (auto it = data.positionsBefore.constBegin(); it != data.positionsBefore.constEnd(); ++it) {
        data.positionsAfter.insert(it.key(), it.key()->getPosition());
        recordSupportsBefore(TransformCommandSteps::modelOf(it.key()), data.groupsAfter, data.listsAfter);
    }
    pushCommand(new MoveInstancesCommand(this, data));
}

void OrvoModelInstanceManager::beginInteractiveRotate()
{
    m_rotatedFlag = false;
    m_supportsDroppedFlag = false;
    m_rotationSnapshot.clear();
    for (const auto& record : m_selectedRecords)
        m_rotationSnapshot.insert(record->instance.data(), record->instance->getAttitude());
    snapshotSupports();
}

void OrvoModelInstanceManager::tellPanelsRotated()
{
    for (auto* delegate : m_uiDelegates)
        delegate->onRotationChanged();
}

void OrvoModelInstanceManager::dragRotateSelection(const QQuaternion& rotation, bool keepSupports)
{
    if (!std::isfinite(rotation.scalar()) || !finite(rotation.vector()) || m_selectedRecords.isEmpty())
        return;
    if (!m_rotatedFlag) {
        if (!keepSupports) {
            for (const auto& record : m_selectedRecords)
                notifyTransformStart(record->instance.data());
            m_supportsDroppedFlag = true;
        }
        m_rotatedFlag = true;
    }
    for (const auto& record : m_selectedRecords) {
        OrvoModelInstance* instance = record->instance.data();
        const QQuaternion target = rotation * m_rotationSnapshot.value(instance, QQuaternion());
        if (keepSupports && m_supportDelegate)
            m_supportDelegate->onSelectedModelRotated(instance, target * instance->getAttitude().inverted());
        instance->setAttitude(target);
    }
    tellPanelsRotated();
    tellSceneDirty();
    requestDraw();
}

void OrvoModelInstanceManager::endInteractiveRotate()
{
    if (!m_rotatedFlag)
        return;
    m_rotatedFlag = false;
    RotateCommandData data;
    data.rotationsBefore = std::exchange(m_rotationSnapshot, {});
    handOverSupportSnapshot(data.groupsBefore, data.listsBefore);
    for (auto it = data.rotationsBefore.constBegin(); it != data.rotationsBefore.constEnd(); ++it) {
        data.rotationsAfter.insert(it.key(), it.key()->getAttitude());
        data.positionsToRestore.insert(it.key(), it.key()->getPosition());
        if (m_supportsDroppedFlag)
            insertNullSupports(it.key(), data.groupsAfter, data.listsAfter);
    }
    if (!m_supportsDroppedFlag) {
        data.groupsAfter = data.groupsBefore;
        data.listsAfter = data.listsBefore;
    }
    pushCommand(new RotateInstancesCommand(this, data));
    updatePanels();
}

void OrvoModelInstanceManager::beginInteractiveScale()
{
    m_scaleSnapshot.clear();
    m_scaledFlag = false;
    m_scalePercentAtStart = m_scalePercent;
    for (const auto& record : m_selectedRecords)
        m_scaleSnapshot.insert(record->instance.data(), record->instance->getScale());
    snapshotSupports();
}

void OrvoModelInstanceManager::dragScaleSelection(const QVector3D& factor)
{
    if (!finite(factor) || m_selectedRecords.isEmpty())
        return;
    // One fast move to the left would give a factor of zero or less, which
    // would flatten or turn the models inside out.
    const QVector3D step(std::max(factor.x(), kSmallestDragFactor), std::max(factor.y(), kSmallestDragFactor),
                         std::max(factor.z(), kSmallestDragFactor));
    if (!m_scaledFlag) {
        for (const auto& record : m_selectedRecords) {
            notifyTransformStart(record->instance.data());
            if (m_supportDelegate)
                m_supportDelegate->onSelectedModelScaleStarted(record->instance.data());
        }
        m_scaledFlag = true;
    }
    for (const auto& record : m_selectedRecords)
        record->instance->setScale(record->instance->getScale() * step);
    m_scalePercent *= step.x();
    const OrvoSelectionSize size = selectionSize();
    for (auto* delegate : m_uiDelegates)
        delegate->onSizeChanged(size);
    tellSceneDirty();
    requestDraw();
}

void OrvoModelInstanceManager::endInteractiveScale()
{
    if (!m_scaledFlag)
        return;
    m_scaledFlag = false;
    ScaleCommandData data;
    data.scalesBefore = std::exchange(m_scaleSnapshot, {});
    handOverSupportSnapshot(data.groupsBefore, data.listsBefore);
    for (auto it = data.scalesBefore.constBegin(); it != data.scalesBefore.constEnd(); ++it) {
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(it.key());
        if (instance) {
            data.unitsBefore.insert(it.key(), unitOf(*instance));
            instance->setUnitScale(1.0f);
            data.unitsAfter.insert(it.key(), unitOf(*instance));
        }
        data.scalesAfter.insert(it.key(), it.key()->getScale());
        data.positionsToRestore.insert(it.key(), it.key()->getPosition());
        insertNullSupports(it.key(), data.groupsAfter, data.listsAfter);
    }
    data.percentBefore = m_scalePercentAtStart;
    data.percentAfter = m_scalePercent;
    pushCommand(new ScaleInstancesCommand(this, data));
}

void OrvoModelInstanceManager::snapshotSelection()
{
    m_selectionSnapshot = m_selectedRecords;
}

void OrvoModelInstanceManager::commitSelectionChange()
{
    const OrvoInstanceRecordList before = m_selectionSnapshot;
    m_selectionSnapshot.clear();
    if (!sameSelection(before, m_selectedRecords))
        pushSelection(before, m_selectedRecords);
}

// ---- state changes ---------------------------------------------------------

void OrvoModelInstanceManager::highlight(const spOrvoInstanceRecord& record, bool selected)
{
    record->selected = selected;
    record->instance->setSelected(selected);
    setHighlight(*record->instance, selected ? kSelectedColour : kNormalColour);
    if (m_rightTools)
        m_rightTools->syncModelSelection(record->instance.data(), selected);
}

void OrvoModelInstanceManager::addInstances(const OrvoInstanceRecordList& records)
{
    if (m_records.isEmpty())
        tellPanelsEnabled(true);
    for (const auto& record : records) {
        if (!m_records.contains(record))
            m_records.append(record);
    }
    for (const auto& record : records) {
        if (record->selected && !m_selectedRecords.contains(record)) {
            record->instance->setSelected(true);
            m_selectedRecords.append(record);
        }
    }
    for (const auto& record : records) {
        if (m_rightTools)
            m_rightTools->addModelItem(OrvoSceneNames::modelName(record->sourcePath), record->instance.data());
        if (m_rootGroup && !m_rootGroup->containsNode(record->instance))
            m_rootGroup->addChild(record->instance);
    }
    if (m_supportDelegate) {
        for (const auto& record : records)
            giveSupportsBack(record);
        tellSupportsOfSelection();
    }
    tellModelSetChanged();
}

void OrvoModelInstanceManager::tellModelSetChanged()
{
    updatePanels();
    updateSceneBound();
    updateSelectionBound();
    updateTitleName();
    updateFileName();
    tellSceneDirty();
    requestDraw();
}

void OrvoModelInstanceManager::removeInstances(const OrvoInstanceRecordList& given)
{
    // The caller may pass one of our own lists, which the loop below shrinks.
    const OrvoInstanceRecordList records = given;
    for (const auto& record : records)
        takeSupportsInto(record);
    for (const auto& record : records) {
        m_records.removeOne(record);
        m_hiddenRecords.removeOne(record);
        m_selectedRecords.removeOne(record);
        if (m_rootGroup)
            m_rootGroup->removeChild(record->instance);
        if (m_rightTools)
            m_rightTools->removeModelItem(OrvoSceneNames::modelName(record->sourcePath), record->instance.data());
        if (m_supportDelegate)
            m_supportDelegate->removeSupportsOfInstance(record->instance.data());
    }
    tellSupportsOfSelection();
    if (m_records.isEmpty())
        tellPanelsEnabled(false);
    tellModelSetChanged();
}

void OrvoModelInstanceManager::selectInstances(const OrvoInstanceRecordList& records)
{
    for (const auto& record : m_selectedRecords)
        highlight(record, false);
    m_selectedRecords.clear();
    for (const auto& record : records) {
        if (m_selectedRecords.contains(record))
            continue;
        m_selectedRecords.append(record);
        highlight(record, true);
    }
    if (m_supportDelegate)
        m_supportDelegate->onSupportsOfInstancesCopied(instancesOf(m_selectedRecords));
    updatePanels();
    requestDraw();
    Q_EMIT hasSelectedInstanceNow(hasSelection(), false);
}

void OrvoModelInstanceManager::deselectInstances(const OrvoInstanceRecordList& records)
{
    for (const auto& record : records) {
        m_selectedRecords.removeOne(record);
        highlight(record, false);
    }
    tellSupportsOfSelection();
    updatePanels();
    requestDraw();
}

void OrvoModelInstanceManager::hideInstances(const OrvoInstanceRecordList& records)
{
    OrvoInstanceRecordList newlyHidden;
    for (const auto& record : records) {
        if (m_records.contains(record) && !isHidden(record) && !newlyHidden.contains(record))
            newlyHidden.append(record);
    }
    for (const auto& record : newlyHidden)
        takeSupportsInto(record);
    if (m_rightTools)
        m_rightTools->setModelItemsVisible(instancesOf(newlyHidden), 0);
    for (const auto& record : newlyHidden) {
        m_hiddenRecords.append(record);
        if (m_rootGroup)
            m_rootGroup->removeChild(record->instance);
        if (m_supportDelegate)
            m_supportDelegate->removeSupportsOfInstance(record->instance.data());
    }
    tellSupportsOfSelection();
    m_sceneBound.init();
    bool anyVisible = false;
    for (const auto& record : m_records) {
        if (isHidden(record))
            continue;
        anyVisible = true;
        unite(m_sceneBound, record->instance->getBound());
    }
    if (!anyVisible)
        tellPanelsEnabled(false);
    tellSceneBound();
    updateSelectionBound();
    updateTitleName();
    updateFileName();
    requestDraw();
}

void OrvoModelInstanceManager::showInstances(const OrvoInstanceRecordList& records)
{
    OrvoInstanceRecordList shown;
    for (const auto& record : records) {
        if (isHidden(record) && !shown.contains(record))
            shown.append(record);
    }
    if (m_supportDelegate) {
        for (const auto& record : shown)
            giveSupportsBack(record);
    }
    for (const auto& record : shown) {
        m_hiddenRecords.removeAll(record);
        if (m_rootGroup)
            m_rootGroup->addChild(record->instance);
        unite(m_sceneBound, record->instance->getBound());
    }
    if (m_rightTools)
        m_rightTools->setModelItemsVisible(instancesOf(shown), 2);
    tellSceneBound();
    tellPanelsEnabled(true);
    updateSelectionBound();
    updateTitleName();
    updateFileName();
    requestDraw();
}

void OrvoModelInstanceManager::selectInstancesNow(const QList<OrvoModelInstance*>& instances)
{
    selectInstances(recordsOf(instances));
}

bool OrvoModelInstanceManager::sameSelection(const OrvoInstanceRecordList& a, const OrvoInstanceRecordList& b)
{
    const QSet<spOrvoInstanceRecord> left(a.begin(), a.end());
    const QSet<spOrvoInstanceRecord> right(b.begin(), b.end());
    return left == right;
}

namespace {

// Read afresh at every placement: the user may have switched printers.
QVector3D currentPrinterBuildArea()
{
    const QString model = currentPrinterType()->printerType();
    return OrvoPrinterConfigManager::instance()->getPrinterProperty(model).buildArea();
}

}  // namespace

/*
 * Builds box models and records for tests, stands recording fakes in for the objects the instance
 * manager talks to, and snapshots the scene for comparison. ManagerFixture owns one log, the fakes
 * and the manager, and its constructor registers the fakes; a test then drives the manager and
 * reads the shared log or the values the fakes kept. Support data lives in the map of the support
 * fake, where tests can also plant it directly. SceneState::of reads manager, fakes and root group
 * together, and differences() turns two snapshots into a message that is empty when they match.
 */
#include "InstancesTestHelpers.h"

#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QSet>

#include <ostream>

#include <algorithm>

namespace InstancesTest {


// Some entries carry an argument after the call name, so a prefix such as
// "list.setModelItemsVisible" finds them whatever the argument, while count() needs the full text.
QStringList CallLog::matching(const QString& prefix) const
{
    QStringList result;
    for (const QString& call : calls) {
        if (call.startsWith(prefix))
            result.append(call);
    }
    return result;
}

// The box is centred on the mesh origin. A zero in size gives a flat mesh whose extent along that
// axis is zero.
QSharedPointer<OrvoModelData> makeBoxMesh(const QVector3D& size)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the corner number pick the positive side in x, y and z, and the
        // product works per component. Corner 5 of a 20 x 10 x 10 box is therefore (10, -5, 5).
        vertices->append(QVector3D((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                   (corner & 4) ? 0.5f : -0.5f) * size);
    }
    // Two triangles for each of the six faces, wound counter-clockwise seen from outside. The
    // indices rely on the bit numbering of the corners above, so changing one means changing the
    // other.
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create(OrvoModelData::IndexList{
        0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    auto mesh = QSharedPointer<OrvoModelData>::create();
    mesh->setVertexArray(vertices);
    mesh->setIndexArray(indices);
    mesh->updateBoundingBox();
    return mesh;
}

// The mesh reaches half its size to either side of the position, so a model stands on z = 0 only
// when its z position is half its height: a 10 mm box at z = 5 spans 0 to 10.
QSharedPointer<OrvoModelInstance> makeModel(const QVector3D& size, const QVector3D& position, const QString& name)
{
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(makeBoxMesh(size));
    instance->setPosition(position);
    instance->setName(name);
    return instance;
}

spOrvoInstanceRecord makeRecord(const QSharedPointer<OrvoModelInstance>& instance, const QString& sourcePath)
{
    auto record = spOrvoInstanceRecord::create();
    record->instance = instance;
    record->sourcePath = sourcePath;
    return record;
}

// Models stand in a row on z = 0, their centres 25 apart from x = -80 on, so the fourth is at -5.
// Sizes up to 25 in x keep neighbours from overlapping. The index goes into the path, which keeps
// the source paths distinct.
OrvoInstanceRecordList makeRecords(int count, const QVector3D& size)
{
    OrvoInstanceRecordList records;
    for (int i = 0; i < count; ++i) {
        const QVector3D position(-80.0f + 25.0f * i, 0.0f, size.z() * 0.5f);
        records.append(makeRecord(makeModel(size, position), QStringLiteral("/models/m%1.stl").arg(i)));
    }
    return records;
}

// ---- recording fakes -------------------------------------------------------

void RecordingUIDelegate::enablePanel()
{
    // The name given at construction leads the entry; the fixture's panel writes "ui.enablePanel".
    m_log.add(m_name + ".enablePanel");
}

void RecordingUIDelegate::disablePanel()
{
    m_log.add(m_name + ".disablePanel");
}

// Only the newest value is kept, and a later onSelectionCleared leaves it in place, so the log
// tells whether the value is still current.
void RecordingUIDelegate::onSelectionChanged(const OrvoSelectionInfo& info)
{
    lastInfo = info;
    m_log.add(m_name + ".onSelectionChanged");
}

void RecordingUIDelegate::onSelectionCleared()
{
    m_log.add(m_name + ".onSelectionCleared");
}

void RecordingUIDelegate::onPositionChanged(const QVector3D& position)
{
    lastPosition = position;
    m_log.add(m_name + ".onPositionChanged");
}

void RecordingUIDelegate::onSizeChanged(const OrvoSelectionSize& size)
{
    lastSize = size;
    m_log.add(m_name + ".onSizeChanged");
}

// A second add for the same instance replaces its row, which sets it back to ticked and
// unselected.
void RecordingModelList::addModelItem(const QString& name, OrvoModelInstance* instance)
{
    rows.insert(instance, Row{name, true, false});
    m_log.add("list.addModelItem " + name);
}

void RecordingModelList::removeModelItem(const QString& name, OrvoModelInstance* instance)
{
    rows.remove(instance);
    m_log.add("list.removeModelItem " + name);
}

void RecordingModelList::setModelItemsVisible(const QList<OrvoModelInstance*>& instances, int checkState)
{
    for (OrvoModelInstance* instance : instances) {
        // The contains() test matters because operator[] on the map would create a row for an
        // unknown instance. Only state 2 ticks a row; other values untick it.
        if (rows.contains(instance))
            rows[instance].ticked = checkState == 2;
    }
    m_log.add(QStringLiteral("list.setModelItemsVisible %1").arg(checkState));
}

void RecordingModelList::syncModelSelection(OrvoModelInstance* instance, bool selected)
{
    if (rows.contains(instance))
        rows[instance].selected = selected;
    m_log.add(QStringLiteral("list.syncModelSelection %1").arg(selected));
}

// The list kept here is the selection that selectedSupportsBound() later checks against the held
// supports.
void RecordingSupportDelegate::onSupportsOfInstancesCopied(QList<OrvoModelInstance*> instances)
{
    selectedModels = instances;
    m_log.add(QStringLiteral("support.onSupportsOfInstancesCopied %1").arg(instances.size()));
}

void RecordingSupportDelegate::onSelectedModelMoved(OrvoModelInstance* instance, QVector3D delta)
{
    // Moves pile up in call order instead of overwriting each other, so a test can examine them
    // one by one.
    moves.append(qMakePair(instance, delta));
    m_log.add("support.onSelectedModelMoved");
}

void RecordingSupportDelegate::onSelectedModelRotated(OrvoModelInstance* instance, QQuaternion turn)
{
    turns.append(qMakePair(instance, turn));
    m_log.add("support.onSelectedModelRotated");
}

void RecordingSupportDelegate::addSupportsOfInstance(OrvoModelInstance* instance, spOrvoGroup& group,
                                                     spSupportInstanceList& list)
{
    m_log.add("support.addSupportsOfInstance");
    // The first pair wins: adding supports for an instance that already holds some is logged but
    // leaves the held group and list as they were.
    if (!held.contains(instance))
        held.insert(instance, qMakePair(group, list));
}

void RecordingSupportDelegate::removeSupportsOfInstance(OrvoModelInstance* instance)
{
    m_log.add("support.removeSupportsOfInstance");
    held.remove(instance);
}

// Logs the number of instances only; entries leave the held map through the single-instance call
// above.
void RecordingSupportDelegate::removeSupportsOfInstances(QList<OrvoModelInstance*> instances)
{
    m_log.add(QStringLiteral("support.removeSupportsOfInstances %1").arg(instances.size()));
}

void RecordingSupportDelegate::deleteSupportInstances()
{
    m_log.add("support.deleteSupportInstances");
}

// For an instance without supports the two output arguments stay as the caller passed them.
// Otherwise they receive the held shared pointers, so the caller works on the same group and list
// objects, not on copies.
void RecordingSupportDelegate::getSupportsOfInstance(OrvoModelInstance* instance, spOrvoGroup& group,
                                                     spSupportInstanceList& list)
{
    m_log.add("support.getSupportsOfInstance");
    const auto it = held.constFind(instance);
    if (it == held.constEnd())
        return;
    group = it->first;
    list = it->second;
}

// The same fixed box is returned whether one or several selected models hold supports; with none
// holding any, the result is a default box.
OrvoBoundingBox RecordingSupportDelegate::selectedSupportsBound()
{
    m_log.add("support.selectedSupportsBound");
    const bool any = std::any_of(selectedModels.begin(), selectedModels.end(),
                                 [this](OrvoModelInstance* m) { return held.contains(m); });
    return any ? supportBox : OrvoBoundingBox();
}

OrvoBoundingBox RecordingSupportDelegate::allSupportsBound()
{
    m_log.add("support.allSupportsBound");
    return held.isEmpty() ? OrvoBoundingBox() : supportBox;
}

void RecordingSupportDelegate::mirrorSupportPartX(const spOrvoSupportPoint& record, float a)
{
    // The support point itself is left unchanged; the pair only notes which point was passed and
    // with which value.
    mirroredX.append(qMakePair(record, a));
    m_log.add("support.mirrorSupportPartX");
}

void RecordingSupportDelegate::mirrorSupportPartY(const spOrvoSupportPoint& record, float a)
{
    mirroredY.append(qMakePair(record, a));
    m_log.add("support.mirrorSupportPartY");
}

// Writes straight into the held map without logging, so test setup leaves no trace in the log.
// Each part goes into both the group and the list, and carries its own support point. Unlike
// addSupportsOfInstance(), this replaces a pair already held. The returned pair shares its objects
// with the map, which lets a test check later that undo brought the very same supports back.
QPair<spOrvoGroup, spSupportInstanceList> RecordingSupportDelegate::giveSupports(OrvoModelInstance* instance,
                                                                                 int parts)
{
    auto group = spOrvoGroup::create();
    auto list = spSupportInstanceList::create();
    for (int i = 0; i < parts; ++i) {
        auto part = QSharedPointer<OrvoSupportInstance>::create();
        part->setSupportPoint(spOrvoSupportPoint::create());
        part->setModelInstance(instance);
        group->addChild(part);
        list->append(part);
    }
    held.insert(instance, qMakePair(group, list));
    return qMakePair(group, list);
}

// The labels tell apart the two box listeners and the two name listeners, which share their
// classes and write to one log.
RecordingListeners::RecordingListeners(CallLog& log)
    : m_log(log), sceneBound(log, "sceneBound"), selectionBound(log, "selectionBound"), title(log, "title"),
      fileName(log, "fileName")
{
}

void RecordingListeners::onSelected(OrvoModelInstanceManager*)
{
    m_log.add("onSelected");
}

void RecordingListeners::requestDraw()
{
    m_log.add("requestDraw");
}

void RecordingListeners::onSceneDirty()
{
    m_log.add("onSceneDirty");
}

void RecordingListeners::Bound::onBoundingBoxChanged(const OrvoBoundingBox& b)
{
    last = b;
    ++calls;
    m_log.add(m_name + ".onBoundingBoxChanged");
}

void RecordingListeners::Name::onNameChanged(const QString& name)
{
    last = name;
    m_log.add(m_name + ".onNameChanged " + name);
}

// ---- fixture ---------------------------------------------------------------

ManagerFixture::ManagerFixture(bool withSupports)
    : root(QSharedPointer<OrvoGroup>::create()), panel(log, "ui"), modelList(log), supports(log), listeners(log),
      manager(std::make_unique<OrvoModelInstanceManager>())
{
    // Zero means no limit, so old steps are not discarded and the stack's count can serve to
    // measure pushed steps. Qt accepts a limit only while the stack is empty.
    stack.setUndoLimit(0);
    manager->setUndoStack(&stack);
    manager->setRootGroup(root);
    manager->setRightTools(&modelList);
    manager->addUIDelegate(&panel);
    manager->setSelectedListener(&listeners);
    manager->setDrawCallBack(&listeners);
    manager->addSceneDirtyListener(&listeners);
    // The box of the scene and the box of the selection arrive through different registrations,
    // although the same fake class receives both.
    manager->addTrayCollisionListener(&listeners.sceneBound);
    manager->addBoundingBoxListener(&listeners.selectionBound);
    manager->setTitleListener(&listeners.title);
    manager->addNameChangedListener(&listeners.fileName);
    if (withSupports)
        manager->setSupportDelegate(&supports);
    // Limits on moves are tested against these numbers: changing the width of 200 changes the
    // positions where the tests expect a model to stop.
    manager->setBuildAreaSource([] { return QVector3D(200.0f, 100.0f, 150.0f); });
    supports.supportBox = OrvoBoundingBox(-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 1.0f);
}

// The manager is the last member declared and so the first destroyed, while the stack is declared
// earlier and outlives it. Without the clear, commands would still exist after their manager is
// gone.
ManagerFixture::~ManagerFixture()
{
    // Commands point at the manager: drop them first.
    stack.clear();
}

OrvoInstanceRecordList ManagerFixture::add(const OrvoInstanceRecordList& records, bool place)
{
    return manager->addInstancesWithUndo(records, place);
}

// ---- scene state -----------------------------------------------------------

SceneState SceneState::of(const ManagerFixture& f)
{
    // Identity is what gets captured: records stay shared pointers, while hidden records, nodes
    // and support groups become plain addresses. Held records keep their instances alive, so those
    // addresses cannot be reused while the snapshot exists.
    SceneState s;
    s.records = f.manager->instanceRecordList();
    s.selected = f.manager->selectedRecords();
    for (const auto& record : f.manager->hiddenRecords())
        s.hidden.append(record.data());
    // Sorting by address makes the order of hiding irrelevant, yet a record hidden twice still
    // shows as two entries.
    std::sort(s.hidden.begin(), s.hidden.end());
    // The lists filled here run parallel to the records, so index i in positions or scales belongs
    // to record i.
    for (const auto& record : s.records) {
        OrvoModelInstance* instance = record->instance.data();
        s.positions.append(instance->getPosition());
        s.attitudes.append(instance->getAttitude());
        s.scales.append(instance->getScale());
        s.mirrors.append(instance->getMirrorFlags());
        if (f.modelList.rows.contains(instance))
            s.ticks.insert(instance, f.modelList.rows.value(instance).ticked);
    }
    for (const auto& child : f.root->getChildren())
        s.rootChildren.append(child.data());
    for (auto it = f.supports.held.constBegin(); it != f.supports.held.constEnd(); ++it)
        s.supports.insert(it.key(), qMakePair(it->first.data(), it->second.data()));
    // Supports parked in records count too: they come back with the model.
    for (const auto& record : s.records) {
        // Inserting replaces an entry taken from the support fake for the same instance, so the
        // pair in the record takes precedence.
        if (record->supportGroup)
            s.supports.insert(record->instance.data(), qMakePair(record->supportGroup.data(), record->supportList.data()));
    }
    return s;
}

namespace {

// Works on its own copy of the list, leaving the snapshot's order alone.
QList<OrvoNode*> sorted(QList<OrvoNode*> nodes)
{
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

QSet<spOrvoInstanceRecord> asSet(const OrvoInstanceRecordList& list)
{
    return QSet<spOrvoInstanceRecord>(list.begin(), list.end());
}

}  // namespace

QString SceneState::differences(const SceneState& o) const
{
    QStringList d;
    if (records != o.records)
        d << QStringLiteral("records %1 vs %2").arg(records.size()).arg(o.records.size());
    // Selection order does not count. The sets alone would also hide duplicates, since {a, a} and
    // {a} give the same set, hence the size check.
    if (asSet(selected) != asSet(o.selected) || selected.size() != o.selected.size())
        d << QStringLiteral("selected %1 vs %2").arg(selected.size()).arg(o.selected.size());
    if (hidden != o.hidden)
        d << QStringLiteral("hidden %1 vs %2").arg(hidden.size()).arg(o.hidden.size());
    // Qt compares these vectors exactly, without tolerance, so an undo that recomputes a position
    // and lands a rounding error away is reported.
    if (positions != o.positions)
        d << "positions";
    if (attitudes != o.attitudes)
        d << "attitudes";
    if (scales != o.scales)
        d << "scales";
    if (mirrors != o.mirrors)
        d << "mirrors";
    if (sorted(rootChildren) != sorted(o.rootChildren))
        d << QStringLiteral("scene nodes %1 vs %2").arg(rootChildren.size()).arg(o.rootChildren.size());
    if (supports != o.supports)
        d << QStringLiteral("supports %1 vs %2").arg(supports.size()).arg(o.supports.size());
    if (ticks != o.ticks)
        d << "list ticks";
    return d.join(", ");
}

bool SceneState::operator==(const SceneState& o) const
{
    // Equality rests on the same comparison as the message, so a failed check has a difference to
    // print.
    return differences(o).isEmpty();
}

// GoogleTest finds this through the namespace of SceneState and prints the counts instead of raw
// bytes.
void PrintTo(const SceneState& state, std::ostream* out)
{
    *out << state.records.size() << " records, " << state.selected.size() << " selected, " << state.hidden.size()
         << " hidden, " << state.supports.size() << " with supports";
}

}  // namespace InstancesTest

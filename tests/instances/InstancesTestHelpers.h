#pragma once

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoModelListDelegate.h"
#include "instances/OrvoUIDelegate.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <QUndoStack>

#include <memory>
#include <vector>

class OrvoModelInstance;

namespace InstancesTest {

// One log shared by every fake, so a test sees the order across all of them.
struct CallLog
{
    QStringList calls;
    void add(const QString& call) { calls.append(call); }
    void clear() { calls.clear(); }
    // The calls whose text starts with the prefix, in order.
    QStringList matching(const QString& prefix) const;
    int count(const QString& call) const { return calls.count(call); }
};

// A model instance over a box mesh of the given size centred on its position.
QSharedPointer<OrvoModelInstance> makeModel(const QVector3D& size, const QVector3D& position = QVector3D(),
                                            const QString& name = QString());
spOrvoInstanceRecord makeRecord(const QSharedPointer<OrvoModelInstance>& instance,
                                const QString& sourcePath = QStringLiteral("/models/part.stl"));
OrvoInstanceRecordList makeRecords(int count, const QVector3D& size = QVector3D(10, 10, 10));

class RecordingUIDelegate : public OrvoUIDelegate
{
public:
    RecordingUIDelegate(CallLog& log, const QString& name) : m_log(log), m_name(name) {}
    void enablePanel() override;
    void disablePanel() override;
    void onSelectionChanged(const OrvoSelectionInfo& info) override;
    void onSelectionCleared() override;
    void onPositionChanged(const QVector3D& position) override;
    void onSizeChanged(const OrvoSelectionSize& size) override;

    OrvoSelectionInfo lastInfo;
    OrvoSelectionSize lastSize;
    QVector3D lastPosition;

private:
    CallLog& m_log;
    QString m_name;
};

class RecordingModelList : public OrvoModelListDelegate
{
public:
    explicit RecordingModelList(CallLog& log) : m_log(log) {}
    void addModelItem(const QString& name, OrvoModelInstance* instance) override;
    void removeModelItem(const QString& name, OrvoModelInstance* instance) override;
    void setModelItemsVisible(const QList<OrvoModelInstance*>& instances, int checkState) override;
    void syncModelSelection(OrvoModelInstance* instance, bool selected) override;

    // Rows as the panel would show them: name, ticked, selected.
    struct Row
    {
        QString name;
        bool ticked = true;
        bool selected = false;
    };
    QMap<OrvoModelInstance*, Row> rows;

private:
    CallLog& m_log;
};

// Keeps each model's group and list the way the support editor does, and
// records every call.
class RecordingSupportDelegate : public OrvoModelInstanceManager::SelectedModelSupportChangedDelegate
{
public:
    explicit RecordingSupportDelegate(CallLog& log) : m_log(log) {}
    void onSupportsOfInstancesCopied(QList<OrvoModelInstance*> instances) override;
    void onSelectedModelMoved(OrvoModelInstance* instance, QVector3D delta) override;
    void onSelectedModelRotated(OrvoModelInstance* instance, QQuaternion turn) override;
    void addSupportsOfInstance(OrvoModelInstance* instance, spOrvoGroup& group, spSupportInstanceList& list) override;
    void removeSupportsOfInstance(OrvoModelInstance* instance) override;
    void removeSupportsOfInstances(QList<OrvoModelInstance*> instances) override;
    void deleteSupportInstances() override;
    void getSupportsOfInstance(OrvoModelInstance* instance, spOrvoGroup& group, spSupportInstanceList& list) override;
    OrvoBoundingBox selectedSupportsBound() override;
    OrvoBoundingBox allSupportsBound() override;
    void mirrorSupportPartX(const spOrvoSupportPoint& record, float a) override;
    void mirrorSupportPartY(const spOrvoSupportPoint& record, float a) override;

    // Gives the model a fresh group and list of `parts` parts, as generation would.
    QPair<spOrvoGroup, spSupportInstanceList> giveSupports(OrvoModelInstance* instance, int parts = 2);

    QMap<OrvoModelInstance*, QPair<spOrvoGroup, spSupportInstanceList>> held;
    QList<OrvoModelInstance*> selectedModels;
    OrvoBoundingBox supportBox;  // reported for every model that holds supports
    QList<QPair<spOrvoSupportPoint, float>> mirroredX;
    QList<QPair<spOrvoSupportPoint, float>> mirroredY;
    QList<QPair<OrvoModelInstance*, QVector3D>> moves;
    QList<QPair<OrvoModelInstance*, QQuaternion>> turns;

private:
    CallLog& m_log;
};

// Every listener interface of the manager, each writing to the log.
class RecordingListeners : public OrvoModelInstanceManager::OnSelectedListener,
                           public OrvoModelInstanceManager::RequestDrawCallBack,
                           public OrvoModelInstanceManager::SceneDirtyListener
{
    CallLog& m_log;

public:
    explicit RecordingListeners(CallLog& log);
    void onSelected(OrvoModelInstanceManager* manager) override;
    void requestDraw() override;
    void onSceneDirty() override;

    class Bound : public OrvoModelInstanceManager::OnBoundingBoxChangedListener
    {
    public:
        Bound(CallLog& log, const QString& name) : m_log(log), m_name(name) {}
        void onBoundingBoxChanged(const OrvoBoundingBox& box) override;
        OrvoBoundingBox last;
        int calls = 0;

    private:
        CallLog& m_log;
        QString m_name;
    };

    class Name : public OrvoModelInstanceManager::NameChangedListener
    {
    public:
        Name(CallLog& log, const QString& name) : m_log(log), m_name(name) {}
        void onNameChanged(const QString& name) override;
        QString last;

    private:
        CallLog& m_log;
        QString m_name;
    };

    Bound sceneBound;
    Bound selectionBound;
    Name title;
    Name fileName;
};

// A manager wired to every fake, on its own undo stack, with a fixed
// 200 x 100 x 150 mm build area and a seeded random source.
struct ManagerFixture
{
    explicit ManagerFixture(bool withSupports = true);
    ~ManagerFixture();

    // Adds the records with undo, as the workspace does.
    // The records that found no free spot on the tray.
    OrvoInstanceRecordList add(const OrvoInstanceRecordList& records, bool place = false);

    CallLog log;
    QUndoStack stack;
    QSharedPointer<OrvoGroup> root;
    RecordingUIDelegate panel;
    RecordingModelList modelList;
    RecordingSupportDelegate supports;
    RecordingListeners listeners;
    std::unique_ptr<OrvoModelInstanceManager> manager;
};

// Everything undo and redo must give back, taken from the manager.
struct SceneState
{
    OrvoInstanceRecordList records;
    OrvoInstanceRecordList selected;
    QList<OrvoInstanceRecord*> hidden;  // sorted, duplicates kept
    QList<QVector3D> positions;
    QList<QQuaternion> attitudes;
    QList<QVector3D> scales;
    QList<int> mirrors;
    QList<OrvoNode*> rootChildren;
    QMap<OrvoModelInstance*, QPair<OrvoGroup*, SupportInstanceList*>> supports;
    QMap<OrvoModelInstance*, bool> ticks;

    static SceneState of(const ManagerFixture& f);
    bool operator==(const SceneState& other) const;
    // The fields that differ, for failure messages.
    QString differences(const SceneState& other) const;
};

void PrintTo(const SceneState& state, std::ostream* out);

}  // namespace InstancesTest

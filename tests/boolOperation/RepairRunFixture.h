// A scene for the repair workers' runs: an instance manager with its undo
// stack and a support editor stand-in whose removal is an undoable command on
// that stack, as the editor's is.
#pragma once

#include "MeshFileHelpers.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSharedPointer>
#include <QUndoStack>
#include <QVector3D>

#include <functional>
#include <ostream>
#include <vector>

class RepairSupportProbe : public OrvoModelInstanceManager::SelectedModelSupportChangedDelegate
{
public:
    explicit RepairSupportProbe(QUndoStack& stack) : m_stack(stack) {}
    void removeSupportsOfInstances(QList<OrvoModelInstance*> instances) override;
    OrvoBoundingBox selectedSupportsBound() override { return {}; }
    OrvoBoundingBox allSupportsBound() override { return {}; }

    QList<OrvoModelInstance*> withSupports;

private:
    QUndoStack& m_stack;
};

// Input no repair may take: each case spoils a usable open cube.
struct RepairSpoilCase
{
    const char* name;
    std::function<void(MeshFileHelpers::IndexedMesh&)> spoil;
};
void PrintTo(const RepairSpoilCase& c, std::ostream* out);
std::vector<RepairSpoilCase> repairSpoilCases();

// The mesh as model data with picked flags, as the loader gives it.
QSharedPointer<OrvoModelData> repairRunDataOf(const MeshFileHelpers::IndexedMesh& mesh);

class RepairRunFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override { stack.clear(); }

    // A placed model, recorded with the manager.
    QSharedPointer<OrvoModelInstance> place(const MeshFileHelpers::IndexedMesh& mesh, const QVector3D& position,
                                            bool defective);
    static OrvoModelData& meshOf(OrvoModelInstance& instance);

    QUndoStack stack;
    OrvoModelInstanceManager manager;
    RepairSupportProbe supports{stack};
};

#pragma once

#include "scene/OrvoNodeVistor.h"
#include "slicing/OrvoSliceCutEntry.h"
#include "slicing/OrvoSliceScene.h"

#include <QList>
#include <QMatrix4x4>
#include <QVector3D>

class OrvoModelInstance;

// Gathers the meshes of a scene as cut entries: every vertex taken to the
// slicing frame once, the topology shared with the mesh. Recording only, it
// keeps each mesh as a part (a copy of its vertex list and its matrix)
// instead, for a worker to map later.
class OrvoCollectSliceInfoVisitor : public OrvoNodeVistor
{
public:
    OrvoCollectSliceInfoVisitor();

    void reset() override;
    void apply(OrvoModelData& node) override;
    void apply(OrvoModelInstance& node) override;
    // Support parts stand in world coordinates under their group; each one's
    // own transform is pushed for its mesh.
    void apply(OrvoSupportInstance& node) override;
    void apply(OrvoSupportData& node) override;

    // The profile's z stretch; a value <= 0 counts as 1.
    void setZScale(float scale);
    void setRecordOnly(bool on) { m_recordOnly = on; }
    // The cut entry of a recorded part, in this visitor's slicing frame.
    OrvoSliceCutEntry entryOf(const OrvoSliceScenePart& part) const;
    float zScale() const { return m_zScale; }

    // The slicing frame of a point given in world coordinates: z stretched by
    // the z scale. Everything that is cut goes through here, so models and the
    // parts under them stay in register.
    QVector3D toSliceFrame(const QVector3D& world) const;
    // Each vertex through the matrix, then into the slicing frame.
    QSharedPointer<QList<QVector3D>> mapVertices(const QList<QVector3D>& vertices,
                                                 const QMatrix4x4& localToWorld) const;

    const QMatrix4x4& topMatrix() const { return m_matrixStack.last(); }

    QList<OrvoSliceCutEntry> models;
    QList<OrvoSliceCutEntry> supports;
    QList<OrvoSliceScenePart> parts;
    QList<OrvoSliceScenePart> supportParts;
    bool defective = false;
    // A support part without a mesh (its build failed): slicing the rest
    // would print the model unsupported.
    bool supportFailed = false;

private:
    QList<QMatrix4x4> m_matrixStack;
    OrvoModelInstance* m_currentInstance = nullptr;
    float m_zScale = 1.0f;
    bool m_recordOnly = false;
};

#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"
#include "scene/OrvoSupportPoint.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>

class OrvoModelInstance;

// Node of one support part, placed by its transform over the part's mesh.
class OrvoSupportInstance : public OrvoPositionAttitudeTransfrom
{
public:
    OrvoSupportInstance();
    OrvoSupportInstance(const OrvoSupportInstance& other);
    ~OrvoSupportInstance() override;

    void accept(OrvoNodeVistor& nv) override;

    OrvoModelInstance* modelInstance() const { return m_modelInstance; }
    void setModelInstance(OrvoModelInstance* instance) { m_modelInstance = instance; }
    spOrvoSupportPoint supportPoint() const { return m_supportPoint; }
    void setSupportPoint(const spOrvoSupportPoint& point) { m_supportPoint = point; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // Set on every part while the support editor is in its edit state.
    bool editFlag() const { return m_editFlag; }
    void setEditFlag(bool flag) { m_editFlag = flag; }
    // The transparency the render pass last gave the part.
    float transparency() const { return m_transparency; }
    void setTransparency(float transparency) { m_transparency = transparency; }

    // Tests of the record's part code; false while no record is set.
    bool isTouchType() const;
    bool isBodyType() const;
    bool isColumnType() const;
    bool isStrutType() const;
    bool isLowerPartType() const;

protected:
    // Replaces the mesh child (if any) by the given node.
    void replaceMeshChild(const spOrvoNode& oldMesh, const spOrvoNode& newMesh);

private:
    bool typeIsOneOf(std::initializer_list<int> codes) const;

    OrvoModelInstance* m_modelInstance = nullptr;
    spOrvoSupportPoint m_supportPoint;
    int m_index = -1;
    bool m_editFlag = false;
    float m_transparency = 1.0f;
};

using spOrvoSupportInstance = QSharedPointer<OrvoSupportInstance>;

// One model's support parts, shared between generation, the support editor,
// the instance records, the undo commands and the loader.
using SupportInstanceList = QList<spOrvoSupportInstance>;
using spSupportInstanceList = QSharedPointer<SupportInstanceList>;

Q_DECLARE_METATYPE(spOrvoGroup)
Q_DECLARE_METATYPE(spSupportInstanceList)

// Registers "spOrvoGroup" and "spSupportInstanceList" for queued signals; also
// done once when the library is loaded.
void registerSupportMetaTypes();

#pragma once

#include "scene/OrvoPositionAttitudeTransfrom.h"
#include "scene/OrvoSupportPoint.h"
#include <QList>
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
    const spOrvoSupportPoint& supportPoint() const { return m_supportPoint; }
    void setSupportPoint(const spOrvoSupportPoint& point) { m_supportPoint = point; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }
    // The transparency the render pass last gave the part.
    float transparency() const { return m_transparency; }
    void setTransparency(float transparency) { m_transparency = transparency; }

private:
    OrvoModelInstance* m_modelInstance = nullptr;
    spOrvoSupportPoint m_supportPoint;
    int m_index = -1;
    bool m_editing = false;
    float m_transparency = 1.0f;
};

using spOrvoSupportInstance = QSharedPointer<OrvoSupportInstance>;

// One model's support parts, shared between generation, the support editor,
// the instance records, the undo commands and the loader.
using SupportInstanceList = QList<spOrvoSupportInstance>;
using spSupportInstanceList = QSharedPointer<SupportInstanceList>;

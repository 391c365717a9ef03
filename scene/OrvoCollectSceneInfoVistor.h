#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QList>
#include <QMap>

// For every mesh, the instances that place it, in visiting order. A mesh met
// outside any instance is not filed.
class OrvoCollectSceneInfoVistor : public OrvoNodeVistor
{
public:
    using MeshMap = QMap<OrvoModelData*, QList<OrvoModelInstance*>>;

    OrvoCollectSceneInfoVistor();

    void reset() override;
    using OrvoNodeVistor::apply;
    void apply(OrvoModelInstance& node) override;
    void apply(OrvoModelData& node) override;

    MeshMap getResult() const { return m_meshes; }

private:
    MeshMap m_meshes;
    OrvoModelInstance* m_currentInstance = nullptr;
};

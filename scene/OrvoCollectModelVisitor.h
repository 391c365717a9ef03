#pragma once

#include "scene/OrvoNodeVistor.h"

// Finds the mesh under a node (usually an instance); with several meshes the
// last one met wins.
class OrvoCollectModelVisitor : public OrvoNodeVistor
{
public:
    OrvoCollectModelVisitor();

    using OrvoNodeVistor::apply;
    void apply(OrvoModelData& node) override;

    OrvoModelData* getModelData() const { return m_model; }

private:
    OrvoModelData* m_model = nullptr;
};

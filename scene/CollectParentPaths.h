#pragma once

#include "scene/OrvoNodeVistor.h"

// Walks up from a node and records one root-to-node path per route.
class CollectParentPaths : public OrvoNodeVistor
{
public:
    explicit CollectParentPaths(OrvoNode* haltNode = nullptr);

    using OrvoNodeVistor::apply;
    void apply(OrvoNode& node) override;

    const OrvoNodePathList& nodePaths() const { return m_nodePaths; }

private:
    OrvoNode* m_haltNode;
    OrvoNodePathList m_nodePaths;
};

#pragma once

#include "scene/OrvoNodeVistor.h"

// Finds the support-part mesh under a node; with several the last one met wins.
class OrvoCollectSupportDataVisitor : public OrvoNodeVistor
{
public:
    OrvoCollectSupportDataVisitor();

    using OrvoNodeVistor::apply;
    void apply(OrvoSupportData& node) override;

    OrvoSupportData* supportData() const { return m_data; }

private:
    OrvoSupportData* m_data = nullptr;
};

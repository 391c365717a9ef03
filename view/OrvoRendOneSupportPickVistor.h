#pragma once

#include "scene/OrvoPickPassVistor.h"

class OrvoSupportInstance;

// The face pass of one support part: only its meshes, each triangle in the
// colour of its number.
class OrvoRendOneSupportPickVistor : public OrvoPickPassVistor
{
public:
    OrvoRendOneSupportPickVistor();
    ~OrvoRendOneSupportPickVistor() override;

    void setTargetSupport(OrvoSupportInstance* support) { m_targetSupport = support; }

    using OrvoPickPassVistor::apply;
    void apply(OrvoSupportData& node) override;
    void apply(OrvoSupportInstance& node) override;

private:
    OrvoSupportInstance* m_targetSupport = nullptr;
    int m_insideTarget = 0;
};

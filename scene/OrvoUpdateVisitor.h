#pragma once

#include "scene/OrvoNodeVistor.h"

// Runs the update callbacks of a tree on every animation tick.
class OrvoUpdateVisitor : public OrvoNodeVistor
{
public:
    OrvoUpdateVisitor();

    OrvoUpdateVisitor* asUpdateVisitor() override;
    using OrvoNodeVistor::apply;
    void apply(OrvoNode& node) override;

    double getTime() const { return m_time; }
    void setTime(double time) { m_time = time; }

private:
    double m_time = 0.0;
};

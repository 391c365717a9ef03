#pragma once

#include "scene/OrvoPickPassVistor.h"
#include "scene/OrvoUniformTarget.h"

class OrvoModelInstance;

// The face pass of one model: only the target instance's meshes, each
// triangle in the colour of its number (the mesh's own colour list), with the
// scene root's layer clip planes applied in the instance's placement.
class OrvoRenderInstancePickedVistor : public OrvoPickPassVistor, public OrvoUniformTarget
{
public:
    OrvoRenderInstancePickedVistor();
    ~OrvoRenderInstancePickedVistor() override;

    OrvoRenderInstancePickedVistor* asRenderInstancePickedVisitor() override { return this; }

    void setPickedInstance(OrvoModelInstance* instance) { m_targetInstance = instance; }
    // A vec4 uniform of the bound program.
    void setUniform(const QString& name, const QVector4D& value) override;

    using OrvoPickPassVistor::apply;
    void apply(OrvoModelData& node) override;
    void apply(OrvoModelInstance& node) override;

private:
    OrvoModelInstance* m_targetInstance = nullptr;
    QMatrix4x4 m_instanceMatrix;
    // Meshes are drawn only inside the target, so nothing else can cover it.
    int m_insideTarget = 0;
};

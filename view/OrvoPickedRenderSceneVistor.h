#pragma once

#include "scene/OrvoPickPassVistor.h"
#include "view/detail/OrvoPickCodeMap.h"

#include <QColor>
#include <QList>

class OrvoModelInstance;

// The instance pass of colour picking: every model mesh of the tree in the
// flat colour of a code of its own, each code naming the instance that holds
// the mesh. Supports, gadgets and the tray are not drawn, so they never hide
// a model.
class OrvoPickedRenderSceneVistor : public OrvoPickPassVistor
{
public:
    OrvoPickedRenderSceneVistor();
    ~OrvoPickedRenderSceneVistor() override;

    void reset() override;

    OrvoModelInstance* instanceForColor(const QColor& color) const { return m_codes.forColor(color); }
    QList<OrvoModelInstance*> instancesForColors(const QList<QColor>& colors) const
    {
        return m_codes.forColors(colors);
    }

    using OrvoPickPassVistor::apply;
    void apply(OrvoModelData& node) override;
    void apply(OrvoModelInstance& node) override;

private:
    // Not reset when the traversal leaves the instance: a mesh met outside
    // any instance counts for the one entered last.
    OrvoModelInstance* m_currentInstance = nullptr;
    detail::OrvoPickCodeMap<OrvoModelInstance> m_codes;
};

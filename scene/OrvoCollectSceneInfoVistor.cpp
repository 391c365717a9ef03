#include "scene/OrvoCollectSceneInfoVistor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

OrvoCollectSceneInfoVistor::OrvoCollectSceneInfoVistor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

void OrvoCollectSceneInfoVistor::reset()
{
    if (m_meshes.isDetached())
        m_meshes.clear();
    else
        m_meshes = MeshMap();
    m_currentInstance = nullptr;
}

void OrvoCollectSceneInfoVistor::apply(OrvoModelInstance& node)
{
    // Restored afterwards, so a mesh outside every instance is not filed
    // under the last instance visited.
    OrvoModelInstance* const outer = m_currentInstance;
    m_currentInstance = &node;
    traverse(node);
    m_currentInstance = outer;
}

void OrvoCollectSceneInfoVistor::apply(OrvoModelData& node)
{
    if (m_currentInstance)
        m_meshes[&node].append(m_currentInstance);
}

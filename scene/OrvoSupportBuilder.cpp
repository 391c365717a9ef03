/*
 * Loads part meshes from resources and checks through the part builders that each kind yields a
 * mesh with content.
 */
#include "scene/OrvoSupportBuilder.h"

#include "scene/OrvoSupportBodyBuilder.h"
#include "scene/OrvoSupportFootBuilder.h"
#include "scene/OrvoSupportJointBuilder.h"
#include "scene/OrvoSupportTouchPointBuilder.h"
#include "scene/detail/OrvoSceneLog.h"

#include <initializer_list>

bool OrvoSupportBuilder::resourcesLoaded()
{
    OrvoSupportBodyBuilder body;
    OrvoSupportFootBuilder foot;
    OrvoSupportTouchPointBuilder touch;
    OrvoSupportJointBuilder joint;
    // The && chain stops building at the first empty mesh, so later kinds are neither requested
    // nor reported in that call.
    bool loaded = !touch.build(1)->isEmpty() && !joint.build(1)->isEmpty();
    for (int shape : {int(OrvoSupportBodyBuilder::CrossColumn), int(OrvoSupportBodyBuilder::OctagonColumn)})
        loaded = loaded && !body.build(shape)->isEmpty();
    // The code one past OctagonFoot is included so that the mesh given for an unlisted foot code
    // is checked too.
    for (int shape : {int(OrvoSupportFootBuilder::OctagonColumn), int(OrvoSupportFootBuilder::CrossFoot),
                      int(OrvoSupportFootBuilder::OctagonFoot), int(OrvoSupportFootBuilder::OctagonFoot) + 1})
        loaded = loaded && !foot.build(shape)->isEmpty();
    return loaded;
}

QSharedPointer<OrvoSupportData> OrvoSupportBuilder::loadSharedMesh(const QString& resource, const QString& name)
{
    // The pointer returned is non-null even on failure; callers test isEmpty() instead.
    auto mesh = QSharedPointer<OrvoSupportData>::create();
    mesh->setName(name);
    if (!mesh->loadStl(resource))
        qCWarning(lcScene) << "Support part mesh" << resource
                           << "failed to load; parts of this kind draw nothing";
    return mesh;
}

/*
 * Copies what a slicing run needs out of the live scene: the manager gives the bounds, and a
 * visitor gathers meshes, supports and fault flags.
 */
#include "slicing/OrvoSliceScene.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoGroup.h"
#include "slicing/OrvoCollectSliceInfoVisitor.h"

OrvoSliceScene OrvoSliceScene::take(const OrvoModelInstanceManager& manager)
{
    OrvoSliceScene scene;
    scene.hasModels = manager.hasInstances();
    scene.bound = manager.sceneBoundingBox();
    // Without a root group the part lists stay empty and both flags false.
    if (const QSharedPointer<OrvoGroup> root = manager.rootGroup()) {
        OrvoCollectSliceInfoVisitor visitor;
        visitor.setRecordOnly(true);
        root->accept(visitor);
        scene.models = visitor.parts;
        scene.supports = visitor.supportParts;
        scene.defective = visitor.defective;
        scene.supportFailed = visitor.supportFailed;
    }
    return scene;
}

void OrvoSliceScene::registerMetaType()
{
    qRegisterMetaType<OrvoSliceScene>("OrvoSliceScene");
}

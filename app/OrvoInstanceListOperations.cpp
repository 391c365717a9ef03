/*
 * Translates a request code from the model list into one call on the instance manager. Hiding,
 * showing, deleting and mirroring pass the listed models on; duplicating, dropping to the platform
 * and centring are called without the list.
 */
#include "app/OrvoInstanceListOperations.h"

#include "instances/OrvoModelInstanceManager.h"

#include <QVector3D>

bool OrvoInstanceListOperations::deleteBlockedIn(int operationMode)
{
    // The Delete shortcut in OrvoHotKeys asks this too, so a mode added here blocks both ways of
    // deleting.
    return operationMode == 6 || operationMode == 7 || operationMode == 8;
}

void OrvoInstanceListOperations::apply(OrvoModelInstanceManager& manager, const QList<OrvoModelInstance*>& instances,
                                       int code, int operationMode)
{
    switch (code) {
    case Hide:
        manager.hideInstancesWithUndo(instances);
        return;
    case Duplicate:
        manager.duplicateSelected();
        return;
    case Delete:
        // One command for exactly the listed models.
        if (!instances.isEmpty() && !deleteBlockedIn(operationMode))
            manager.deleteInstancesWithUndo(instances);
        return;
    case MirrorX:
        manager.mirrorSelectedWithUndo(instances, 1);
        return;
    case MirrorY:
        manager.mirrorSelectedWithUndo(instances, 2);
        return;
    case MirrorZ:
        manager.mirrorSelectedWithUndo(instances, 4);
        return;
    case ToPlatform:
        manager.dropToPlatform();
        return;
    case Centered:
        manager.moveTo(QVector3D(0.0f, 0.0f, 0.0f));
        return;
    // Show has no case of its own: it and any unknown code end here.
    default:
        manager.showInstancesWithUndo(instances);
        return;
    }
}

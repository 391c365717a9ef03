/*
 * Copies the manager's selection into a list of sources that no longer depends on the selection
 * records. ofSelection walks the records and sourceOf fills one entry from each.
 */
#include "boolOperation/OrvoHollowRequest.h"

#include "instances/OrvoModelInstanceManager.h"

OrvoHollowRequest OrvoHollowRequest::ofSelection(const OrvoModelInstanceManager& manager)
{
    OrvoHollowRequest request;
    for (const spOrvoInstanceRecord& record : manager.selectedRecords()) {
        // Records without an instance are left out, so there can be fewer sources than selected
        // records; sourceOf uses its instance unchecked.
        if (!record || !record->instance)
            continue;
        Source source = sourceOf(record->instance, record->position, record->attitude, record->scale);
        // A model is named after the file it came from, which its record keeps.
        if (!record->sourcePath.isEmpty())
            source.name = record->sourcePath;
        request.sources.append(source);
    }
    return request;
}

// Position, attitude and scale are the caller's, while mirror flags, name and matrix are read from
// the instance at the call.
OrvoHollowRequest::Source OrvoHollowRequest::sourceOf(const spOrvoModelInstance& instance, const QVector3D& position,
                                                      const QQuaternion& attitude, const QVector3D& scale)
{
    Source source;
    source.instance = instance;
    source.position = position;
    source.attitude = attitude;
    source.scale = scale;
    source.mirrorFlags = instance->getMirrorFlags();
    source.name = instance->getName();
    instance->computeLocalToWorldMatrix(source.localToWorld);
    return source;
}

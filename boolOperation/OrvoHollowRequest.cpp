#include "boolOperation/OrvoHollowRequest.h"

#include "instances/OrvoModelInstanceManager.h"

OrvoHollowRequest OrvoHollowRequest::ofSelection(const OrvoModelInstanceManager& manager)
{
    OrvoHollowRequest request;
    for (const spOrvoInstanceRecord& record : manager.selectedRecords()) {
        if (record && record->instance)
            request.sources.append(sourceOf(record->instance, record->position, record->attitude, record->scale));
    }
    return request;
}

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

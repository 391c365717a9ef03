/*
 * Matches an animation's channels to a callback by name and passes each match to the subclass's
 * linkChannel().
 */
#include "scene/AnimationUpdateCallbackBase.h"

#include "scene/OrvoAnimation.h"
#include "scene/OrvoChannel.h"
#include "scene/detail/OrvoSceneLog.h"

AnimationUpdateCallbackBase::AnimationUpdateCallbackBase() = default;
AnimationUpdateCallbackBase::~AnimationUpdateCallbackBase() = default;

int AnimationUpdateCallbackBase::linkChannelsNamed(const QString& name, OrvoAnimation* animation)
{
    // Without this check an empty name would match channels whose target name is empty too.
    if (name.isEmpty()) {
        qCDebug(lcScene) << "update callback has no name";
        return 0;
    }
    if (!animation)
        return 0;
    int count = 0;
    for (const QSharedPointer<OrvoChannel>& channel : animation->getChannels()) {
        if (!channel || channel->getTargetName() != name)
            continue;
        // The result is not consulted: two matching channels count as 2 even if both calls return
        // false.
        linkChannel(channel.data());
        ++count;
    }
    return count;
}

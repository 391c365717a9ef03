#pragma once

#include <QString>

class OrvoAnimation;
class OrvoChannel;

// What the link visitor finds on a node: a callback that binds the channels
// naming it to its own targets.
class AnimationUpdateCallbackBase
{
public:
    AnimationUpdateCallbackBase();
    virtual ~AnimationUpdateCallbackBase();

    // Number of channels whose target name is the callback's, linked or not.
    virtual int linkAnimation(OrvoAnimation* animation) = 0;
    virtual bool linkChannel(OrvoChannel* channel) = 0;

protected:
    // Offers every channel of the animation whose target name equals `name`
    // (exactly) to linkChannel; a callback without a name links nothing.
    int linkChannelsNamed(const QString& name, OrvoAnimation* animation);
};

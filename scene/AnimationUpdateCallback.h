#pragma once

#include "scene/AnimationUpdateCallbackBase.h"

// An update callback of type T (a node callback) that animation channels can
// be linked to by its name. Subclasses bind the channels to their targets and
// apply them in their call operator.
template <class T>
class AnimationUpdateCallback : public AnimationUpdateCallbackBase, public T
{
public:
    int linkAnimation(OrvoAnimation* animation) override
    {
        return linkChannelsNamed(T::getName(), animation);
    }

    bool linkChannel(OrvoChannel*) override { return false; }
};

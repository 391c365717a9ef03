#pragma once

#include "scene/KeyframeContainer.h"
#include "scene/TemplateKeyframe.h"

#include <QList>

// The keys of one channel, in ascending time; whoever builds the animation
// appends them in order (nothing sorts them, and the key search relies on it).
template <typename T>
class TemplateKeyframeContainer : public KeyframeContainer, public QList<TemplateKeyframe<T>>
{
public:
    using KeyType = TemplateKeyframe<T>;

    unsigned int size() const override
    {
        return static_cast<unsigned int>(QList<TemplateKeyframe<T>>::size());
    }
};

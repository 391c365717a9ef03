#pragma once

#include <QSharedPointer>

class KeyframeContainer;

// Owns the keys of one channel and samples them.
class OrvoSampler
{
public:
    OrvoSampler();
    virtual ~OrvoSampler();

    // May be null until the keys are first asked for.
    virtual QSharedPointer<KeyframeContainer> getKeyframeContainer() const = 0;
};

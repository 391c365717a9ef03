/*
 * Defines the constructor and destructor with the sampler and target headers included.
 */
#include "scene/OrvoChannel.h"

#include "scene/OrvoSampler.h"
#include "scene/OrvoTarget.h"

OrvoChannel::OrvoChannel() = default;
OrvoChannel::~OrvoChannel() = default;

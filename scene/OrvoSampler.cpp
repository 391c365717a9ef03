/*
 * The constructor and destructor are defined here, where KeyframeContainer is complete.
 */
#include "scene/OrvoSampler.h"

#include "scene/KeyframeContainer.h"

OrvoSampler::OrvoSampler() = default;
OrvoSampler::~OrvoSampler() = default;

/*
 * Defines the key list base's constructor and virtual destructor out of line.
 */
#include "scene/KeyframeContainer.h"

KeyframeContainer::KeyframeContainer() = default;
KeyframeContainer::~KeyframeContainer() = default;

/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "scene/OrvoUniformTarget.h"

OrvoUniformTarget::~OrvoUniformTarget() = default;

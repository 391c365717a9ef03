/*
 * Gives attributes member 0 unless a subclass tells several apart.
 */
#include "scene/OrvoStateAttribute.h"

OrvoStateAttribute::~OrvoStateAttribute() = default;

unsigned OrvoStateAttribute::getMember() const
{
    return 0;
}

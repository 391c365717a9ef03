/*
 * Files each piece of state under its key, so setting the same key again replaces the earlier
 * entry, while null attributes and uniforms are ignored and leave no entry behind.
 */
#include "scene/OrvoStateSet.h"

namespace {
// Attributes and uniforms keep only OVERRIDE and PROTECTED; ON means nothing to them.
constexpr int kEntryFlagMask = OrvoStateAttribute::OVERRIDE | OrvoStateAttribute::PROTECTED;
}

OrvoStateSet::OrvoStateSet() = default;

void OrvoStateSet::setMode(GLenum capability, int value)
{
    m_modes[capability] = value;
}

void OrvoStateSet::storeAttribute(AttributeList& list, const spOrvoStateAttribute& attribute, int value)
{
    AttributeEntry& entry = list[AttributeKey(attribute->getType(), attribute->getMember())];
    if (entry.attribute != attribute)
        entry.attribute = attribute;
    // ON | OVERRIDE is 3; masked with 6 it is stored as 2.
    entry.flags = value & kEntryFlagMask;
}

void OrvoStateSet::setAttribute(const spOrvoStateAttribute& attribute, int value)
{
    if (!attribute)
        return;
    storeAttribute(m_attributes, attribute, value);
}

void OrvoStateSet::setTextureAttribute(unsigned unit, const spOrvoStateAttribute& attribute, int value)
{
    if (!attribute)
        return;
    // Grows just when the unit is new; an unconditional resize would cut off the higher units.
    if (m_textureAttributes.size() < unit + 1)
        m_textureAttributes.resize(unit + 1);
    storeAttribute(m_textureAttributes[unit], attribute, value);
}

void OrvoStateSet::addUniform(const spOrvoUniform& uniform, int value)
{
    if (!uniform)
        return;
    UniformEntry& entry = m_uniforms[uniform->getName()];
    if (entry.uniform != uniform)
        entry.uniform = uniform;
    entry.flags = value & kEntryFlagMask;
}

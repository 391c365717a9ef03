/*
 * Keeps render state in four containers: modes by GL capability, attributes by type and member,
 * the same again per texture unit, and uniforms by name. A setter called twice with one key
 * replaces the entry instead of adding a second. The getters hand out references to the live
 * containers, so later changes show through them.
 */
#pragma once

#include "scene/OrvoStateAttribute.h"
#include "scene/OrvoUniform.h"

#include <qopengl.h>

#include <QSharedPointer>
#include <QString>

#include <map>
#include <utility>
#include <vector>

// Render state of a node and its subtree: modes, attributes, per-unit texture
// attributes and uniforms, each with flags that decide how it combines.
class OrvoStateSet
{
public:
    using AttributeKey = std::pair<int, unsigned>;  // type id, member
    // The flags sit beside the shared pointer, not in the attribute, so one attribute can serve
    // several sets with different flags.
    struct AttributeEntry
    {
        spOrvoStateAttribute attribute;
        int flags = 0;
    };
    struct UniformEntry
    {
        spOrvoUniform uniform;
        int flags = 0;
    };
    using ModeList = std::map<GLenum, int>;
    using AttributeList = std::map<AttributeKey, AttributeEntry>;
    using TextureAttributeList = std::vector<AttributeList>;
    using UniformList = std::map<QString, UniformEntry>;

    OrvoStateSet();

    void setMode(GLenum capability, int value);
    void setAttribute(const spOrvoStateAttribute& attribute, int value = OrvoStateAttribute::OFF);
    void setTextureAttribute(unsigned unit, const spOrvoStateAttribute& attribute,
                             int value = OrvoStateAttribute::OFF);
    void addUniform(const spOrvoUniform& uniform, int value = OrvoStateAttribute::OFF);

    const ModeList& getModeList() const { return m_modes; }
    const AttributeList& getAttributeList() const { return m_attributes; }
    const TextureAttributeList& getTextureAttributeList() const { return m_textureAttributes; }
    const UniformList& getUniformList() const { return m_uniforms; }

private:
    static void storeAttribute(AttributeList& list, const spOrvoStateAttribute& attribute, int value);

    ModeList m_modes;
    AttributeList m_attributes;
    // The position is the unit number; units below the highest one set may hold empty lists.
    TextureAttributeList m_textureAttributes;
    UniformList m_uniforms;
};

using spOrvoStateSet = QSharedPointer<OrvoStateSet>;

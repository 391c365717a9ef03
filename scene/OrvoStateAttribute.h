#pragma once

#include <QSharedPointer>

class OrvoRenderSceneVistor;

// One piece of OpenGL state that a state set can carry.
class OrvoStateAttribute
{
public:
    // Flag values of modes, attributes and uniforms; combined by OR.
    enum Values {
        OFF = 0,
        ON = 1,
        OVERRIDE = 2,
        PROTECTED = 4,
    };

    enum Type {
        TEXTURE = 0,
        POLYGONMODE = 1,
        POLYGONOFFSET = 2,
        CULLFACE = 7,
        POINTSIZE = 12,
        LINEWIDTH = 13,
        LINESTIPPLE = 14,
        BLENDFUNC = 22,
        STENCIL = 25,
        CLIPPLANE = 32,
        PROGRAM = 37,
    };

    OrvoStateAttribute() = default;
    virtual ~OrvoStateAttribute();

    // A new attribute of the same class with default values.
    virtual QSharedPointer<OrvoStateAttribute> cloneType() const = 0;
    virtual int getType() const = 0;
    // Tells apart several attributes of one type in one set.
    virtual unsigned getMember() const;
    virtual void apply(OrvoRenderSceneVistor& state) = 0;

protected:
    OrvoStateAttribute(const OrvoStateAttribute&) = default;
    OrvoStateAttribute& operator=(const OrvoStateAttribute&) = default;
};

using spOrvoStateAttribute = QSharedPointer<OrvoStateAttribute>;

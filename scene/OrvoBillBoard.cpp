#include "scene/OrvoBillBoard.h"

#include "scene/OrvoNodeVistor.h"

OrvoBillBoard::OrvoBillBoard() = default;
OrvoBillBoard::~OrvoBillBoard() = default;

void OrvoBillBoard::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

bool OrvoBillBoard::computeMatrix(QMatrix4x4& modelView)
{
    QMatrix4x4 facing;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            facing(r, c) = modelView(c, r);
    facing.setColumn(3, QVector4D(m_position, 1.0f));
    m_worldMatrix = facing;

    QMatrix4x4 local;
    local.translate(m_dragOffset);
    local.scale(m_scale, m_scale, 1.0f);
    local.translate(m_offset);
    modelView = modelView * (facing * local);
    return true;
}

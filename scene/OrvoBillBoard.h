#pragma once

#include "scene/OrvoDrawable.h"

#include <QMatrix4x4>
#include <QVector3D>

// A drawable that always faces the viewer.
class OrvoBillBoard : public OrvoDrawable
{
public:
    OrvoBillBoard();
    ~OrvoBillBoard() override;

    void accept(OrvoNodeVistor& nv) override;

    // Turns the model-view so that the billboard's plane faces the screen at
    // its position; always succeeds.
    bool computeMatrix(QMatrix4x4& modelView);

    void setPosition(const QVector3D& position) { m_position = position; }
    const QVector3D& getPosition() const { return m_position; }
    void setOffset(const QVector3D& offset) { m_offset = offset; }
    void setScale(float scale) { m_scale = scale; }
    const QMatrix4x4& getWorldMatrix() const { return m_worldMatrix; }

private:
    QVector3D m_position;
    QVector3D m_offset;
    QVector3D m_dragOffset;
    QMatrix4x4 m_worldMatrix;
    float m_scale = 1.0f;
};

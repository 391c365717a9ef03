#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QMatrix4x4>
#include <QSharedPointer>

class QOpenGLShaderProgram;

// Draws the meshes of one instance flat white under a given view and
// projection: the silhouette of the arch recognition. Needs a current context.
class OrvoModelInstanceFboToImgVistor : public OrvoNodeVistor
{
public:
    OrvoModelInstanceFboToImgVistor();
    ~OrvoModelInstanceFboToImgVistor() override;

    bool isReady() const;
    void setProjection(const QMatrix4x4& projection) { m_projection = projection; }
    void setView(const QMatrix4x4& view) { m_view = view; }

    using OrvoNodeVistor::apply;
    void apply(OrvoModelInstance& node) override;
    void apply(OrvoModelData& node) override;

private:
    QMatrix4x4 m_projection;
    QMatrix4x4 m_view;
    QMatrix4x4 m_model;
    QSharedPointer<QOpenGLShaderProgram> m_program;
};

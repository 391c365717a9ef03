#pragma once

#include <QString>
#include <QVector4D>

// Implemented by visitors that draw with one program of their own (the view's
// picking visitors), so that scene nodes can hand them uniforms without
// knowing their classes.
class OrvoUniformTarget
{
public:
    virtual ~OrvoUniformTarget();
    virtual void setUniform(const QString& name, const QVector4D& value) = 0;
};

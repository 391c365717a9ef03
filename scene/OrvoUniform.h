#pragma once

#include <QSharedPointer>
#include <QString>
#include <QVariant>

class QOpenGLShaderProgram;
class QVector3D;
class QVector4D;

// A named shader uniform with a value of one of the supported types.
class OrvoUniform
{
public:
    OrvoUniform(const QString& name, const QVector3D& value);
    OrvoUniform(const QString& name, const QVector4D& value);
    OrvoUniform(const QString& name, int value);
    OrvoUniform(const QString& name, float value);
    OrvoUniform(const QString& name, bool value);

    const QString& getName() const { return m_name; }
    const QVariant& getValue() const { return m_value; }
    // Any variant; apply sets only the types it knows.
    void setValue(const QVariant& value) { m_value = value; }

    // Sets the value by name on the program; unknown types set nothing.
    void apply(QOpenGLShaderProgram* program) const;

private:
    QString m_name;
    QVariant m_value;
};

using spOrvoUniform = QSharedPointer<OrvoUniform>;

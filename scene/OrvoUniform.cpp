/*
 * Stores a uniform as a name and a variant, and picks the matching setter from the variant's
 * runtime type when it is applied. The program has to be bound at that point, since Qt sets
 * uniforms on the current program.
 */
#include "scene/OrvoUniform.h"

#include <QMatrix4x4>
#include <QOpenGLShaderProgram>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

OrvoUniform::OrvoUniform(const QString& name, const QVector3D& value) : m_name(name), m_value(value) {}
OrvoUniform::OrvoUniform(const QString& name, const QVector4D& value) : m_name(name), m_value(value) {}
OrvoUniform::OrvoUniform(const QString& name, int value) : m_name(name), m_value(value) {}
OrvoUniform::OrvoUniform(const QString& name, float value) : m_name(name), m_value(value) {}
OrvoUniform::OrvoUniform(const QString& name, bool value) : m_name(name), m_value(value) {}

void OrvoUniform::apply(QOpenGLShaderProgram* program) const
{
    if (!program)
        return;
    const QByteArray name = m_name.toLatin1();
    switch (m_value.typeId()) {
    case QMetaType::Bool:
        // GLSL booleans are set through the integer call, so true goes out as 1 and false as 0.
        program->setUniformValue(name.constData(), m_value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
        program->setUniformValue(name.constData(), m_value.toInt());
        break;
    // The constructors store no double; one can only arrive through setValue, and it is narrowed
    // to float here.
    case QMetaType::Double:
        program->setUniformValue(name.constData(), static_cast<GLfloat>(m_value.toDouble()));
        break;
    case QMetaType::Float:
        program->setUniformValue(name.constData(), m_value.toFloat());
        break;
    case QMetaType::QMatrix4x4:
        program->setUniformValue(name.constData(), m_value.value<QMatrix4x4>());
        break;
    case QMetaType::QVector2D:
        program->setUniformValue(name.constData(), m_value.value<QVector2D>());
        break;
    case QMetaType::QVector3D:
        program->setUniformValue(name.constData(), m_value.value<QVector3D>());
        break;
    case QMetaType::QVector4D:
        program->setUniformValue(name.constData(), m_value.value<QVector4D>());
        break;
    // An unsupported type leaves the program's previous value in place.
    default:
        break;
    }
}

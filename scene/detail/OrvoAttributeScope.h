#pragma once

#include <qopengl.h>

class QOpenGLShaderProgram;

namespace detail {

class OrvoGadgetBuffer;

// Feeds one float attribute of the program from a buffer while the scope
// lives and disables it afterwards; a program without the attribute (or no
// program) is left alone. No buffer stays bound once the pointer is set.
class OrvoAttributeScope
{
public:
    OrvoAttributeScope(QOpenGLShaderProgram* program, const char* name, OrvoGadgetBuffer& buffer,
                       int tupleSize);
    ~OrvoAttributeScope();
    OrvoAttributeScope(const OrvoAttributeScope&) = delete;
    OrvoAttributeScope& operator=(const OrvoAttributeScope&) = delete;

    bool isBound() const { return m_location >= 0; }

private:
    QOpenGLShaderProgram* m_program;
    int m_location = -1;
};

}  // namespace detail

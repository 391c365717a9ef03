/*
 * Points one float attribute at a buffer's tightly packed tuples on construction and undoes the
 * enabling on destruction.
 */
#include "scene/detail/OrvoAttributeScope.h"

#include "scene/detail/OrvoGadgetBuffer.h"

#include <QOpenGLShaderProgram>

namespace detail {

OrvoAttributeScope::OrvoAttributeScope(QOpenGLShaderProgram* program, const char* name,
                                       OrvoGadgetBuffer& buffer, int tupleSize)
    : m_program(program)
{
    if (!program || !buffer.isCreated())
        return;
    const int location = program->attributeLocation(name);
    if (location < 0 || !buffer.bind())
        return;
    // Set only once the bind has succeeded, so the destructor disables nothing that was not
    // enabled here.
    m_location = location;
    program->enableAttributeArray(location);
    program->setAttributeBuffer(location, GL_FLOAT, 0, tupleSize, tupleSize * int(sizeof(float)));
    // The attribute keeps the buffer that was bound when its pointer was set, so unbinding does
    // not detach it.
    buffer.release();
}

OrvoAttributeScope::~OrvoAttributeScope()
{
    if (m_location >= 0)
        m_program->disableAttributeArray(m_location);
}

}  // namespace detail

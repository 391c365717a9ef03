/*
 * Keeps two shader source paths and puts off all GL work until apply, which has ensureLinked build
 * the program before the base class uses it. The context of the last link is remembered in
 * m_owner, and both relinking and destruction drop the old program through release.
 */
#include "scene/detail/OrvoLinkOnUseProgram.h"

#include "scene/detail/OrvoContextScope.h"
#include "scene/detail/OrvoSceneLog.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

namespace detail {

OrvoLinkOnUseProgram::OrvoLinkOnUseProgram(const QString& vertex, const QString& fragment)
    : m_vertex(vertex), m_fragment(fragment)
{
}

OrvoLinkOnUseProgram::~OrvoLinkOnUseProgram()
{
    release();
}

void OrvoLinkOnUseProgram::apply(OrvoRenderSceneVistor& state)
{
    if (ensureLinked())
        OrvoProgram::apply(state);
}

GLuint OrvoLinkOnUseProgram::programId() const
{
    return getProgram() ? getProgram()->programId() : 0;
}

bool OrvoLinkOnUseProgram::ensureLinked()
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (!current)
        return false;
    // A program is valid throughout its share group; m_owner turns null when its context is
    // destroyed, which also leads to a relink.
    if (getProgram() && m_owner && QOpenGLContext::areSharing(m_owner, current))
        return true;
    // Never cleared, so a broken source logs one warning, not one per apply.
    if (m_failed)
        return false;
    release();
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    if (!program->addShaderFromSourceFile(QOpenGLShader::Vertex, m_vertex)
        || !program->addShaderFromSourceFile(QOpenGLShader::Fragment, m_fragment) || !program->link()) {
        qCWarning(lcScene).noquote() << "shader program" << m_vertex << m_fragment << "failed:" << program->log();
        m_failed = true;
        return false;
    }
    setProgram(program);
    m_owner = current;
    return true;
}

void OrvoLinkOnUseProgram::release()
{
    if (!getProgram())
        return;
    OrvoContextScope scope(m_owner.data());
    setProgram(nullptr);
}

}  // namespace detail

/*
 * Refills the buffer from the vertex list when it is flagged stale, then binds it as a three-float
 * attribute and issues one non-indexed draw.
 */
#include "scene/detail/OrvoTriangleListDraw.h"

#include "scene/OrvoRenderInfo.h"
#include "scene/detail/OrvoAttributeScope.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace detail {

void drawTriangleList(const OrvoRenderInfo& info, OrvoGadgetBuffer& buffer, const QList<QVector3D>& vertices,
                      bool& needsUpload)
{
    if (vertices.isEmpty())
        return;
    if (needsUpload) {
        if (!buffer.allocate(vertices.constData(), int(vertices.size() * sizeof(QVector3D))))
            return;
        // Stays set when allocate fails, so the next call tries the upload again.
        needsUpload = false;
    }
    OrvoAttributeScope position(info.program, "a_position", buffer, 3);
    if (position.isBound())
        QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
}

}  // namespace detail

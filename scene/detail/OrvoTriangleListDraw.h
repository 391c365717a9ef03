#pragma once

#include <QList>
#include <QVector3D>

struct OrvoRenderInfo;

namespace detail {

class OrvoGadgetBuffer;

// Draws a plain triangle list through the program's "a_position", uploading
// it first when `needsUpload` is set (cleared once the upload succeeds).
void drawTriangleList(const OrvoRenderInfo& info, OrvoGadgetBuffer& buffer, const QList<QVector3D>& vertices,
                      bool& needsUpload);

}  // namespace detail

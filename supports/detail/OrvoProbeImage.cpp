/*
 * Copies the bound framebuffer into a byte array and converts it to a QImage, relying on pixel()
 * to turn the bottom-up rows over.
 */
#include "supports/detail/OrvoProbeImage.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace detail {

void OrvoProbeImage::read(int w, int h)
{
    width = w;
    height = h;
    rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    // pixel() assumes rows of exactly 4 * width bytes; an alignment of 8 would pad rows of odd
    // width.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

QImage OrvoProbeImage::toImage() const
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixel(x, y);
            image.setPixelColor(x, y, QColor(p.r, p.g, p.b, p.a));
        }
    }
    return image;
}

}  // namespace detail

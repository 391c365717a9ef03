#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoRenderSceneVistor.h"
#include "scene/OrvoStateSet.h"
#include "scene/OrvoSupportData.h"

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

#include <gtest/gtest.h>

#include <memory>

// A real GL 2.1 context with a small depth+stencil framebuffer, the shader
// programs from the resources and one render visitor.
class RenderGLFixture : public ::testing::Test
{
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // Loads ":/shader/v<name>.glsl" and ":/shader/f<name>.glsl".
    QSharedPointer<QOpenGLShaderProgram> loadProgram(const QString& name);
    QSharedPointer<QOpenGLShaderProgram> buildProgram(const char* vertex, const char* fragment);

    // Root state of a lit scene: program, light, red front and green back material.
    spOrvoStateSet litState();
    spOrvoStateSet flatState(const QVector4D& color);

    // Top view: camera at z = 50 looking down, x and y from -10 to 10.
    void useTopView();
    // Side view: camera at y = -50 looking along +y, z up, x and z from -10 to 10 around z = 5.
    void useSideView();
    void useBottomView();

    // One frame in the order the world view uses, into a cleared framebuffer.
    QImage render(OrvoNode& root);
    // Replaces the framebuffer by one of the given size (depth and stencil kept).
    void resizeTarget(int width, int height);

    QColor pixel(const QImage& image, int x, int yFromBottom) const;

    // Draws one drawable straight through its draw(), as the picking pass
    // does, with the current view and projection and no clip planes.
    QImage drawDirect(OrvoDrawable& drawable, QOpenGLShaderProgram& program);

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    std::unique_ptr<OrvoRenderSceneVistor> m_renderer;
    QMatrix4x4 m_projection;
    QMatrix4x4 m_view;
    QColor m_clearColor{0, 0, 128};
};

// Axis-aligned box with per-face normals, centred at c with half-size h.
QSharedPointer<OrvoSupportData> makeBoxDrawable(const QVector3D& c, const QVector3D& h);
// A square in the plane z = zLevel, facing +z.
QSharedPointer<OrvoSupportData> makeSquareDrawable(float halfSize, float zLevel = 0.0f);

bool isRed(const QColor& c);
// A colour as one integer, the form the picking pass encodes ids in.
int colorCode(const QColor& c);
// Pixel of a world coordinate in the top view's 64-pixel square of -10..10.
int topViewPixel(float world);
bool isBackground(const QColor& c);

#pragma once

#include <QImage>
#include <QPointer>

class OrvoModelInstance;
class QOpenGLWidget;

// Renders one instance from above into a 100 x 100 offscreen framebuffer with
// the scene view's context, so the meshes' GL buffers are shared. The context
// is made current for the render and released after it; every GL object is
// made and freed while it is current.
class OrvoSilhouetteRenderer
{
public:
    static constexpr int kSize = 100;

    void setView(QOpenGLWidget* view);
    bool hasView() const { return !m_view.isNull(); }

    // The top view of the instance's box centre, 1 mm per pixel, top row
    // first; a null image when no framebuffer could be made.
    QImage render(OrvoModelInstance& instance, float farPlane) const;

private:
    QPointer<QOpenGLWidget> m_view;
};

/*
 * Draws the model once into a small image along a ray and samples pixels to decide whether a front
 * face blocks it. The view size must be set before the ray, because the field of view is computed
 * from both; the instance is visited after that. The visit first traverses the instance to find
 * its mesh, then draws that mesh with the instance's world matrix. A missing mesh, an unusable ray
 * or no context leaves conflict and the failure mark false.
 */
#include "supports/OrvoConflictVisitor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "supports/OrvoProbeScope.h"
#include "supports/detail/OrvoProbeAxis.h"
#include "supports/detail/OrvoProbeImage.h"
#include "supports/detail/OrvoProbeDraw.h"

#include <QOpenGLContext>

#include <cmath>

namespace {

constexpr int kCentre = 32;
constexpr int kLatticeStep = 7;
constexpr int kLatticeRings = 5;
constexpr float kOrthoNear = 0.001f;
constexpr float kDegrees = 57.29578f;

bool frontFaceAt(const detail::OrvoProbeImage& image, int column, int row)
{
    const detail::OrvoProbeImage::Pixel px = image.pixel(column, row);
    return px.a == 255 && !px.isBackground();
}

bool anyFrontFace(const detail::OrvoProbeImage& image)
{
    if (frontFaceAt(image, kCentre, kCentre))
        return true;
    // Offsets 0, 7, 14, 21 and 28 on both sides of 32 sample pixels 4 to 60, 81 in all. A front
    // face lying wholly between the samples goes unnoticed.
    for (int a = 0; a < kLatticeRings * kLatticeStep; a += kLatticeStep) {
        for (int b = 0; b < kLatticeRings * kLatticeStep; b += kLatticeStep) {
            if (frontFaceAt(image, kCentre + a, kCentre + b) || frontFaceAt(image, kCentre + a, kCentre - b) ||
                frontFaceAt(image, kCentre - a, kCentre + b) || frontFaceAt(image, kCentre - a, kCentre - b))
                return true;
        }
    }
    return false;
}

}  // namespace

OrvoConflictVisitor::OrvoConflictVisitor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

float OrvoConflictVisitor::setRay(const QVector3D& eye, const QVector3D& direction, float length, float nearPlane)
{
    m_far = length + nearPlane;
    m_direction = direction.normalized();
    m_near = nearPlane;
    m_eye = eye;
    // The angle makes the view exactly the view size wide at the far plane: size 2, length 9 and
    // near 1 give far 10 and 2 * atan(0.1), about 11.4 degrees.
    m_fieldOfView = 2.0f * std::atan(m_viewSize / m_far * 0.5f) * kDegrees;
    return m_fieldOfView;
}

// The mesh is found by the instance's traversal; drawing happens there.
void OrvoConflictVisitor::apply(OrvoModelData& mesh)
{
    m_mesh = &mesh;
}

void OrvoConflictVisitor::apply(OrvoModelInstance& instance)
{
    m_mesh = nullptr;
    m_failed = false;
    conflict = false;
    traverse(instance);
    QMatrix4x4 world;
    instance.computeLocalToWorldMatrix(world);
    const bool ortho = m_projectionMode == Orthographic;
    const detail::OrvoProbeAxis axis = detail::OrvoProbeAxis::make(m_eye, m_direction, m_far);
    const float half = m_viewSize * 0.5f;
    const bool usable = axis.valid && half > 0.0f && std::isfinite(half) && m_far > m_near &&
                        (ortho || (m_near > 0.0f && m_fieldOfView > 0.0f && m_fieldOfView < 180.0f));
    if (!m_mesh || !usable || !QOpenGLContext::currentContext())
        return;
    OrvoProbeScope scope;
    detail::OrvoProbeView view;
    view.size = kImageSize;
    if (ortho)
        view.projection.ortho(-half, half, -half, half, kOrthoNear, m_far);
    else
        view.projection.perspective(m_fieldOfView, 1.0f, m_near, m_far);
    view.view = axis.view;
    // A perspective view widens to the view size at the far plane.
    const float nearHalf = ortho ? half : half * m_near / m_far;
    view.viewBox = axis.viewBox(ortho ? kOrthoNear : m_near, m_far, nearHalf, half);
    view.mirrored = OrvoModelInstance::reversesWinding(instance.getMirrorFlags());
    view.cullBack = m_cull;
    detail::OrvoProbeImage image;
    if (!detail::drawProbe(scope, *m_mesh, world, view, image)) {
        // conflict is still false here, so a caller must look at failed() before trusting it.
        m_failed = true;
        return;
    }
    m_image = image.toImage();
    conflict = anyFrontFace(image);
}

/*
 * Finds what a probe ray meets by drawing the model along the ray and reading sampled pixels back
 * as face codes. The instance's apply resets the flags, traverses to record the mesh, draws it and
 * lets searchFaces choose a face; the exact point then comes from intersecting that face in world
 * space. View size, diameter and ray must be set beforehand. Some exits leave an earlier hit point
 * and normal in place, so read them only when hitFound is true.
 */
#include "supports/OrvoIntersectFaceVisitor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoProjectorGeometry.h"
#include "supports/OrvoProbeScope.h"
#include "supports/detail/OrvoProbeAxis.h"
#include "supports/detail/OrvoProbeImage.h"
#include "supports/detail/OrvoProbeMesh.h"
#include "supports/detail/OrvoProbeDraw.h"

#include <QOpenGLContext>

#include <cmath>

namespace {

// Samples sit at 23 + 8i or 25 - 8i, so with i up to 3 they run from 1 to 47 and stay inside the
// 48-pixel image.
constexpr int kCentreLow = 23;
constexpr int kCentreHigh = 25;
constexpr int kStep = 8;
constexpr int kRings = 4;
constexpr float kEarlyStopRatio = 0.0001f;
constexpr double kHeightPerStep = 0.16;

struct Sample
{
    int column;
    int row;
    int p;
    int q;
    bool centreLine;  // sample A
};

}  // namespace

OrvoIntersectFaceVisitor::OrvoIntersectFaceVisitor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

void OrvoIntersectFaceVisitor::setProbeDiameter(float diameter)
{
    m_diameter = diameter;
    m_windowRatio = diameter / m_viewSize;
}

void OrvoIntersectFaceVisitor::setRay(const QVector3D& origin, const QVector3D& direction, float length)
{
    m_length = length;
    m_direction = direction.normalized();
    m_origin = origin;
}

void OrvoIntersectFaceVisitor::apply(OrvoModelData& mesh)
{
    m_mesh = &mesh;
}

void OrvoIntersectFaceVisitor::apply(OrvoModelInstance& instance)
{
    m_instance = &instance;
    m_mesh = nullptr;
    m_failed = false;
    m_hit = false;
    m_inside = false;
    traverse(instance);
    instance.computeLocalToWorldMatrix(m_instanceMatrix);
    // The member goes back to identity after this copy, so each visit passes
    // computeLocalToWorldMatrix an identity matrix and not the last model's transform.
    const QMatrix4x4 world = m_instanceMatrix;
    m_instanceMatrix = QMatrix4x4();

    const detail::OrvoProbeAxis axis = detail::OrvoProbeAxis::make(m_origin, m_direction, m_length);
    const float half = m_viewSize * 0.5f;
    // These cases end as no hit with failed() false, unlike a draw that could not be made.
    if (!m_mesh || !axis.valid || !(half > 0.0f) || !std::isfinite(half) || !QOpenGLContext::currentContext())
        return;
    OrvoProbeScope scope;
    detail::OrvoProbeView view;
    view.size = kImageSize;
    // Surface closer to the start than half the diameter is clipped: a diameter of 2 hides the
    // first 1 mm.
    const float nearPlane = m_diameter * 0.5f;
    view.projection.ortho(-half, half, -half, half, nearPlane, m_length);
    view.view = axis.view;
    view.viewBox = axis.viewBox(nearPlane, m_length, half, half);
    view.mirrored = OrvoModelInstance::reversesWinding(instance.getMirrorFlags());
    detail::OrvoProbeImage image;
    detail::OrvoProbeMesh* buffer = detail::drawProbe(scope, *m_mesh, world, view, image);
    if (!buffer) {
        m_failed = true;
        return;
    }
    m_image = image.toImage();

    const Found found = searchFaces(image, *buffer);
    if (found.face < 0)
        return;
    // One 8-pixel step is a sixth of the view, along the image's own axes.
    const float step = m_viewSize / 6.0f;
    // q grows downward with the image rows, hence the minus: in a 6 mm view, p = 2 and q = -1
    // shift the start 2 mm right and 1 mm up.
    const QVector3D start = m_origin + float(found.p) * step * axis.right - float(found.q) * step * axis.up;
    QVector3D corners[3];
    buffer->worldCorners(found.face, corners);
    m_hitNormal = QVector3D(0.0f, 0.0f, 1.0f);
    QVector3D hit;
    if (rayTriangleIntersection(corners[0], corners[1], corners[2], start, start + m_length * axis.direction, hit,
                                false)) {
        m_hit = true;
        m_hitPoint = hit;
    } else {
        m_hit = false;
        m_inside = false;
        m_hitPoint = QVector3D(0.0f, 0.0f, 0.0f);
    }
}

OrvoIntersectFaceVisitor::Found OrvoIntersectFaceVisitor::searchFaces(const detail::OrvoProbeImage& image,
                                                                      const detail::OrvoProbeMesh& mesh)
{
    Found best;
    float bestHeight = -1.0f;
    const bool early = stopEarly && m_windowRatio > kEarlyStopRatio;
    bool acceptedInWindow = false;
    for (int i = 0; i < kRings; ++i) {
        for (int j = 0; j < kRings; ++j) {
            // A window ratio of 0.5 admits i and j of 0 and 1 (0.33) but not 2 (0.67).
            const bool inWindow = !(float(i) / 3.0f > m_windowRatio) && !(float(j) / 3.0f > m_windowRatio);
            if (early && !inWindow && acceptedInWindow)
                return best;
            Sample samples[4] = {{kCentreLow + kStep * i, kCentreLow + kStep * j, i, j, true},
                                 {kCentreLow + kStep * i, kCentreHigh - kStep * j, i, -j, false},
                                 {kCentreHigh - kStep * i, kCentreLow + kStep * j, -i, j, false},
                                 {kCentreHigh - kStep * i, kCentreHigh - kStep * j, -i, -j, false}};
            const int count = (i == 0 && j == 0) ? 1 : 4;
            for (int k = 0; k < count; ++k) {
                const Sample& s = samples[k];
                const detail::OrvoProbeImage::Pixel px = image.pixel(s.column, s.row);
                if (px.a < 255) {
                    // A back face ends the search at once, but a face accepted earlier is still
                    // returned, so a hit and startsInside can both be true.
                    m_inside = true;
                    return best;
                }
                if (px.isBackground() || px.code() == best.face)
                    continue;
                QVector3D corners[3];
                if (!mesh.worldCorners(px.code(), corners))
                    continue;
                const float mean = (corners[0].z() + corners[1].z() + corners[2].z()) / 3.0f;
                // Sample A takes a higher face as long as it lies below the ray's start. The
                // others must also gain 0.16 per step from the centre, so i = 1 and j = 2 need
                // more than 0.48 above the best; this keeps far samples from winning by small
                // differences. A best height of -1 means that no face is taken yet.
                const bool qualifies =
                    s.centreLine ? (mean > bestHeight && mean < m_origin.z())
                                 : (bestHeight == -1.0f ||
                                    (double(mean) > double(bestHeight) + kHeightPerStep * (i + j) &&
                                     mean < m_origin.z()));
                if (!qualifies)
                    continue;
                best = {px.code(), s.p, s.q};
                bestHeight = mean;
                if (early && s.centreLine)
                    return best;
                if (early && inWindow)
                    acceptedInWindow = true;
            }
        }
    }
    return best;
}

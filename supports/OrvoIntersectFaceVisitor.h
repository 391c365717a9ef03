#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QImage>
#include <QMatrix4x4>
#include <QVector3D>

class OrvoModelInstance;

namespace detail {
class OrvoProbeMesh;
struct OrvoProbeImage;
}

// The ray probe: draws the model in face codes into 48 x 48 pixels seen
// along the ray and finds the highest face below the ray's start near the
// ray, and where the ray meets that face's plane. A back face seen first
// means the ray starts inside the model. Needs a current context.
class OrvoIntersectFaceVisitor : public OrvoNodeVistor
{
public:
    OrvoIntersectFaceVisitor();

    // Width and height in mm of the square view across the ray; before
    // setProbeDiameter.
    void setViewSize(float size) { m_viewSize = size; }
    void setProbeDiameter(float diameter);
    void setRay(const QVector3D& origin, const QVector3D& direction, float length);
    bool stopEarly = false;

    using OrvoNodeVistor::apply;
    void apply(OrvoModelInstance& instance) override;
    void apply(OrvoModelData& mesh) override;

    bool hitFound() const { return m_hit; }
    bool startsInside() const { return m_inside; }
    QVector3D hitPoint() const { return m_hitPoint; }
    QVector3D hitNormal() const { return m_hitNormal; }
    // The probe program or framebuffer could not be made: nothing was seen.
    bool failed() const { return m_failed; }
    // The image of the last probe, top row first (for diagnosis).
    QImage probeImage() const { return m_image; }

    static constexpr int kImageSize = 48;

private:
    struct Found
    {
        int face = -1;
        int p = 0;
        int q = 0;
    };
    Found searchFaces(const detail::OrvoProbeImage& image, const detail::OrvoProbeMesh& mesh);

    bool m_hit = false;
    bool m_inside = false;
    QVector3D m_hitPoint{0.0f, 0.0f, 0.0f};
    QVector3D m_hitNormal{0.0f, 0.0f, 0.0f};
    QVector3D m_origin{0.0f, 0.0f, 0.0f};
    QVector3D m_direction{0.0f, 0.0f, 0.0f};
    float m_diameter = 0.0f;
    float m_windowRatio = 0.0f;
    float m_length = 0.0f;
    float m_viewSize = 0.0f;
    OrvoModelData* m_mesh = nullptr;
    QMatrix4x4 m_instanceMatrix;
    OrvoModelInstance* m_instance = nullptr;
    bool m_failed = false;
    QImage m_image;
};

#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QImage>
#include <QVector3D>

class OrvoModelInstance;

// The obstacle probe: draws the model in face codes into 64 x 64 pixels seen
// along an axis and reports whether a front face of it lies in the way.
// Needs a current context.
class OrvoConflictVisitor : public OrvoNodeVistor
{
public:
    enum ProjectionMode { Perspective = 0, Orthographic = 1 };

    OrvoConflictVisitor();

    void setCull(bool cull) { m_cull = cull; }
    void setViewSize(float size) { m_viewSize = size; }
    void setProjectionMode(int mode) { m_projectionMode = mode; }
    // The axis from eye along direction; the far plane lies at length + near.
    // Returns the perspective field of view in degrees. After setViewSize.
    float setRay(const QVector3D& eye, const QVector3D& direction, float length, float nearPlane);

    using OrvoNodeVistor::apply;
    void apply(OrvoModelInstance& instance) override;
    void apply(OrvoModelData& mesh) override;

    bool conflict = false;
    bool failed() const { return m_failed; }
    QImage probeImage() const { return m_image; }

    static constexpr int kImageSize = 64;

private:
    bool m_cull = true;
    QVector3D m_eye{0.0f, 0.0f, 0.0f};
    QVector3D m_direction{0.0f, 0.0f, 0.0f};
    float m_near = 0.0f;
    float m_far = 0.0f;
    float m_viewSize = 0.0f;
    float m_fieldOfView = 0.0f;
    int m_projectionMode = Perspective;
    OrvoModelData* m_mesh = nullptr;
    bool m_failed = false;
    QImage m_image;
};

#pragma once

#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoNodeVistor.h"

#include <QMatrix4x4>

#include <functional>
#include <optional>

class OrvoModelInstance;
class OrvoProbeScope;

namespace detail {
class OrvoProbeMesh;
}

// The draw of every off-screen probe: meshes in their face codes through the
// probe program of the scope, front faces in colour, back faces transparent
// black. With a view box set, only the triangles that meet it are drawn.
class OrvoRendSupportFilterFaceVisitor : public OrvoNodeVistor
{
public:
    explicit OrvoRendSupportFilterFaceVisitor(OrvoProbeScope& scope);

    void setProjection(const QMatrix4x4& projection) { m_projection = projection; }
    void setView(const QMatrix4x4& view) { m_view = view; }
    void setModelMatrix(const QMatrix4x4& model) { m_model = model; }
    void setViewBox(const OrvoBoundingBox& box) { m_viewBox = box; }
    // A full draw goes in batches with the poll between them; a throw from
    // it ends the draw with nothing left bound.
    void setPoll(std::function<void()> poll) { m_poll = std::move(poll); }

    using OrvoNodeVistor::apply;
    void apply(OrvoModelInstance& instance) override;
    void apply(OrvoModelData& mesh) override;

    // Draws a probe buffer placed by the model matrix.
    void draw(detail::OrvoProbeMesh& mesh);
    int trianglesDrawn() const { return m_drawn; }

private:
    OrvoProbeScope& m_scope;
    QMatrix4x4 m_projection;
    QMatrix4x4 m_view;
    QMatrix4x4 m_model;
    std::optional<OrvoBoundingBox> m_viewBox;
    std::function<void()> m_poll;
    int m_drawn = 0;
};

/*
 * Finds the nearest model hit along a segment from ray trees, without drawing. Visiting an
 * instance sets the current one and, with a target, its placement matrix for the clip test;
 * visiting a mesh queries its ray tree and keeps the hit if it beats the best so far.
 */
#include "view/OrvoRayCastVistor.h"

#include "scene/OrvoMeshRayTree.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

OrvoRayCastVistor::OrvoRayCastVistor(const QVector3D& segmentStart, const QVector3D& segmentEnd)
    : m_start(segmentStart), m_end(segmentEnd)
{
}

OrvoRayCastVistor::~OrvoRayCastVistor() = default;

void OrvoRayCastVistor::apply(OrvoModelInstance& node)
{
    if (m_target && &node != m_target)
        return;
    m_current = &node;
    const bool target = m_target != nullptr;
    if (target) {
        m_instanceMatrix.setToIdentity();
        node.computeLocalToWorldMatrix(m_instanceMatrix);
        ++m_insideTarget;
    }
    OrvoPickPassVistor::apply(static_cast<OrvoTransform&>(node));
    if (target)
        --m_insideTarget;
}

bool OrvoRayCastVistor::kept(const QVector3D& p) const
{
    return QVector3D::dotProduct(p, m_upperClip.toVector3D()) + m_upperClip.w() >= 0.0f
           && QVector3D::dotProduct(p, m_lowerClip.toVector3D()) + m_lowerClip.w() >= 0.0f;
}

void OrvoRayCastVistor::apply(OrvoModelData& node)
{
    if (m_target && m_insideTarget == 0)
        return;
    m_meshes.append(&node);
    const std::shared_ptr<const OrvoMeshRayTree> tree = node.rayTree();
    if (!tree) {
        node.requestRayTree();
        m_complete = false;
        return;
    }
    // Affine maps keep the segment's parameter, so depths compare across meshes.
    const QMatrix4x4 toMesh = currentMatrix().inverted();
    const QVector3D start = toMesh.map(m_start);
    // The direction is not normalised, so t is 0 at the segment's start and 1 at its end.
    const QVector3D direction = toMesh.map(m_end) - start;
    const float limit = m_mesh ? m_best : 1.0f;
    OrvoMeshRayTree::Hit hit;
    OrvoMeshRayTree::HitFilter keep;
    if (m_target) {
        // The clip planes are tested per hit, so a front triangle that is cut away does not hide a
        // kept one behind it.
        keep = [&](int, float t) { return kept(m_instanceMatrix.map(start + t * direction)); };
    }
    if (!tree->firstHit(start, direction, limit, hit, keep))
        return;
    // Of equally near hits the one met first stays.
    if (m_mesh && !(hit.t < m_best))
        return;
    m_best = hit.t;
    m_mesh = &node;
    m_triangle = hit.triangle;
    m_instance = m_current;
}

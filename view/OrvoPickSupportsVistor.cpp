/*
 * Draws the support parts that may be picked, their meshes in colour codes that lead back to the
 * part. Visiting a part filters it by kind and remembers it; visiting a mesh below then asks
 * m_codes for a code for that part and draws. Colours are looked up in the same codes, so the
 * lookup must come before the next reset.
 */
#include "view/OrvoPickSupportsVistor.h"

#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"
#include "view/detail/OrvoPickDraw.h"

#include <QOpenGLShaderProgram>

namespace {

// Below this the supports are drawn see-through.
constexpr float kOpaque = 0.999f;

int kindOf(const OrvoSupportInstance& part)
{
    const spOrvoSupportPoint record = part.supportPoint();
    return record ? record->type : OrvoSupportPoint::NoType;
}

}  // namespace

OrvoPickSupportsVistor::OrvoPickSupportsVistor() = default;
OrvoPickSupportsVistor::~OrvoPickSupportsVistor() = default;

void OrvoPickSupportsVistor::reset()
{
    m_matrixStack.clear();
    m_program = nullptr;
    m_codes.clear();
    m_currentSupport = nullptr;
    m_projection.setToIdentity();
}

bool OrvoPickSupportsVistor::picksKind(int kind, bool pickAllKinds, float supportTransparency)
{
    if (kind == OrvoSupportPoint::Base)
        return false;
    if (pickAllKinds || supportTransparency >= kOpaque)
        return true;
    return kind == OrvoSupportPoint::TopTouch || kind == OrvoSupportPoint::BottomTouch;
}

void OrvoPickSupportsVistor::apply(OrvoSupportInstance& node)
{
    // Returning here skips the part's meshes as well, since the traversal does not go below it.
    if (!picksKind(kindOf(node), m_pickAllKinds, m_supportTransparency))
        return;
    m_currentSupport = &node;
    OrvoPickPassVistor::apply(static_cast<OrvoTransform&>(node));
}

void OrvoPickSupportsVistor::apply(OrvoSupportData& node)
{
    if (m_program)
        detail::drawInCode(*m_program, m_projection, currentMatrix(), m_codes.add(m_currentSupport), node);
}

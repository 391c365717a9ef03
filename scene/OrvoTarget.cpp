/*
 * Works out how large a share of an animated value each incoming sample takes, from the weights
 * gathered since the last reset.
 */
#include "scene/OrvoTarget.h"

#include "scene/detail/OrvoSceneLog.h"

OrvoTarget::OrvoTarget() = default;
OrvoTarget::~OrvoTarget() = default;

float OrvoTarget::blendFactor(float w, int priority)
{
    if (m_weight == 0.0f && m_priorityWeight == 0.0f) {
        m_priorityWeight = w;
        m_lastPriority = priority;
        return -1.0f;
    }
    if (priority != m_lastPriority) {
        qCDebug(lcScene) << "priority  is  not  equal before one";
        // Folds the finished level into the settled weight: 0.5 settled and 0.5 summed give 0.5 +
        // 0.5 * 0.5 = 0.75.
        m_weight = static_cast<float>(double(m_weight) + double(m_priorityWeight) * (1.0 - double(m_weight)));
        m_priorityWeight = 0.0f;
        m_lastPriority = priority;
    }
    m_priorityWeight += w;
    // A level of zero weight so far has nothing to share (and must not divide by 0).
    if (!(m_priorityWeight > 0.0f))
        return 0.0f;
    // Two samples of weight 1 at the first level: the second gets 1 * 1 / 2 = 0.5, an even mix.
    const float t = static_cast<float>((1.0 - double(m_weight)) * double(w) / double(m_priorityWeight));
    qCDebug(lcScene).nospace() << "current t = " << t;
    return t;
}

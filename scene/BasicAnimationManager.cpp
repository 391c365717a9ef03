/*
 * Keeps playing animations in lists keyed by priority. Each update clears the shared targets and
 * then lets the layers write to them in turn. playAnimation() removes an animation before adding
 * it, so it sits in one layer at most, which the early return in stopAnimation() relies on.
 */
#include "scene/BasicAnimationManager.h"

BasicAnimationManager::BasicAnimationManager() = default;
BasicAnimationManager::~BasicAnimationManager() = default;

void BasicAnimationManager::update(double time)
{
    m_lastUpdate = time;
    // Must precede the layers, or values from the last frame would mix with this one's.
    for (const QSharedPointer<OrvoTarget>& target : qAsConst(m_targets))
        target->reset();
    // The map sorts keys upwards, so it is walked backwards: priorities 0 and 5 run as 5, then 0.
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer)
        updateLayer(layer->second, time, layer->first);
}

void BasicAnimationManager::updateLayer(AnimationList& layer, double time, int priority)
{
    QList<qsizetype> ended;
    for (qsizetype i = 0; i < layer.size(); ++i) {
        if (!layer.at(i)->update(time, priority))
            ended.append(i);
    }
    // Removed from the back so that the remaining indices stay valid: with 1 and 3 ended, taking
    // out 1 first would shift 3 to 2.
    for (auto i = ended.crbegin(); i != ended.crend(); ++i)
        layer.removeAt(*i);
}

void BasicAnimationManager::playAnimation(const QSharedPointer<OrvoAnimation>& animation, int priority,
                                          float weight)
{
    if (!isRegistered(animation))
        return;
    stopAnimation(animation);
    // Creates the layer if this priority is new.
    m_layers[priority].append(animation);
    animation->setWeight(weight);
}

bool BasicAnimationManager::isPlaying(const QSharedPointer<OrvoAnimation>& animation) const
{
    if (!animation)
        return false;
    for (const auto& layer : m_layers) {
        if (layer.second.contains(animation))
            return true;
    }
    return false;
}

bool BasicAnimationManager::stopAnimation(const QSharedPointer<OrvoAnimation>& animation)
{
    if (!animation)
        return false;
    for (auto& layer : m_layers) {
        const qsizetype at = layer.second.indexOf(animation);
        if (at >= 0) {
            animation->resetTargets();
            layer.second.removeAt(at);
            return true;
        }
    }
    return false;
}

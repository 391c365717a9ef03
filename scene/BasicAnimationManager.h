#pragma once

#include "scene/AnimationManagerBase.h"

#include <map>

// Plays registered animations in priority layers, the highest first.
class BasicAnimationManager : public AnimationManagerBase
{
public:
    using AnimationLayers = std::map<int, AnimationList>;

    BasicAnimationManager();
    ~BasicAnimationManager() override;

    // Resets the targets, then updates the layers from the highest priority
    // down; play-once animations that ended leave their layer.
    void update(double time) override;

    // Only registered animations play; one that plays already is moved to the
    // end of the requested layer (its start time stays).
    void playAnimation(const QSharedPointer<OrvoAnimation>& animation, int priority = 0, float weight = 1.0f);
    bool isPlaying(const QSharedPointer<OrvoAnimation>& animation) const;
    // Takes an animation out of every layer, so it stops where it is; false
    // when it was not playing.
    bool stopAnimation(const QSharedPointer<OrvoAnimation>& animation);

    const AnimationLayers& getAnimationLayers() const { return m_layers; }
    double getLastUpdate() const { return m_lastUpdate; }

private:
    static void updateLayer(AnimationList& layer, double time, int priority);

    AnimationLayers m_layers;
    double m_lastUpdate = 0.0;
};

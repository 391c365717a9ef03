#pragma once

#include "scene/OrvoChannel.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

// Channels played together: the update maps the traversal's time onto the
// keys by start time, duration and play mode.
class OrvoAnimation
{
public:
    enum PlayMode {
        PlayOnce = 0,
        PlayClamp = 1,
        PlayLoop = 2,
        PlayPingPong = 3,
    };
    using ChannelList = QList<QSharedPointer<OrvoChannel>>;

    OrvoAnimation();

    // The span of the keys follows the channels; a playback duration set
    // apart from it survives.
    void addChannel(const QSharedPointer<OrvoChannel>& channel);
    const ChannelList& getChannels() const { return m_channels; }
    // Latest end minus earliest start over all channels (times as float); 0 without channels.
    double durationFromChannels() const;

    // Updates every channel at the local time; false once a play-once
    // animation has passed its end (its channels then get the end time).
    bool update(double time, int priority);
    void resetTargets();

    double getDuration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration; }
    double getBaseDuration() const { return m_baseDuration; }
    float getWeight() const { return m_weight; }
    void setWeight(float weight) { m_weight = weight; }
    double getStartTime() const { return m_startTime; }
    void setStartTime(double seconds) { m_startTime = seconds; }
    int getPlayMode() const { return m_playMode; }
    void setPlayMode(int mode) { m_playMode = mode; }
    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

private:
    double localTime(double time) const;
    void updateChannels(double localTime, int priority);

    double m_duration = 0.0;
    double m_baseDuration = 0.0;
    float m_weight = 0.0f;
    double m_startTime = 0.0;
    int m_playMode = PlayLoop;
    ChannelList m_channels;
    QString m_name;
};

using spOrvoAnimation = QSharedPointer<OrvoAnimation>;

/*
 * Turns the traversal's time into a time on the keys and passes it, with the weight and priority,
 * to the channels. The base duration is the span of the keys and the duration is how long they
 * should take to play; their ratio sets the pace. The play mode then decides what happens past the
 * end of the span.
 */
#include "scene/OrvoAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

OrvoAnimation::OrvoAnimation() = default;

void OrvoAnimation::addChannel(const QSharedPointer<OrvoChannel>& channel)
{
    m_channels.append(channel);
    // Equal durations mean that no separate playback duration is set, so both follow the keys;
    // otherwise only the base changes.
    if (m_duration == m_baseDuration)
        m_duration = m_baseDuration = durationFromChannels();
    else
        m_baseDuration = durationFromChannels();
}

double OrvoAnimation::durationFromChannels() const
{
    if (m_channels.isEmpty())
        return 0.0;
    double earliest = std::numeric_limits<double>::max();
    double latest = -std::numeric_limits<double>::max();
    for (const QSharedPointer<OrvoChannel>& channel : m_channels) {
        if (!channel)
            continue;
        earliest = std::min(earliest, double(float(channel->getStartTime())));
        latest = std::max(latest, double(float(channel->getEndTime())));
    }
    // A list of null channels leaves the extremes inverted and gives 0.
    return latest >= earliest ? latest - earliest : 0.0;
}

double OrvoAnimation::localTime(double time) const
{
    // Keys all at one time and no duration set: play at the traversal's pace
    // instead of dividing 0 by 0.
    const double pace = m_duration != 0.0 ? m_baseDuration / m_duration : 1.0;
    // Keys spanning 2 seconds with a duration of 4 play at pace 0.5: 3 seconds after the start the
    // local time is 1.5.
    return pace * (time - m_startTime);
}

bool OrvoAnimation::update(double time, int priority)
{
    // A duration of 0 stands for not set, so it is taken from the keys again.
    if (m_duration == 0.0)
        m_duration = m_baseDuration = durationFromChannels();
    double t = localTime(time);
    const double span = m_baseDuration;
    switch (m_playMode) {
    case PlayOnce:
        if (t > span) {
            // The channels still get the end time, so the targets rest on the last pose and not on
            // that of the previous frame.
            updateChannels(span, priority);
            return false;
        }
        break;
    case PlayClamp:
        t = std::min(span, t);
        break;
    case PlayLoop:
        if (span == 0.0)
            t = m_startTime;
        else if (t > span)
            t = std::fmod(t, span);
        break;
    case PlayPingPong:
        if (span == 0.0) {
            t = m_startTime;
        } else {
            const double rest = std::fmod(t, span);
            // Odd passes run backwards. With span 2, time 2.5 is in pass 1 with rest 0.5 and gives
            // 1.5; time 4.5 is in pass 2 and gives 0.5.
            const bool backwards = std::fmod(std::trunc(t / span), 2.0) != 0.0;
            t = backwards ? span - rest : rest;
        }
        break;
    default:
        break;
    }
    updateChannels(t, priority);
    return true;
}

void OrvoAnimation::updateChannels(double localTime, int priority)
{
    for (const QSharedPointer<OrvoChannel>& channel : m_channels) {
        if (channel)
            channel->update(localTime, m_weight, priority);
    }
}

void OrvoAnimation::resetTargets()
{
    for (const QSharedPointer<OrvoChannel>& channel : m_channels) {
        if (channel)
            channel->reset();
    }
}

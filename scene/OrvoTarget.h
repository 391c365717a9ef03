#pragma once

// Where the channels of one animated value meet. Within one update the higher
// priority levels blend in first; a lower level only fills the weight they
// leave.
class OrvoTarget
{
public:
    OrvoTarget();
    virtual ~OrvoTarget();

    // Starts a new update: no weight collected yet (the value stays).
    void reset()
    {
        m_weight = 0.0f;
        m_priorityWeight = 0.0f;
    }

    // Whether any channel has written the value since the last reset.
    bool hasContribution() const { return m_weight != 0.0f || m_priorityWeight != 0.0f; }

    float getWeight() const { return m_weight; }
    float getPriorityWeight() const { return m_priorityWeight; }
    int getLastPriority() const { return m_lastPriority; }

protected:
    // The share a new sample of weight w and priority p takes of the value;
    // negative when the sample replaces the value outright (first one after a
    // reset) and 0 when it gets nothing.
    float blendFactor(float w, int priority);

private:
    float m_weight = 0.0f;          // settled by the higher levels
    float m_priorityWeight = 0.0f;  // sum of weights at the current level
    int m_lastPriority = 0;
};

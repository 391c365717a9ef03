#pragma once

// One key of a channel: a value at a time in seconds from the start of the animation.
template <typename T>
class TemplateKeyframe
{
public:
    TemplateKeyframe() = default;
    TemplateKeyframe(double time, const T& value) : m_time(time), m_value(value) {}

    double getTime() const { return m_time; }
    void setTime(double time) { m_time = time; }
    const T& getValue() const { return m_value; }
    void setValue(const T& value) { m_value = value; }

private:
    double m_time = 0.0;
    T m_value{};
};

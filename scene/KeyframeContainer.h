#pragma once

#include <QString>

// Untyped view of a channel's key list.
class KeyframeContainer
{
public:
    KeyframeContainer();
    virtual ~KeyframeContainer();

    virtual unsigned int size() const = 0;

    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

private:
    QString m_name;
};

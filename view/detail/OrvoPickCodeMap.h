#pragma once

#include <QColor>
#include <QList>
#include <QMap>

namespace detail {

// The codes one pick pass hands out, from 0 upwards, and what each names. A
// colour read back names the object whose code it carries (red lowest), or
// nothing when no object received that code in this pass.
template <typename Object>
class OrvoPickCodeMap
{
public:
    int add(Object* object)
    {
        const int code = m_next++;
        m_objects.insert(code, object);
        return code;
    }

    Object* forColor(const QColor& color) const
    {
        if (m_objects.isEmpty())
            return nullptr;
        return m_objects.value(codeOf(color), nullptr);
    }

    // Colours without an object are left out; the order is kept.
    QList<Object*> forColors(const QList<QColor>& colors) const
    {
        QList<Object*> objects;
        for (const QColor& color : colors) {
            if (Object* object = forColor(color))
                objects.append(object);
        }
        return objects;
    }

    void clear()
    {
        m_objects.clear();
        m_next = 0;
    }

    bool isEmpty() const { return m_objects.isEmpty(); }

    static int codeOf(const QColor& color) { return color.red() + color.green() * 256 + color.blue() * 65536; }

private:
    QMap<int, Object*> m_objects;
    int m_next = 0;
};

}  // namespace detail

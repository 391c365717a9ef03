#include "io/OrvoBoundedDevice.h"

#include <algorithm>

OrvoBoundedDevice::OrvoBoundedDevice(QIODevice* source, std::uint64_t budget)
    : m_source(source), m_budget(budget)
{
}

qint64 OrvoBoundedDevice::readData(char* data, qint64 maxSize)
{
    if (m_passed >= m_budget) {
        // One probe byte tells a source that ends exactly at the budget from one that goes on.
        char probe;
        if (m_source->read(&probe, 1) > 0)
            m_exceeded = true;
        return -1;
    }
    const qint64 allowed = qint64(std::min<std::uint64_t>(std::uint64_t(maxSize), m_budget - m_passed));
    const qint64 n = m_source->read(data, allowed);
    if (n > 0)
        m_passed += std::uint64_t(n);
    return n;
}

/*
 * Keeps an axis-aligned box as six extremes and grows it by comparing coordinates with them. The
 * vector and box forms of expandBy both end in the one taking three floats, so the comparison rule
 * lives there alone.
 */
#include "scene/OrvoBoundingBox.h"

#include <limits>

namespace {
// Negated for the lowest value, since numeric_limits<float>::min() is the smallest positive normal
// number.
constexpr float kLargestCoordinate = std::numeric_limits<float>::max();
}

OrvoBoundingBox::OrvoBoundingBox()
{
    init();
}

// Stores the extremes as given, without sorting: swapped corners make a box that valid() refuses.
OrvoBoundingBox::OrvoBoundingBox(float xMin, float yMin, float zMin, float xMax, float yMax, float zMax)
    : m_xMin(xMin), m_yMin(yMin), m_zMin(zMin), m_xMax(xMax), m_yMax(yMax), m_zMax(zMax)
{
}

OrvoBoundingBox::OrvoBoundingBox(const QVector3D& minimum, const QVector3D& maximum)
    : OrvoBoundingBox(minimum.x(), minimum.y(), minimum.z(), maximum.x(), maximum.y(), maximum.z())
{
}

void OrvoBoundingBox::init()
{
    m_xMin = m_yMin = m_zMin = kLargestCoordinate;
    m_xMax = m_yMax = m_zMax = -kLargestCoordinate;
}

bool OrvoBoundingBox::valid() const
{
    // Written as >= so that any NaN fails the test.
    return m_xMax >= m_xMin && m_yMax >= m_yMin && m_zMax >= m_zMin;
}

void OrvoBoundingBox::expandBy(float x, float y, float z)
{
    // Both tests run for each axis, with no else: on an empty box x = 3 must become minimum and
    // maximum at once. A NaN fails both and leaves its axis unchanged.
    if (x < m_xMin) m_xMin = x;
    if (x > m_xMax) m_xMax = x;
    if (y < m_yMin) m_yMin = y;
    if (y > m_yMax) m_yMax = y;
    if (z < m_zMin) m_zMin = z;
    if (z > m_zMax) m_zMax = z;
}

void OrvoBoundingBox::expandBy(const QVector3D& point)
{
    expandBy(point.x(), point.y(), point.z());
}

void OrvoBoundingBox::expandBy(const OrvoBoundingBox& other)
{
    expandBy(other.m_xMax, other.m_yMax, other.m_zMax);
    expandBy(other.m_xMin, other.m_yMin, other.m_zMin);
}

void OrvoBoundingBox::translate(const QVector3D& offset)
{
    // An ordinary offset is lost in rounding against the largest float, so an empty box stays
    // empty.
    m_xMin += offset.x();
    m_yMin += offset.y();
    m_zMin += offset.z();
    m_xMax += offset.x();
    m_yMax += offset.y();
    m_zMax += offset.z();
}

bool OrvoBoundingBox::operator==(const OrvoBoundingBox& other) const
{
    // Exact comparison without tolerance: two empty boxes are equal, while a box holding NaN
    // differs even from itself.
    return m_xMin == other.m_xMin && m_yMin == other.m_yMin && m_zMin == other.m_zMin
           && m_xMax == other.m_xMax && m_yMax == other.m_yMax && m_zMax == other.m_zMax;
}

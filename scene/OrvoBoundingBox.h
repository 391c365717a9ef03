#pragma once

#include <QVector3D>

// Axis-aligned box; the empty box has inverted extremes so that growing it by
// anything yields that thing.
class OrvoBoundingBox
{
public:
    OrvoBoundingBox();
    OrvoBoundingBox(float xMin, float yMin, float zMin, float xMax, float yMax, float zMax);
    OrvoBoundingBox(const QVector3D& minimum, const QVector3D& maximum);

    // Back to the empty box.
    void init();
    // Maximum >= minimum on all three axes; NaN makes a box invalid.
    bool valid() const;

    void expandBy(const QVector3D& point);
    void expandBy(float x, float y, float z);
    // Union: grows by the other box's maximum corner, then by its minimum corner.
    void expandBy(const OrvoBoundingBox& other);

    float xMin() const { return m_xMin; }
    float yMin() const { return m_yMin; }
    float zMin() const { return m_zMin; }
    float xMax() const { return m_xMax; }
    float yMax() const { return m_yMax; }
    float zMax() const { return m_zMax; }
    QVector3D minimum() const { return QVector3D(m_xMin, m_yMin, m_zMin); }
    QVector3D maximum() const { return QVector3D(m_xMax, m_yMax, m_zMax); }
    QVector3D center() const { return (minimum() + maximum()) * 0.5f; }

    // Moves both corners by the offset (whatever the box holds).
    void translate(const QVector3D& offset);

    bool operator==(const OrvoBoundingBox& other) const;
    bool operator!=(const OrvoBoundingBox& other) const { return !(*this == other); }

private:
    float m_xMin;
    float m_yMin;
    float m_zMin;
    float m_xMax;
    float m_yMax;
    float m_zMax;
};

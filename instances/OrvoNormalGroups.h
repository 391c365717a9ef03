#pragma once

#include <QVector3D>

#include <cstdint>
#include <unordered_map>
#include <vector>

// Triangle counts per face normal, for automatic orientation. Normals are
// counted by their exact bits first; groups then form in key order (z, then
// y, then x): a normal whose three components all lie within kTolerance of
// an earlier group's key joins that group, any other starts a group keyed by
// itself. Unlike an ordered map with a tolerant comparison, this is well
// defined and costs one hash insert per triangle.
class OrvoNormalGroups
{
public:
    static constexpr double kTolerance = 1.0 / 8388608.0;  // 2^-23

    struct Group
    {
        QVector3D key;
        int count = 0;
    };

    // Normals with a component that is not finite are not counted.
    void add(const QVector3D& normal);
    // The groups in key order; the counter is emptied.
    std::vector<Group> takeGroups();

    // The strict key order on exact values.
    static bool keyLess(const QVector3D& a, const QVector3D& b);

private:
    struct Bits
    {
        std::uint32_t x, y, z;
        bool operator==(const Bits& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct BitsHash
    {
        std::size_t operator()(const Bits& b) const;
    };

    std::unordered_map<Bits, int, BitsHash> m_counts;
};

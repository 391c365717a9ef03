#pragma once

#include <QVector3D>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Triangle counts per face normal, for automatic orientation. Normals are
// sorted in key order (z, then y, then x) and equal ones counted together;
// groups then form in that order: a normal whose three components all lie
// within kTolerance of an earlier group's key joins the earliest such group,
// any other starts a group keyed by itself. Unlike an ordered map with a
// tolerant comparison, this is well defined.
class OrvoNormalGroups
{
public:
    static constexpr double kTolerance = 1.0 / 8388608.0;  // 2^-23

    struct Group
    {
        QVector3D key;
        int count = 0;
    };

    // Room for this many normals without growing.
    void reserve(std::size_t normals) { m_normals.reserve(normals); }
    // Normals with a component that is not finite are not counted.
    void add(const QVector3D& normal);
    // The groups in key order; the counter is emptied.
    std::vector<Group> takeGroups();
    // The same, asking `stop` between blocks of work: false, with nothing
    // taken, once it answers true.
    bool takeGroups(std::vector<Group>& groups, const std::function<bool()>& stop);

    // The key order on exact values, ties broken by the bits.
    static bool keyLess(const QVector3D& a, const QVector3D& b);

private:
    std::vector<QVector3D> m_normals;
};

// A scan as a triangle soup over double points, cut at a plane, levelled and
// turned into the model data and the kernel's mesh in one pass. The kernel's
// soup repair and orientation would give back the same mesh for a clean scan
// after a slower round trip, so the soup checks for the cases in which they
// would change something and says so: the caller then takes the round trip.
#pragma once

#include "boolOperation/detail/OrvoCgalMesh.h"
#include "boolOperation/detail/OrvoDirectSoupMesh.h"

#include <CGAL/Aff_transformation_3.h>

#include <QList>
#include <QVector3D>

#include <array>
#include <cstdint>
#include <vector>

class OrvoModelData;

class OrvoScanSoup
{
public:
    using Triangle = std::array<std::uint32_t, 3>;
    using Polygons = std::vector<std::vector<std::size_t>>;

    // The model data's points and triangles. True when the kernel's soup
    // repair would change nothing: no triangle repeats a corner, no two
    // points are equal and no two triangles have the same three corners.
    // Points no triangle uses are left to the cut, which drops them.
    bool assign(const OrvoModelData& data);
    // The mesh's live points and faces, renumbered without gaps.
    void assign(const OrvoCgalMesh& mesh);

    // Keeps what lies on the negative side of the plane or on it, as the
    // kernel's plane clip keeps it: a triangle that crosses the plane is cut
    // where its edges cross it (one new point per edge, shared by both
    // sides) and the kept quadrangles are split along their Delaunay
    // diagonal. Unused points go; the kept ones keep their order and the new
    // ones follow them.
    void clip(const OrvoCgalKernel::Plane_3& plane);
    void transform(const CGAL::Aff_transformation_3<OrvoCgalKernel>& turn);

    // The points rounded to the model data's single precision, the triangles
    // as its index list, and the mesh built face by face from them. False,
    // with the data and the mesh left empty, when rounding makes two points
    // equal, a face is refused, or a vertex joins separate fans: the cases in
    // which the soup repair and orientation would give another mesh.
    bool toModelDataAndMesh(OrvoModelData& data, OrvoCgalMesh& mesh);
    // Adds the data's points from `firstVertex` and triangles from
    // `firstTriangle` on (a triangle repeating a corner is skipped, as the
    // model data's conversion skips it) to the mesh made above. False when
    // the checks above fail for them or two of them have the same corners;
    // the mesh is then to be rebuilt from the data.
    bool appendToMesh(const OrvoModelData& data, int firstVertex, int firstTriangle, OrvoCgalMesh& mesh);

    const std::vector<OrvoCgalPoint>& points() const { return m_points; }
    const std::vector<Triangle>& triangles() const { return m_triangles; }
    // The triangles in the form the kernel's soup functions take.
    Polygons polygons() const;

private:
    std::vector<OrvoCgalPoint> m_points;
    std::vector<Triangle> m_triangles;
    // The mesh made from the soup, and what is appended to it, checked as built.
    OrvoDirectSoupMesh m_direct;
};

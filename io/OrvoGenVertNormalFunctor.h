/*
 * Turns per-face normals into per-vertex sums: the constructor or setLists() binds both lists,
 * then one call per triangle, in face-normal order, adds to its corners. The sums are not
 * normalized here.
 */
#pragma once

#include <QVector3D>

#include <vector>

// Adds face normal k to the normals of the three corners of triangle k.
class OrvoGenVertNormalFunctor {
public:
    OrvoGenVertNormalFunctor() = default;
    OrvoGenVertNormalFunctor(const std::vector<QVector3D>* faceNormals, std::vector<QVector3D>* vertexNormals)
        : m_faceNormals(faceNormals), m_vertexNormals(vertexNormals)
    {
    }

    void setLists(const std::vector<QVector3D>* faceNormals, std::vector<QVector3D>* vertexNormals)
    {
        m_faceNormals = faceNormals;
        m_vertexNormals = vertexNormals;
        // Rewinds the count, so the same functor can serve another mesh.
        m_triangle = 0;
    }

    void operator()(unsigned a, unsigned b, unsigned c)
    {
        // Triangles beyond the last face normal add nothing.
        if (m_triangle >= m_faceNormals->size())
            return;
        const QVector3D& n = (*m_faceNormals)[m_triangle++];
        const std::size_t count = m_vertexNormals->size();
        // Each corner is tested alone: an out-of-range index skips only itself.
        if (a < count)
            (*m_vertexNormals)[a] += n;
        if (b < count)
            (*m_vertexNormals)[b] += n;
        if (c < count)
            (*m_vertexNormals)[c] += n;
    }

private:
    const std::vector<QVector3D>* m_faceNormals = nullptr;
    std::vector<QVector3D>* m_vertexNormals = nullptr;
    std::size_t m_triangle = 0;
};

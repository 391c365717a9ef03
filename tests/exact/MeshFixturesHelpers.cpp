/*
 * Vertex and triangle lists are filled here and handed to the ExactMesh constructor. One builder
 * takes its corner numbers from the caller, while the other samples a torus on a wrapped grid and
 * then permutes it. The torus draws from the caller's generator for labels, then triangle order,
 * then corner rotation, so its result depends on the state of that generator.
 */
#include "MeshFixtures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace exact::test {

ExactMesh makeMesh(std::uint32_t vertexCount, const std::vector<std::uint32_t>& corners)
{
    std::vector<ExactVertex> vertices;
    for (std::uint32_t i = 0; i < vertexCount; ++i)
        vertices.push_back({double(i), 10.0 * i, 100.0 * i});
    std::vector<ExactTriangle> triangles;
    // An incomplete triple at the end is ignored. The fourth field alternates with the triangle
    // number: 0, 1, 0, 1.
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3)
        triangles.push_back({corners[t], corners[t + 1], corners[t + 2], std::uint8_t(t / 3 % 2)});
    return ExactMesh(vertices, triangles);
}

ExactMesh shuffledTorus(int n, int m, std::mt19937_64& rng)
{
    const std::uint32_t count = std::uint32_t(n * m);
    std::vector<std::uint32_t> label(count);
    std::iota(label.begin(), label.end(), 0u);
    std::shuffle(label.begin(), label.end(), rng);
    std::vector<ExactVertex> vertices(count);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            const double u = 2 * M_PI * i / n, v = 2 * M_PI * j / m;
            vertices[label[std::size_t(i * m + j)]] = {(3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u),
                                                       std::sin(v)};
        }
    }
    // The remainders join the last row and column to the first, which closes the surface: i = n
    // gives row 0.
    auto at = [&](int i, int j) { return label[std::size_t((i % n) * m + (j % m))]; };
    std::vector<ExactTriangle> triangles;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), 0});
            // The shared diagonal runs the opposite way here from the triangle above, so both have
            // the same orientation.
            triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1), 0});
        }
    }
    std::shuffle(triangles.begin(), triangles.end(), rng);
    for (ExactTriangle& t : triangles) {
        // Each turn makes (a, b, c) into (b, c, a), a cyclic change that keeps the orientation.
        for (unsigned r = unsigned(rng() % 3); r > 0; --r) {
            const std::uint32_t a = t.a;
            t.a = t.b;
            t.b = t.c;
            t.c = a;
        }
    }
    return ExactMesh(vertices, triangles);
}

}  // namespace exact::test

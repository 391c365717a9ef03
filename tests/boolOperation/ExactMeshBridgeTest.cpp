// Model data through the exact engine and back.
#include "boolOperation/ExactMeshBridge.h"
#include "scene/OrvoModelData.h"

#include <gtest/gtest.h>

#include <QSharedPointer>

#include <stdexcept>

namespace {

// Frees the arrays that the bridge allocates for a soup. Copying is deleted because two owners
// would free the same arrays twice; a soup that was never filled holds null pointers, which
// delete[] accepts.
struct OwnedSoup
{
    ExactTriangleSoup soup{0, 0, nullptr, nullptr};
    OwnedSoup() = default;
    OwnedSoup(const OwnedSoup&) = delete;
    ~OwnedSoup()
    {
        delete[] soup.triangleIndices;
        delete[] soup.vertexCoords;
    }
};

// An axis-aligned cube of side s at (x, 0, 0), outward triangles.
void setCube(OrvoModelData& data, float x, float s)
{
    auto v = QSharedPointer<QList<QVector3D>>::create();
    // The bits of i choose the corner: bit 0 moves along x, bit 1 along y, bit 2 along z. Corner 7
    // is therefore (x + s, s, s).
    for (int i = 0; i < 8; ++i)
        v->append(QVector3D(x + ((i & 1) ? s : 0.0f), (i & 2) ? s : 0.0f, (i & 4) ? s : 0.0f));
    auto idx = QSharedPointer<QList<unsigned int>>::create(QList<unsigned int>{
        0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5});
    data.setVertexArray(v);
    data.setIndexArray(idx);
}

double volumeOf(const OrvoModelData& data)
{
    const auto& v = *data.vertexArray();
    const auto& idx = *data.indexArray();
    double sum = 0.0;
    // Each triangle and the origin span a tetrahedron whose signed volume is a sixth of this
    // product; on a closed outward mesh they add up to the volume inside.
    for (qsizetype t = 0; t + 2 < idx.size(); t += 3)
        sum += double(QVector3D::dotProduct(v[idx[t]], QVector3D::crossProduct(v[idx[t + 1]], v[idx[t + 2]])));
    return sum / 6.0;
}

TEST(ExactMeshBridge, DifferenceOfTwoModelsComesBackAsModelData)
{
    OrvoModelData a, b, result;
    setCube(a, 0.0f, 2.0f);
    // The cubes overlap from x = 1 to 2, a slab of 1 by 2 by 2, so the difference keeps 8 - 4 = 4.
    setCube(b, 1.0f, 2.0f);
    const ExactMeshBridge bridge;
    OwnedSoup sa, sb, out;
    bridge.modelDataToExactMesh(a, &sa.soup);
    bridge.modelDataToExactMesh(b, &sb.soup);
    EXPECT_EQ(sa.soup.triangleCount, 12u);
    EXPECT_EQ(sa.soup.vertexCount, 8u);
    // Three coordinates per vertex, so this is the x of corner 7: 0 + 2.
    EXPECT_EQ(sa.soup.vertexCoords[3 * 7], 2.0);
    bridge.exactBoolean(sa.soup, sb.soup, &out.soup, ExactMeshBridge::Difference);
    bridge.exactMeshToModelData(&out.soup, result);
    EXPECT_EQ(result.vertexArray()->size(), qsizetype(out.soup.vertexCount));
    EXPECT_EQ(result.indexArray()->size(), 3 * qsizetype(out.soup.triangleCount));
    EXPECT_EQ(result.pickedArray()->size(), result.indexArray()->size());
    EXPECT_NEAR(volumeOf(result), 4.0, 1e-4);
}

TEST(ExactMeshBridge, UnknownCodeLeavesTheOutputUntouchedAndEngineErrorsPassThrough)
{
    OrvoModelData a;
    setCube(a, 0.0f, 1.0f);
    const ExactMeshBridge bridge;
    OwnedSoup sa, out;
    bridge.modelDataToExactMesh(a, &sa.soup);
    bridge.exactBoolean(sa.soup, sa.soup, &out.soup, 5);
    EXPECT_EQ(out.soup.triangleIndices, nullptr);
    EXPECT_EQ(out.soup.triangleCount, 0u);

    // The cube has 8 vertices, so index 99 points past them and the engine throws.
    sa.soup.triangleIndices[0] = 99;
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(bridge.exactBoolean(sa.soup, sa.soup, &out.soup, ExactMeshBridge::Union), std::runtime_error);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.soup.triangleIndices, nullptr);
}

}  // namespace

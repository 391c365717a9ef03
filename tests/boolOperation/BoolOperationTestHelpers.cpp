/*
 * Turns the exact tests' double-precision triangle soups into the program's model data and
 * instances, and back again. Tests load a soup through modelDataOf or instanceOf, both of which
 * fill the data by way of setMesh, run an operation, read the result with soupOf and hand it to
 * isSoundSolid. Coordinates are narrowed to float on the way in, so a soup read back holds the
 * rounded values, not the ones it was built from.
 */
#include "BoolOperationTestHelpers.h"

namespace booltest {

void setMesh(OrvoModelData& data, const SoupMesh& soup)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    for (std::size_t i = 0; i + 2 < soup.coords.size(); i += 3)
        vertices->append(QVector3D(float(soup.coords[i]), float(soup.coords[i + 1]), float(soup.coords[i + 2])));
    for (std::uint32_t index : soup.indices)
        indices->append(index);
    data.setVertexArray(vertices);
    data.setIndexArray(indices);
    // The picked list is sized by the index count: a box of 12 triangles gets 36 entries.
    data.setPickedFlags(QSharedPointer<OrvoModelData::PickedList>::create(indices->size()));
}

QSharedPointer<OrvoModelData> modelDataOf(const SoupMesh& soup)
{
    auto data = QSharedPointer<OrvoModelData>::create();
    setMesh(*data, soup);
    return data;
}

SoupMesh soupOf(const OrvoModelData& data)
{
    SoupMesh soup;
    // A null array is skipped, so data without a mesh gives an empty soup.
    if (const auto vertices = data.vertexArrayShared()) {
        for (const QVector3D& v : *vertices)
            soup.coords.insert(soup.coords.end(), {double(v.x()), double(v.y()), double(v.z())});
    }
    if (const auto indices = data.indexArrayShared())
        soup.indices.assign(indices->begin(), indices->end());
    return soup;
}

QSharedPointer<OrvoModelInstance> instanceOf(const SoupMesh& soup, const QVector3D& position)
{
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(modelDataOf(soup));
    instance->setPosition(position);
    instance->setName(QStringLiteral("model.stl"));
    return instance;
}

SoupMesh box(const QVector3D& lo, const QVector3D& hi)
{
    const double a[3] = {lo.x(), lo.y(), lo.z()};
    const double b[3] = {hi.x(), hi.y(), hi.z()};
    return exact::test::boxSoup(a, b);
}

::testing::AssertionResult isSoundSolid(const SoupMesh& soup)
{
    const exact::test::SurfaceReport r = exact::test::inspectSoup(soup);
    if (r.builds && r.closed && r.everyEdgeTwice && r.outward && !r.selfIntersects)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << exact::test::describe(r);
}

}  // namespace booltest

#include "MeshFixtureHelpers.h"

namespace meshfixture {

QList<QVector3D> cubeCorners(float lo, float hi)
{
    QList<QVector3D> corners;
    for (int i = 0; i < 8; ++i)
        corners.append(QVector3D(i & 1 ? hi : lo, i & 2 ? hi : lo, i & 4 ? hi : lo));
    return corners;
}

QList<unsigned int> cubeIndices()
{
    return {0, 2, 3, 0, 3, 1,   // z = lo, facing -z
            4, 5, 7, 4, 7, 6,   // z = hi
            0, 1, 5, 0, 5, 4,   // y = lo
            2, 6, 7, 2, 7, 3,   // y = hi
            0, 4, 6, 0, 6, 2,   // x = lo
            1, 3, 7, 1, 7, 5};  // x = hi
}

QList<QVector3D> cubeSoup(float lo, float hi)
{
    const QList<QVector3D> corners = cubeCorners(lo, hi);
    QList<QVector3D> soup;
    for (unsigned int i : cubeIndices())
        soup.append(corners[static_cast<qsizetype>(i)]);
    return soup;
}

}  // namespace meshfixture

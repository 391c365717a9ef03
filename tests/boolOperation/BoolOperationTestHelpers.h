// Model data and instances from the exact tests' soups, and the soups of
// results, so that CGAL can judge them.
#pragma once

#include "SoupOracle.h"
#include "SoupShapes.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

namespace booltest {

using exact::test::SoupMesh;

void setMesh(OrvoModelData& data, const SoupMesh& soup);
QSharedPointer<OrvoModelData> modelDataOf(const SoupMesh& soup);
SoupMesh soupOf(const OrvoModelData& data);
// An instance holding the soup as its mesh, placed at position.
QSharedPointer<OrvoModelInstance> instanceOf(const SoupMesh& soup, const QVector3D& position = QVector3D());
// The axis-aligned box [lo, hi].
SoupMesh box(const QVector3D& lo, const QVector3D& hi);

// Closed, every edge twice, outward, free of self-intersections.
::testing::AssertionResult isSoundSolid(const SoupMesh& soup);

}  // namespace booltest

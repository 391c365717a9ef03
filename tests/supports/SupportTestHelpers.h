#pragma once

#include "MeshFileHelpers.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "supports/OrvoSupportParam.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQuaternion>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class OrvoCreateSupportStrategy;

namespace supporttest {

using MeshFileHelpers::IndexedMesh;

// The mesh written as a binary STL and read back by the model loader, placed
// so that its world coordinates are the file's, then mirrored, turned and
// lifted as asked: with `lift` >= 0 its lowest point ends at that height.
spOrvoModelInstance loadInstance(const IndexedMesh& mesh, const QString& name, float lift = -1.0f,
                                 int mirrorFlags = 0, const QQuaternion& attitude = QQuaternion());
// The mesh below the instance.
OrvoModelData* meshOf(const OrvoModelInstance& instance);
// The mesh as the loader made it (centred on its box), in model space.
IndexedMesh loadedMesh(const OrvoModelInstance& instance);
// The world matrix of the instance.
QMatrix4x4 worldOf(const OrvoModelInstance& instance);

// The default parameters of a fresh program.
OrvoSupportParam::Snapshot defaultParameters();

// Every step of a run, as the job calls them, on the current context: the
// strategy ends with its part nodes under its group, and a base as the
// parameters ask.
void runWholeStrategy(OrvoCreateSupportStrategy& strategy, OrvoModelInstance& model,
                      const OrvoSupportParam::Snapshot& param);

// One model of the support tests' mesh table, placed as the tests place it.
struct SupportMeshCase
{
    const char* name;
    std::function<IndexedMesh()> mesh;
    float lift;  // < 0: resting on the tray
    int mirrorFlags;
    bool internal;
};
void PrintTo(const SupportMeshCase& c, std::ostream* out);
// The shapes every support step is measured on: round, flat, overhanging,
// pointed, hollow, organic and mirrored, lifted or on the tray.
const std::vector<SupportMeshCase>& supportMeshTable();

// A real OpenGL context current on an off-screen surface, for the probes.
class ProbeGLFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
};

}  // namespace supporttest

// Generated supports through the slicing worker, against their own meshes:
// each column one region of its section's area, the sliced support volume
// the exact union of the parts, and, stretched in z, tips still on the model.
#include "SupportSections.h"
#include "SupportShapes.h"
#include "SupportTestHelpers.h"

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoGroup.h"
#include "slicing/OrvoLayerFilter.h"
#include "slicing/OrvoSliceWoker.h"
#include "supports/OrvoCreateSupportStrategy.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace supporttest;

namespace {

Profile supportSliceProfile(float zScale = 1.0f)
{
    Profile p;
    p.thickness = 0.05;
    p.offsetX = 1.0f;
    p.offsetY = 1.0f;
    p.offsetZ = zScale;
    p.bottomLayers = 3;
    p.exposure = 2000;
    p.exposureBottom = 30000;
    p.cooldown = 1000;
    p.cooldownBottom = 1000;
    p.speed = 300;
    p.speedBottom = 300;
    p.height = 6;
    p.heightBottom = 6;
    return p;
}

// The area of an octagonal column of radius r cut across, tilted by the
// angle whose cosine is given: its mesh fills the 2r square with its flat
// sides, so r is the octagon's inner radius.
double columnSection(double r, double cosTilt)
{
    return 8.0 * (std::sqrt(2.0) - 1.0) * r * r / cosTilt;
}

// A model and its generated supports in a scene the slicing worker reads.
class SupportSlice : public ProbeGLFixture
{
protected:
    void SetUp() override
    {
        ProbeGLFixture::SetUp();
        registry.setPrinterType(QStringLiteral("TOLK"));
        manager.setRootGroup(root);
        worker = new OrvoSliceWoker(&registry);
        worker->moveToThread(&thread);
        thread.start();
    }
    void TearDown() override
    {
        thread.quit();
        thread.wait();
        delete worker;
        ProbeGLFixture::TearDown();
    }

    void generate(const IndexedMesh& mesh, const QString& name, float lift, const OrvoSupportParam::Snapshot& p)
    {
        param = p;
        model = loadInstance(mesh, name, lift);
        ASSERT_TRUE(model);
        auto record = spOrvoInstanceRecord::create();
        record->instance = model;
        record->sourcePath = name + QStringLiteral(".stl");
        manager.addInstances({record});
        strategy = std::make_unique<OrvoCreateSupportStrategy>(param);
        runWholeStrategy(*strategy, *model, param);
        ASSERT_FALSE(strategy->supportInstances()->isEmpty());
    }
    void showSupports(bool on)
    {
        if (on && !root->containsNode(strategy->supportGroup()))
            root->addChild(strategy->supportGroup());
        if (!on)
            root->removeChild(strategy->supportGroup());
    }
    // One run of the worker; false when it failed.
    bool slice(const Profile& profile, SliceInfo& info)
    {
        int finished = 0, failed = 0;
        QObject receiver;
        QObject::connect(worker, &OrvoSliceWoker::sliceWorkFinished, &receiver, [&](const SliceInfo& result) {
            ++finished;
            info = result;
        });
        QObject::connect(worker, &OrvoSliceWoker::sliceWorkFailed, &receiver, [&](int) { ++failed; });
        worker->sliceSceneOf(manager, profile);
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished + failed > 0; }, 120000));
        QMetaObject::invokeMethod(worker, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
        return finished == 1;
    }
    std::vector<IndexedMesh> partMeshes() const
    {
        std::vector<IndexedMesh> meshes;
        for (const SupportSections::Part& part : SupportSections::worldParts(*strategy->supportInstances()))
            meshes.push_back(part.world);
        return meshes;
    }

    OrvoCurrentPrinterType registry;
    QThread thread;
    OrvoModelInstanceManager manager;
    spOrvoGroup root = spOrvoGroup::create();
    OrvoSliceWoker* worker = nullptr;
    spOrvoModelInstance model;
    OrvoSupportParam::Snapshot param;
    std::unique_ptr<OrvoCreateSupportStrategy> strategy;
};

struct ColumnCase
{
    const char* name;
    float tilt;
};

void PrintTo(const ColumnCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColumnSections : public SupportSlice, public ::testing::WithParamInterface<ColumnCase>
{
};

// Single columns without braces, cut where only their bodies stand: one
// region per column, of the column's own section.
TEST_P(ColumnSections, EachColumnIsOneRegionOfItsSection)
{
    OrvoSupportParam::Snapshot p = defaultParameters();
    p.pattern = 1;
    p.connection = false;
    p.tiltAngle = GetParam().tilt;
    p.internalSupport = false;
    generate(SupportShapes::plate(16, 10, 2), QStringLiteral("columns") + GetParam().name, 12.0f, p);
    showSupports(true);
    SliceInfo info;
    ASSERT_TRUE(slice(supportSliceProfile(), info));
    const int layer = 100;  // z = 5.025 mm, below every head and above every foot
    const double z = 0.025 + 0.05 * layer;
    ASSERT_LT(layer, info.layers.size());

    // The columns crossing that height: where their axes pass and the section each should have.
    struct Crossing
    {
        QPointF at;
        double section;
        bool leaning;
        int regions = 0;
    };
    std::vector<Crossing> crossings;
    for (const spOrvoSupportPoint& r : strategy->supportPoints()) {
        if (r->type != OrvoSupportPoint::Body)
            continue;
        const QVector3D a = r->startPoint, b = r->endPoint;
        if ((a.z() - z) * (b.z() - z) > 0)
            continue;
        ASSERT_GT(r->startRadius, 0.0f);
        const QVector3D axis = (b - a).normalized();
        const QVector3D c = a + (b - a) * float((z - a.z()) / (b.z() - a.z()));
        crossings.push_back({QPointF(c.x(), c.y()), columnSection(r->startRadius, std::abs(axis.z())),
                             std::abs(axis.z()) < 0.999f});
    }
    ASSERT_GE(crossings.size(), 2u);
    if (GetParam().tilt > 0.0f) {
        int leaning = 0;
        for (const Crossing& c : crossings)
            leaning += c.leaning;
        EXPECT_GT(leaning, 0) << "some columns lean";
    }

    int outer = 0;
    for (const QPolygonF& polygon : info.layers[layer]) {
        const double area = OrvoLayerFilter::signedArea(polygon);
        if (area <= 0.0)
            continue;
        ++outer;
        int inside = 0;
        for (Crossing& c : crossings)
            if (polygon.containsPoint(c.at, Qt::OddEvenFill)) {
                ++inside;
                ++c.regions;
                EXPECT_NEAR(area, c.section, 0.02 * c.section) << c.at.x() << " " << c.at.y();
            }
        EXPECT_EQ(inside, 1) << "a region holds one column";
    }
    EXPECT_EQ(outer, int(crossings.size()));
    for (const Crossing& c : crossings)
        EXPECT_EQ(c.regions, 1) << c.at.x() << " " << c.at.y();
}

INSTANTIATE_TEST_SUITE_P(Tilts, ColumnSections,
                         ::testing::Values(ColumnCase{"Upright", 0.0f}, ColumnCase{"TiltedTenDegrees", 10.0f}),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// A few chains with everything they are built of (heads in the model, joints
// in their columns, feet in the base): what the slice adds to the model is
// the volume of the union of the parts outside it.
TEST_F(SupportSlice, SlicedSupportVolumeIsTheExactUnionOfTheParts)
{
    generate(SupportShapes::plate(8, 6, 2), QStringLiteral("fewchains"), 5.0f, defaultParameters());
    SliceInfo bare, supported;
    ASSERT_TRUE(slice(supportSliceProfile(), bare));
    showSupports(true);
    ASSERT_TRUE(slice(supportSliceProfile(), supported));

    std::vector<IndexedMesh> withModel = partMeshes();
    ASSERT_GE(withModel.size(), 4u);
    const IndexedMesh modelMesh = SupportSections::transformed(loadedMesh(*model), worldOf(*model));
    withModel.push_back(modelMesh);
    const double all = SupportSections::unionVolume(withModel);
    const double alone = SupportSections::unionVolume({modelMesh});
    ASSERT_GT(all, alone) << "CGAL took every part";
    const double exact = all - alone;
    const double sliced = (double(supported.volume) - double(bare.volume)) * 1000.0;
    RecordProperty("exact", std::to_string(exact));
    RecordProperty("sliced", std::to_string(sliced));
    EXPECT_NEAR(sliced, exact, 0.01 * exact);
}

// Stretched by 1.1 in z, the supports are stretched with the model: every
// touch point is still under the model's underside and no layer between the
// tray and the top is empty.
TEST_F(SupportSlice, StretchedInZTheTipsStillTouchTheModel)
{
    generate(SupportShapes::plate(8, 6, 2), QStringLiteral("stretched"), 5.0f, defaultParameters());
    showSupports(true);
    SliceInfo info;
    ASSERT_TRUE(slice(supportSliceProfile(1.1f), info));
    EXPECT_FALSE(info.emptyLayerFound) << info.emptyLayerZ;
    // The last layer below the stretched underside at 5.5 mm.
    const int layer = int(std::floor((5.5 - 0.025) / 0.05)) - 1;
    ASSERT_LT(layer, info.layers.size());
    int touches = 0;
    for (const spOrvoSupportPoint& r : strategy->supportPoints()) {
        if (r->type != OrvoSupportPoint::TopTouch)
            continue;
        ++touches;
        const QPointF at(r->startPoint.x(), r->startPoint.y());
        bool held = false;
        for (const QPolygonF& polygon : info.layers[layer])
            held = held || polygon.containsPoint(at, Qt::OddEvenFill);
        EXPECT_TRUE(held) << "no support under the tip at " << at.x() << " " << at.y();
    }
    EXPECT_GT(touches, 0);
}

}  // namespace

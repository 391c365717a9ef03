#include "RegistrationTestHelpers.h"

#include "registration/PointSetRegistration.h"
#include "registration/RegistrationError.h"

#include <tavrel/tavrel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

using regtest::MotionError;

namespace {

QMatrix4x4 marker()
{
    QMatrix4x4 m;
    m.translate(1, 2, 3);
    m.rotate(17, 0, 0, 1);
    return m;
}

bool sameMatrix(const QMatrix4x4 &a, const QMatrix4x4 &b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a(i, j) != b(i, j))
                return false;
    return true;
}

struct Scan
{
    const char *name;
    float degrees;
    QVector3D axis;
    enum Kind { ExactCopy, Noisy, PartialWithOutliers } kind;
};

void PrintTo(const Scan &s, std::ostream *os)
{
    *os << s.name;
}

const QList<QVector3D> &fixtureModel()
{
    static const QList<QVector3D> model = regtest::asymmetricBody(50000, 11);
    return model;
}

QVector3D centreOf(const QList<QVector3D> &points)
{
    QVector3D sum;
    for (const QVector3D &p : points)
        sum += p;
    return sum / float(points.size());
}

class TurnedScans : public ::testing::TestWithParam<Scan> {};

} // namespace

TEST(Tavrel, EmptyListsReportOnStandardOutputAndLeaveTheMatrix)
{
    const QList<QVector3D> some = {{0, 0, 0}, {1, 0, 0}};
    for (const auto &lists : {std::make_pair(QList<QVector3D>(), some), std::make_pair(some, QList<QVector3D>())}) {
        QMatrix4x4 m = marker();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ps::tavrel(m, lists.first, lists.second));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Empty inputs for tavrelration. Stop.\n");
        EXPECT_TRUE(sameMatrix(m, marker()));
    }
}

// Input the search cannot use gives false and a line on stderr, never a NaN
// transform, an endless search or an ended host.
TEST(Tavrel, UnusableInputReturnsFalseWithTheMatrixUntouched)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QList<QVector3D> body = regtest::asymmetricBody(500, 3);
    const struct
    {
        const char *name;
        QList<QVector3D> model;
        QList<QVector3D> data;
    } cases[] = {
        {"model point not a number", {{0, 0, 0}, {nan, 1, 2}}, body},
        {"infinite data point", body, {{inf, 0, 0}, {1, 1, 1}}},
        {"all model points coincide", {{4, 4, 4}, {4, 4, 4}, {4, 4, 4}}, body},
        {"single model point and single data point", {{1, 1, 1}}, {{1, 1, 1}}},
    };
    for (const auto &c : cases) {
        QMatrix4x4 m = marker();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ps::tavrel(m, c.model, c.data)) << c.name;
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty()) << c.name;
        EXPECT_TRUE(sameMatrix(m, marker())) << c.name;
    }
}

TEST(Tavrel, TinyAndFlatSetsGiveAProperRotation)
{
    const struct
    {
        const char *name;
        QList<QVector3D> model;
        QList<QVector3D> data;
    } cases[] = {
        {"two model points", {{0, 0, 0}, {10, 0, 0}}, {{0, 0, 0}, {0, 10, 0}}},
        {"three model points, one data point", {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}}, {{3, 3, 3}}},
        {"collinear sets", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {{0, 0, 5}, {0, 0, 7}, {0, 0, 9}}},
        {"coplanar sets", {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}}, {{0, 0, 0}, {0, 4, 0}, {0, 0, 3}}},
        {"coinciding data points", {{0, 0, 0}, {4, 0, 0}, {0, 3, 1}}, {{2, 2, 2}, {2, 2, 2}}},
    };
    for (const auto &c : cases) {
        QMatrix4x4 m;
        ASSERT_TRUE(ps::tavrel(m, c.model, c.data)) << c.name;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(std::isfinite(m(i, j))) << c.name;
        EXPECT_NEAR(regtest::rotationDeterminant(m), 1.0, 1e-5) << c.name;
    }
}

// A handful of points needs no global search: every way to fit a few data
// points onto as many model points is tried, which finds the motion of an
// exact copy, turned any way, and does a bounded amount of work. Larger sets
// still go through the search.
TEST(Tavrel, AHandfulOfPointsIsRegisteredWithoutTheSearch)
{
    const QList<QVector3D> model = {{0, 0, 0}, {10, 0, 0}, {0, 7, 0}, {0, 0, 5}, {4, 3, 2}};
    for (const float degrees : {30.0f, 120.0f, 179.0f}) {
        QMatrix4x4 move;
        move.translate(1.5f, -2.0f, 0.5f);
        move.rotate(degrees, 0.2f, 0.3f, 1.0f);
        QList<QVector3D> scan;
        for (const QVector3D &p : model)
            scan.append(move.map(p));
        ps::PointSetRegistration registration;
        QMatrix4x4 m;
        registration.run(m, model, scan);
        for (int i = 0; i < model.size(); ++i)
            EXPECT_LT((m.map(scan[i]) - model[i]).length(), 1e-3f) << degrees << " degrees, point " << i;
        const ps::GlobalIcp::Statistics &stats = registration.statistics();
        EXPECT_EQ(stats.expansions, 0);
        EXPECT_EQ(stats.boundEvaluations, 0);
        EXPECT_EQ(stats.gridSeconds, 0.0) << "no distance grid is built";
        EXPECT_GT(stats.directFits, 0);
        EXPECT_LE(stats.directFits, 10 * 9 * 8) << "C(5,3) data triples onto 5 * 4 * 3 ordered model triples";
    }

    QList<QVector3D> many;
    for (int i = 0; i < 40; ++i)
        many.append(QVector3D(float(i % 7), float(i % 5) * 1.5f, float(i % 3) * 2.0f + float(i) * 0.1f));
    ps::PointSetRegistration registration;
    QMatrix4x4 m;
    registration.run(m, many, many);
    EXPECT_EQ(registration.statistics().directFits, 0);
    EXPECT_GT(registration.statistics().gridSeconds, 0.0);
}

TEST(Tavrel, BoxesAndDataSamplesUseTheDocumentedStrides)
{
    QList<QVector3D> points;
    for (int i = 0; i < 2500; ++i)
        points.append(QVector3D(float(i), 0, 0));
    const ps::PointSetRegistration::Box box = ps::PointSetRegistration::sampledBox(points);
    EXPECT_EQ(box.hi.x(), 1998.0f) << "1000 points of stride 2";
    EXPECT_EQ(ps::PointSetRegistration::dataSampleIndices(1000).back(), 799);
    EXPECT_EQ(ps::PointSetRegistration::dataSampleIndices(1600)[1], 2);
    EXPECT_EQ(ps::PointSetRegistration::dataSampleIndices(1600).size(), 800);
    EXPECT_EQ(ps::PointSetRegistration::dataSampleIndices(17).size(), 17);
}

TEST(Tavrel, CallerMatrixStandsBetweenTheRegistrationAndTheCentring)
{
    const QList<QVector3D> model = regtest::asymmetricBody(3000, 5);
    const QList<QVector3D> data = regtest::moved(model, regtest::rigidMotion(40, {1, 1, 0}, {3, 2, 1}));
    QMatrix4x4 plain;
    ASSERT_TRUE(ps::tavrel(plain, model, data));
    const QMatrix4x4 caller = marker();
    QMatrix4x4 withCaller = caller;
    ASSERT_TRUE(ps::tavrel(withCaller, model, data));
    // plain = chain * T(c), withCaller = chain * caller * T(c).
    QVector3D centring = (ps::PointSetRegistration::sampledBox(model).hi + ps::PointSetRegistration::sampledBox(model).lo) * 0.5f
                       - (ps::PointSetRegistration::sampledBox(data).hi + ps::PointSetRegistration::sampledBox(data).lo) * 0.5f;
    QMatrix4x4 t;
    t.translate(centring);
    const QMatrix4x4 chain = plain * t.inverted();
    const QMatrix4x4 expected = chain * caller * t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(withCaller(i, j), expected(i, j), 1e-3) << i << "," << j;
}

TEST(Tavrel, ConcurrentCallsMatchSequentialOnesBitForBit)
{
    const QList<QVector3D> model = regtest::asymmetricBody(5000, 8);
    QList<QList<QVector3D>> scans;
    for (int k = 0; k < 4; ++k)
        scans.append(regtest::moved(model, regtest::rigidMotion(30.0f * float(k + 1), {1, 2, float(k)}, {1, 0, 2})));
    std::vector<QMatrix4x4> sequential(4), parallel(4);
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(ps::tavrel(sequential[k], model, scans[k]));
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] { ps::tavrel(parallel[k], model, scans[k]); });
    for (std::thread &t : threads)
        t.join();
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(sameMatrix(sequential[k], parallel[k])) << k;
}

TEST_P(TurnedScans, RecoversTheTurn)
{
    const Scan scan = GetParam();
    const QList<QVector3D> &model = fixtureModel();
    const QMatrix4x4 truth = regtest::rigidMotion(scan.degrees, scan.axis, {4.0f, -3.0f, 2.0f});
    QList<QVector3D> data = regtest::moved(model, truth.inverted());
    if (scan.kind != Scan::ExactCopy)
        data = regtest::withNoise(data, 0.05f, 21);
    if (scan.kind == Scan::PartialWithOutliers)
        data = regtest::partialWithOutliers(data, 0.75f, 0.02f, 22);

    // The fixture must leave the true offset inside the search's translation
    // cube once the boxes are centred.
    const ps::PointSetRegistration::Box mb = ps::PointSetRegistration::sampledBox(model);
    const ps::PointSetRegistration::Box db = ps::PointSetRegistration::sampledBox(data);
    const QVector3D shift = (mb.hi + mb.lo) * 0.5f - (db.hi + db.lo) * 0.5f;
    QMatrix4x4 centred;
    centred.translate(shift);
    const QMatrix4x4 residual = truth * centred.inverted();
    float half = 0;
    for (int a = 0; a < 3; ++a)
        half = std::max(half, std::max(mb.hi[a], db.hi[a] + shift[a]) - std::min(mb.lo[a], db.lo[a] + shift[a]));
    half *= 0.5f;
    const QVector3D c = (mb.hi + mb.lo) * 0.5f;
    ASSERT_LT((residual.map(c) - c).length() / half, 0.25f * std::sqrt(3.0f));

    QMatrix4x4 found;
    ASSERT_TRUE(ps::tavrel(found, model, data));
    const MotionError e = regtest::motionError(found, truth, centreOf(model));
    const bool outliers = scan.kind == Scan::PartialWithOutliers;
    EXPECT_LE(e.degrees, outliers ? 1.0 : 0.1);
    EXPECT_LE(e.millimetres, outliers ? 0.3 : 0.05);
}

namespace {

// The registration table's success: within 5 degrees, and the data centre
// within 2 % of the diagonal of where it belongs.
void expectSuccessOfTheTable(const QMatrix4x4 &found, const regtest::PartialScanTrial &scan, int trial)
{
    const MotionError e = regtest::motionError(found, scan.truth, scan.dataCentre);
    const QVector3D landed = found.map(scan.truth.inverted().map(scan.dataCentre));
    EXPECT_LT(e.degrees, 5.0) << "trial " << trial;
    EXPECT_LT((landed - scan.dataCentre).length(), 0.02f * scan.diagonal) << "trial " << trial;
}

} // namespace

// Crops of 40 % of a scan, turned: their box centre moves further from where
// the crop sits than a search of a quarter of the half-size reaches (these
// trials of the registration table all failed so). The search now covers
// every offset the boxes allow.
TEST(Tavrel, PartialScansWhoseOffsetIsBeyondAQuarterOfTheHalfSizeAreRegistered)
{
    const QList<QVector3D> &model = regtest::tableModel(regtest::TableShape::Organic, 2000);
    for (int trial : {3, 4, 11}) {
        const regtest::PartialScanTrial scan =
            regtest::partialScanTrial(regtest::TableShape::Organic, 2000, 40, 0.0, trial);
        QMatrix4x4 found;
        ps::PointSetRegistration registration;
        registration.run(found, model, scan.data);
        EXPECT_GT(registration.searchedTranslationHalfWidth(), 0.25f) << "trial " << trial;
        expectSuccessOfTheTable(found, scan, trial);
    }
}

// Crops of the symmetric mechanical part that the search, on its coarse
// distance grid, left turned over or a plate's width aside (these trials of
// the registration table failed so, fitting within the search's own
// threshold). The choice after the search lays each where it belongs: by a
// near map of the part onto itself, a tilt, or a turn along the part's axes.
// Whether the choice had to replace the search's turn depends on the last bits
// of the search's arithmetic (another compiler's build finds trial 1 right
// straight away), so only where each lands is checked.
TEST(Tavrel, MechanicalCropsTheSearchLeavesAmissAreLaidWhereTheyBelong)
{
    const QList<QVector3D> &model = regtest::tableModel(regtest::TableShape::Mechanical, 2000);
    for (int trial : {1, 14, 15}) {
        const regtest::PartialScanTrial scan =
            regtest::partialScanTrial(regtest::TableShape::Mechanical, 2000, 70, 0.0, trial);
        QMatrix4x4 found;
        ps::PointSetRegistration registration;
        registration.run(found, model, scan.data);
        expectSuccessOfTheTable(found, scan, trial);
    }
}

namespace {

// A trial of the registration table, by the mechanical part's size and the
// trial's number (40 % crops, noise 1 % of the diagonal).
struct NoisyCrop
{
    const char *name;
    int points;
    int trial;
};

void PrintTo(const NoisyCrop &c, std::ostream *os)
{
    *os << c.name;
}

class NoisyMechanicalCrops : public ::testing::TestWithParam<NoisyCrop> {};

// Noisy 40 % crops of the mechanical part that the search left turned over
// or a quarter turn off, and that the choice after it then kept: the right
// turn was placed a plate's width aside, or a tilt towards it was left beside
// the part, or it fitted only a few per cent better than the near twin,
// within the margin that kept the search's answer, or the part's axes lean
// from the scan's, so a half turn about them missed the right turn.
TEST_P(NoisyMechanicalCrops, AreLaidWhereTheyBelongAlsoWhereATwinFitsNearlyAsWell)
{
    const NoisyCrop c = GetParam();
    const QList<QVector3D> &model = regtest::tableModel(regtest::TableShape::Mechanical, c.points);
    const regtest::PartialScanTrial scan =
        regtest::partialScanTrial(regtest::TableShape::Mechanical, c.points, 40, 1.0, c.trial);
    QMatrix4x4 found;
    ps::PointSetRegistration registration;
    registration.run(found, model, scan.data);
    // As above: which step lays the crop depends on the last bits of the
    // search's arithmetic; where it lands does not.
    expectSuccessOfTheTable(found, scan, c.trial);
}

INSTANTIATE_TEST_SUITE_P(Tavrel, NoisyMechanicalCrops,
                         ::testing::Values(NoisyCrop{"Points2000Trial8PlacedAPlateAside", 2000, 8},
                                           NoisyCrop{"Points2000Trial14PlacedAPlateAside", 2000, 14},
                                           NoisyCrop{"Points2000Trial10TiltedBesideItself", 2000, 10},
                                           NoisyCrop{"Points20000Trial8TwinWithinTheMargin", 20000, 8},
                                           NoisyCrop{"Points20000Trial16QuarterTurnWithinTheMargin", 20000, 16},
                                           NoisyCrop{"Points20000Trial12TurnedOverAboutALeaningAxis", 20000, 12}),
                         [](const ::testing::TestParamInfo<NoisyCrop> &info) { return std::string(info.param.name); });

} // namespace

// The searched half-width: the union box's widest half-extent less the
// data box's thinnest, in normalised units, never below a quarter.
TEST(Tavrel, TranslationDomainComesFromTheBoxes)
{
    using Box = ps::PointSetRegistration::Box;
    const Box unionBox{QVector3D(-40, -20, -10), QVector3D(40, 20, 10)};
    EXPECT_FLOAT_EQ(ps::PointSetRegistration::boxOffsetHalfWidth(
                        Box{QVector3D(-10, -20, -5), QVector3D(10, 20, 5)}, unionBox, 1.0f / 40.0f),
                    (40.0f - 5.0f) / 40.0f);
    EXPECT_FLOAT_EQ(ps::PointSetRegistration::boxOffsetHalfWidth(unionBox, unionBox, 1.0f / 40.0f),
                    (40.0f - 10.0f) / 40.0f);
}

TEST(Tavrel, LargeTurnsNeedTheGlobalSearch)
{
    const Scan scans[] = {{"125", 125, {0.2f, 1, 0.5f}, Scan::ExactCopy},
                          {"150", 150, {1, 2, 3}, Scan::ExactCopy},
                          {"170", 170, {-0.4f, 0.3f, 1}, Scan::ExactCopy},
                          {"180", 180, {0.6f, -1, 0.3f}, Scan::ExactCopy}};
    const QList<QVector3D> &model = fixtureModel();
    for (const Scan &scan : scans) {
        const QMatrix4x4 truth = regtest::rigidMotion(scan.degrees, scan.axis, {4.0f, -3.0f, 2.0f});
        const QList<QVector3D> data = regtest::moved(model, truth.inverted());
        ps::PointSetRegistration local;
        local.maxRotationExpansions = 0;
        QMatrix4x4 found;
        local.run(found, model, data);
        const MotionError e = regtest::motionError(found, truth, centreOf(model));
        EXPECT_GT(e.degrees, 1.0) << scan.name << ": local refinement alone should not find a large turn";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tavrel, TurnedScans,
    ::testing::Values(Scan{"Turn30ExactCopy", 30, {1, 0.3f, 0.2f}, Scan::ExactCopy},
                      Scan{"Turn125ExactCopy", 125, {0.2f, 1, 0.5f}, Scan::ExactCopy},
                      Scan{"Turn150ExactCopy", 150, {1, 2, 3}, Scan::ExactCopy},
                      Scan{"Turn170ExactCopy", 170, {-0.4f, 0.3f, 1}, Scan::ExactCopy},
                      Scan{"Turn180ExactCopy", 180, {0.6f, -1, 0.3f}, Scan::ExactCopy},
                      Scan{"Turn30Noisy", 30, {1, 0.3f, 0.2f}, Scan::Noisy},
                      Scan{"Turn125Noisy", 125, {0.2f, 1, 0.5f}, Scan::Noisy},
                      Scan{"Turn150Noisy", 150, {1, 2, 3}, Scan::Noisy},
                      Scan{"Turn170Noisy", 170, {-0.4f, 0.3f, 1}, Scan::Noisy},
                      Scan{"Turn180Noisy", 180, {0.6f, -1, 0.3f}, Scan::Noisy},
                      Scan{"Turn30PartialWithOutliers", 30, {1, 0.3f, 0.2f}, Scan::PartialWithOutliers},
                      Scan{"Turn125PartialWithOutliers", 125, {0.2f, 1, 0.5f}, Scan::PartialWithOutliers},
                      Scan{"Turn150PartialWithOutliers", 150, {1, 2, 3}, Scan::PartialWithOutliers},
                      Scan{"Turn170PartialWithOutliers", 170, {-0.4f, 0.3f, 1}, Scan::PartialWithOutliers},
                      Scan{"Turn180PartialWithOutliers", 180, {0.6f, -1, 0.3f}, Scan::PartialWithOutliers}),
    [](const ::testing::TestParamInfo<Scan> &info) { return std::string(info.param.name); });

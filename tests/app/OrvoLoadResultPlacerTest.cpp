// How handed-back models enter the scene: the inch and shrink numbers, the
// prompts through the message box seam, failed files, and one undo step.
#include "../instances/InstancesTestHelpers.h"
#include "common/CaseNames.h"

#include "app/OrvoFileErrorBox.h"
#include "app/OrvoLoadResultPlacer.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoWorkspaceTexts.h"
#include "core/OrvoConstants.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QUndoStack>

#include <cmath>

namespace {

using Axis = OrvoLoadResultPlacer::Axis;
using InstancesTest::makeModel;

// Checks how handed-back models are measured, asked about, scaled and added to the scene. The
// first tests pass plain sizes and kBuild to static functions of OrvoLoadResultPlacer, with no
// scene or printer involved. The next ones choose a printer and read the tray used by the inch
// check. The Placing tests then run a placer against the one shared OrvoModelInstanceManager,
// while callbacks stand in for the boxes, record their text and return a chosen answer. The
// manager and QSettings outlive a test, so the fixtures clean up models, callbacks and keys after
// it.
const QVector3D kBuild(192.0f, 120.0f, 200.0f);

// ---- numbers ---------------------------------------------------------------

struct InchCase
{
    const char* name;
    QVector3D size;
    const char* unit;
    bool candidate;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// InchCase.
void PrintTo(const InchCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class InchCandidates : public ::testing::TestWithParam<InchCase>
{
};

TEST_P(InchCandidates, OnlyMillimetreModelsThatFitAfterScaling)
{
    const InchCase& c = GetParam();
    // Centred on the origin, so the extents equal c.size; a NAN component ends up in both corners.
    const OrvoBoundingBox bound(-c.size / 2, c.size / 2);
    EXPECT_EQ(OrvoLoadResultPlacer::isInchCandidate(bound, QString::fromLatin1(c.unit), kBuild), c.candidate);
}

// Each side times 25.4 must fit the tray. The 4 mm cube grows to 101.6 mm and stays under y = 120,
// the 5 mm cube grows to 127 mm and does not. The third row gives about 191.8 x 119.9 x 199.9, and
// 7.88 mm gives 200.15, just past z = 200.
INSTANTIATE_TEST_SUITE_P(
    Tray192x120x200, InchCandidates,
    ::testing::Values(InchCase{"a 4 mm cube", QVector3D(4, 4, 4), "millimeter", true},
                      InchCase{"a 5 mm cube exceeds the y limit", QVector3D(5, 5, 5), "millimeter", false},
                      InchCase{"just inside all three limits", QVector3D(7.55f, 4.72f, 7.87f), "millimeter", true},
                      InchCase{"just over the z limit", QVector3D(1, 1, 7.88f), "millimeter", false},
                      InchCase{"an inch model is never offered", QVector3D(1, 1, 1), "inch", false},
                      InchCase{"a model without a unit is never offered", QVector3D(1, 1, 1), "", false},
                      InchCase{"a non finite bound is never offered", QVector3D(NAN, 1, 1), "millimeter", false}),
    CaseNames::byName);

TEST(InchCandidatesBounds, AnEmptyBoundOrTrayIsNeverACandidate)
{
    EXPECT_FALSE(OrvoLoadResultPlacer::isInchCandidate(OrvoBoundingBox(), OrvoConst::UnitMillimeter, kBuild));
    // This cube would pass on kBuild at 25.4 mm a side, so the refusal below comes from the
    // default QVector3D, whose sides are zero.
    const OrvoBoundingBox small(QVector3D(0, 0, 0), QVector3D(1, 1, 1));
    EXPECT_FALSE(OrvoLoadResultPlacer::isInchCandidate(small, OrvoConst::UnitMillimeter, QVector3D()));
}

struct ShrinkCase
{
    const char* name;
    QVector3D size;
    bool tooBig;
    // Compared only where tooBig is true; in the other rows it is a filler.
    Axis axis;
    // 0.9 times the build side over the model side on the limiting axis, or 1 when the model is
    // not too big.
    float factor;
};

void PrintTo(const ShrinkCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class Shrinking : public ::testing::TestWithParam<ShrinkCase>
{
};

TEST_P(Shrinking, LimitingAxisAndFactor)
{
    const ShrinkCase& c = GetParam();
    EXPECT_EQ(OrvoLoadResultPlacer::isTooBig(c.size, kBuild), c.tooBig);
    if (c.tooBig) {
        EXPECT_EQ(OrvoLoadResultPlacer::limitingAxis(c.size, kBuild), c.axis);
    }
    const float factor = OrvoLoadResultPlacer::shrinkFactor(c.size, kBuild);
    EXPECT_NEAR(factor, c.factor, 1e-5f);
    EXPECT_GT(factor, 0.0f);
    EXPECT_LE(factor, 1.0f);
}

// 300 mm against 192 gives 0.9 * 192 / 300 = 0.576. In the second row each side is twice the build
// side, so the ratios tie and z wins; a tie of x and y alone goes to y. The zero x extent does not
// limit, which leaves 0.9 * 120 / 300 = 0.36. One NAN side makes the whole size count as not too
// big, although 500 exceeds both y and z.
INSTANTIATE_TEST_SUITE_P(
    Build192x120x200, Shrinking,
    ::testing::Values(ShrinkCase{"wide model is limited by x", QVector3D(300, 100, 50), true, Axis::X, 0.576f},
                      ShrinkCase{"equal ratios give z", QVector3D(384, 240, 400), true, Axis::Z, 0.45f},
                      ShrinkCase{"flat model without x extent gives y", QVector3D(0, 300, 10), true, Axis::Y, 0.36f},
                      ShrinkCase{"equal x and y ratios give y", QVector3D(384, 240, 10), true, Axis::Y, 0.45f},
                      ShrinkCase{"exactly the build size is not too big", QVector3D(192, 120, 200), false, Axis::X,
                                 1.0f},
                      ShrinkCase{"a non finite size is not too big", QVector3D(NAN, 500, 500), false, Axis::X, 1.0f}),
    CaseNames::byName);

TEST(ShrinkingBuild, AnEmptyBuildAreaShrinksNothing)
{
    // With zero build sides a plain comparison would call this model too big and a plain ratio
    // would give factor 0, so the empty area needs its own answer.
    EXPECT_FALSE(OrvoLoadResultPlacer::isTooBig(QVector3D(300, 100, 50), QVector3D()));
    EXPECT_FLOAT_EQ(OrvoLoadResultPlacer::shrinkFactor(QVector3D(300, 100, 50), QVector3D()), 1.0f);
}

// ---- the inch check's tray -------------------------------------------------

class InchTray : public ::testing::Test
{
protected:
    void SetUp() override { currentPrinterType()->setPrinterType(QStringLiteral("TOLK")); }
    // Stored settings persist beyond the test, and a leftover key would change the tray the next
    // one reads.
    void TearDown() override { QSettings().remove(QStringLiteral("Device/TOLK")); }
};

TEST_F(InchTray, IsThePrintersBuildAreaNotAFixedDefault)
{
    // TOLK is 3840 x 2400 pixels of 50 um and 180 mm high.
    EXPECT_EQ(OrvoLoadResultPlacer::inchCheckTray(), QVector3D(192, 120, 180));
}

TEST_F(InchTray, DeviceKeysWinWhereSet)
{
    // x becomes 2560 * 0.075 = 192 mm and y 2400 * 0.075 = 180 mm, while the z value is taken as
    // millimetres directly.
    QSettings settings;
    settings.setValue(QStringLiteral("Device/TOLK/ResolutionX"), 2560);
    settings.setValue(QStringLiteral("Device/TOLK/PixelSize"), 75.0);
    settings.setValue(QStringLiteral("Device/TOLK/ResolutionZ"), 200);
    // y keeps the printer's 2400 pixels, now of 75 um.
    EXPECT_EQ(OrvoLoadResultPlacer::inchCheckTray(), QVector3D(192, 180, 200));
}

// ---- placing load results through the real manager -------------------------

OrvoModelLoader::LoadItem loadedItem(const QVector3D& size, const QString& name, bool closed = true)
{
    OrvoModelLoader::LoadItem item;
    item._instance = makeModel(size, QVector3D(0, 0, size.z() / 2));
    item._instance->setUnit(OrvoConst::UnitMillimeter);
    item._name = name;
    // Sets this item apart from the one failedItem() builds, which leaves the flag at its default
    // and carries no instance.
    item._loaded = true;
    item._closed = closed;
    return item;
}

OrvoModelLoader::LoadItem failedItem(const QString& name)
{
    OrvoModelLoader::LoadItem item;
    item._name = name;
    return item;
}

QVector3D extentsOf(const OrvoModelInstance& instance)
{
    return OrvoLoadResultPlacer::extentsOf(instance.getBound());
}

class Placing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));  // 192 x 120 x 180
        texts.retranslate();
        texts.retranslateSecondHalf();
        manager().setUndoStack(&stack);
        // Keeps the labels that contain a question mark, which picks the prompt out of the box's
        // other texts. The member answer is read at the time of the call, so a test can change it
        // between placements.
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            for (QLabel* label : box.findChildren<QLabel*>()) {
                if (label->text().contains(QStringLiteral("?")))
                    questions << label->text();
            }
            return answer;
        });
        // Runs for each error box, so these expectations apply to every failed file a test hands
        // in.
        OrvoFileErrorBox::setPresenter([this](QMessageBox& box) {
            fileErrors << box.detailedText();
            EXPECT_EQ(box.text(), texts.corruptFile);
            EXPECT_EQ(box.windowTitle(), texts.fileErrorTitle);
        });
    }

    void TearDown() override
    {
        // Both callbacks capture this, so they must be gone before the fixture is destroyed.
        OrvoMessageBox::setAnswerProvider({});
        OrvoFileErrorBox::setPresenter({});
        manager().removeInstances(manager().instanceRecordList());
        // The stack is a member of the fixture while the manager lives on, so the manager must let
        // go of it first.
        manager().setUndoStack(nullptr);
        OrvoSceneInfoManager::instance()->clearDirty();
    }

    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }

    OrvoWorkspaceTexts texts;
    QUndoStack stack;
    // Declared after texts, because members are constructed in declaration order and texts is
    // passed in here.
    OrvoLoadResultPlacer placer{manager(), texts, nullptr};
    QStringList questions;
    QStringList fileErrors;
    // Code returned to each prompt: 1 is Yes, 3 is No and 0 is a closed box.
    int answer = 1;
};

TEST_F(Placing, AFailedFileIsNamedAloneAndTheOthersAddAsOneStep)
{
    // The broken file sits in the middle, so the two good ones must close up to records 0 and 1 in
    // their order.
    placer.placeLoaded({loadedItem(QVector3D(10, 10, 10), QStringLiteral("/m/a.stl")),
                        failedItem(QStringLiteral("/m/broken.stl")),
                        loadedItem(QVector3D(20, 20, 20), QStringLiteral("/m/c.stl"), false)},
                       false);
    EXPECT_EQ(fileErrors, QStringList{QStringLiteral("/m/broken.stl")});
    ASSERT_EQ(manager().instanceRecordList().size(), 2);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_FALSE(manager().instanceRecordList().at(0)->instance->isDefective());
    EXPECT_TRUE(manager().instanceRecordList().at(1)->instance->isDefective()) << "an open mesh is marked";
    EXPECT_EQ(manager().selectedRecords().size(), 2);
    stack.undo();
    EXPECT_TRUE(manager().instanceRecordList().isEmpty());
}

TEST_F(Placing, OnlyFailuresAddNothingAndPushNothing)
{
    placer.placeLoaded({failedItem(QStringLiteral("/m/x.stl")), failedItem(QStringLiteral("/m/y.stl"))}, false);
    EXPECT_EQ(fileErrors.size(), 2);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(Placing, InchYesScalesEveryCandidateOnceAskedAndKeepsAnEarlierScale)
{
    OrvoModelLoader::LoadItem plain = loadedItem(QVector3D(4, 4, 4), QStringLiteral("/m/small.stl"));
    OrvoModelLoader::LoadItem scaled = loadedItem(QVector3D(1, 1, 1), QStringLiteral("/m/scaled.stl"));
    // The inch factor has to multiply this scale: 1 * 2 * 25.4 = 50.8 mm. Overwriting it would end
    // at 25.4 mm.
    scaled._instance->setScale(QVector3D(2, 2, 2));
    OrvoModelLoader::LoadItem big = loadedItem(QVector3D(50, 50, 50), QStringLiteral("/m/big.stl"));
    placer.placeLoaded({plain, scaled, big}, false);

    // Two of the three models are candidates, yet one question is expected. The 50 mm cube would
    // become 1270 mm and is left out.
    ASSERT_EQ(questions, QStringList{texts.inchQuestion});
    const QVector3D s = extentsOf(*plain._instance);
    EXPECT_NEAR(s.x(), 101.6f, 1e-3f);
    EXPECT_NEAR(s.z(), 101.6f, 1e-3f);
    EXPECT_NEAR(plain._instance->getBound().zMin(), 0.0f, 1e-4f) << "rests on the tray";
    EXPECT_EQ(plain._instance->getUnit(), OrvoConst::UnitInch);
    EXPECT_NEAR(extentsOf(*scaled._instance).x(), 2.0f * 25.4f, 1e-3f);
    EXPECT_NEAR(extentsOf(*big._instance).x(), 50.0f, 1e-4f);
    EXPECT_EQ(big._instance->getUnit(), OrvoConst::UnitMillimeter);
    // The rescaling must not leave an undo step of its own beside the add.
    EXPECT_EQ(stack.count(), 1);
}

TEST_F(Placing, InchNoOrAClosedBoxChangesNothing)
{
    for (int refusal : {3, 0}) {
        answer = refusal;
        OrvoModelLoader::LoadItem item = loadedItem(QVector3D(4, 4, 4), QStringLiteral("/m/small.stl"));
        placer.placeLoaded({item}, false);
        EXPECT_NEAR(extentsOf(*item._instance).x(), 4.0f, 1e-5f) << "answer " << refusal;
        EXPECT_EQ(item._instance->getUnit(), OrvoConst::UnitMillimeter);
    }
}

TEST_F(Placing, TwoOversizedModelsGetOnePromptAndEachItsOwnFactor)
{
    OrvoModelLoader::LoadItem wide = loadedItem(QVector3D(300, 100, 50), QStringLiteral("/m/wide.stl"));
    OrvoModelLoader::LoadItem tall = loadedItem(QVector3D(50, 50, 360), QStringLiteral("/m/tall.stl"));
    placer.placeComputed({wide, tall}, true);
    ASSERT_EQ(questions, QStringList{texts.tooBigQuestion});
    // 0.9 * 192 = 172.8 mm, from a factor of 0.576.
    EXPECT_NEAR(extentsOf(*wide._instance).x(), 0.9f * 192.0f, 1e-2f);
    // 0.9 * 180 = 162 mm, from a factor of 0.45. The height limit is the 180 mm of the chosen
    // printer, not the 200 of kBuild.
    EXPECT_NEAR(extentsOf(*tall._instance).z(), 0.9f * 180.0f, 1e-2f);
    EXPECT_NEAR(tall._instance->getBound().zMin(), 0.0f, 1e-3f);
}

TEST_F(Placing, InchThenShrinkMultipliesScales)
{
    // A model already at twice its size, too big: the shrink keeps the factor two.
    OrvoModelLoader::LoadItem item = loadedItem(QVector3D(150, 50, 50), QStringLiteral("/m/x.stl"));
    item._instance->setScale(QVector3D(2, 2, 2));
    placer.placeComputed({item}, true);
    EXPECT_NEAR(extentsOf(*item._instance).x(), 0.9f * 192.0f, 1e-2f);
    // 2 * 0.576 = 1.152. Writing the factor over the old scale would leave the model only 86.4 mm
    // wide.
    EXPECT_NEAR(item._instance->getScale().x(), 2.0f * 0.9f * 192.0f / 300.0f, 1e-4f);
}

TEST_F(Placing, ComputedModelsKeepTheirCoordinatesOnlyWhenAsked)
{
    OrvoModelLoader::LoadItem kept = loadedItem(QVector3D(10, 10, 10), QStringLiteral("a"));
    // Off centre and 5 mm up, so recentring the model or moving it in height would show.
    kept._instance->setPosition(QVector3D(55, -33, 5));
    placer.placeComputed({kept}, true);
    EXPECT_EQ(kept._instance->getPosition(), QVector3D(55, -33, 5));

    OrvoModelLoader::LoadItem placed = loadedItem(QVector3D(10, 10, 10), QStringLiteral("b"));
    placed._instance->setPosition(QVector3D(55, -33, 5));
    placer.placeComputed({placed}, false);
    const OrvoBoundingBox a = kept._instance->getBound();
    const OrvoBoundingBox b = placed._instance->getBound();
    // Two boxes are apart when one ends before the other starts on x or on y; touching edges count
    // as apart.
    const bool apart = b.xMin() >= a.xMax() || a.xMin() >= b.xMax() || b.yMin() >= a.yMax() || a.yMin() >= b.yMax();
    EXPECT_TRUE(apart) << "placed beside the kept model";
}

TEST_F(Placing, AComputedItemWithoutAnInstanceIsSkipped)
{
    // Marked as loaded but without an instance, so the flag alone cannot tell the placer that
    // there is something to add.
    OrvoModelLoader::LoadItem empty;
    empty._name = QStringLiteral("nothing");
    empty._loaded = true;
    placer.placeComputed({empty, loadedItem(QVector3D(10, 10, 10), QStringLiteral("a"))}, false);
    EXPECT_EQ(manager().instanceRecordList().size(), 1);
    placer.placeComputed({empty}, false);
    // The one step stems from the first call, which added the valid item.
    EXPECT_EQ(stack.count(), 1) << "nothing to add pushes nothing";
}

TEST_F(Placing, ARepairKeepsTheDirtyStateFromBeforeIt)
{
    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    sceneInfo->setInstanceManager(&manager());
    for (bool dirtyBefore : {false, true}) {
        // Adding a model otherwise marks the scene dirty, so both starting states are tried: the
        // clean one must stay clean and the dirty one must not be cleared.
        sceneInfo->clearDirty();
        if (dirtyBefore)
            sceneInfo->onSceneDirty();
        placer.placeRepaired({loadedItem(QVector3D(10, 10, 10), QStringLiteral("r"))}, false);
        EXPECT_EQ(sceneInfo->dirtyFlag(), dirtyBefore);
    }
}

}  // namespace

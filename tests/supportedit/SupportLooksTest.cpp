// Which look each support part and group gets in each operation mode: while
// supports are edited the selected parts stand out see-through, touch points
// never turn see-through; in the general modes the groups show per model.
#include "SupportManagerFixture.h"

#include "CaseNames.h"
#include "scene/OrvoGeneralSupportFactory1.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace SupportChains;
using Look = OrvoSupportManager::Look;

struct LooksCase
{
    std::string name;
    int mode;
    bool touch;
    float transparency;
    bool selected;
    bool free;
};

void PrintTo(const LooksCase& c, std::ostream* out)
{
    *out << c.name;
}

// The full product of the five properties: 8 modes * 2 * 3 * 2 * 2 = 192 cases. The names become
// test names, so each must be unique and made of letters, digits and underscores, hence "0_4" for
// 0.4.
std::vector<LooksCase> looksCases()
{
    std::vector<LooksCase> cases;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int mode : {0, 2, 3, 4, 5, 6, 10, 7})
        for (bool touch : {false, true})
            for (float transparency : {0.4f, 0.5f, nan})
                for (bool selected : {false, true})
                    for (bool free : {false, true}) {
                        // NaN is asked for first: it fails every comparison, so it would otherwise
                        // be labelled "0_5" and repeat the name of the real 0.5 case.
                        const std::string t = std::isnan(transparency) ? "NaN"
                                              : transparency < 0.45f   ? "0_4"
                                                                       : "0_5";
                        cases.push_back({"mode" + std::to_string(mode) + (touch ? "_touch" : "_body") +
                                             "_transparency" + t + (selected ? "_selected" : "_unselected") +
                                             (free ? "_free" : "_ofModel"),
                                         mode, touch, transparency, selected, free});
                    }
    return cases;
}

// The modes in which the group is expected to take a look for its model. Of the other modes in the
// table, only kSupportMode changes the group's look.
bool generalMode(int mode)
{
    return mode == 0 || mode == 2 || mode == 3 || mode == 4 || mode == 10;
}

class SupportLooks : public SupportManagerTest, public ::testing::WithParamInterface<LooksCase>
{
protected:
    // Builds one chain and picks the part under test: a part of that chain, or a free one added to
    // the manager. The marker look goes on last, since generating and selecting may set looks of
    // their own; the group's look is read at the end for the same reason.
    void SetUp() override
    {
        const LooksCase& c = GetParam();
        trayChain(supports, {0, 0, 10});
        generate(supports);
        if (c.free) {
            OrvoGeneralSupportFactory1 factory;
            part = c.touch ? factory.createTouchPoint({3, 3, 3}, 0.5f) : freeJoint({3, 3, 3});
            part->setSupportPoint(record(c.touch ? OrvoSupportPoint::BottomTouch : OrvoSupportPoint::TopJoint,
                                         {3, 3, 3}, {3, 3, 3}, 0.5f, 0.5f));
            // The point refers back to its part before the manager is given the part.
            part->supportPoint()->instance = part;
            manager.addFreeSupport(part);
        } else {
            part = c.touch ? supports.chains[0].touch : supports.chains[0].body;
        }
        part->setTransparency(c.transparency);
        // The selection is listed per model; a free part belongs to none and is filed under null.
        if (c.selected)
            manager.replaceSupportSelection({{c.free ? nullptr : &model, spSupportInstanceList::create(SupportInstanceList{part})}});
        part->setStateSet(earlier);
        groupLookBefore = supports.group->getStateSet();
    }

    OrvoModelInstance model;
    // Takes the address of the model, so it is declared after it and destroyed before it.
    ModelSupports supports{&model};
    spOrvoSupportInstance part;
    // A state set the manager did not hand out: finding it still on the part shows that a pass
    // left the part alone.
    const spOrvoStateSet earlier = spOrvoStateSet::create();
    spOrvoStateSet groupLookBefore;
};

// Expects a part to change only in edit mode and only if it is no touch point; otherwise it keeps
// the marker. The group is judged separately, by mode alone.
TEST_P(SupportLooks, ModePassGivesTheLookOfTheMode)
{
    const LooksCase& c = GetParam();
    const int drawsBefore = draws.count;
    manager.setOperationMode(c.mode);
    EXPECT_GT(draws.count, drawsBefore) << "every mode pass redraws";
    spOrvoStateSet expected = earlier;
    if (c.mode == OrvoSupportManager::kSupportEditMode && !c.touch) {
        // A NaN transparency fails this comparison, so even a selected part with NaN gets the
        // normal see-through look.
        const bool stands = c.selected && c.transparency >= manager.transparencyThreshold();
        expected = manager.stateSetOf(stands ? Look::SelectedTransparent : Look::NormalTransparent);
    }
    EXPECT_EQ(part->getStateSet(), expected);
    spOrvoStateSet group = groupLookBefore;
    // The only model has just had its supports generated and is expected to count as selected, so
    // its group never gets the plain ModelGroup look here.
    if (generalMode(c.mode))
        group = manager.stateSetOf(Look::SelectedModelGroup);
    else if (c.mode == OrvoSupportManager::kSupportMode)
        group = manager.stateSetOf(Look::Normal);
    EXPECT_EQ(supports.group->getStateSet(), group);
    expectInvariants("after the mode pass");
}

// A highlight and a restore: touch points always stand out and never turn
// see-through; other parts stand out only when opaque enough.
TEST_P(SupportLooks, HighlightAndRestore)
{
    const LooksCase& c = GetParam();
    manager.setOperationMode(c.mode);
    // The mode pass may have replaced the marker; it is put back so that the next check sees the
    // highlight alone.
    part->setStateSet(earlier);
    manager.highlightParts({part});
    const bool stands = c.touch || c.transparency >= manager.transparencyThreshold();
    EXPECT_EQ(part->getStateSet(), stands ? manager.stateSetOf(Look::Selected) : earlier);
    manager.restoreListDisplay({part});
    // A restore does not bring back the look from before the highlight. It sets the look of the
    // mode, also on a part that the highlight skipped.
    Look restored = Look::Normal;
    if (!c.touch && c.mode == OrvoSupportManager::kSupportEditMode)
        restored = Look::NormalTransparent;
    EXPECT_EQ(part->getStateSet(), manager.stateSetOf(restored));
}

INSTANTIATE_TEST_SUITE_P(Supports, SupportLooks, ::testing::ValuesIn(looksCases()),
                         [](const ::testing::TestParamInfo<LooksCase>& info) { return info.param.name; });

// The transparent looks carry the transparency of the part drawn last, and a
// pass in a general mode shows the selected models' groups apart.
TEST_F(SupportManagerTest, GeneralModesTellSelectedModelsApart)
{
    OrvoModelInstance a, b;
    ModelSupports sa(&a), sb(&b);
    trayChain(sa, {0, 0, 10});
    trayChain(sb, {10, 0, 10});
    generate(sa);
    generate(sb);
    // After this call b counts as selected and a does not, which the general mode then shows on
    // the two groups.
    manager.onSupportsOfInstancesCopied({&b});
    manager.setOperationMode(0);
    EXPECT_EQ(sa.group->getStateSet(), manager.stateSetOf(Look::ModelGroup));
    EXPECT_EQ(sb.group->getStateSet(), manager.stateSetOf(Look::SelectedModelGroup));
    manager.setOperationMode(OrvoSupportManager::kSupportMode);
    EXPECT_EQ(sa.group->getStateSet(), sb.group->getStateSet());
}

// Follows the edit state in and out. A model part is selected beforehand so that the emptied
// selection can be seen, and a free part is added to show that marking covers the parts of models
// only.
TEST_F(SupportManagerTest, EditStateMarksEveryPartAndDropsTheSelection)
{
    OrvoModelInstance a;
    ModelSupports sa(&a);
    trayChain(sa, {0, 0, 10});
    generate(sa);
    const spOrvoSupportInstance free = freeJoint({5, 5, 5});
    manager.addFreeSupport(free);
    manager.replaceSupportSelection({{&a, spSupportInstanceList::create(SupportInstanceList{sa.chains[0].body})}});
    const int drawsBefore = draws.count;
    manager.onStartEditSupport();
    // Exactly two redraw requests are expected, so one more or one less on entering fails here.
    EXPECT_EQ(draws.count, drawsBefore + 2);
    EXPECT_TRUE(manager.selectedSupports().isEmpty());
    for (const spOrvoSupportInstance& part : *sa.list)
        EXPECT_TRUE(part->editFlag());
    EXPECT_FALSE(free->editFlag()) << "free parts keep their flag";
    manager.onEndEditSupport();
    for (const spOrvoSupportInstance& part : *sa.list) {
        EXPECT_FALSE(part->editFlag());
        // Leaving gives the parts the plain Part look, not a see-through one from editing.
        EXPECT_EQ(part->getStateSet(), manager.stateSetOf(Look::Part));
    }
    expectInvariants("edit state left");
}

TEST_F(SupportManagerTest, LooksCarryTheirColours)
{
    const auto colourOf = [&](Look look) {
        return manager.stateSetOf(look)->getUniformList().at(QStringLiteral("material.diffuse"))
            .uniform->getValue().value<QVector3D>();
    };
    // The colours are given as 0 to 255 channels and scaled to 0 to 1, so 52 becomes about 0.204.
    // The length of the difference covers all three channels at once.
    EXPECT_LT((colourOf(Look::NormalTransparent) - QVector3D(52, 148, 6) / 255.0f).length(), 1e-5f);
    EXPECT_LT((colourOf(Look::Selected) - QVector3D(0, 255, 253) / 255.0f).length(), 1e-5f);
    EXPECT_LT((colourOf(Look::ModelGroup) - QVector3D(82, 196, 26) / 255.0f).length(), 1e-5f);
    EXPECT_LT((colourOf(Look::SelectedModelGroup) - QVector3D(58, 162, 7) / 255.0f).length(), 1e-5f);
    EXPECT_EQ(manager.stateSetOf(Look::Part)->getUniformList().count(QStringLiteral("material.transparent")), 0u);
    EXPECT_EQ(manager.stateSetOf(Look::Selected)->getUniformList().at(QStringLiteral("material.ambient")).flags, 4);
    EXPECT_EQ(manager.stateSetOf(Look::Part)->getUniformList().at(QStringLiteral("material.ambient")).flags, 2);
}

}  // namespace

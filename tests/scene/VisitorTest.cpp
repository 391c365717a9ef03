// Double dispatch, fallbacks, masks, node paths and the update traversal.
#include "scene/CollectParentPaths.h"
#include "scene/OrvoBillBoard.h"
#include "scene/OrvoDrawable.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoGumLineData.h"
#include "scene/OrvoGumLineInstance.h"
#include "scene/OrvoNodeCallBack.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"
#include "scene/OrvoSupportBase.h"
#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportFoot.h"
#include "scene/OrvoSupportHead.h"
#include "scene/OrvoSupportJoint.h"
#include "scene/OrvoTouchSupportInstance.h"
#include "scene/OrvoTrackBall.h"
#include "scene/OrvoUpdateVisitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Records every node that reaches the plain node overload.
class NodeRecorder : public OrvoNodeVistor
{
public:
    explicit NodeRecorder(int mode = TRAVERSE_ALL_CHILDREN) : OrvoNodeVistor(mode) {}
    using OrvoNodeVistor::apply;
    // Overloads for derived classes fall back step by step to this one, so a single override sees
    // nodes of many classes. The using declaration keeps the other overloads visible, which this
    // override would otherwise hide.
    void apply(OrvoNode& node) override
    {
        seen.push_back(&node);
        // The path is stored as a copy before going on, because it grows and shrinks while the
        // traversal moves through the graph.
        paths.push_back(getNodePath());
        traverse(node);
    }
    std::vector<OrvoNode*> seen;
    std::vector<OrvoNodePath> paths;
};

// Records which of the intermediate overloads a node class falls back to.
class LevelRecorder : public OrvoNodeVistor
{
public:
    // No override here calls traverse, so level is set by the visited node alone and the mesh
    // below a support cannot overwrite it.
    LevelRecorder() : OrvoNodeVistor(TRAVERSE_NONE) {}
    using OrvoNodeVistor::apply;
    void apply(OrvoSupportInstance&) override { level = "support"; }
    void apply(OrvoDrawable&) override { level = "drawable"; }
    void apply(OrvoTransform&) override { level = "transform"; }
    void apply(OrvoGroup&) override { level = "group"; }
    void apply(OrvoNode&) override { level = "node"; }
    std::string level;
};

// Returns the object as a base pointer, so the later accept call has to find the right overload
// through virtual dispatch instead of the static type.
template <typename T>
spOrvoNode make()
{
    return QSharedPointer<T>::create();
}

}  // namespace

TEST(Visitor, EveryClassFallsBackToItsBaseOverload)
{
    struct Case
    {
        const char* name;
        std::function<spOrvoNode()> factory;
        const char* level;
    };
    // Types with a default constructor use make; those that need arguments are built in a lambda.
    // The list covers the step from each class to its nearest overload in LevelRecorder, so a gum
    // line instance is expected as a transform although a transform is a group as well.
    const Case cases[] = {
        {"node", make<OrvoNode>, "node"},
        {"group", make<OrvoGroup>, "group"},
        {"transform", make<OrvoTransform>, "transform"},
        {"position-attitude", make<OrvoPositionAttitudeTransfrom>, "transform"},
        {"drawable", make<OrvoDrawable>, "drawable"},
        {"support data", make<OrvoSupportData>, "drawable"},
        {"billboard", make<OrvoBillBoard>, "drawable"},
        {"trackball", make<OrvoTrackBall>, "drawable"},
        {"gum line data", make<OrvoGumLineData>, "drawable"},
        {"gum line instance", make<OrvoGumLineInstance>, "transform"},
        {"support instance", make<OrvoSupportInstance>, "support"},
        {"joint", [] { return spOrvoNode(new OrvoSupportJoint(QVector3D(), 1.0f)); }, "support"},
        {"base", [] { return spOrvoNode(new OrvoSupportBase({}, QVector3D(), 2, 1.0f, 1.0f)); }, "support"},
        {"foot", [] { return spOrvoNode(new OrvoSupportFoot(2, QVector3D(0, 0, 1), QVector3D(), 1.0f)); }, "support"},
        {"body", [] { return spOrvoNode(new OrvoSupportBody(2, QVector3D(0, 0, 1), QVector3D(), 1.0f)); }, "support"},
        {"head", [] { return spOrvoNode(new OrvoSupportHead(QVector3D(0, 0, 1), QVector3D(), 0.5f, 1.0f)); }, "support"},
        {"touch point", [] { return spOrvoNode(new OrvoTouchSupportInstance(QVector3D(), 0.5f)); }, "support"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRecorder recorder;
        // The temporary pointer keeps the node alive until the end of this statement, which is
        // long enough because recorder.level is a string and not a reference into the node.
        c.factory()->accept(recorder);
        EXPECT_EQ(recorder.level, c.level);
    }
}

TEST(Visitor, NodeOverloadSeesEveryNodeInDrawingOrder)
{
    auto root = spOrvoGroup::create();
    auto transform = spOrvoPositionAttitudeTransfrom::create();
    auto joint = QSharedPointer<OrvoSupportJoint>::create(QVector3D(), 1.0f);
    auto drawable = spOrvoDrawable::create();
    // The joint's only child is its ball mesh.
    ASSERT_EQ(joint->getNumChildren(), 1u);
    const spOrvoNode data = joint->getChild(0);
    root->addChild(transform);
    root->addChild(joint);
    transform->addChild(drawable);

    NodeRecorder recorder;
    root->accept(recorder);
    // Depth first, in the order the children were added: the drawable below transform comes before
    // joint, although joint is a direct child of root.
    const std::vector<OrvoNode*> expected{root.data(), transform.data(), drawable.data(), joint.data(),
                                          data.data()};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(recorder.paths[2], (OrvoNodePath{root.data(), transform.data(), drawable.data()}));
    // What is pushed on the way down must be popped on the way up, or a visitor used twice would
    // start with a stale path.
    EXPECT_TRUE(recorder.getNodePath().empty());
}

TEST(Visitor, ZeroMaskHidesNodeAndSubtreeExceptGumLines)
{
    struct Case
    {
        const char* name;
        std::function<spOrvoGroup()> factory;
        // True when mask 0 keeps the node and what lies below it out of the traversal.
        bool hidden;
    };
    const Case cases[] = {
        {"group", [] { return spOrvoGroup::create(); }, true},
        {"transform", [] { return spOrvoGroup(new OrvoPositionAttitudeTransfrom); }, true},
        {"support", [] { return spOrvoGroup(new OrvoSupportBody(1, QVector3D(0, 0, 1), QVector3D(), 0.5f)); }, true},
        {"gum line instance", [] { return spOrvoGroup(new OrvoGumLineInstance); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = spOrvoGroup::create();
        auto hidden = c.factory();
        auto below = spOrvoDrawable::create();
        root->addChild(hidden);
        hidden->addChild(below);
        // The mask is set on the middle node while below keeps its own, so a missing below shows
        // that the subtree was never entered.
        hidden->setNodeMask(0);
        NodeRecorder recorder;
        root->accept(recorder);
        // A shown node brings its children: below, and a gum line's own drawable.
        EXPECT_EQ(recorder.seen.size(), c.hidden ? 1u : 2u + hidden->getNumChildren());
    }
}

TEST(Visitor, MaskIsAndedWithTheTraversalMask)
{
    auto root = spOrvoGroup::create();
    auto a = spOrvoDrawable::create();
    auto b = spOrvoDrawable::create();
    a->setNodeMask(0x1);
    b->setNodeMask(0x2);
    root->addChild(a);
    root->addChild(b);
    NodeRecorder recorder;
    // The traversal mask becomes 0x1. For a, 0x1 & 0x1 is nonzero and it is visited; for b, 0x2 &
    // 0x1 is 0 and it is skipped. The root keeps its default mask, which must share bit 0 for the
    // walk to start.
    recorder.setTraversalMask(0x3 & ~0x2u);
    root->accept(recorder);
    EXPECT_EQ(recorder.seen, (std::vector<OrvoNode*>{root.data(), a.data()}));
}

TEST(Visitor, GumLineDataSkipsMaskAndPath)
{
    auto root = spOrvoGroup::create();
    auto gum = QSharedPointer<OrvoGumLineData>::create();
    gum->setNodeMask(0);
    root->addChild(gum);
    NodeRecorder recorder;
    root->accept(recorder);
    ASSERT_EQ(recorder.seen.size(), 2u);
    // The gum line data is visited despite its zero mask but does not enter the path, so the last
    // path entry during its visit is the parent. Code that takes the end of the path for the
    // current node would get the wrong one here.
    EXPECT_EQ(recorder.paths[1], (OrvoNodePath{root.data()}));
}

TEST(Visitor, ModeNoneVisitsOnlyTheGivenNode)
{
    auto root = spOrvoGroup::create();
    root->addChild(spOrvoDrawable::create());
    // NodeRecorder still calls traverse; it is the mode that stops the descent.
    NodeRecorder recorder(OrvoNodeVistor::TRAVERSE_NONE);
    root->accept(recorder);
    EXPECT_EQ(recorder.seen, (std::vector<OrvoNode*>{root.data()}));
}

TEST(Visitor, ParentModeAscendsWithRootFirstPath)
{
    auto root = spOrvoGroup::create();
    auto middle = spOrvoGroup::create();
    auto leaf = spOrvoDrawable::create();
    root->addChild(middle);
    middle->addChild(leaf);
    NodeRecorder recorder(OrvoNodeVistor::TRAVERSE_PARENTS);
    leaf->accept(recorder);
    EXPECT_EQ(recorder.seen, (std::vector<OrvoNode*>{leaf.data(), middle.data(), root.data()}));
    // The walk goes upward, but parents are put in front, so the path always reads from the top
    // down: {leaf}, then {middle, leaf}, then {root, middle, leaf}.
    EXPECT_EQ(recorder.paths[2], (OrvoNodePath{root.data(), middle.data(), leaf.data()}));
}

namespace {

// Notes the node and the visitor's time for each call and does not traverse itself, so going on
// below the node is left to the caller. A time of -1 marks a visitor that is not an update
// visitor.
class RecordingCallback : public OrvoNodeCallBack
{
public:
    void operator()(OrvoNode* node, OrvoNodeVistor* nv) override
    {
        calls.push_back(node);
        OrvoUpdateVisitor* update = nv->asUpdateVisitor();
        times.push_back(update ? update->getTime() : -1.0);
    }
    std::vector<OrvoNode*> calls;
    std::vector<double> times;
};

}  // namespace

TEST(UpdateVisitor, RunsCallbacksAndContinuesBelowThem)
{
    auto root = spOrvoGroup::create();
    auto animated = spOrvoGroup::create();
    auto leaf = spOrvoGroup::create();
    root->addChild(animated);
    animated->addChild(leaf);
    auto upper = QSharedPointer<RecordingCallback>::create();
    auto lower = QSharedPointer<RecordingCallback>::create();
    animated->setUpdateCallback(upper);
    leaf->setUpdateCallback(lower);

    OrvoUpdateVisitor update;
    EXPECT_EQ(update.getTime(), 0.0);
    update.setTime(1.5);
    root->accept(update);
    // One entry means one call per traversal, with the node that carries the callback.
    EXPECT_EQ(upper->calls, (std::vector<OrvoNode*>{animated.data()}));
    // The upper callback does not descend, so this call shows that the visitor itself carries on
    // to the children.
    EXPECT_EQ(lower->calls, (std::vector<OrvoNode*>{leaf.data()}));
    EXPECT_EQ(lower->times, (std::vector<double>{1.5}));

    // A zero mask holds back the node's own callback too, so the count stays at 1 after a second
    // traversal.
    animated->setNodeMask(0);
    root->accept(update);
    EXPECT_EQ(upper->calls.size(), 1u);
}

// The as... methods give null for any other kind, so a callback can test for the visitor it needs
// before using it, as RecordingCallback does.
TEST(UpdateVisitor, OnlyTheUpdateVisitorAnswersAsItself)
{
    OrvoUpdateVisitor update;
    NodeRecorder other;
    EXPECT_EQ(update.asUpdateVisitor(), &update);
    EXPECT_EQ(other.asUpdateVisitor(), nullptr);
    EXPECT_EQ(other.asRenderSceneVisitor(), nullptr);
    EXPECT_EQ(other.asRenderInstancePickedVisitor(), nullptr);
}

TEST(NodeCallBack, RunFollowsTheVisitorMode)
{
    auto root = spOrvoGroup::create();
    auto node = spOrvoGroup::create();
    auto child = spOrvoDrawable::create();
    root->addChild(node);
    node->addChild(child);
    RecordingCallback callback;

    struct Case
    {
        int mode;
        std::vector<OrvoNode*> expected;
    };
    // The node itself is in none of the lists: run passes it to the callback, and the visitor sees
    // just the neighbours that its mode leads to.
    const Case cases[] = {
        {OrvoNodeVistor::TRAVERSE_NONE, {}},
        {OrvoNodeVistor::TRAVERSE_PARENTS, {root.data()}},
        {OrvoNodeVistor::TRAVERSE_ALL_CHILDREN, {child.data()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The recorder is new in each case so that seen starts empty, while the callback is shared
        // and adds up its calls.
        NodeRecorder recorder(c.mode);
        callback.run(node.data(), &recorder);
        EXPECT_EQ(recorder.seen, c.expected);
    }
    // One call per case, including TRAVERSE_NONE: the mode decides where the visitor goes next,
    // not whether the callback runs.
    EXPECT_EQ(callback.calls.size(), 3u);
}

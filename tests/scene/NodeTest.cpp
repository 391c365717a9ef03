// Nodes, groups, cached bounds and parent paths.
#include "scene/OrvoDrawable.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoNode.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"
#include "scene/OrvoStateSet.h"
#include "scene/OrvoSupportData.h"

#include "SceneGraphHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A leaf with a fixed box, moved by the matrix it is given.
class BoxNode : public OrvoDrawable
{
public:
    explicit BoxNode(const OrvoBoundingBox& box) : m_box(box) {}
    OrvoBoundingBox computeBound(const QMatrix4x4& m) const override
    {
        ++computeCount;
        OrvoBoundingBox out;
        // Two opposite corners suffice while the matrix only moves or scales along the axes. Under
        // a rotation the other six corners could lie outside the resulting box.
        out.expandBy(m.map(m_box.minimum()));
        out.expandBy(m.map(m_box.maximum()));
        return out;
    }
    void setBox(const OrvoBoundingBox& box)
    {
        m_box = box;
        // Must follow any change of m_box, or this node and the groups above it would go on
        // returning the old box from their caches.
        dirtyBound();
    }
    // Mutable because computeBound is const; a test reads it to tell a cached bound from a
    // recomputed one.
    mutable int computeCount = 0;

private:
    OrvoBoundingBox m_box;
};

// The offset shifts the box along all three axes, so unitBox(5) spans 5..6 on each.
OrvoBoundingBox unitBox(float offset = 0.0f)
{
    return OrvoBoundingBox(offset, offset, offset, offset + 1, offset + 1, offset + 1);
}

QSharedPointer<BoxNode> boxNode(float offset = 0.0f)
{
    return QSharedPointer<BoxNode>::create(unitBox(offset));
}

}  // namespace

TEST(BoundingBox, EmptyBoxAndValidity)
{
    const OrvoBoundingBox empty;
    const float big = std::numeric_limits<float>::max();
    // The empty box is inside out, with its minimum above its maximum, so the first point added
    // sets both ends.
    EXPECT_EQ(empty.xMin(), big);
    EXPECT_EQ(empty.zMax(), -big);
    EXPECT_FALSE(empty.valid());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so validity has to be a condition that must hold, not the
    // absence of a minimum above its maximum.
    EXPECT_FALSE(OrvoBoundingBox(0, 0, nan, 1, 1, 1).valid());
    // A single point has no extent but is still a valid box.
    EXPECT_TRUE(OrvoBoundingBox(0, 0, 0, 0, 0, 0).valid());

    OrvoBoundingBox grown;
    grown.expandBy(QVector3D(1, -2, 3));
    EXPECT_TRUE(grown.valid());
    EXPECT_EQ(grown.minimum(), QVector3D(1, -2, 3));
    EXPECT_EQ(grown.maximum(), QVector3D(1, -2, 3));

    OrvoBoundingBox united = unitBox();
    united.expandBy(unitBox(5));
    EXPECT_EQ(united, OrvoBoundingBox(0, 0, 0, 6, 6, 6));
}

TEST(Node, FreshNodeDefaultsAndLazyBound)
{
    OrvoNode node;
    EXPECT_EQ(node.getNodeMask(), 0xFFFFFFFFu);
    EXPECT_TRUE(node.getName().isEmpty());
    EXPECT_FALSE(node.getStateSet());
    EXPECT_FALSE(node.isBoundValid());
    // Two kinds of validity meet here: the box is invalid because it is empty, while isBoundValid
    // then turns true because the cache is up to date.
    EXPECT_FALSE(node.getBound().valid());
    EXPECT_TRUE(node.isBoundValid());
}

TEST(Node, StateSetCreatedOnceAndReplaced)
{
    OrvoNode node;
    const spOrvoStateSet first = node.getOrCreateStateSet();
    ASSERT_TRUE(first);
    // The same object must come back, or settings made through the first pointer would be lost.
    EXPECT_EQ(node.getOrCreateStateSet(), first);
    const auto other = spOrvoStateSet::create();
    node.setStateSet(other);
    EXPECT_EQ(node.getStateSet(), other);
}

TEST(Node, CopyKeepsBoundMaskAndNameButNoParentsOrState)
{
    OrvoGroup parent;
    auto source = boxNode();
    source->setName(QStringLiteral("letter"));
    source->setNodeMask(5);
    source->getOrCreateStateSet();
    parent.addChild(source);
    // Fills the cache before copying, so the copy has a current bound to take over.
    source->getBound();

    BoxNode copy(*source);
    EXPECT_EQ(copy.getName(), QStringLiteral("letter"));
    EXPECT_EQ(copy.getNodeMask(), 5u);
    EXPECT_TRUE(copy.isBoundValid());
    EXPECT_EQ(copy.getBound(), unitBox());
    // The parent's child list names the source only, so a parent entry in the copy would refer to
    // a group that does not hold it.
    EXPECT_EQ(copy.getNumParents(), 0u);
    EXPECT_FALSE(copy.getStateSet());
}

TEST(Group, EmptyGroupsHaveTheEmptyBox)
{
    OrvoGroup group;
    EXPECT_FALSE(group.getBound().valid());
    group.addChild(spOrvoNode::create());
    group.addChild(spOrvoNode::create());
    // Joining empty boxes has to stay empty and must not produce a box around the origin.
    EXPECT_FALSE(group.getBound().valid());
}

TEST(Group, BoundIsUnionOfChildren)
{
    OrvoGroup group;
    group.addChild(boxNode(0));
    group.addChild(spOrvoNode::create());
    group.addChild(boxNode(3));
    // The plain node in the middle has an empty box and adds nothing; 0..1 and 3..4 join to 0..4.
    EXPECT_EQ(group.getBound(), OrvoBoundingBox(0, 0, 0, 4, 4, 4));
}

TEST(Group, AddAndRemoveKeepParentListsInStep)
{
    OrvoGroup group;
    auto child = boxNode();
    EXPECT_FALSE(group.addChild(spOrvoNode()));
    EXPECT_FALSE(group.insertChildFront(spOrvoNode()));
    ASSERT_TRUE(group.addChild(child));
    // Adding a child twice is allowed, and each entry in the child list gets its own entry in the
    // child's parent list.
    ASSERT_TRUE(group.addChild(child));
    EXPECT_EQ(group.getNumChildren(), 2u);
    EXPECT_EQ(child->getNumParents(), 2u);

    // One call takes out a single occurrence, so both counts drop from 2 to 1 and the group still
    // contains the child.
    EXPECT_TRUE(group.removeChild(child));
    EXPECT_EQ(group.getNumChildren(), 1u);
    EXPECT_EQ(child->getNumParents(), 1u);
    EXPECT_TRUE(group.containsNode(child));

    auto front = boxNode();
    ASSERT_TRUE(group.insertChildFront(front));
    EXPECT_EQ(group.getChild(0), front);

    // A node that is not a child is refused, and the list stays as it was.
    EXPECT_FALSE(group.removeChild(boxNode()));
    EXPECT_EQ(group.getNumChildren(), 2u);
}

TEST(Group, DestroyedGroupUnregistersFromChildren)
{
    auto child = boxNode();
    {
        OrvoGroup group;
        group.addChild(child);
        group.addChild(child);
        EXPECT_EQ(child->getNumParents(), 2u);
    }
    // The child outlives the group, whose destructor must withdraw both entries; otherwise the
    // child would still name a destroyed group as its parent.
    EXPECT_EQ(child->getNumParents(), 0u);
}

TEST(Group, RemoveChildrenRanges)
{
    struct Case
    {
        unsigned pos;
        unsigned count;
        bool result;
        unsigned remaining;
        // Trimming means that the range starts inside the list but runs past its end: position 2
        // with count 10 removes children 2 and 3 of four. Position 4 is already past the end, so
        // that call removes nothing, returns false and logs nothing.
        bool trimmed;
    };
    const Case cases[] = {
        {2, 10, true, 2, true}, {4, 1, false, 4, false}, {0, 0, false, 4, false},
        {1, 2, true, 2, false}, {0, 4, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pos " << c.pos << " count " << c.count);
        OrvoGroup group;
        std::vector<spOrvoNode> children;
        for (int i = 0; i < 4; ++i) {
            children.push_back(boxNode(float(i)));
            group.addChild(children.back());
        }
        DebugLogCapture log;
        EXPECT_EQ(group.removeChildren(c.pos, c.count), c.result);
        EXPECT_EQ(log.count(QStringLiteral("More children to remove, trimming just to end of child list.")),
                  c.trimmed ? 1 : 0);
        EXPECT_EQ(group.getNumChildren(), c.remaining);
        // Each child was added once, so the parent entries must add up to the number of children
        // left. A removed child that kept its entry would make the sum too high.
        unsigned registered = 0;
        for (const spOrvoNode& child : children)
            registered += child->getNumParents();
        EXPECT_EQ(registered, c.remaining);
    }
}

// Global because a Qt message handler is a plain function pointer, so the lambda that fills the
// list cannot capture anything.
QStringList g_anyMessages;

// Users' terminals stay quiet: the scene's debug lines need a logging rule.
TEST(Group, TrimmingIsLoggedOnlyWhenSceneDebugIsOn)
{
    g_anyMessages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { g_anyMessages << m; });
    OrvoGroup group;
    group.addChild(boxNode(0.0f));
    // Three children are asked for and one exists, so this takes the trimming path that logs a
    // message in the test above.
    group.removeChildren(0, 3);
    // The handler applies to the whole process, so it is restored before the check; later tests
    // would otherwise write into this list.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_anyMessages.isEmpty()) << g_anyMessages.join(QLatin1Char('\n')).toStdString();
}

TEST(Group, RemovingTheRangeLeavesLaterChildrenInOrder)
{
    OrvoGroup group;
    std::vector<spOrvoNode> children;
    for (int i = 0; i < 5; ++i) {
        children.push_back(boxNode(float(i)));
        group.addChild(children.back());
    }
    // Removes indices 1 and 2, so the former children 3 and 4 move down to places 1 and 2.
    ASSERT_TRUE(group.removeChildren(1, 2));
    ASSERT_EQ(group.getNumChildren(), 3u);
    EXPECT_EQ(group.getChild(0), children[0]);
    EXPECT_EQ(group.getChild(1), children[3]);
    EXPECT_EQ(group.getChild(2), children[4]);
}

// A change below must reach every cached bound above it, however the cache
// was filled.
TEST(BoundCache, ChangeReachesAncestorsThroughNeverReadChild)
{
    auto root = spOrvoGroup::create();
    auto middle = spOrvoGroup::create();
    auto leaf = boxNode();
    root->addChild(middle);
    middle->addChild(leaf);

    // Reading only the root leaves the middle group and the leaf stale.
    EXPECT_EQ(root->getBound(), unitBox());
    EXPECT_FALSE(middle->isBoundValid());
    EXPECT_FALSE(leaf->isBoundValid());

    // The leaf and the middle group are already stale, so a notification that stopped at the first
    // stale node would leave the root with its old box.
    leaf->setBox(unitBox(10));
    EXPECT_FALSE(root->isBoundValid());
    EXPECT_EQ(root->getBound(), unitBox(10));
}

TEST(BoundCache, ChangeReachesAGroupCopy)
{
    auto original = spOrvoGroup::create();
    auto leaf = boxNode();
    original->addChild(leaf);
    auto copy = spOrvoGroup::create(*original);
    // Copying the group also registers the copy as a parent of the shared leaf, which is how a
    // change in the leaf reaches both groups.
    EXPECT_EQ(leaf->getNumParents(), 2u);
    EXPECT_EQ(copy->getBound(), unitBox());

    leaf->setBox(unitBox(7));
    EXPECT_EQ(copy->getBound(), unitBox(7));
    EXPECT_EQ(original->getBound(), unitBox(7));

    // Dropping the last pointer destroys the copy, which must take its own entry out of the leaf
    // and leave the original's in place.
    copy.reset();
    EXPECT_EQ(leaf->getNumParents(), 1u);
}

TEST(BoundCache, CopyOfANodeReportsChangesToTheGroupThatAdoptsIt)
{
    auto source = boxNode();
    source->getBound();
    auto copy = QSharedPointer<BoxNode>::create(*source);
    OrvoGroup adopter;
    adopter.addChild(copy);
    EXPECT_EQ(adopter.getBound(), unitBox());
    // The copy was made with a bound already cached and no parents, so this change reaches the
    // adopter only through the link made by addChild.
    copy->setBox(unitBox(2));
    EXPECT_EQ(adopter.getBound(), unitBox(2));
}

TEST(BoundCache, StructuralChangesInvalidateTheGroup)
{
    OrvoGroup group;
    auto a = boxNode(0);
    auto b = boxNode(5);
    group.addChild(a);
    EXPECT_EQ(group.getBound(), unitBox(0));
    group.addChild(b);
    EXPECT_EQ(group.getBound(), OrvoBoundingBox(0, 0, 0, 6, 6, 6));
    // Removal must be able to shrink the box, from 0..6 to 5..6, which growing the old box could
    // never do.
    group.removeChild(a);
    EXPECT_EQ(group.getBound(), unitBox(5));
    group.removeChildren(0, 1);
    EXPECT_FALSE(group.getBound().valid());
}

TEST(BoundCache, ValidBoundIsNotRecomputed)
{
    OrvoGroup group;
    auto leaf = boxNode();
    group.addChild(leaf);
    group.getBound();
    // How many computations the first read takes is left open; what matters is that later reads
    // add none.
    const int computed = leaf->computeCount;
    group.getBound();
    group.getBound();
    EXPECT_EQ(leaf->computeCount, computed);
}

TEST(ParentPaths, OnePathPerRouteFromTheRoot)
{
    auto root = spOrvoGroup::create();
    auto left = spOrvoGroup::create();
    auto right = spOrvoGroup::create();
    auto leaf = boxNode();
    root->addChild(left);
    root->addChild(right);
    left->addChild(leaf);
    right->addChild(leaf);

    const OrvoNodePathList paths = leaf->getParentalNodePaths();
    ASSERT_EQ(paths.size(), 2u);
    const OrvoNodePath viaLeft{root.data(), left.data(), leaf.data()};
    const OrvoNodePath viaRight{root.data(), right.data(), leaf.data()};
    // The paths come in the order in which the leaf gained its parents, left before right.
    EXPECT_EQ(paths[0], viaLeft);
    EXPECT_EQ(paths[1], viaRight);

    // The halt node shortens only the route that meets it: the left path now starts at left, while
    // the right path still runs from the root.
    const OrvoNodePathList halted = leaf->getParentalNodePaths(left.data());
    ASSERT_EQ(halted.size(), 2u);
    EXPECT_EQ(halted[0], (OrvoNodePath{left.data(), leaf.data()}));
    EXPECT_EQ(halted[1], viaRight);
}

TEST(ParentPaths, HiddenNodeEndsTheRoute)
{
    auto root = spOrvoGroup::create();
    auto hidden = spOrvoGroup::create();
    auto leaf = boxNode();
    root->addChild(hidden);
    hidden->addChild(leaf);
    hidden->setNodeMask(0);
    // The zero mask cuts the only route, and the part below the hidden group is dropped instead of
    // being returned as a shorter path.
    EXPECT_TRUE(leaf->getParentalNodePaths().empty());
}

TEST(SupportData, CopiesShareArraysAndVerticesDriveTheBound)
{
    auto parent = spOrvoGroup::create();
    auto data = QSharedPointer<OrvoSupportData>::create();
    parent->addChild(data);
    auto vertices = QSharedPointer<OrvoSupportData::VertexList>::create(
        OrvoSupportData::VertexList{{0, 0, 0}, {1, 2, 3}});
    data->setVertexArray(vertices);
    EXPECT_EQ(parent->getBound(), OrvoBoundingBox(0, 0, 0, 1, 2, 3));

    // Setting the list already held keeps it alive.
    data->setVertexArray(vertices);
    // With the local handle gone, the list lives on only through the reference that the node
    // holds.
    vertices.reset();
    ASSERT_NE(data->vertexArray(), nullptr);
    EXPECT_EQ(data->vertexArray()->size(), 2);

    OrvoSupportData copy(*data);
    EXPECT_EQ(copy.vertexArray(), data->vertexArray());

    auto moved = QSharedPointer<OrvoSupportData::VertexList>::create(
        OrvoSupportData::VertexList{{5, 5, 5}});
    data->setVertexArray(moved);
    // The parent's box was cached for the first list, so it must have been invalidated. The old
    // extent is not merged in: one vertex gives a box of a single point.
    EXPECT_EQ(parent->getBound(), OrvoBoundingBox(5, 5, 5, 5, 5, 5));
}

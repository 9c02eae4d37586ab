#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "ExpectThrows.h"
#include "Vekt-Engine/CPositionNode.h"

using testing_support::CatchFatal;
using namespace vekt;

namespace {

std::vector<IPositionNode*> ChildrenOf(const CPositionNode& node) {
    return std::vector<IPositionNode*>(node.Children().begin(), node.Children().end());
}

using Nodes = std::vector<IPositionNode*>;

struct Node : CPositionNode {
    Node() : CPositionNode(kIdentityMatrix) {}
    explicit Node(const CMatrix4x4& matrix) : CPositionNode(matrix) {}
};

// Notes, at the moment it takes a child into its list, where the child stands.
struct WatchingParent : Node {
    const CPositionNode* formerParent = nullptr;
    bool sawMark = false;
    bool childStillWithFormerParent = true;

    void AddChild(IPositionNode* child) override {
        if (child->GetParent() == child) {
            sawMark = true;
            childStillWithFormerParent = formerParent->Children().Contains(child);
        }
        CPositionNode::AddChild(child);
    }
};

// Records the order of Render calls and the absolute matrix it computed.
struct RecordingNode : Node {
    std::vector<const RecordingNode*>* log;
    RecordingNode(const CMatrix4x4& matrix, std::vector<const RecordingNode*>* renderLog)
        : Node(matrix), log(renderLog) {}
    void Render(const CMatrix4x4& parentAbsMatrix) override {
        log->push_back(this);
        CPositionNode::Render(parentAbsMatrix);
    }
};

}  // namespace

TEST(PositionNodeTree, EitherSideMakesOrBreaksTheSameLink) {
    enum Attach { kChildAttaches, kParentAdds };
    enum Detach { kChildDetaches, kParentRemoves };
    for (Attach attach : {kChildAttaches, kParentAdds}) {
        for (Detach detach : {kChildDetaches, kParentRemoves}) {
            SCOPED_TRACE(testing::Message() << "attach " << attach << " detach " << detach);
            Node b, c, node, other;
            other.AttachToParent(&c);
            node.AttachToParent(&b);
            ASSERT_EQ(ChildrenOf(b), Nodes{&node});

            if (attach == kChildAttaches) {
                node.AttachToParent(&c);
            } else {
                c.AddChild(&node);
            }
            EXPECT_EQ(node.GetParent(), &c);
            EXPECT_TRUE(b.Children().Empty());
            EXPECT_EQ(ChildrenOf(c), (Nodes{&other, &node}));

            if (detach == kChildDetaches) {
                node.DetachFromParent();
            } else {
                c.RemoveChild(&node);
            }
            EXPECT_EQ(node.GetParent(), nullptr);
            EXPECT_EQ(ChildrenOf(c), Nodes{&other});
            EXPECT_EQ(other.GetParent(), &c);
        }
    }
}

TEST(PositionNodeTree, AttachingToItselfOrItsCurrentParentChangesNothing) {
    Node parent, first, second;
    first.AttachToParent(&parent);
    second.AttachToParent(&parent);

    first.AttachToParent(&parent);  // would move it to the end if it were re-attached
    parent.AddChild(&first);
    first.AttachToParent(&first);
    first.AddChild(&first);
    EXPECT_EQ(ChildrenOf(parent), (Nodes{&first, &second}));
    EXPECT_EQ(first.GetParent(), &parent);
    EXPECT_TRUE(first.Children().Empty());

    Node root;
    root.AttachToParent(&root);
    EXPECT_EQ(root.GetParent(), nullptr);
}

TEST(PositionNodeTree, RemoveChildLeavesOtherNodesChildrenAlone) {
    Node b, c, node;
    node.AttachToParent(&b);
    c.RemoveChild(&node);
    c.RemoveChild(nullptr);
    c.RemoveChild(&c);
    EXPECT_EQ(node.GetParent(), &b);
    EXPECT_EQ(ChildrenOf(b), Nodes{&node});
    node.DetachFromParent();
    node.DetachFromParent();  // no parent: nothing to do
    EXPECT_EQ(node.GetParent(), nullptr);
}

TEST(PositionNodeTree, ANodeLeavesItsOldParentBeforeJoiningTheNewOne) {
    Node former, node;
    WatchingParent next;
    next.formerParent = &former;
    node.AttachToParent(&former);
    node.AttachToParent(&next);
    EXPECT_TRUE(next.sawMark);  // the child marked itself as in progress
    EXPECT_FALSE(next.childStillWithFormerParent);

    WatchingParent fromParentSide;
    fromParentSide.formerParent = &next;
    fromParentSide.AddChild(&node);
    EXPECT_TRUE(fromParentSide.sawMark);
    EXPECT_FALSE(fromParentSide.childStillWithFormerParent);
    EXPECT_EQ(node.GetParent(), &fromParentSide);
}

TEST(PositionNodeTree, ChildrenLeaveFromAnyPlaceInTheList) {
    Node parent, a, b, c, d, e;
    for (Node* child : {&a, &b, &c, &d}) parent.AddChild(child);
    ASSERT_EQ(parent.Children().Size(), 4u);
    b.DetachFromParent();  // middle
    EXPECT_EQ(ChildrenOf(parent), (Nodes{&a, &c, &d}));
    parent.RemoveChild(&a);  // first
    d.DetachFromParent();    // last
    EXPECT_EQ(ChildrenOf(parent), Nodes{&c});
    EXPECT_EQ(parent.Children().First(), &c);
    EXPECT_EQ(parent.Children().Last(), &c);
    e.AttachToParent(&parent);
    a.AttachToParent(&parent);
    EXPECT_EQ(ChildrenOf(parent), (Nodes{&c, &e, &a}));
    EXPECT_EQ(parent.Children().Size(), 3u);

    parent.RemoveAllChildren();
    EXPECT_TRUE(parent.Children().Empty());
    for (Node* child : {&a, &b, &c, &d, &e}) EXPECT_EQ(child->GetParent(), nullptr);
}

TEST(PositionNodeTree, DestructionDetachesBothWays) {
    Node grandchild;
    auto parent = std::make_unique<Node>();
    auto first = std::make_unique<Node>();
    auto middle = std::make_unique<Node>();
    Node last;
    for (IPositionNode* child : {static_cast<IPositionNode*>(first.get()), static_cast<IPositionNode*>(middle.get()),
                                 static_cast<IPositionNode*>(&last)}) {
        parent->AddChild(child);
    }
    grandchild.AttachToParent(first.get());

    middle.reset();
    EXPECT_EQ(ChildrenOf(*parent), (Nodes{first.get(), &last}));

    parent.reset();
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(last.GetParent(), nullptr);
    EXPECT_EQ(grandchild.GetParent(), first.get());  // only direct children are detached

    first.reset();
    EXPECT_EQ(grandchild.GetParent(), nullptr);
}

TEST(PositionNodeTree, NullParentsAndLoopsAreRejected) {
    Node a, b, c;
    b.AttachToParent(&a);
    c.AttachToParent(&b);

    const CFatalException fatal = CatchFatal([&] { a.AttachToParent(nullptr); });
    EXPECT_EQ(fatal.Message(), "Invalid parameter");
    EXPECT_EQ(fatal.CallStack(), "vekt::CPositionNode::AttachToParent <- ");
    EXPECT_FATAL(a.AddChild(nullptr), "Invalid parameter");

    // a is above c: either way round, the link would close a loop.
    EXPECT_FATAL(a.AttachToParent(&c), "Invalid parameter");
    EXPECT_EQ(CatchFatal([&] { c.AddChild(&a); }).CallStack(),
              "vekt::CPositionNode::AttachToParent <- vekt::CPositionNode::AddChild <- ");
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(b.GetParent(), &a);
    EXPECT_EQ(c.GetParent(), &b);
    EXPECT_TRUE(c.Children().Empty());

    // Moving a node further down its own former branch is fine once it is not above the target.
    c.AttachToParent(&a);
    b.AttachToParent(&c);
    EXPECT_EQ(ChildrenOf(a), Nodes{&c});
    EXPECT_EQ(ChildrenOf(c), Nodes{&b});
}

TEST(PositionNode, UpdateAbsMatrixUsesTheParentsStoredMatrix) {
    Node parent(TranslationMatrix(CVector3(1, 0, 0)));
    Node child(TranslationMatrix(CVector3(0, 1, 0)));
    parent.UpdateAbsMatrix();
    EXPECT_EQ(parent.AbsMatrix(), parent.Matrix());

    child.AttachToParent(&parent);
    child.UpdateAbsMatrix();
    EXPECT_EQ(child.AbsMatrix(), TranslationMatrix(CVector3(1, 1, 0)));

    parent.MoveX(10);
    child.UpdateAbsMatrix();
    EXPECT_EQ(child.AbsMatrix(), TranslationMatrix(CVector3(1, 1, 0)));
    parent.UpdateAbsMatrix();
    child.UpdateAbsMatrix();
    EXPECT_EQ(child.AbsMatrix(), TranslationMatrix(CVector3(11, 1, 0)));
}

TEST(PositionNode, RenderVisitsEveryNodeOnceParentsFirst) {
    std::vector<const RecordingNode*> log;
    const CMatrix4x4 rootMatrix = TranslationMatrix(CVector3(1, 2, 3)) * RotationMatrixY(0.5f);
    const CMatrix4x4 aMatrix = ScalingMatrix(CVector3(2, 1, 1)) * RotationMatrixZ(0.3f);
    const CMatrix4x4 cMatrix = TranslationMatrix(CVector3(0, 0, 5)) * RotationMatrixX(-0.2f);
    RecordingNode root(rootMatrix, &log), a(aMatrix, &log), b(kIdentityMatrix, &log), c(cMatrix, &log);
    a.AttachToParent(&root);
    b.AttachToParent(&root);
    c.AttachToParent(&a);

    const CMatrix4x4 world = TranslationMatrix(CVector3(0, -1, 0));
    root.Render(world);
    EXPECT_EQ(log, (std::vector<const RecordingNode*>{&root, &a, &c, &b}));
    EXPECT_EQ(c.AbsMatrix(), world * rootMatrix * aMatrix * cMatrix);
    EXPECT_EQ(b.AbsMatrix(), world * rootMatrix);
}

TEST(PositionNode, OtherInterfacesShareTheOneNode) {
    struct IExtra : virtual IPositionNode {
        virtual int Extra() const = 0;
    };
    struct Both : IExtra, CPositionNode {
        Both() : CPositionNode(kIdentityMatrix) {}
        int Extra() const override { return 7; }
    };
    Both both;
    Node parent;
    IExtra* extra = &both;
    extra->AttachToParent(&parent);
    IPositionNode* node = &both;
    EXPECT_EQ(node, static_cast<IPositionNode*>(extra));
    EXPECT_EQ(node->GetParent(), &parent);
    EXPECT_EQ(ChildrenOf(parent), Nodes{node});
    EXPECT_EQ(extra->Extra(), 7);
}

TEST(PositionNode, NodeOperationsAllocateNothing) {
    const std::size_t start = allocation_counter::Allocations();
    { auto probe = std::make_unique<Node>(); }
    ASSERT_EQ(allocation_counter::Allocations(), start + 1) << "the counter must see every allocation";

    Node root, a, b, c;
    const std::size_t before = allocation_counter::Allocations();
    for (int pass = 0; pass < 3; ++pass) {
        a.AttachToParent(&root);
        root.AddChild(&b);
        c.AttachToParent(&a);
        c.AttachToParent(&b);
        root.Render(kIdentityMatrix);
        c.UpdateAbsMatrix();
        c.SetRotation(CVector3(0.1f, 0.2f, 0.3f), kZXY);
        c.RotateLocalX(0.5f);
        c.RotateY(0.5f);
        c.SetScale(2);
        b.RemoveChild(&c);
        root.RemoveAllChildren();
    }
    EXPECT_EQ(allocation_counter::Allocations(), before);
}

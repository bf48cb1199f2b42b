/*
 * Checks the nodes of a game tree and the functions that walk it. A parent owns its children, so
 * deleting a root destroys everything below it, and the first child of each node continues the
 * main line while later ones are variations. The tests build small trees through Add, reorder or
 * search them, and compare the order of the move texts. Two large trees check that reused nodes
 * start clean and that depth does not use up the stack.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameNode.h"
#include "game/GameTree.h"

namespace {

CGameNode* NewNode(const char* text, std::int32_t ply = 0) {
    return new CGameNode(NoMove, text, ply, "", 0, 0);
}

// Gives the child the ply after its parent's, so the children of a root at ply -1 get ply 0. The
// parent owns the returned node, which callers must not delete themselves.
CGameNode* Add(CGameNode* parent, const char* text) {
    CGameNode* node = NewNode(text, parent->ply + 1);
    parent->AddChild(node);
    return node;
}

std::vector<std::string> ChildTexts(const CGameNode* node) {
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < node->childCount; ++i)
        texts.push_back(node->children[i]->moveText.c_str());
    return texts;
}

class CRecorder : public CNodeVisitor {
  public:
    void Visit(CGameNode* node) override { seen.push_back(node->moveText.c_str()); }
    std::vector<std::string> seen;
};

TEST(GameNode, AddChildSetsParentDepthAndIndex) {
    CGameNode root(NoMove, "root", -1, "rootnode", 0, 0);
    EXPECT_EQ(root.children.Capacity(), 16);
    CGameNode* a = Add(&root, "a");
    CGameNode* b = NewNode("b");
    // AddChild returns the place of the new child, here 1 because a already holds 0.
    EXPECT_EQ(root.AddChild(b), 1);
    CGameNode* c = Add(a, "c");
    EXPECT_EQ(a->parent, &root);
    EXPECT_EQ(c->depth, 2);
    EXPECT_EQ(root.childCount, 2);
    // AddChild's result and siblingIndex differ: b is in place 1 but still carries 0. In this file
    // siblingIndex is expected to match the place only after RemoveChild.
    EXPECT_EQ(b->siblingIndex, 0);
}

TEST(GameNode, ChildrenGrowPastTheFirstCapacity) {
    CGameNode root(NoMove, "root", -1, "", 0, 0);
    for (int i = 0; i < 40; ++i) Add(&root, "x");
    EXPECT_EQ(root.childCount, 40);
    EXPECT_EQ(root.children.Capacity(), 64);  // 16, then 32, then 64
}

TEST(GameNode, PromoteAndRemoveReorderChildren) {
    CGameNode root(NoMove, "root", -1, "", 0, 0);
    CGameNode* first = Add(&root, "first");
    Add(&root, "second");
    CGameNode* third = Add(&root, "third");

    // Promoting the child that is already first must leave the order alone.
    root.PromoteChild(first);
    EXPECT_EQ(ChildTexts(&root), (std::vector<std::string>{"first", "second", "third"}));
    root.PromoteChild(third);
    EXPECT_EQ(ChildTexts(&root), (std::vector<std::string>{"third", "first", "second"}));
    // A node that is no child of root must be ignored, neither inserted nor allowed to shift the
    // others.
    CGameNode stranger(NoMove, "stranger", 0, "", 0, 0);
    root.PromoteChild(&stranger);
    EXPECT_EQ(root.childCount, 3);

    // The order before this is third, first, second. Promotion moves one child to the front and
    // keeps the rest in sequence.
    root.PromoteChild(first);
    root.RemoveChild(first);  // first, third, second -> third, second
    ASSERT_EQ(root.childCount, 2);
    EXPECT_STREQ(root.children[0]->moveText.c_str(), "third");
    EXPECT_EQ(root.children[0]->siblingIndex, 0);
    EXPECT_EQ(root.children[1]->siblingIndex, 1);
}

TEST(GameNode, NodesMadeAfterOthersWereDestroyedStartFresh) {
    // Freed nodes are reused; more of them than are kept, then a new tree of the same size.
    for (int round = 0; round < 2; ++round) {
        CGameNode* root = NewNode("root");
        CGameNode* node = root;
        // Short and longer texts alternate so that a reused node which kept its former text would
        // be noticed.
        for (int i = 0; i < 6000; ++i) node = Add(node, i % 2 == 0 ? "e4" : "a-longer-move-text");
        // Only the last node gets a comment; in the second round a comment left over from the
        // first would turn up on some other node.
        node->SetComment("last");
        int count = 0;
        for (CGameNode* n = root; n->childCount > 0; n = n->children[0]) {
            const CGameNode* child = n->children[0];
            ASSERT_EQ(child->parent, n);
            ASSERT_EQ(child->childCount, child == node ? 0 : 1);
            ASSERT_EQ(child->comment == "", child != node);
            ASSERT_EQ(child->nag, 0);
            ASSERT_STREQ(child->moveText.c_str(), count % 2 == 0 ? "e4" : "a-longer-move-text");
            ++count;
        }
        EXPECT_EQ(count, 6000);
        delete root;
    }
    // The nothrow form of new must also yield a fresh node, one that the ordinary delete of
    // unique_ptr can release.
    std::unique_ptr<CGameNode> plain(new (std::nothrow) CGameNode(NoMove, "x", 1, "c", 7, 9));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->MoveTime(), 9u);
    EXPECT_EQ(plain->childCount, 0);
}

TEST(GameNode, GlyphAndNagTexts) {
    // NAG 0 means no annotation and gives two empty texts. From the cases here, 1, 4 and 6 have a
    // glyph, while 7 and above have only the "$" form.
    const struct {
        std::uint8_t nag;
        const char* glyph;
        const char* text;
    } cases[] = {{0, "", ""},   {1, "!", "$1"},  {4, "??", "$4"}, {6, "?!", "$6"},
                 {7, "", "$7"}, {10, "", "$10"}, {14, "", "$14"}, {255, "", "$255"}};
    for (const auto& c : cases) {
        CGameNode node(NoMove, "e4", 0, "", c.nag, 0);
        // The cast makes a failure print the number; a std::uint8_t would be printed as a
        // character.
        EXPECT_EQ(node.GlyphText(), c.glyph) << int(c.nag);
        EXPECT_EQ(node.NagText(), c.text) << int(c.nag);
    }
}

TEST(GameNode, MoveTimeKeepsAllSixtyFourBits) {
    // The time is stored in two 32-bit halves: the last eight hex digits go to the low one and the
    // leading 0x12 to the high one.
    CGameNode node(NoMove, "e4", 0, "", 0, 0x123456789AULL);
    EXPECT_EQ(node.moveTimeLow, 0x3456789Au);
    EXPECT_EQ(node.moveTimeHigh, 0x12u);
    EXPECT_EQ(node.MoveTime(), 0x123456789AULL);
}

// root -> a (main) -> b, with variations: root's second child x -> y, a's second child z.
struct SampleTree {
    SampleTree() : root(new CGameNode(NoMove, "root", -1, "", 0, 0)) {
        // The order of the calls matters: a is added before x and b before z, which makes a and b
        // the main line.
        a = Add(root, "a");
        x = Add(root, "x");
        y = Add(x, "y");
        b = Add(a, "b");
        z = Add(a, "z");
    }
    ~SampleTree() { delete root; }
    CGameNode* root;
    CGameNode *a, *b, *x, *y, *z;
};

TEST(GameTree, WalkIsPreOrder) {
    SampleTree tree;
    CRecorder recorder;
    Walk(tree.root, recorder);
    // The whole subtree of a, variation z included, comes before root's second child x.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"root", "a", "b", "z", "x", "y"}));
    CRecorder none;
    Walk(nullptr, none);
    EXPECT_TRUE(none.seen.empty());
}

TEST(GameTree, FindNodeAtOffsetTakesTheEarlierNodeOnABoundary) {
    SampleTree tree;
    // Unwritten nodes have the span 0..0, so offset 0 names the first of them in pre-order.
    EXPECT_EQ(FindNodeAtOffset(tree.root, 0), tree.a);
    // The spans touch at 4 and at 20 and leave a gap between 8 and 10, so that shared edges and
    // misses can both be tried.
    tree.a->textStart = 1, tree.a->textEnd = 4;
    tree.b->textStart = 4, tree.b->textEnd = 8;
    tree.z->textStart = 10, tree.z->textEnd = 14;
    tree.x->textStart = 16, tree.x->textEnd = 20;
    tree.y->textStart = 20, tree.y->textEnd = 24;
    tree.root->textStart = 0, tree.root->textEnd = 100;  // the root is never found
    // Both ends belong to a span, so 4 lies in a (1..4) and in b (4..8); the node that comes first
    // in pre-order wins. In the same way 20 gives x, not y.
    EXPECT_EQ(FindNodeAtOffset(tree.root, 4), tree.a);
    EXPECT_EQ(FindNodeAtOffset(tree.root, 5), tree.b);
    EXPECT_EQ(FindNodeAtOffset(tree.root, 12), tree.z);
    EXPECT_EQ(FindNodeAtOffset(tree.root, 20), tree.x);
    EXPECT_EQ(FindNodeAtOffset(tree.root, 24), tree.y);
    // Offset 9 falls between b's end and z's start. The root's span of 0..100 covers it, but the
    // root does not count as a hit.
    EXPECT_EQ(FindNodeAtOffset(tree.root, 9), nullptr);
    EXPECT_EQ(FindNodeAtOffset(tree.root, 25), nullptr);

    // Clears the node and everything below it: z is a child of a, while x hangs from the root and
    // keeps its span.
    ResetTextSpans(tree.a);
    EXPECT_EQ(tree.z->textEnd, 0u);
    EXPECT_EQ(tree.x->textStart, 16u);  // outside the subtree
}

TEST(GameTree, LastMainLineNode) {
    SampleTree tree;
    EXPECT_EQ(LastMainLineNode(tree.root), tree.b);
    EXPECT_EQ(LastMainLineNode(tree.b), tree.b);
}

TEST(GameTree, VeryDeepTreesNeedNoDeepStack) {
    // A main line of half a million moves: walking, searching and destroying it must not
    // recurse once per move.
    CGameNode* root = new CGameNode(NoMove, "root", -1, "", 0, 0);
    CGameNode* node = root;
    for (int i = 0; i < 500000; ++i) {
        node = Add(node, "m");
        // The variation is added after the main move, so it becomes the second child and the main
        // line stays intact. It happens for i = 0, 1000 and so on up to 499000, 500 times in all.
        if (i % 1000 == 0) Add(node->parent, "v");
    }
    // A span on the deepest node shows whether the reset below gets all the way down.
    node->textStart = 7, node->textEnd = 9;
    struct CCounter : CNodeVisitor {
        void Visit(CGameNode*) override { ++count; }
        int count = 0;
    } counter;
    Walk(root, counter);
    EXPECT_EQ(counter.count, 1 + 500000 + 500);
    EXPECT_EQ(LastMainLineNode(root), node);
    ResetTextSpans(root);
    EXPECT_EQ(node->textEnd, 0u);
    delete root;
}

}  // namespace

#include "game/GameTree.h"

namespace {

// The node after node in a pre-order walk of the tree below top, or null when the walk
// is done. Climbing uses the parent pointers; a node's place among its siblings is found
// by looking, because siblingIndex is not kept up to date.
CGameNode* NextInPreOrder(CGameNode* node, const CGameNode* top) {
    if (node->childCount > 0) return node->children[0];
    while (node != top && node->parent != nullptr) {
        CGameNode* parent = node->parent;
        for (std::int32_t i = 0; i + 1 < parent->childCount; ++i) {
            if (parent->children[i] == node) return parent->children[i + 1];
        }
        node = parent;
    }
    return nullptr;
}

}  // namespace

void Walk(CGameNode* root, CNodeVisitor& visitor) {
    for (CGameNode* node = root; node != nullptr; node = NextInPreOrder(node, root))
        visitor.Visit(node);
}

CGameNode* FindNodeAtOffset(CGameNode* root, std::uint32_t offset) {
    if (root == nullptr) return nullptr;
    for (CGameNode* node = NextInPreOrder(root, root); node != nullptr;
         node = NextInPreOrder(node, root)) {
        if (node->textStart <= offset && offset <= node->textEnd) return node;
    }
    return nullptr;
}

CGameNode* LastMainLineNode(CGameNode* root) {
    CGameNode* node = root;
    while (node != nullptr && node->childCount != 0) node = node->children[0];
    return node;
}

void ResetTextSpans(CGameNode* node) {
    for (CGameNode* at = node; at != nullptr; at = NextInPreOrder(at, node)) {
        at->textStart = 0;
        at->textEnd = 0;
    }
}

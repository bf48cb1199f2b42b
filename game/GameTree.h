#pragma once

#include <cstdint>

#include "game/GameNode.h"

// Operations on a whole move tree. None of them recurses, so a tree of any depth (a long
// main line, deeply nested variations) can be walked without exhausting the stack.

// Visits root and every node below it in pre-order, children in index order.
void Walk(CGameNode* root, CNodeVisitor& visitor);
// The first node below root, in pre-order, whose text span contains offset (both ends
// included). The root itself is never returned.
CGameNode* FindNodeAtOffset(CGameNode* root, std::uint32_t offset);
// Follows the main continuation to its end; the root when it has no children.
CGameNode* LastMainLineNode(CGameNode* root);
// Clears the text spans of node and everything below it.
void ResetTextSpans(CGameNode* node);

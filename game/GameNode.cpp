#include "game/GameNode.h"

CGameNode::CGameNode(EngineMove move_, const CByteString& moveText_, std::int16_t ply_,
                     const CByteString& comment_, std::uint8_t nag_, std::uint64_t moveTime)
    : move(move_),
      ply(ply_),
      nag(nag_),
      moveTimeLow(0),
      moveTimeHigh(0),
      parent(nullptr),
      siblingIndex(0),
      depth(0),
      childCount(0),
      textStart(0),
      textEnd(0) {
    // Most texts are short and most comments empty: copy only what there is.
    if (!moveText_.IsEmpty()) moveText = moveText_;
    if (!comment_.IsEmpty()) comment = comment_;
    SetMoveTime(moveTime);
}

CGameNode::~CGameNode() {
    // A main line can be hundreds of thousands of moves long, so the subtree is taken apart
    // without recursion: each child hands its own children to this node before it dies, and
    // then has none left to destroy.
    while (childCount > 0) {
        CGameNode* child = children[childCount - 1];
        children.RemoveAt(childCount - 1);
        --childCount;
        while (child->childCount > 0) {
            CGameNode* grandchild = child->children[child->childCount - 1];
            if (!children.Append(grandchild)) break;
            child->children.RemoveAt(child->childCount - 1);
            --child->childCount;
            ++childCount;
        }
        // Only when memory ran out does the child still own a subtree; it then recurses.
        delete child;
    }
}

std::int32_t CGameNode::AddChild(CGameNode* child) {
    if (childCount == INT16_MAX || !children.Append(child)) return -1;
    child->parent = this;
    child->depth = static_cast<std::int16_t>(depth + 1);
    return childCount++;
}

void CGameNode::PromoteChild(CGameNode* child) {
    for (std::int32_t i = 0; i < childCount; ++i) {
        if (children[i] != child) continue;
        for (std::int32_t j = i; j > 0; --j) children[j] = children[j - 1];
        children[0] = child;
        return;
    }
}

void CGameNode::RemoveChild(CGameNode* child) {
    for (std::int32_t i = 0; i < childCount; ++i) {
        if (children[i] != child) continue;
        children.RemoveAt(i);
        --childCount;
        for (std::int32_t j = i; j < childCount; ++j)
            children[j]->siblingIndex = static_cast<std::int16_t>(j);
        delete child;
        return;
    }
}

CByteString CGameNode::GlyphText() const {
    static const char* const glyphs[] = {"", "!", "?", "!!", "??", "!?", "?!"};
    return nag <= 6 ? CByteString(glyphs[nag]) : CByteString();
}

CByteString CGameNode::NagText() const {
    if (nag == 0) return CByteString();
    char digits[4];
    int at = 3;
    digits[at] = '\0';
    for (unsigned value = nag; value != 0; value /= 10) digits[--at] = char('0' + value % 10);
    CByteString text("$");
    text.Append(digits + at);
    return text;
}

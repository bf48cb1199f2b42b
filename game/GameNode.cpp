#include "game/GameNode.h"

namespace {

// Freed nodes, kept for the next ones up to a bound. The sanitizers see every node as its
// own allocation instead, so that they still catch a node used after it was destroyed.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::int32_t MaxFreeNodes = 0;
#else
constexpr std::int32_t MaxFreeNodes = 4096;
#endif

struct CFreeNode {
    CFreeNode* next;
};

// Each thread keeps the nodes it freed, so that taking and keeping one needs no lock. The
// list is given back when the thread ends; nodes freed after that (by destructors that run
// later in the thread's end) go straight to the allocator.
thread_local CFreeNode* freeNodes = nullptr;
thread_local std::int32_t freeNodeCount = 0;
thread_local bool freeNodesOpen = false;
thread_local bool freeNodesClosed = false;

struct CFreeNodesOwner {
    ~CFreeNodesOwner() {
        freeNodesClosed = true;
        while (freeNodes != nullptr) {
            CFreeNode* next = freeNodes->next;
            ::operator delete(static_cast<void*>(freeNodes));
            freeNodes = next;
        }
        freeNodeCount = 0;
    }
};
thread_local CFreeNodesOwner freeNodesOwner;

void* TakeFreeNode() {
    CFreeNode* node = freeNodes;
    if (node != nullptr) {
        freeNodes = node->next;
        --freeNodeCount;
    }
    return node;
}

bool KeepFreeNode(void* block) {
    if (freeNodeCount >= MaxFreeNodes || freeNodesClosed) return false;
    if (!freeNodesOpen) {
        // The first use in a thread registers the owner that empties the list at its end.
        freeNodesOpen = true;
        static_cast<void>(&freeNodesOwner);
    }
    CFreeNode* node = static_cast<CFreeNode*>(block);
    node->next = freeNodes;
    freeNodes = node;
    ++freeNodeCount;
    return true;
}

}  // namespace

void* CGameNode::operator new(std::size_t size) {
    if (size == sizeof(CGameNode)) {
        if (void* block = TakeFreeNode()) return block;
    }
    return ::operator new(size);
}

void* CGameNode::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (size == sizeof(CGameNode)) {
        if (void* block = TakeFreeNode()) return block;
    }
    return ::operator new(size, std::nothrow);
}

void CGameNode::operator delete(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size == sizeof(CGameNode) && KeepFreeNode(block)) return;
    ::operator delete(block);
}

CGameNode::CGameNode(EngineMove move_, const CByteString& moveText_, std::int32_t ply_,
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
    child->depth = depth + 1;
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

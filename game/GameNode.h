#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "base/ByteString.h"
#include "game/GrowArray.h"
#include "rules/Position.h"

// One node of a game's move tree. The root stands for the starting position and holds
// NoMove; every other node is one move played from its parent's position, with its text,
// NAG, comment and thinking time. Child 0 is the main continuation, further children are
// variations. A node owns its children; the parent pointer is a plain back reference.
class CGameNode {
  public:
    CGameNode(EngineMove move, const CByteString& moveText, std::int32_t ply,
              const CByteString& comment, std::uint8_t nag, std::uint64_t moveTime);
    ~CGameNode();
    CGameNode(const CGameNode&) = delete;
    CGameNode& operator=(const CGameNode&) = delete;

    // Nodes come from a list of freed ones where it can: reading a file builds and drops
    // trees of nodes over and over.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;

    // Makes child the last child and takes ownership; returns its index, or -1 when the
    // children array could not grow (the child then stays with the caller).
    std::int32_t AddChild(CGameNode* child);
    // Moves child to index 0; the children that stood before it shift one place back.
    void PromoteChild(CGameNode* child);
    // Removes child (which must be a child of this node) and destroys its subtree.
    void RemoveChild(CGameNode* child);
    void SetComment(const CByteString& text) { comment = text; }

    // "!", "?", "!!", "??", "!?", "?!" for NAGs 1 to 6, else empty.
    CByteString GlyphText() const;
    // "$" and the decimal NAG, or empty for 0.
    CByteString NagText() const;

    std::uint64_t MoveTime() const { return std::uint64_t(moveTimeHigh) << 32 | moveTimeLow; }
    void SetMoveTime(std::uint64_t ms) {
        moveTimeLow = static_cast<std::uint32_t>(ms);
        moveTimeHigh = static_cast<std::uint32_t>(ms >> 32);
    }

    EngineMove move;
    CByteString moveText;
    // Wide enough for any move number a FEN may give and any length of main line.
    std::int32_t ply;
    CByteString comment;
    std::uint8_t nag;
    std::uint32_t moveTimeLow;
    std::uint32_t moveTimeHigh;
    CGameNode* parent;
    std::int16_t siblingIndex;
    std::int32_t depth;
    std::int16_t childCount;
    CGrowArray<CGameNode*, 1> children;
    std::uint32_t textStart;
    std::uint32_t textEnd;
};

// Called once per node by Walk.
class CNodeVisitor {
  public:
    virtual ~CNodeVisitor() = default;
    virtual void Visit(CGameNode* node) = 0;
};

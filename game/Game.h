#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "base/ByteString.h"
#include "game/GameNode.h"
#include "game/GrowArray.h"

// One PGN header pair. Names compare exactly, byte for byte.
struct CTag {
    CByteString name;
    CByteString value;
};

using CStringList = CGrowArray<CByteString>;

// One game: its tags in insertion order, the root of its move tree and the options that
// decide what its text form holds. The text form itself comes from the subclass; the
// writer's state lives here because the writer is the game's own ToString.
class CGame {
  public:
    CGame();
    virtual ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    virtual void SetOptions(std::int32_t lineWidth, bool writeTags, bool writeVariations,
                            bool writeComments, bool writeNags, bool writeGlyphs);
    virtual void GetOptions(std::int32_t* lineWidth, bool* writeTags, bool* writeVariations,
                            bool* writeComments, bool* writeNags, bool* writeGlyphs) const;
    virtual void Walk(CNodeVisitor& visitor);
    // A plain listing of the tags and the nodes, for diagnostics.
    virtual CByteString ToString();
    // Writes ToString() to an open, writable stream; false when not every byte was written.
    virtual bool ToFile(std::FILE* file);

    // Destroys the current tree, if any, and adopts node as the root.
    void SetRoot(CGameNode* node);
    CGameNode* Root() const { return root; }

    CByteString GetTag(const char* name) const;
    // The value of the first tag with that name, or an empty string; valid until the tags
    // change.
    const CByteString& TagValue(const char* name) const;
    void SetTag(const char* name, const char* value);
    const CGrowArray<CTag>& Tags() const { return tags; }
    // Names of all tags, in tag order, that equal no element of list.
    CStringList TagNamesExcept(const CStringList& list) const;

    CByteString GetEvent() const { return GetTag("Event"); }
    CByteString GetSite() const { return GetTag("Site"); }
    CByteString GetDate() const { return GetTag("Date"); }
    CByteString GetWhite() const { return GetTag("White"); }
    CByteString GetBlack() const { return GetTag("Black"); }
    CByteString GetResult() const { return GetTag("Result"); }
    CByteString GetEco() const { return GetTag("ECO"); }
    void SetEvent(const char* value) { SetTag("Event", value); }
    void SetSite(const char* value) { SetTag("Site", value); }
    void SetDate(const char* value) { SetTag("Date", value); }
    void SetRound(const char* value) { SetTag("Round", value); }
    void SetWhite(const char* value) { SetTag("White", value); }
    void SetBlack(const char* value) { SetTag("Black", value); }
    void SetResult(const char* value) { SetTag("Result", value); }

    CGameNode* FindNodeAtOffset(std::uint32_t offset) const;
    CGameNode* LastMainLineNode() const;

  protected:
    // Index of the first tag with that name, or -1.
    std::int32_t FindTag(const char* name) const;

    CGameNode* root;
    std::int32_t lineWidth;
    bool writeTags;
    bool writeVariations;
    bool writeComments;
    bool writeNags;
    bool writeGlyphs;
    CGrowArray<CTag> tags;
    // For games with many tags: the first index of each name among the first tagsIndexed
    // tags, so that looking a tag up (and so reading a tag section) stays linear in the
    // number of tags. Tags are only ever appended, so the index only grows.
    mutable std::unordered_map<std::string, std::int32_t> tagIndex;
    mutable std::int32_t tagsIndexed = 0;
    // Writer state, meaningful only while a text is being produced.
    std::int32_t column;
    bool needMoveNumber;
    bool variationStart;
};

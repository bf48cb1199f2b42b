/*
 * Stores a game's tags, owns its node tree and lists both as plain text. Tag reads and writes by
 * name meet in FindTag; SetTag overwrites the tag it finds and appends otherwise, which keeps
 * names unique and in insertion order. Tree queries pass the root on to the free functions of
 * GameTree.
 */
#include "game/Game.h"

#include <cstring>
#include <initializer_list>

#include "game/GameTree.h"

CGame::CGame()
    : root(nullptr),
      lineWidth(40),
      writeTags(true),
      writeVariations(true),
      writeComments(true),
      writeNags(true),
      writeGlyphs(false),
      column(0),
      needMoveNumber(false),
      variationStart(false) {
    // The Seven Tag Roster, in roster order, so that every game lists it first.
    for (const char* name : {"Event", "Site", "Date", "Round", "White", "Black", "Result"})
        SetTag(name, "");
    // Relies on "Result" being the last name above; in another order the "*" would land in another
    // tag.
    if (tags.Count() > 0) tags[tags.Count() - 1].value = "*";
}

CGame::~CGame() {
    delete root;
}

void CGame::SetOptions(std::int32_t lineWidth_, bool writeTags_, bool writeVariations_,
                       bool writeComments_, bool writeNags_, bool writeGlyphs_) {
    lineWidth = lineWidth_;
    writeTags = writeTags_;
    writeVariations = writeVariations_;
    writeComments = writeComments_;
    writeNags = writeNags_;
    writeGlyphs = writeGlyphs_;
}

void CGame::GetOptions(std::int32_t* lineWidth_, bool* writeTags_, bool* writeVariations_,
                       bool* writeComments_, bool* writeNags_, bool* writeGlyphs_) const {
    *lineWidth_ = lineWidth;
    *writeTags_ = writeTags;
    *writeVariations_ = writeVariations;
    *writeComments_ = writeComments;
    *writeNags_ = writeNags;
    *writeGlyphs_ = writeGlyphs;
}

void CGame::Walk(CNodeVisitor& visitor) {
    ::Walk(root, visitor);
}

namespace {

class CListingVisitor : public CNodeVisitor {
  public:
    explicit CListingVisitor(CByteString& out) : text(out) {}
    void Visit(CGameNode* node) override {
        char line[64];
        // The longest prefix, with two 11-character numbers and a three-digit NAG, takes 48
        // characters, so it fits. Move text and comment have no such bound and are appended
        // directly.
        std::snprintf(line, sizeof line, "node depth %d ply %d nag %u: ", node->depth, node->ply,
                      unsigned(node->nag));
        text.Append(line);
        text.Append(node->moveText);
        if (!node->comment.IsEmpty()) {
            text.Append(" {");
            text.Append(node->comment);
            text.Append("}");
        }
        text.Append("\n");
    }

  private:
    CByteString& text;
};

}  // namespace

CByteString CGame::ToString() {
    CByteString text;
    for (std::int32_t i = 0; i < tags.Count(); ++i) {
        text.Append("tag ");
        text.Append(tags[i].name);
        text.Append(" = ");
        text.Append(tags[i].value);
        text.Append("\n");
    }
    CListingVisitor listing(text);
    ::Walk(root, listing);
    return text;
}

bool CGame::ToFile(std::FILE* file) {
    if (file == nullptr) return false;
    // ToString is virtual, so a subclass's own text form is what gets written.
    const CByteString text = ToString();
    return std::fwrite(text.data, 1, text.length, file) == text.length;
}

void CGame::SetRoot(CGameNode* node) {
    // Without this check, setting the current root again would destroy the tree and keep a
    // dangling pointer.
    if (node == root) return;
    delete root;
    root = node;
}

std::int32_t CGame::FindTag(const char* name) const {
    const std::size_t length = std::strlen(name);
    // A plain search while the tags are few, as in nearly every game.
    constexpr std::int32_t MostTagsSearched = 32;
    if (tags.Count() > MostTagsSearched) {
        // The 33rd tag switches lookups to the index. The first such lookup enters tags 0 to 32,
        // later ones only what was appended since. emplace leaves an existing key alone, so a
        // repeated name keeps its lowest index, as in the plain search. This changes members in a
        // const method, so threads sharing a game need a lock even for lookups.
        for (; tagsIndexed < tags.Count(); ++tagsIndexed) {
            const CByteString& tagName = tags[tagsIndexed].name;
            tagIndex.emplace(std::string(tagName.c_str(), tagName.length), tagsIndexed);
        }
        const auto found = tagIndex.find(std::string(name, length));
        return found == tagIndex.end() ? -1 : found->second;
    }
    for (std::int32_t i = 0; i < tags.Count(); ++i) {
        const CByteString& tagName = tags[i].name;
        if (tagName.length == length && tagName.data[0] == name[0] &&
            std::memcmp(tagName.data, name, length) == 0)
            return i;
    }
    return -1;
}

const CByteString& CGame::TagValue(const char* name) const {
    // Static, so that the reference returned for a missing tag outlives the call.
    static const CByteString none;
    const std::int32_t i = FindTag(name);
    return i < 0 ? none : tags[i].value;
}

CByteString CGame::GetTag(const char* name) const {
    const std::int32_t i = FindTag(name);
    return i < 0 ? CByteString() : tags[i].value;
}

void CGame::SetTag(const char* name, const char* value) {
    const std::int32_t i = FindTag(name);
    if (i < 0) {
        // The new tag is appended empty and filled in place; when memory runs out, the tags stay
        // as they were.
        if (!tags.Append(CTag())) return;
        CTag& tag = tags[tags.Count() - 1];
        tag.name = name;
        tag.value = value;
    } else {
        tags[i].value = value;
    }
}

CStringList CGame::TagNamesExcept(const CStringList& list) const {
    CStringList names;
    for (std::int32_t i = 0; i < tags.Count(); ++i) {
        bool listed = false;
        for (std::int32_t j = 0; j < list.Count() && !listed; ++j) listed = tags[i].name == list[j];
        if (!listed) names.Append(tags[i].name);
    }
    return names;
}

CGameNode* CGame::FindNodeAtOffset(std::uint32_t offset) const {
    // Spans start at zero, so before a text is written offset 0 finds the first move and larger
    // offsets find nothing.
    return ::FindNodeAtOffset(root, offset);
}

CGameNode* CGame::LastMainLineNode() const {
    return ::LastMainLineNode(root);
}

#pragma once

#include "base/ByteString.h"
#include "game/Game.h"

// The game whose text form is PGN: ToString is the PGN writer. It writes the tag section
// and the movetext under the game's options, breaks the movetext into lines of the game's
// width, ends lines with CR LF, and records in every written node the span of its text.
class CPgnGame : public CGame {
  public:
    CPgnGame() = default;
    ~CPgnGame() override = default;

    CByteString ToString() override;

  private:
    void TagSectionText(CByteString& out) const;
    static void TagLine(CByteString& out, const CByteString& name, const CByteString& value);
    void MoveTextOf(CByteString& out);
    void LineOf(CGameNode* node, CByteString& out);
    void MoveOf(CGameNode* node, CByteString& out);
    // open ("{" or " {"), the comment and its closing brace.
    void CommentText(const char* open, const CByteString& comment, CByteString& out);
    void ResultText(CByteString& out);
    // Appends text to out, breaking lines at lineWidth; column follows the current line.
    void Wrap(const char* text, CByteString& out);
};

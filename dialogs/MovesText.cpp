/*
 * Writes the current game out as text and links byte offsets in that text with moves through the
 * spans the nodes keep, so offsets and spans fit only the text MakeMovesText last produced.
 */
#include "dialogs/MovesText.h"

#include "controller/AppState.h"
#include "game/Game.h"
#include "settings/ProgramOptions.h"

namespace {

constexpr int MovesLineWidth = 30;

// A failed read and a stored 0 both give false; any other number counts as on.
bool StoredFlag(const char* name) {
    std::int32_t value = 0;
    return AppState().settings->GetInt(name, value) && value != 0;
}

}  // namespace

CMovesTextOptions StoredMovesTextOptions() {
    CMovesTextOptions options;
    options.tags = StoredFlag(GameTagsValue);
    options.comments = StoredFlag(GameCommentsValue);
    options.variations = StoredFlag(GameVariationsValue);
    return options;
}

CMovesText MakeMovesText(const CMovesTextOptions& options) {
    CMovesText result;
    CAppState& app = AppState();
    if (!app.game) return result;
    CGame& game = *app.game;
    game.SetOptions(MovesLineWidth, options.tags, options.variations, options.comments, false,
                    false);
    result.text = game.ToString();
    // Read after ToString, because the spans belong to the text just written.
    if (app.cursor.CurrentNode() != nullptr)
        MoveSpan(*app.cursor.CurrentNode(), result.selectStart, result.selectEnd);
    return result;
}

CGameNode* MoveAtTextOffset(std::uint32_t offset) {
    CAppState& app = AppState();
    return app.game ? app.game->FindNodeAtOffset(offset) : nullptr;
}

void MoveSpan(const CGameNode& node, int& start, int& end) {
    start = static_cast<int>(node.textStart);
    // An end of 0 stays 0 instead of becoming -1; an end of 15 gives 14.
    end = node.textEnd == 0 ? 0 : static_cast<int>(node.textEnd) - 1;
}

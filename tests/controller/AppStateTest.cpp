/*
 * Checks the state a first start builds, then that options outlive the application object. The
 * second test changes options, destroys CAppState, looks in the registry settings, and builds a
 * new CAppState that must load the same values. Destruction is the step that writes, so it has to
 * come before the registry is read.
 */
#include <gtest/gtest.h>

#include "controller/GameController.h"
#include "game/Game.h"
#include "settings/ProgramOptions.h"
#include "settings/RegistrySettings.h"
#include "tests/controller/ShellFixture.h"

namespace {

using AppStateTest = ShellTest;

TEST_F(AppStateTest, FirstStartHasDefaultOptionsLevelAndANewGame) {
    EXPECT_TRUE(app->options.autoAnswer);
    EXPECT_FALSE(app->options.highlightLastMove);
    EXPECT_EQ(app->options.animationSpeed, 2);
    EXPECT_TRUE(app->options.showMainLine && app->options.soundEffects);
    EXPECT_FALSE(app->options.boardFlipped);
    EXPECT_EQ(app->options.squareBitmapId, 137);
    EXPECT_EQ(app->options.smallPieceBitmapId, 135);
    EXPECT_EQ(app->options.largePieceBitmapId, 116);
    EXPECT_EQ(app->level.mode, CLevel::Fixed);
    EXPECT_EQ(app->level.fixedPlies, 1);
    EXPECT_EQ(app->hashSize, 512);
    EXPECT_EQ(app->bookMode, 2);
    EXPECT_EQ(app->engineCallbacks.reserved, 0);
    EXPECT_NE(app->engineCallbacks.principalVariation, nullptr);

    // Fatal on failure, because the checks below dereference the game.
    ASSERT_TRUE(app->game);
    EXPECT_EQ(app->game->Tags().Count(), 7);
    CGameNode* root = app->game->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->childCount, 0);
    EXPECT_EQ(app->cursor.CurrentNode(), root);
    EXPECT_STREQ(root->comment.c_str(), "");  // no opening comment
    // The root sits at -1 so that the first move gets ply 0, whereas the cursor's counter starts
    // at 1 and reads 2 after one move.
    EXPECT_EQ(root->ply, -1);
    EXPECT_EQ(app->cursor.PlyCounter(), 1);
    EXPECT_TRUE(app->perGame.showGameInfo && app->autoReply);
    EXPECT_TRUE(app->cursor.LastMove() == NoMove);
    EXPECT_EQ(app->perGame.markerFrom, 0xFF);
    EXPECT_EQ(Fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

TEST_F(AppStateTest, OptionsAreWrittenAtTheEndAndReadAtTheNextStart) {
    FlipBoard();
    // All three values differ from the defaults of the test above (true to false here, 137 to 138,
    // unflipped to flipped), so defaults cannot pass for stored options.
    app->options.autoAnswer = false;
    app->options.squareBitmapId = 138;
    // The view is detached first, so the controller holds no view while the application state goes
    // away.
    SetControllerView(nullptr);
    app.reset();
    std::int32_t stored = -1;
    CRegistrySettings settings(RegistryCurrentUser(), ProgramSettingsKey);
    ASSERT_TRUE(settings.GetInt("IDM_FLIP_BOARD", stored));
    EXPECT_EQ(stored, 1);
    app = std::make_unique<CAppState>();
    EXPECT_TRUE(app->options.boardFlipped);
    EXPECT_FALSE(app->options.autoAnswer);
    EXPECT_EQ(app->options.squareBitmapId, 138);
}

}  // namespace

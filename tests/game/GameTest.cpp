/*
 * Checks a game's tags, its output options and its ownership of the move tree. Tags form an
 * ordered list that starts with seven roster names; setting a known name changes its value in
 * place, and a new name goes to the end. Looking up an absent name gives an empty text. The game
 * takes over the root passed to SetRoot and destroys it when another replaces it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"

namespace {

std::vector<std::string> TagNames(const CGame& game) {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < game.Tags().Count(); ++i)
        names.push_back(game.Tags()[i].name.c_str());
    return names;
}

TEST(Game, NewGameHasTheRosterInOrderAndDefaultOptions) {
    CGame game;
    EXPECT_EQ(TagNames(game), (std::vector<std::string>{"Event", "Site", "Date", "Round", "White",
                                                        "Black", "Result"}));
    EXPECT_EQ(game.GetResult(), "*");
    EXPECT_EQ(game.GetWhite(), "");
    EXPECT_EQ(game.Root(), nullptr);
    std::int32_t width;
    bool tags, variations, comments, nags, glyphs;
    game.GetOptions(&width, &tags, &variations, &comments, &nags, &glyphs);
    EXPECT_EQ(width, 40);
    EXPECT_TRUE(tags && variations && comments && nags);
    EXPECT_FALSE(glyphs);
    // The arguments follow the order of GetOptions. Variations stay on between two switches that
    // go off, so mixing them up with either neighbour would show.
    game.SetOptions(30, false, true, false, false, true);
    game.GetOptions(&width, &tags, &variations, &comments, &nags, &glyphs);
    EXPECT_EQ(width, 30);
    EXPECT_TRUE(!tags && variations && !comments && !nags && glyphs);
}

TEST(Game, SetTagAppendsNewNamesAndKeepsPlaces) {
    CGame game;
    game.SetTag("Time", "12:00");
    game.SetTag("Time", "13:00");
    game.SetWhite("Smith");
    // Names are compared with case, so this must not overwrite "White".
    game.SetTag("white", "lower case is another tag");
    EXPECT_EQ(game.GetTag("Time"), "13:00");
    EXPECT_EQ(game.GetWhite(), "Smith");
    EXPECT_EQ(TagNames(game), (std::vector<std::string>{"Event", "Site", "Date", "Round", "White",
                                                        "Black", "Result", "Time", "white"}));
    EXPECT_EQ(game.GetEco(), "");
    EXPECT_EQ(game.Tags().Count(), 9);  // GetTag of an absent name adds nothing
}

// Past a few dozen tags the look-up goes through an index; it must answer as the plain
// search does: the first tag of a name, a later SetTag changing that one in its place, and
// names that differ in case or length kept apart.
TEST(Game, ManyTagsAreFoundAsFewAre) {
    CGame game;
    for (int i = 0; i < 5000; ++i) {
        game.SetTag(("T" + std::to_string(i)).c_str(), std::to_string(i).c_str());
        // A roster tag is changed in the middle of the filling, when over a hundred tags exist,
        // and must still be found in its early place.
        if (i == 100) game.SetWhite("Early");
    }
    game.SetTag("T7", "seven");
    game.SetTag("t7", "other");
    // T7 is a prefix of this name, so a comparison that ignored the length would confuse the two.
    game.SetTag("T70000", "long");
    EXPECT_EQ(game.Tags().Count(), 7 + 5000 + 2);
    EXPECT_EQ(game.GetTag("T7"), "seven");
    // The seven roster tags come first, so T7 is at index 7 + 7 = 14 and stays there when its
    // value changes.
    EXPECT_EQ(game.Tags()[7 + 7].value, "seven");
    EXPECT_EQ(game.GetTag("t7"), "other");
    EXPECT_EQ(game.GetTag("T4999"), "4999");
    EXPECT_EQ(game.GetTag("T70000"), "long");
    // The loop ends with T4999, so this name was never set.
    EXPECT_EQ(game.GetTag("T5000"), "");
    EXPECT_EQ(game.GetWhite(), "Early");
    EXPECT_EQ(game.TagValue("Result"), "*");
}

TEST(Game, TagNamesExcept) {
    CGame game;
    CStringList shown;
    // Round is left out on purpose, and the order differs from the game's, so the names must be
    // matched one by one and not by place.
    for (const char* name : {"White", "Black", "Event", "Site", "Date", "Result"})
        shown.Append(name);
    CStringList extra = game.TagNamesExcept(shown);
    ASSERT_EQ(extra.Count(), 1);
    EXPECT_EQ(extra[0], "Round");
    game.SetTag("ECO", "B90");
    extra = game.TagNamesExcept(shown);
    ASSERT_EQ(extra.Count(), 2);
    // The remaining names keep the order of the game's tags: Round from the roster, then the
    // appended ECO.
    EXPECT_EQ(extra[1], "ECO");
}

TEST(Game, SetRootReplacesAndDestroysTheOldTree) {
    // Run under AddressSanitizer: a node destroyed twice or never shows up there.
    CGame game;
    CGameNode* first = new CGameNode(NoMove, "root", -1, "rootnode", 0, 0);
    CGameNode* child = new CGameNode(NoMove, "e4", 0, "", 0, 0);
    first->AddChild(child);
    child->AddChild(new CGameNode(NoMove, "e5", 1, "", 0, 0));
    child->AddChild(new CGameNode(NoMove, "c5", 1, "", 0, 0));
    // From here the game owns the whole tree, so the test deletes nothing itself.
    game.SetRoot(first);
    // e5 was added before c5 and therefore continues the main line.
    EXPECT_EQ(game.LastMainLineNode()->moveText, "e5");
    CGameNode* second = new CGameNode(NoMove, "root", -1, "", 0, 0);
    // This destroys first and all nodes below it; first and child must not be used afterwards.
    game.SetRoot(second);
    EXPECT_EQ(game.Root(), second);
    EXPECT_EQ(game.LastMainLineNode(), second);
    // A lone root gives no hit even at offset 0, because the search passes over the root.
    EXPECT_EQ(game.FindNodeAtOffset(0), nullptr);
}

}  // namespace

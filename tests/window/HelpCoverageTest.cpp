// The help page names every command of the menus and every choice of the Options dialog, in
// the words the program shows, so that a command added without a word in the help shows up.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dialogs/DialogResources.h"
#include "window/CommandTable.h"

namespace {

std::string HelpText() {
    std::ifstream in(PAWNWISE_HELP_SOURCE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Quoted(const std::string& help, const char* words) {
    return help.find('"' + std::string(words) + '"') != std::string::npos;
}

TEST(HelpCoverage, NamesEveryMenuCommandAndEveryOption) {
    const std::string help = HelpText();
    ASSERT_FALSE(help.empty());
    for (int m = 0; m < MainMenuCount(); ++m) {
        const MenuDefinition& menu = MainMenus()[m];
        EXPECT_TRUE(Quoted(help, menu.title)) << menu.title;
        for (int i = 0; i < menu.count; ++i)
            if (menu.items[i].text != nullptr) {
                EXPECT_TRUE(Quoted(help, menu.items[i].text)) << menu.items[i].text;
            }
    }
    for (int c = 0; c < OptionsTemplate.count; ++c) {
        const ControlTemplate& control = OptionsTemplate.controls[c];
        if ((control.kind == ControlKind::CheckBox || control.kind == ControlKind::Label) &&
            control.text != nullptr) {
            EXPECT_TRUE(Quoted(help, control.text)) << control.text;
        }
    }
}

}  // namespace

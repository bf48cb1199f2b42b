/*
 * Checks the text helpers for dialogs on a small template with an edit field, a drop-down list and
 * a check box. The checks are queued with Then and run once RunProgramDialog has the dialog open.
 * Procedure handles no message, so the callback has to end the dialog itself.
 */
#include "dialogs/DialogText.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

const ControlTemplate Controls[] = {
    {ControlKind::Edit, 10, nullptr, 0, 0, 100, 12, StyleNone},
    {ControlKind::ComboList, 11, nullptr, 0, 20, 100, 60, StyleNone},
    {ControlKind::CheckBox, 12, "Box", 0, 40, 100, 10, StyleNone},
};
// The 3 is the length of Controls and has to change with it.
const DialogTemplate Template = {"Text", 120, 80, Controls, 3, DialogNormal};

std::intptr_t Procedure(CDialog&, const Message&) {
    return 0;
}

using DialogTextTest = DialogTest;

TEST_F(DialogTextTest, TextsAreCutAtWholeCharactersAndEntriesFoundFromTheSecond) {
    Then([](CDialog& dialog) {
        std::string umlauts;
        for (int i = 0; i < 600; ++i) umlauts += "\xC3\xBC";
        struct Case {
            std::string text;
            std::size_t bytes;
        };
        // The limit counts characters, not bytes: 511 two-byte umlauts give 1022 bytes, and a
        // leading "a" leaves room for 510 of them, 1021 bytes in all.
        const Case cases[] = {
            {"", 0},
            {std::string(511, 'a'), 511},
            {std::string(512, 'a'), 511},
            {umlauts, 2 * 511},
            {"a" + umlauts, 1 + 2 * 510},
        };
        for (const Case& c : cases) {
            dialog.SetText(10, c.text.c_str());
            const CByteString text = GetDialogText(dialog, 10);
            EXPECT_EQ(text.length, c.bytes);
            EXPECT_EQ(std::string(text.c_str()), c.text.substr(0, c.bytes));
        }

        for (const char* entry : {"1-0", "1/2-1/2", "0-1", "*"}) dialog.ComboAdd(11, entry);
        // "1-0" begins with "1" too, so the draw is found only because the search starts behind
        // it.
        SetDialogText(dialog, 11, "1", true);  // from the second entry: the draw
        EXPECT_EQ(dialog.GetText(11), "1/2-1/2");
        SetDialogText(dialog, 11, "1-", true);  // wraps round to the first
        EXPECT_EQ(dialog.GetText(11), "1-0");
        SetDialogText(dialog, 11, "x", true);  // no entry: the choice stays
        EXPECT_EQ(dialog.GetText(11), "1-0");

        EXPECT_TRUE(ToggleCheckBox(dialog, 12));
        EXPECT_TRUE(dialog.IsChecked(12));
        EXPECT_FALSE(ToggleCheckBox(dialog, 12));
        dialog.EndDialog(0);
    });
    RunProgramDialog(window.get(), Template, Procedure, nullptr);
}

}  // namespace

/*
 * Small helpers over a dialog's controls, addressed by id; they keep no state of their own.
 */
#include "dialogs/DialogText.h"

#include <string>

#include "base/ByteString.h"
#include "platform/ui/Dialog.h"

bool ToggleCheckBox(CDialog& dialog, int id) {
    const bool checked = !dialog.IsChecked(id);
    dialog.SetChecked(id, checked);
    return checked;
}

CByteString GetDialogText(const CDialog& dialog, int id) {
    const CByteString text = dialog.GetText(id);
    // Count characters, not bytes: a UTF-8 sequence's continuation bytes start with 10.
    int characters = 0;
    for (std::uint32_t i = 0; i < text.length; ++i) {
        if (IsUtf8Continuation(static_cast<unsigned char>(text.data[i]))) continue;
        // Tested before counting, so i is the first byte of character 512 and the cut keeps 511
        // whole characters. A text of exactly 511 never gets here and is returned unchanged.
        if (characters == DialogTextLimit) return CByteString(std::string(text.data, i).c_str());
        ++characters;
    }
    return text;
}

void SetDialogText(CDialog& dialog, int id, const char* text, bool select) {
    if (select) {
        dialog.ComboSelectPrefix(id, text, 0);
    } else {
        dialog.SetText(id, text);
    }
}

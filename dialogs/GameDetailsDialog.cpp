// The Game details dialog: the players, event, site, date and result in fields of their own,
// every other tag through a chooser and one value field. The tags are stored whenever the
// dialog closes.

#include <string>

#include "controller/AppState.h"
#include "controller/GameLifecycle.h"
#include "dialogs/Commands.h"
#include "dialogs/DialogResources.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/DialogText.h"
#include "game/Game.h"
#include "platform/OwnerName.h"

namespace {

// The tags with fields of their own; the rest are the extra tags.
const char* const FieldTags[] = {"White", "Black", "Event", "Site", "Date", "Result"};

struct CDetailsState {
    // (name, value) of every extra tag while the dialog is open.
    CGrowArray<CTag> pairs;
};

// A field's text as a tag value. A tag is one line of the file, so line breaks pasted into
// a field become blanks; otherwise the saved game could not be read back.
CByteString TagText(const CDialog& dialog, int id) {
    std::string text = GetDialogText(dialog, id).c_str();
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return CByteString(text.c_str());
}

CTag* FindPair(CDetailsState& state, const CByteString& name) {
    for (std::int32_t i = 0; i < state.pairs.Count(); ++i)
        if (state.pairs[i].name == name) return &state.pairs[i];
    return nullptr;
}

// Adds a name to a player list unless it is empty or already there.
void OfferName(CDialog& dialog, int id, const CByteString& name) {
    if (name.IsEmpty()) return;
    for (int i = 0; i < dialog.ComboCount(id); ++i)
        if (dialog.ComboItem(id, i) == name) return;
    dialog.ComboAdd(id, name.c_str());
}

bool IsProposedName(const CByteString& name, const CByteString& owner, const CByteString& engine) {
    return name == ProgramDisplayName || name == owner || name == engine;
}

void LoadFields(CDialog& dialog, CDetailsState& state) {
    CAppState& app = AppState();
    if (!app.game) return;
    const CGame& game = *app.game;
    dialog.ComboClear(IdWhite);
    dialog.ComboClear(IdBlack);
    const CByteString owner = OwnerName();
    const CByteString white = game.GetWhite();
    const CByteString black = game.GetBlack();
    const CByteString& engine = app.options.engineName;

    if (!IsProposedName(white, owner, engine)) OfferName(dialog, IdWhite, white);
    if (!IsProposedName(black, owner, engine)) OfferName(dialog, IdBlack, black);
    for (int id : {IdWhite, IdBlack}) {
        OfferName(dialog, id, owner);
        OfferName(dialog, id, ProgramDisplayName);
        OfferName(dialog, id, engine);
    }
    dialog.SetText(IdWhite, white.c_str());
    dialog.SetText(IdBlack, black.c_str());
    dialog.SetText(IdEvent, game.GetEvent().c_str());
    dialog.SetText(IdSite, game.GetSite().c_str());
    dialog.SetText(IdDate, game.GetDate().c_str());

    CStringList except;
    for (const char* name : FieldTags) except.Append(name);
    const CStringList names = game.TagNamesExcept(except);
    state.pairs.Clear();
    dialog.ComboClear(IdExtraTagName);
    dialog.SetText(IdExtraTagValue, "");
    for (std::int32_t i = 0; i < names.Count(); ++i) {
        state.pairs.Append(CTag{names[i], game.GetTag(names[i].c_str())});
        dialog.ComboAdd(IdExtraTagName, names[i].c_str());
    }
    if (names.Count() > 0) {
        dialog.SetText(IdExtraTagName, names[0].c_str());
        dialog.SetText(IdExtraTagValue, state.pairs[0].value.c_str());
    }

    // An empty or unknown result chooses nothing rather than the first entry that a prefix
    // search would find.
    dialog.ComboSelect(IdResult, -1);
    const CByteString result = game.GetResult();
    if (!result.IsEmpty()) SetDialogText(dialog, IdResult, result.c_str(), true);
}

void StoreFields(const CDialog& dialog, CDetailsState& state) {
    CAppState& app = AppState();
    if (!app.game) return;
    CGame& game = *app.game;
    game.SetWhite(TagText(dialog, IdWhite).c_str());
    game.SetBlack(TagText(dialog, IdBlack).c_str());
    game.SetEvent(TagText(dialog, IdEvent).c_str());
    game.SetSite(TagText(dialog, IdSite).c_str());
    game.SetDate(TagText(dialog, IdDate).c_str());
    // A result that the list does not hold is kept as the game had it.
    if (dialog.ComboSelection(IdResult) >= 0)
        game.SetResult(GetDialogText(dialog, IdResult).c_str());
    for (std::int32_t i = 0; i < state.pairs.Count(); ++i)
        game.SetTag(state.pairs[i].name.c_str(), state.pairs[i].value.c_str());
}

void ShowChosenTag(CDialog& dialog, CDetailsState& state) {
    const CByteString name = GetDialogText(dialog, IdExtraTagName);
    CTag* pair = FindPair(state, name);
    if (pair == nullptr) {
        state.pairs.Append(CTag{name, CByteString()});
        pair = FindPair(state, name);
    }
    // Copied first: setting the field stores its text into the pair again.
    const CByteString value = pair != nullptr ? pair->value : CByteString();
    dialog.SetText(IdExtraTagValue, value.c_str());
}

void KeepTagValue(const CDialog& dialog, CDetailsState& state) {
    const CByteString name = GetDialogText(dialog, IdExtraTagName);
    if (name.IsEmpty()) return;
    if (CTag* pair = FindPair(state, name)) pair->value = TagText(dialog, IdExtraTagValue);
}

std::intptr_t GameDetailsProcedure(CDialog& dialog, const Message& message) {
    auto& state = *static_cast<CDetailsState*>(dialog.UserData());
    switch (message.kind) {
        case MessageKind::InitDialog:
            for (const char* entry : ResultEntries) dialog.ComboAdd(IdResult, entry);
            // The empty players, the date and a mate's result are filled in first, so that
            // the dialog shows them.
            CompleteTags(false);
            LoadFields(dialog, state);
            return 1;
        case MessageKind::Help:
            ShowDialogHelp(GameDetailsHelpAnchor);
            return 1;
        case MessageKind::Command:
            switch (message.id) {
                case IdExtraTagName:
                    if (message.notification == NotifySelectionChange) ShowChosenTag(dialog, state);
                    return 1;
                case IdExtraTagValue:
                    if (message.notification == NotifyChange) KeepTagValue(dialog, state);
                    return 1;
                case IdUndo:
                    if (message.notification == NotifyClicked) LoadFields(dialog, state);
                    return 1;
                case CommandOk:
                case CommandCancel:
                    // Cancel stores the fields like Done.
                    StoreFields(dialog, state);
                    dialog.EndDialog(message.id);
                    return 1;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

}  // namespace

std::intptr_t GameDetailsCommand(CWindowBase& window) {
    CDetailsState state;
    RunProgramDialog(&window, GameDetailsTemplate, GameDetailsProcedure, &state);
    return 0;
}

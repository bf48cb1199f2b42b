// The level dialog: every kind of level the engine knows (fixed depth, time per move,
// blitz with increment, tournament with up to three periods, a rating when the engine plays
// them), written to the settings when confirmed. The Options page's level list offers only
// the fixed presets and the ratings.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controller/AppState.h"
#include "dialogs/Commands.h"
#include "dialogs/DialogResources.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/DialogText.h"
#include "engine/Level.h"
#include "engine/RatedLevels.h"

namespace {

// A kind's number is its index here. ChosenKind, Choose, EnableFields, InitLevel and ReadLevel all
// work with that number, so reordering the entries means changing every one of them.
constexpr int ModeRadios[] = {IdLevelFixedDepth, IdLevelMoveTime, IdLevelBlitz, IdLevelTournament,
                              IdLevelRated};
// Must match the number of entries in ModeRadios, since the loops over the radios stop here.
constexpr int KindCount = 5;
constexpr int RatedKind = 4;
// The fields each kind uses; the others are disabled while it is chosen.
constexpr int DepthFields[] = {IdLevelPlies};
constexpr int MoveTimeFields[] = {IdLevelSeconds};
constexpr int BlitzFields[] = {IdLevelBlitzMinutes, IdLevelBlitzIncrement};
constexpr int TournamentFields[] = {IdLevelMoves1, IdLevelTime1,  IdLevelMoves2,
                                    IdLevelTime2,  IdLevelMoves3, IdLevelTime3};
constexpr int RatedFields[] = {IdLevelRating};

// The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes are enough.
CByteString Number(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return CByteString(text);
}

// Minutes, or minutes:seconds when the time is no whole number of minutes.
CByteString MinutesText(std::int32_t seconds) {
    char text[24];
    if (seconds % 60 == 0) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(seconds / 60));
    } else {
        // The seconds are padded to two digits because ReadMinutes accepts no other length: 150
        // gives "2:30" and 65 gives "1:05", while 300 takes the branch above and gives "5".
        std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds / 60),
                      static_cast<int>(seconds % 60));
    }
    return CByteString(text);
}

// A whole number from low to high, with nothing else in the field but blanks.
bool ReadNumber(const CDialog& dialog, int id, std::int32_t low, std::int32_t high,
                std::int32_t& value) {
    const CByteString text = GetDialogText(dialog, id);
    const char* p = text.c_str();
    while (*p == ' ') ++p;
    // strtol alone would also take a sign or other white space; asking for a digit first refuses
    // "-5", "+5" and an empty field, and guarantees that strtol consumes something.
    if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    const long number = std::strtol(p, &end, 10);
    while (*end == ' ') ++end;
    // Whatever follows the digits and blanks fails here, as in "12x" or "1 2". A number too long
    // for a long comes back from strtol as the largest long, which the check against high refuses.
    if (*end != '\0' || number < low || number > high) return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

// Minutes ("5") or minutes and seconds ("2:30"), as seconds from 1 to 24 hours.
bool ReadMinutes(const CDialog& dialog, int id, std::int32_t& seconds) {
    const CByteString text = GetDialogText(dialog, id);
    const char* p = text.c_str();
    while (*p == ' ') ++p;
    if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    const long minutes = std::strtol(p, &end, 10);
    long extra = 0;
    if (*end == ':') {
        const char* s = end + 1;
        // The seconds must begin right after the colon, so "2:" and "2: 30" are refused.
        if (*s < '0' || *s > '9') return false;
        extra = std::strtol(s, &end, 10);
        // Exactly two digits up to 59: "2:05" passes, "2:5" and "2:60" do not.
        if (extra > 59 || end - s != 2) return false;
    }
    while (*end == ' ') ++end;
    // Bounding the minutes before they are multiplied keeps the product below from overflowing,
    // even when strtol returned its largest value.
    if (*end != '\0' || minutes > 24 * 60) return false;
    const long total = minutes * 60 + extra;
    // The sum needs its own check: "1440" is exactly 86400 seconds and passes, "1440:30" got past
    // the minutes check but is refused here, and so is "0:00".
    if (total < 1 || total > 24 * 3600) return false;
    seconds = static_cast<std::int32_t>(total);
    return true;
}

int ChosenKind(const CDialog& dialog) {
    for (int kind = 0; kind < KindCount; ++kind) {
        if (dialog.IsChecked(ModeRadios[kind])) return kind;
    }
    // With no radio checked the answer is the fixed depth kind.
    return 0;
}

// The array length is deduced from the argument, so field lists of different sizes share this one
// function.
template <int N>
void Enable(CDialog& dialog, const int (&ids)[N], bool enabled) {
    for (int id : ids) dialog.EnableControl(id, enabled);
}

// Sets all five groups each time, so the fields of the kind chosen before are switched off without
// remembering which it was.
void EnableFields(CDialog& dialog) {
    const int kind = ChosenKind(dialog);
    Enable(dialog, DepthFields, kind == 0);
    Enable(dialog, MoveTimeFields, kind == 1);
    Enable(dialog, BlitzFields, kind == 2);
    Enable(dialog, TournamentFields, kind == 3);
    Enable(dialog, RatedFields, kind == RatedKind);
}

// Clears the other radios itself, then sets the fields to match. The order matters: EnableFields
// reads the choice back from the radios.
void Choose(CDialog& dialog, int kind) {
    for (int k = 0; k < KindCount; ++k) dialog.SetChecked(ModeRadios[k], k == kind);
    EnableFields(dialog);
}

// Fills the fields of every kind, not just the level's own, so that switching the radio shows
// usable values at once.
void InitLevel(CDialog& dialog, const CLevel& level) {
    int kind = 0;
    if (level.mode == CLevel::Blitz) {
        kind = 2;
    } else if (level.mode == CLevel::Tournament) {
        kind = 3;
    } else if (level.mode == CLevel::Fixed && level.fixedSeconds != CLevel::NoTimeLimit) {
        // Depth and time per move share the mode Fixed; only a time limit tells them apart.
        kind = 1;
    } else if (level.mode == CLevel::Rated && AppState().ratedLevels) {
        // A rated level falls back to kind 0 when the engine plays no ratings, because that radio
        // is disabled below.
        kind = RatedKind;
    }
    dialog.SetText(IdLevelPlies, Number(level.fixedPlies).c_str());
    // A time per move shows its seconds; a depth level has none, so a new choice starts at 5.
    dialog.SetText(
        IdLevelSeconds,
        Number(level.fixedSeconds == CLevel::NoTimeLimit ? 5 : level.fixedSeconds).c_str());
    dialog.SetText(IdLevelBlitzMinutes, MinutesText(level.blitzSeconds).c_str());
    dialog.SetText(IdLevelBlitzIncrement, Number(level.blitzIncrement).c_str());
    dialog.SetText(IdLevelMoves1, Number(level.moves1).c_str());
    dialog.SetText(IdLevelTime1, MinutesText(level.seconds1).c_str());
    dialog.SetText(IdLevelMoves2, Number(level.moves2).c_str());
    dialog.SetText(IdLevelTime2, MinutesText(level.seconds2).c_str());
    dialog.SetText(IdLevelMoves3, Number(level.moves3).c_str());
    dialog.SetText(IdLevelTime3, MinutesText(level.seconds3).c_str());
    // Without an engine that plays them, no rating is offered.
    if (AppState().ratedLevels) {
        for (int i = 0; i < RatedLevelCount(); ++i)
            dialog.ComboAdd(IdLevelRating, Number(RatedLevelElo(i)).c_str());
        // Rows are added in the order of RatedLevelElo, so a row number is also an index into the
        // ratings; ReadLevel relies on this when it turns the selection back into a rating.
        dialog.ComboSelect(IdLevelRating, FindRatedLevel(level.ratedElo));
    }
    Choose(dialog, kind);
    dialog.EnableControl(IdLevelRated, AppState().ratedLevels);
}

// The chosen kind's fields into level; false, with the field to mend focused and level
// unchanged, when one of them holds no valid value.
bool ReadLevel(CDialog& dialog, CLevel& level, const char*& problem) {
    // All changes go into this copy, which is assigned to level only after every field of the kind
    // has passed.
    CLevel read = level;
    std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    // Returns false in every case, so a failed check can focus its field, set the message and
    // leave in one statement.
    auto fail = [&](int id, const char* text) {
        dialog.FocusControl(id);
        problem = text;
        return false;
    };
    switch (ChosenKind(dialog)) {
        case 0:
            if (!ReadNumber(dialog, IdLevelPlies, 1, 99, a))
                return fail(IdLevelPlies, LevelPliesProblem);
            // NoTimeLimit is what makes InitLevel show this level as a depth again.
            read.SetFixed(a, CLevel::NoTimeLimit);
            break;
        case 1:
            if (!ReadNumber(dialog, IdLevelSeconds, 1, 24 * 3600, a))
                return fail(IdLevelSeconds, LevelSecondsProblem);
            // The depth is set to 99, the highest the plies field accepts, beside the time limit.
            read.SetFixed(99, a);
            break;
        case 2:
            if (!ReadMinutes(dialog, IdLevelBlitzMinutes, a))
                return fail(IdLevelBlitzMinutes, LevelMinutesProblem);
            if (!ReadNumber(dialog, IdLevelBlitzIncrement, 0, 3600, b))
                return fail(IdLevelBlitzIncrement, LevelIncrementProblem);
            read.SetBlitz(a, b);
            break;
        case 3:
            if (!ReadNumber(dialog, IdLevelMoves1, 1, 999, a))
                return fail(IdLevelMoves1, LevelMovesProblem);
            if (!ReadMinutes(dialog, IdLevelTime1, b))
                return fail(IdLevelTime1, LevelMinutesProblem);
            // The second and third periods may have 0 moves, whereas the first needs at least one.
            if (!ReadNumber(dialog, IdLevelMoves2, 0, 999, c))
                return fail(IdLevelMoves2, LevelMovesProblem);
            if (!ReadMinutes(dialog, IdLevelTime2, d))
                return fail(IdLevelTime2, LevelMinutesProblem);
            if (!ReadNumber(dialog, IdLevelMoves3, 0, 999, e))
                return fail(IdLevelMoves3, LevelMovesProblem);
            if (!ReadMinutes(dialog, IdLevelTime3, f))
                return fail(IdLevelTime3, LevelMinutesProblem);
            read.SetTournament(a, b, c, d, e, f);
            break;
        case RatedKind:
            // SetRated both checks and stores the rating, so its result decides whether the field
            // is reported.
            if (!read.SetRated(RatedLevelElo(dialog.ComboSelection(IdLevelRating))))
                return fail(IdLevelRating, LevelRatingProblem);
            break;
    }
    level = read;
    return true;
}

std::intptr_t LevelProcedure(CDialog& dialog, const Message& message) {
    // The level behind the user data is the copy made by RunLevelDialog, which outlives the
    // dialog's run.
    auto* level = static_cast<CLevel*>(dialog.UserData());
    switch (message.kind) {
        case MessageKind::InitDialog:
            InitLevel(dialog, *level);
            return 1;
        case MessageKind::Help:
            ShowDialogHelp(LevelHelpAnchor);
            return 1;
        case MessageKind::Command:
            for (int kind = 0; kind < KindCount; ++kind) {
                if (message.id == ModeRadios[kind]) {
                    Choose(dialog, kind);
                    return 1;
                }
            }
            if (message.id == CommandOk) {
                const char* problem = nullptr;
                // On a bad value the dialog stays open, with the focus already on the field that
                // the message is about.
                if (!ReadLevel(dialog, *level, problem)) {
                    ShowDialogMessage(&dialog, problem);
                    return 1;
                }
                dialog.EndDialog(CommandOk);
                return 1;
            }
            if (message.id == CommandCancel) {
                dialog.EndDialog(CommandCancel);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace

// Returns true only when the dialog was confirmed with valid values; otherwise level keeps what it
// had.
bool RunLevelDialog(CWindowBase& owner, CLevel& level) {
    CLevel edited = level;
    if (RunProgramDialog(&owner, LevelTemplate, LevelProcedure, &edited) != CommandOk) return false;
    level = edited;
    return true;
}

std::intptr_t LevelCommand(CWindowBase& window) {
    CAppState& app = AppState();
    // The running level is passed directly, so after a confirmed dialog app.level already holds
    // the new one; on cancel nothing is saved or repainted.
    if (!RunLevelDialog(window, app.level)) return 0;
    // Kept at once, not only at exit: a level chosen here is not lost with the session.
    app.level.SaveLevel(*app.settings);
    window.Invalidate(app.panelRect, false);
    return 0;
}

/*
 * Turns the measured rating table into a short ascending list of round ratings and answers lookups
 * by index or by rating. The list is built once, on first use, and the lookups share that copy, so
 * an index keeps its meaning for the whole run. An engine qualifies separately, by the names in
 * its parameter list.
 */
#include "engine/RatedLevels.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/RatedLevelTable.h"

namespace {

constexpr std::int32_t PreferredRating = 1200;
constexpr int GameMoves = 40;

struct COffer {
    std::int32_t elo[MaxRatedLevels] = {};
    int count = 0;
};

const COffer& Offer() {
    static const COffer offer = [] {
        COffer made;
        made.count =
            OfferedRatings(RatedTableElo, static_cast<int>(std::size(RatedTableElo)), made.elo);
        return made;
    }();
    return offer;
}

// Halves round up: 1499 gives 1400, 1500 gives 1600. The integer division relies on ratings not
// being negative.
std::int32_t NearestStep(std::int32_t elo) {
    return (elo + RatedLevelStep / 2) / RatedLevelStep * RatedLevelStep;
}

// Whether the blank-separated list names word.
bool NamesWord(const char* list, const char* word) {
    const std::size_t length = std::strlen(word);
    for (const char* p = list; *p != '\0';) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end != '\0' && *end != ' ') ++end;
        // The length test keeps a longer name that merely begins with word from matching.
        if (static_cast<std::size_t>(end - p) == length && std::strncmp(p, word, length) == 0)
            return true;
        p = end;
    }
    return false;
}

}  // namespace

int OfferedRatings(const std::int32_t* measured, int count, std::int32_t* offered) {
    if (count <= 0 || measured[0] <= 0) return 0;
    const std::int32_t first = NearestStep(measured[0]);
    const std::int32_t last = NearestStep(measured[count - 1]);
    int made = 0;
    // A first step of 0 is skipped, since 0 asks for full strength: a weakest rating of 60 starts
    // at 200. Ends of 1130 and 2290 give 1200 to 2200, six entries.
    for (std::int32_t elo = first > 0 ? first : RatedLevelStep;
         elo <= last && made < MaxRatedLevels; elo += RatedLevelStep)
        offered[made++] = elo;
    return made;
}

std::int32_t RatedMoveMilliseconds(double baseSeconds, double incrementSeconds) {
    // A base of 60 seconds plus 1 per move gives 100 / 40 = 2.5 seconds, returned as 2500.
    const double perMove = (baseSeconds + GameMoves * incrementSeconds) / GameMoves;
    const long milliseconds = std::lround(perMove * 1000);
    return milliseconds < 1 ? 1 : static_cast<std::int32_t>(milliseconds);
}

int RatedLevelCount() {
    return Offer().count;
}

std::int32_t RatedLevelElo(int index) {
    return index >= 0 && index < Offer().count ? Offer().elo[index] : 0;
}

int FindRatedLevel(std::int32_t elo) {
    for (int i = 0; i < Offer().count; ++i)
        if (Offer().elo[i] == elo) return i;
    return -1;
}

std::int32_t DefaultRatedElo() {
    std::int32_t best = 0;
    for (int i = 0; i < Offer().count; ++i) {
        const std::int32_t elo = Offer().elo[i];
        // Zero can mean "none chosen yet" because offered ratings start at 200; it is also the
        // result for an empty list.
        if (best == 0 || std::abs(elo - PreferredRating) < std::abs(best - PreferredRating))
            best = elo;
    }
    return best;
}

std::int32_t RatedLevelMoveMilliseconds() {
    return RatedMoveMilliseconds(RatedTableBaseSeconds, RatedTableIncrementSeconds);
}

bool EngineOffersRatedLevels(const CEngineEntryPoints& engine) {
    if (RatedLevelCount() == 0) return false;
    if (engine.GetParameterList == nullptr || engine.SetParameter == nullptr) return false;
    const char* list = engine.GetParameterList();
    return list != nullptr && NamesWord(list, StrengthEloParameter) &&
           NamesWord(list, TimeLeftParameter);
}

#pragma once

#include <cstdint>

// Step lists by piece code. The order of each list is the order in which moves come out,
// and the order in which the origins of a piece are searched when reading notation; each
// Black list is the White list with the rank part of every step mirrored.
namespace steps {

inline constexpr signed char KnightWhite[] = {-31, 33, -33, 31, -14, 18, -18, 14};
inline constexpr signed char KnightBlack[] = {-33, 31, -31, 33, -18, 14, -14, 18};
inline constexpr signed char BishopWhite[] = {17, -15, 15, -17};
inline constexpr signed char BishopBlack[] = {15, -17, 17, -15};
inline constexpr signed char RookWhite[] = {1, 16, -16, -1};
inline constexpr signed char RookBlack[] = {-1, 16, -16, 1};
inline constexpr signed char QueenWhite[] = {17, -15, 1, 15, -17, -1, 16, -16};
inline constexpr signed char QueenBlack[] = {15, -17, -1, 17, -15, 1, 16, -16};
inline constexpr signed char KingWhite[] = {16, -16, -17, -1, 15, 17, 1, -15};
inline constexpr signed char KingBlack[] = {16, -16, -15, 1, 17, 15, -1, -17};

struct StepList {
    const signed char* steps;
    int count;
};

// Indexed by piece code; pawns, Empty, OffBoard and codes above 13 have no list.
inline constexpr StepList ByCode[16] = {
    {KingWhite, 8}, {BishopWhite, 4}, {KnightWhite, 8}, {RookWhite, 4},
    {nullptr, 0},   {QueenWhite, 8},  {nullptr, 0},     {nullptr, 0},
    {KingBlack, 8}, {BishopBlack, 4}, {KnightBlack, 8}, {RookBlack, 4},
    {nullptr, 0},   {QueenBlack, 8},  {nullptr, 0},     {nullptr, 0},
};

inline constexpr bool Slides(std::uint8_t code) {
    const int type = code & 7;
    return type == 1 || type == 3 || type == 5;
}

}  // namespace steps

#pragma once

#include "base/ByteString.h"

class CBoardView;

// Moves typed on the keyboard: SAN (Nf3, exd5, O-O, e8=Q) or coordinates (g1f3, e7e8q).
// What is typed shows in the panel while typing; Enter plays it through the board, as a
// tapped move, when it names exactly one legal move; otherwise the panel says why and
// nothing is played. This is also the way to play without a pointer.

// The text typed so far, and the panel's answer to the last Enter (empty when none).
const CByteString& TypedMoveText();
const CByteString& TypedMoveNotice();
// A typed character (8: Backspace); true when the text or the notice changed.
bool TypeMoveCharacter(int character);
// Escape: the text and the notice go.
void ClearTypedMove();
// Enter: false when nothing is typed (Enter then means Move now). Otherwise the text is
// read on the game position and played when it names one legal move.
bool EnterTypedMove(CBoardView& board);

inline constexpr int TypedMoveMaxLength = 12;
inline constexpr char TypedMovePrompt[] = "Move: ";
inline constexpr char IllegalTypedMove[] = "Illegal move: ";
inline constexpr char AmbiguousTypedMove[] = "Ambiguous move: ";
inline constexpr char TypedMoveWhileThinking[] = "The engine is thinking: ";

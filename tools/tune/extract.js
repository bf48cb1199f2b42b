#!/usr/bin/env node
// extract.js: positions for the tuner from Zugwerk's own games.
//
//     NODE_PATH=/tmp/matchdeps/node_modules node extract.js OUT.txt GAMES.pgn...
//
// Writes one line per position, "FEN | result" (1, 0.5 or 0 from White's view), for every
// position of every decided or drawn game after the first 10 half-moves, except positions
// with the side to move in check. Needs chess.js, as the match runner does.
'use strict';
const fs = require('fs');
const { Chess } = require('chess.js');

const [out, ...inputs] = process.argv.slice(2);
if (!out || inputs.length === 0) {
  console.error('usage: node extract.js OUT.txt GAMES.pgn...');
  process.exit(2);
}
const lines = [];
let games = 0;
for (const file of inputs) {
  const text = fs.readFileSync(file, 'utf8');
  for (const pgn of text.split(/\n\n(?=\[Event )/)) {
    const result = /\[Result "([^"]+)"\]/.exec(pgn);
    if (!result || !['1-0', '0-1', '1/2-1/2'].includes(result[1])) continue;
    const value = result[1] === '1-0' ? '1' : result[1] === '0-1' ? '0' : '0.5';
    const chess = new Chess();
    try {
      chess.loadPgn(pgn);
    } catch (e) {
      continue;  // a game chess.js cannot read is left out
    }
    const moves = chess.history();
    const start = /\[FEN "([^"]+)"\]/.exec(pgn);
    const replay = new Chess(start ? start[1] : undefined);
    moves.forEach((move, i) => {
      replay.move(move);
      if (i >= 10 && !replay.inCheck() && !replay.isGameOver()) lines.push(`${replay.fen()} | ${value}`);
    });
    games++;
  }
}
fs.writeFileSync(out, lines.join('\n') + '\n');
console.log(`${games} games, ${lines.length} positions written to ${out}`);

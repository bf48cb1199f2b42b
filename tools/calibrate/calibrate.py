#!/usr/bin/env python3
"""Measures the rating of each rung of Zugwerk's strength ladder.

Plays the rungs against their neighbours and against reference engines of Debian (Stockfish
limited by UCI_Elo, whose settings anchor the scale; Fairy-Max, Phalanx and Sjeng, whose
ratings are fitted with the rest) through the match runner match.js, fits one Elo scale to
all results (maximum likelihood, the Stockfish settings held at their nominal ratings), and
with --write puts the table into plugins/zugwerk/StrengthCalibration.h and into the help
document. Results are kept in a state file, so that a run can be continued or refined.

    tools/calibrate/calibrate.py --uci build/rel/bin/zugwerk-uci --tc 5+0.05 -c 4 --write

The match runner needs Node.js and chess.js (see ../shared/tools/README.md).
"""

import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEADER = os.path.join(ROOT, "plugins", "zugwerk", "StrengthCalibration.h")
LADDER = os.path.join(ROOT, "plugins", "zugwerk", "Strength.cpp")
HELP = os.path.join(ROOT, "docs", "PawnwiseZorav.htm")
BEGIN = "<!-- rated-levels-table begin -->"
END = "<!-- rated-levels-table end -->"

STOCKFISH = "/usr/games/stockfish"
ANCHORS = [1350, 1500, 1700, 1900, 2100, 2200, 2300, 2400, 2500, 2600]
OTHERS = {
    # name: (command line, protocol)
    "fairymax": ("/usr/games/fairymax", "xboard"),
    "phalanx": ("/usr/games/phalanx -l- -b- -r0", "xboard"),
    "sjeng": ("/usr/games/sjeng", "xboard"),
}


def ladder_rungs():
    """The rungs of the ladder as written in Strength.cpp: (horizon, temperature, naturalness,
    oversight, plain depth), the plain depth None for the full engine."""
    text = open(LADDER).read()
    body = text[text.index("StrengthLadder[] = {"):]
    body = body[:body.index("};")]
    rungs = []
    for m in re.finditer(r"\{\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+),\s*(\w+)\s*\}", body):
        depth = m.group(5)
        rungs.append((int(m.group(1)), int(m.group(2)), int(m.group(3)), int(m.group(4)),
                      int(depth) if depth.isdigit() else None))
    return rungs


def provisional_table():
    """rung -> rating from the current StrengthCalibration.h."""
    text = open(HEADER).read()
    return {int(r): int(e) for r, e, _ in re.findall(r"\{(\d+),\s*(-?\d+),\s*(\d+)\}", text)}


def guess(rung, provisional):
    """A rung's rating as the current table has it, or as it lies between the rows around it."""
    if rung in provisional:
        return provisional[rung]
    below = [r for r in provisional if r < rung]
    above = [r for r in provisional if r > rung]
    if below and above:
        lo, hi = max(below), min(above)
        return provisional[lo] + (provisional[hi] - provisional[lo]) * (rung - lo) / (hi - lo)
    if below:
        return provisional[max(below)]
    return provisional[min(above)] if above else 1500


def read_pgn_results(path, rename):
    """(white, black, tc, result) of each game of a match-runner PGN, the names renamed."""
    games = []
    text = open(path, errors="replace").read()
    for block in re.split(r"\n(?=\[Event )", text):
        tags = dict(re.findall(r'\[(\w+) "([^"]*)"\]', block))
        if "White" not in tags or tags.get("Result") not in ("1-0", "0-1", "1/2-1/2"):
            continue
        games.append((rename.get(tags["White"], tags["White"]),
                      rename.get(tags["Black"], tags["Black"]), tags.get("TimeControl", ""),
                      tags["Result"]))
    return games


def import_pgns(paths, rename, players, tc):
    """Results (a, b, score of a, games) from earlier PGNs, only games at tc between players."""
    pairs = {}
    for path in paths:
        for white, black, game_tc, result in read_pgn_results(path, rename):
            if game_tc != tc or white not in players or black not in players:
                continue
            a, b = sorted((white, black))
            score = 0.5 if result == "1/2-1/2" else 1.0 if (result == "1-0") == (white == a) else 0.0
            s, n = pairs.get((a, b), (0.0, 0))
            pairs[(a, b)] = (s + score, n + 1)
    return [[a, b, s, n] for (a, b), (s, n) in sorted(pairs.items())]


def player(name, uci, builds):
    """Match-runner arguments (without the 1/2 suffix) for a player name. A level of an earlier
    build of the engine is named NAME@TAG and plays with the build given for TAG."""
    if "@" in name:
        name, tag = name.split("@", 1)
        if tag not in builds:
            sys.exit("no build given for %s (--builds %s=PATH)" % (tag, tag))
        uci = builds[tag]
    if name == "full":
        return {"cmd": uci, "opts": ["Hash 16"], "proto": "uci"}
    if name.startswith("elo"):
        return {"cmd": uci, "proto": "uci",
                "opts": ["Hash 16", "UCI_LimitStrength true", "UCI_Elo " + name[3:]]}
    if name.startswith("rung"):
        return {"cmd": uci, "opts": ["Hash 16", "StrengthRung " + name[4:]], "proto": "uci"}
    if name.startswith("sf"):
        return {"cmd": STOCKFISH, "proto": "uci",
                "opts": ["Hash 16", "Threads 1", "Move Overhead 100", "UCI_LimitStrength true",
                         "UCI_Elo " + name[2:]]}
    cmd, proto = OTHERS[name]
    return {"cmd": cmd, "opts": [], "proto": proto}


def openings_after(args, played):
    """The opening lines in the order the match runner's shuffle gives them, starting after the
    ones that played games between the same two players used (each opening is two games).
    Engines that play without randomness (a search to a fixed depth) would repeat those games
    move for move."""
    lines = []
    for raw in open(args.openings):
        line = re.sub(r"#.*", "", raw).strip()
        if line:
            lines.append(line)
    # The runner's Fisher-Yates shuffle with its small LCG, so that the order is its own.
    state = (args.seed & 0xFFFFFFFF) or 1
    for i in range(len(lines) - 1, 0, -1):
        state = (state * 1103515245 + 12345) % 2 ** 32
        j = int(state / 2 ** 32 * (i + 1))
        lines[i], lines[j] = lines[j], lines[i]
    k = (played // 2) % len(lines)
    return lines[k:] + lines[:k]


def play(a, b, games, args, played=0):
    """Plays a against b, after played games between them; returns (wins, draws, losses) of a."""
    command = ["node", args.match]
    for side, name in (("1", a), ("2", b)):
        p = player(name, args.uci, args.builds)
        command += ["-e" + side, p["cmd"], "-name" + side, name, "-p" + side, p["proto"]]
        for o in p["opts"]:
            command += ["-o" + side, o]
    pgn = os.path.join(args.pgn_dir, "%s-%s.pgn" % (a, b))
    command += ["-n", str(games), "-c", str(args.c), "-tc", args.tc, "-pgn", pgn,
                "-margin", str(args.margin)]
    if args.openings and played > 0:
        pgn = os.path.join(args.pgn_dir, "%s-%s-after%d.pgn" % (a, b, played))
        command[command.index("-pgn") + 1] = pgn
        rest = os.path.join(args.scratch, "openings-%s-%s.txt" % (a, b))
        open(rest, "w").write("\n".join(openings_after(args, played)) + "\n")
        command += ["-openings", rest]
    elif args.openings:
        command += ["-openings", args.openings, "-shuffle", str(args.seed)]
    env = dict(os.environ)
    if args.node_path:
        env["NODE_PATH"] = args.node_path
    # The engines run in a scratch folder: some write learning or log files where they start.
    out = subprocess.run(command, env=env, cwd=args.scratch, capture_output=True, text=True)
    m = re.search(r"W/D/L: (\d+)/(\d+)/(\d+)", out.stdout)
    if not m:
        sys.exit("match %s - %s failed:\n%s%s" % (a, b, out.stdout[-2000:], out.stderr[-2000:]))
    w, d, l = (int(x) for x in m.groups())
    trouble = re.findall(r"\{([^}]*(?:illegal|crash|time|silent)[^}]*)\}", out.stdout, re.I)
    return w, d, l, trouble


def own(name):
    """Whether a player is one of Zugwerk's levels (a rung, a rated level or the full engine), of
    this build or of an earlier one."""
    name = name.split("@", 1)[0]
    return name == "full" or name.startswith("rung") or name.startswith("elo")


def fit_ratings(data, names, fixed, family, start):
    """Maximum-likelihood ratings for a given family factor: a game between two of Zugwerk's
    levels is expected to go as if their difference were family times as large. Returns
    (name -> elo, name -> information, log-likelihood)."""
    elo = dict(start)
    c = math.log(10) / 400

    def expected(a, b):
        f = family if own(a) and own(b) else 1.0
        return f, 1 / (1 + 10 ** (f * (elo[b] - elo[a]) / 400))

    for _ in range(2000):
        moved = 0.0
        for n in names:
            if n in fixed:
                continue
            grad = 0.0
            info = 0.0
            for a, b, s, g in data:
                if n not in (a, b):
                    continue
                other = b if n == a else a
                score = s if n == a else g - s
                f, p = expected(n, other)
                grad += f * (score - g * p)
                info += f * f * g * p * (1 - p)
            if info > 0:
                step = max(-200.0, min(200.0, grad / (c * info)))
                elo[n] += step
                moved = max(moved, abs(step))
        if moved < 0.01:
            break
    information = {}
    likelihood = 0.0
    for n in names:
        information[n] = 0.0
    for a, b, s, g in data:
        f, p = expected(a, b)
        likelihood += s * math.log(p) + (g - s) * math.log(1 - p)
        information[a] += f * f * g * p * (1 - p)
        information[b] += f * f * g * p * (1 - p)
    return elo, information, likelihood


def fit(results, fixed, family=None):
    """Ratings on the scale of the fixed players. results: list of (a, b, score of a, games);
    fixed: name -> elo. Games between two of Zugwerk's levels are more decisive than their
    games against other engines (the levels share one evaluation, so the stronger one sees just
    what the weaker one misses): they are fitted with a family factor, found by maximum
    likelihood unless given. Returns (name -> (elo, 95 % half-width), family factor)."""
    names = sorted({r[0] for r in results} | {r[1] for r in results})
    start = {n: float(fixed.get(n, 1500)) for n in names}
    # One virtual draw per pairing keeps perfect scores finite.
    data = [(a, b, s + 0.5, n + 1) for a, b, s, n in results]
    if family is None:
        # Golden-section search of the likelihood over the factor.
        lo, hi = 0.5, 4.0
        ratio = (math.sqrt(5) - 1) / 2
        x1, x2 = hi - ratio * (hi - lo), lo + ratio * (hi - lo)
        l1 = fit_ratings(data, names, fixed, x1, start)[2]
        l2 = fit_ratings(data, names, fixed, x2, start)[2]
        while hi - lo > 0.02:
            if l1 > l2:
                hi, x2, l2 = x2, x1, l1
                x1 = hi - ratio * (hi - lo)
                l1 = fit_ratings(data, names, fixed, x1, start)[2]
            else:
                lo, x1, l1 = x1, x2, l2
                x2 = lo + ratio * (hi - lo)
                l2 = fit_ratings(data, names, fixed, x2, start)[2]
        family = (lo + hi) / 2
    elo, information, _ = fit_ratings(data, names, fixed, family, start)
    c = math.log(10) / 400
    out = {}
    for n in names:
        info = information[n]
        err = 0.0 if n in fixed else (1.96 / (c * math.sqrt(info)) if info > 0 else float("inf"))
        out[n] = (elo[n], err)
    return out, family


def schedule(rungs, provisional, args):
    """Pairings to play and how many games each should hold: neighbours on the ladder (the next
    rung and the one after it, so that direct results carry the scale), each rung against the
    anchors nearest it, the strongest rungs against the other engines, and any pairs asked for.
    A pairing already held by the kept results is played only up to its number."""
    pairs = []
    names = ["rung%d" % i for i in range(len(rungs) - 1)] + ["full"]
    for i in range(len(names) - 1):
        pairs.append((names[i], names[i + 1], args.games))
    # The anchors before the second neighbours: a run cut short still has its scale fixed.
    for i, n in enumerate(names):
        rating = guess(i, provisional)
        near = sorted(ANCHORS, key=lambda e: abs(e - rating))[:2]
        for e in near:
            if abs(e - rating) <= 500:
                pairs.append((n, "sf%d" % e, args.anchor_games))
    for i in range(len(names) - 2):
        pairs.append((names[i], names[i + 2], args.second_games))
    for other in args.others:
        for n in (names[-2], names[-1]):
            pairs.append((n, other, args.anchor_games))
    for item in args.pairs:
        players, _, games = item.partition(":")
        a, b = players.split("-")
        pairs.append((a, b, int(games or args.anchor_games)))
    return pairs


def held(results, a, b):
    """Games the results hold between a and b, either way round."""
    return sum(r[3] for r in results if {r[0], r[1]} == {a, b})


def write_header(rows, tc):
    lines = ["#pragma once", "",
             "// Written by tools/calibrate/calibrate.py; do not edit by hand. The measured rating "
             "of each",
             "// rung of the strength ladder at %s (seconds), one thread, Hash 16, on the scale of" % tc,
             "// Stockfish's UCI_Elo; rungs that measured no stronger than the one below are left "
             "out.",
             "",
             '#include "plugins/zugwerk/Strength.h"', "", "namespace zugwerk {", "",
             "inline constexpr StrengthCalibrationRow StrengthCalibration[] = {"]
    for rung, e, _, games in rows:
        lines.append("    {%d, %d, %d}," % (rung, e, games))
    lines += ["};", "inline constexpr int StrengthCalibrationRows =",
              "    int(sizeof(StrengthCalibration) / sizeof(StrengthCalibration[0]));", "",
              "}  // namespace zugwerk", ""]
    open(HEADER, "w").write("\n".join(lines))
    subprocess.run(["clang-format", "-i", HEADER], check=False)


def describe(rung):
    horizon, temp, nat, over, depth = rung
    if depth is None:
        return "the full engine"
    if depth > 0:
        return "the engine's own search, at most %d half-moves deep" % depth
    look = ("at the captures after each move" if horizon == 0 else
            "%d half-moves ahead" % (horizon + 1))
    text = ("looks %s; often plays a move up to about %d centipawns worse than its best"
            % (look, 2 * temp))
    if over and horizon == 0:
        text += ("; misses the opponent's captures after %d %% of its moves, a big loss less "
                 "often" % over)
    elif over:
        text += "; looks at %d %% of the moves less deeply" % over
    return text


def write_help(rows, fitted, rungs, tc, others, results, family):
    table = [BEGIN,
             '<table border="1" cellspacing="0" summary="Rated levels">',
             "<tr><th>Rating</th><th>&plusmn; (95 %)</th><th>Games</th><th>How it plays</th></tr>"]
    for rung, e, err, games in rows:
        table.append("<tr><td>%d</td><td>%d</td><td>%d</td><td>%s</td></tr>"
                     % (e, round(err), games, describe(rungs[rung])))
    table.append("</table>")
    refs = ", ".join("%s %d" % (n, round(fitted[n][0])) for n in others if n in fitted)
    total = sum(r[3] for r in results)
    earlier = sum(r[3] for r in results if "@" in r[0] or "@" in r[1])
    linked = sum(r[3] for r in results if ("@" in r[0]) != ("@" in r[1]) and own(r[0]) and own(r[1]))
    table.append("<p>Measured at %s (base seconds + increment per move), one thread, a 16 MB "
                 "table, in %d games: the levels against each other (each against the next two "
                 "up) and against Stockfish limited to UCI_Elo 1350 and up, whose settings fix "
                 "the scale%s.%s One scale is fitted to all games; between two levels a "
                 "difference plays out %.1f times as large as against other engines (the levels "
                 "share one way of judging a position, so the stronger sees just what the weaker "
                 "misses), and the fit allows for that. A rating between two rows plays "
                 "each move as one of the two, so that it scores between them; a rating below the "
                 "first row plays the first row, and one from the last row up is the full engine. "
                 "At slower time controls the stronger levels gain more than the weaker ones.</p>"
                 % (tc, total,
                    (", and Fairy-Max, Phalanx and Sjeng (fitted: %s)" % refs) if refs else "",
                    (" %d of the games had a level of an earlier build of the engine in them; "
                     "those levels count as players of their own, tied to today's levels by %d games "
                     "between the two, and the table's rows and their games are today's only."
                     % (earlier, linked)) if earlier else "",
                    family))
    table.append(END)
    text = open(HELP).read()
    a = text.index(BEGIN)
    b = text.index(END) + len(END)
    open(HELP, "w").write(text[:a] + "\n".join(table) + text[b:])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--uci", default=os.path.join(ROOT, "build", "rel", "bin", "zugwerk-uci"))
    parser.add_argument("--match", default=os.path.join(ROOT, "..", "shared", "tools", "match.js"))
    parser.add_argument("--openings", default=None)
    parser.add_argument("--node-path", default=os.environ.get("NODE_PATH", ""))
    parser.add_argument("--tc", default="5+0.05")
    parser.add_argument("--games", type=int, default=60, help="games between ladder neighbours")
    parser.add_argument("--second-games", type=int, default=40,
                        help="games between a rung and the one two above it")
    parser.add_argument("--anchor-games", type=int, default=40)
    parser.add_argument("--pairs", default="",
                        help="more pairings, comma-separated a-b:games (eloN is the rated level N)")
    parser.add_argument("--import-pgn", nargs="*", default=[],
                        help="count the games of earlier match PGNs (at the same time control)")
    parser.add_argument("--rename", default="",
                        help="names in the imported PGNs for today's players, old=new,...")
    parser.add_argument("--import-players", default="",
                        help="import only games between these players (after renaming)")
    parser.add_argument("-c", type=int, default=4, help="games at once")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--margin", type=int, default=500,
                        help="milliseconds a player may overrun its clock (a loaded machine)")
    parser.add_argument("--others", default="fairymax,phalanx,sjeng",
                        help="reference engines besides Stockfish, comma-separated ('' for none)")
    parser.add_argument("--only", default="", help="play only pairings with these players")
    parser.add_argument("--builds", default="",
                        help="earlier builds of the engine, TAG=PATH,...: a player NAME@TAG plays "
                             "with that build's zugwerk-uci")
    parser.add_argument("--retire", default="",
                        help="the engine changed: rename the kept results of today's levels "
                             "to NAME@TAG first (the build that played them), so that they count "
                             "as players of their own")
    parser.add_argument("--forget", default="",
                        help="drop the kept results of these players first (after a change)")
    parser.add_argument("--state", default=os.path.join(tempfile.gettempdir(), "zugwerk-calibration.json"))
    parser.add_argument("--min-step", type=int, default=20,
                        help="a rung is a row only this much above the row below it")
    parser.add_argument("--family", default="fit",
                        help="how many times larger a rating difference plays out between two "
                             "levels than against other engines: 'fit' or a number (1: no "
                             "difference)")
    parser.add_argument("--fit-only", action="store_true", help="play nothing, fit the state")
    parser.add_argument("--write", action="store_true", help="write the header and the help table")
    args = parser.parse_args()
    args.others = [o for o in args.others.split(",") if o]
    args.pairs = [p for p in args.pairs.split(",") if p]
    args.builds = {t: os.path.abspath(p) for t, _, p in
                   (b.partition("=") for b in args.builds.split(",") if b)}
    if not args.openings:
        guess = os.path.join(os.path.dirname(args.match), "openings.txt")
        args.openings = guess if os.path.exists(guess) else None
    args.match = os.path.abspath(args.match)
    args.uci = os.path.abspath(args.uci)
    args.scratch = tempfile.mkdtemp(prefix="zugwerk-calibration-")
    args.pgn_dir = args.scratch

    rungs = ladder_rungs()
    state = json.load(open(args.state)) if os.path.exists(args.state) else {"tc": args.tc, "results": []}
    if state["tc"] != args.tc:
        sys.exit("the state file %s holds results at %s, not %s" % (args.state, state["tc"], args.tc))
    if args.retire:
        def retired(name):
            return name + "@" + args.retire if own(name) and "@" not in name else name
        state["results"] = [[retired(a), retired(b), s, n] for a, b, s, n in state["results"]]
        json.dump(state, open(args.state, "w"), indent=1)
    forget = set(o for o in args.forget.split(",") if o)
    state["results"] = [r for r in state["results"] if r[0] not in forget and r[1] not in forget]
    if args.import_pgn:
        rename = dict(x.split("=") for x in args.rename.split(",") if x)
        players = set(x for x in args.import_players.split(",") if x)
        imported = import_pgns(args.import_pgn, rename, players, args.tc)
        for a, b, s, n in imported:
            print("imported %-8s - %-8s  %.1f/%d" % (a, b, s, n))
        state["results"] += imported
        json.dump(state, open(args.state, "w"), indent=1)
    if not args.fit_only:
        only = set(o for o in args.only.split(",") if o)
        for a, b, target in schedule(rungs, provisional_table(), args):
            if only and a not in only and b not in only:
                continue
            before = held(state["results"], a, b)
            games = target - before
            if games <= 0:
                continue  # kept from an earlier run
            games += games % 2  # each opening is played with both colours
            w, d, l, trouble = play(a, b, games, args, before)
            state["results"].append([a, b, w + d / 2, w + d + l])
            json.dump(state, open(args.state, "w"), indent=1)
            print("%-8s - %-8s  +%d =%d -%d%s" % (a, b, w, d, l,
                  ("  TROUBLE: " + "; ".join(trouble)) if trouble else ""), flush=True)

    results = state["results"]
    fixed = {"sf%d" % e: e for e in ANCHORS}
    fitted, family = fit(results, fixed, None if args.family == "fit" else float(args.family))
    games = {}
    for a, b, _, n in results:
        games[a] = games.get(a, 0) + n
        games[b] = games.get(b, 0) + n
    print("\n%-12s - %-12s %7s %7s %6s" % ("player", "opponent", "scored", "fitted", "games"))
    for a, b, s, n in results:
        f = family if own(a) and own(b) else 1.0
        p = 1 / (1 + 10 ** (f * (fitted[b][0] - fitted[a][0]) / 400))
        print("%-12s - %-12s %6.0f%% %6.0f%% %6d" % (a, b, 100 * s / n, 100 * p, n))
    print("\nfamily factor (games between two levels): %.2f" % family)
    print("\n%-12s %6s %6s %6s" % ("player", "elo", "+/-", "games"))
    for n in sorted(fitted, key=lambda x: fitted[x][0]):
        print("%-12s %6.0f %6.0f %6d" % (n, fitted[n][0], fitted[n][1], games[n]))

    # Rows: the rungs in ladder order, each clearly stronger than the one kept below it.
    rows = []
    names = ["rung%d" % i for i in range(len(rungs) - 1)] + ["full"]
    for i, n in enumerate(names):
        if n not in fitted:
            continue
        e, err = fitted[n]
        while rows and n == "full" and rows[-1][1] + args.min_step > e:
            rows.pop()
        if rows and round(e) < rows[-1][1] + args.min_step:
            continue
        rows.append((i, int(round(e)), err, games[n]))
    print("\ntable rows (rung, elo, games):", [(r[0], r[1], r[3]) for r in rows])
    if args.write:
        if not rows or rows[-1][0] != len(rungs) - 1:
            sys.exit("the full engine is not measured: nothing written")
        write_header(rows, args.tc)
        write_help(rows, fitted, rungs, args.tc, args.others, results, family)
        print("wrote", HEADER, "and", HELP)


if __name__ == "__main__":
    main()

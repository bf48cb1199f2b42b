// zugwerk-selfplay: plays Zugwerk against itself and writes positions for the tuner.
//
//     zugwerk-selfplay OUT.txt [--games N] [--threads N] [--nodes N] [--seed N]
//
// Each game starts from the initial position with 8 to 10 random legal plies, kept only when a
// short search finds it roughly level, and is then played with a fixed node count a move
// (default 5000) in as many threads as asked. A game ends by the rules (mate, stalemate, a
// repetition, the fifty-move rule, bare material) or is adjudicated: won when both sides'
// searches agree on a score of 1000 or more for eight plies running, drawn when the score has
// stayed within 10 for twenty plies after move 40, or after 400 plies. Every position a search
// was made in, not in check and whose best move is not a capture or a promotion, is written
// to OUT.txt as "FEN | result" with the result from White's view (1, 0.5, 0), the form
// zugwerk-tune reads. The games are Zugwerk's own, so the data holds nothing from outside.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugins/zugwerk/Board.h"
#include "plugins/zugwerk/Search.h"
#include "plugins/zugwerk/TranspositionTable.h"

namespace {

using namespace zugwerk;

struct Random {
    std::uint64_t state;
    std::uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
};

std::string Fen(const Board& b) {
    static const char Letters[] = "PNBRQKpnbrqk";
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            int piece = b.squares[MakeSquare(file, rank)];
            if (piece == NoPiece) {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += Letters[piece];
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    fen += b.side == White ? " w " : " b ";
    if (!b.castling) fen += '-';
    if (b.castling & WhiteShort) fen += 'K';
    if (b.castling & WhiteLong) fen += 'Q';
    if (b.castling & BlackShort) fen += 'k';
    if (b.castling & BlackLong) fen += 'q';
    fen += ' ';
    if (b.enPassant == NoSquare) {
        fen += '-';
    } else {
        fen += char('a' + FileOf(b.enPassant));
        fen += char('1' + RankOf(b.enPassant));
    }
    fen += ' ' + std::to_string(b.halfmoveClock) + ' ' + std::to_string(b.fullmoveNumber);
    return fen;
}

struct Shared {
    std::atomic<int> nextGame{0};
    int games = 0;
    std::uint64_t nodes = 5000;
    std::uint64_t seed = 1;
    std::mutex outMutex;
    std::FILE* out = nullptr;
    std::atomic<long> positions{0};
    std::atomic<int> finished{0};
    std::atomic<int> results[3] = {0, 0, 0};  // White wins, draws, Black wins
};

class Player {
  public:
    Player() : search(std::make_unique<Search>(table)) { table.Resize(16u << 20); }

    // Searches b with the node limit; the score is from the side to move's view.
    Move Think(const Board& b, const std::vector<Key>& keys, std::uint64_t nodes, int& score) {
        SearchLimits limits;
        limits.nodes = nodes;
        std::atomic<bool> stop{false};
        Move m = search->Run(b, keys, limits, SearchReports{}, stop);
        score = search->Score();
        return m;
    }
    void NewGame() {
        table.Clear();
        search->ClearHistory();
    }

  private:
    TranspositionTable table;
    std::unique_ptr<Search> search;
};

bool IsRepeated(const std::vector<Key>& keys, Key key) {
    int count = 0;
    for (Key k : keys)
        if (k == key) ++count;
    return count >= 2;
}

// A level start: random plies from the initial position, checked by a short search.
bool Opening(Player& player, Random& random, Board& board, std::vector<Key>& keys) {
    board.SetStart();
    keys.clear();
    int plies = 8 + random.Below(3);
    for (int i = 0; i < plies; ++i) {
        MoveList list;
        board.GenerateLegalMoves(list);
        if (list.count == 0) return false;
        Board next;
        if (!board.MakeMove(list.moves[random.Below(list.count)], next)) return false;
        keys.push_back(board.key);
        board = next;
    }
    MoveList list;
    board.GenerateLegalMoves(list);
    if (list.count == 0 || board.InCheck()) return false;
    int score = 0;
    player.NewGame();
    player.Think(board, keys, 2000, score);
    return score >= -80 && score <= 80;
}

// Plays one game; returns White's result (1, 0.5, 0) and the positions to keep.
double Play(Player& player, Random& random, std::uint64_t nodes, std::vector<std::string>& kept) {
    Board board;
    std::vector<Key> keys;
    while (!Opening(player, random, board, keys)) {
    }
    player.NewGame();
    int winningPlies = 0;
    int losingPlies = 0;
    int quietPlies = 0;
    for (int ply = 0; ply < 400; ++ply) {
        MoveList list;
        board.GenerateLegalMoves(list);
        if (list.count == 0) return board.InCheck() ? (board.side == White ? 0.0 : 1.0) : 0.5;
        if (board.halfmoveClock >= 100 || board.InsufficientMaterial() ||
            IsRepeated(keys, board.key))
            return 0.5;
        int score = 0;
        Move m = player.Think(board, keys, nodes, score);
        if (m == NoMove) return 0.5;
        int white = board.side == White ? score : -score;
        winningPlies = white >= 1000 ? winningPlies + 1 : 0;
        losingPlies = white <= -1000 ? losingPlies + 1 : 0;
        quietPlies = (white >= -10 && white <= 10) ? quietPlies + 1 : 0;
        if (winningPlies >= 8) return 1.0;
        if (losingPlies >= 8) return 0.0;
        if (quietPlies >= 20 && board.fullmoveNumber > 40) return 0.5;
        if (!board.InCheck() && !board.IsTactical(m) && KindOf(m) != Promotion &&
            score > -MateBound && score < MateBound)
            kept.push_back(Fen(board));
        Board next;
        if (!board.MakeMove(m, next)) return 0.5;
        keys.push_back(board.key);
        board = next;
    }
    return 0.5;
}

void Worker(Shared& shared, int index) {
    Player player;
    Random random{shared.seed * 0x9E3779B97F4A7C15ULL + std::uint64_t(index) * 7919 + 1};
    std::vector<std::string> kept;
    while (shared.nextGame.fetch_add(1) < shared.games) {
        kept.clear();
        double result = Play(player, random, shared.nodes, kept);
        const char* text = result == 1.0 ? "1" : result == 0.0 ? "0" : "0.5";
        std::string lines;
        for (const std::string& fen : kept) lines += fen + " | " + text + "\n";
        {
            std::lock_guard<std::mutex> lock(shared.outMutex);
            std::fputs(lines.c_str(), shared.out);
        }
        shared.positions += long(kept.size());
        ++shared.results[result == 1.0 ? 0 : result == 0.0 ? 2 : 1];
        int done = ++shared.finished;
        if (done % 500 == 0) {
            std::fprintf(stderr, "%d games, %ld positions\n", done, shared.positions.load());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    Shared shared;
    shared.games = 1000;
    int threads = 4;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--games") == 0 && hasValue) {
            shared.games = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--threads") == 0 && hasValue) {
            threads = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--nodes") == 0 && hasValue) {
            shared.nodes = std::uint64_t(std::atoll(argv[++i]));
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            shared.seed = std::uint64_t(std::atoll(argv[++i]));
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            ok = false;
        }
    }
    if (!ok || !path || shared.games < 1 || threads < 1 || threads > 64 || shared.nodes < 1) {
        std::fprintf(stderr,
                     "usage: zugwerk-selfplay OUT.txt [--games N] [--threads N] "
                     "[--nodes N] [--seed N]\n");
        return 2;
    }
    shared.out = std::fopen(path, "w");
    if (!shared.out) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    Board::Init();
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) workers.emplace_back(Worker, std::ref(shared), i);
    for (std::thread& t : workers) t.join();
    bool written = std::fclose(shared.out) == 0;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d games (+%d =%d -%d), %ld positions, %.0f s\n", shared.finished.load(),
                shared.results[0].load(), shared.results[1].load(), shared.results[2].load(),
                shared.positions.load(), seconds);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    return 0;
}

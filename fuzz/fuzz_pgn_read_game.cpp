// ReadGame on arbitrary bytes: no input may crash the reader, a game that fails says why,
// and a game that reads is written, read back and written again to the same text, with
// every move and every comment's text (blanks aside) still there.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pgn/PgnGame.h"
#include "pgn/PgnReader.h"

namespace {

// The moves and the comments' characters other than blanks, in tree order.
struct CContent : CNodeVisitor {
    void Visit(CGameNode* node) override {
        text.Append(node->moveText);
        text.Append('|');
        for (const char* p = node->comment.c_str(); *p != '\0'; ++p) {
            if (*p != ' ' && *p != '\r' && *p != '\n' && *p != '\t') text.Append(*p);
        }
        text.Append('|');
    }
    CByteString text;
};

CGame* ReadFrom(CPgnReader& reader, const void* data, std::size_t size, std::int64_t start) {
    std::FILE* file = fmemopen(const_cast<void*>(data), size, "rb");
    if (file == nullptr) return nullptr;
    CGame* game = nullptr;
    std::int64_t end = 0;
    if (!reader.ReadGame(file, start, &end, &game) && reader.LastFailure().IsEmpty())
        __builtin_trap();
    std::fclose(file);
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    CPgnReader reader;
    CGame* game = ReadFrom(reader, data, size, 0);
    if (game == nullptr) return 0;

    CContent read;
    game->Walk(read);
    game->SetOptions(75, true, true, true, true, false);
    const CByteString first = game->ToString();
    game->SetOptions(30, false, true, true, false, true);
    (void)game->ToString();
    delete game;

    CPgnReader again;
    CGame* copy = ReadFrom(again, first.data, first.length, 0);
    if (copy == nullptr) __builtin_trap();  // what the writer wrote must read
    CContent readBack;
    copy->Walk(readBack);
    copy->SetOptions(75, true, true, true, true, false);
    const CByteString second = copy->ToString();
    delete copy;
    if (!(first == second)) __builtin_trap();
    if (!(read.text == readBack.text)) __builtin_trap();  // nothing lost on the way
    return 0;
}

/*
 * Round-trips arbitrary bytes through the registry file parser and writer, then stores one value
 * and checks that the others survive. The first loop measures the reparsed file against the parsed
 * one; the last compares two reparsed copies, taken before and after the write. A broken rule ends
 * in abort, which the fuzzer reports as a crash.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/RegistryFile.h"

// Any text parses; writing it back keeps every line's meaning; setting a value changes that
// value alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CRegistryFile file = CRegistryFile::Parse(text);
    const CRegistryFile again = CRegistryFile::Parse(file.Format());
    if (again.lines.size() < file.lines.size()) std::abort();
    for (const CRegistryFileLine& line : file.lines) {
        if (!line.isValue) continue;
        const CRegistryFileLine* found = again.Find(line.name);
        // Both sides go through Find, so a name on several lines is judged by what a lookup
        // yields, not by each line's own bytes.
        const CRegistryFileLine* first = file.Find(line.name);
        if (found == nullptr || found->bytes != first->bytes || found->type != first->type) {
            std::abort();
        }
    }

    // Store the input's first line as a value under a name made from its tail.
    const std::string bytes(text.substr(0, text.find('\n')));
    // Up to eight bytes from the middle: 20 bytes of input give bytes 10 to 17.
    std::string name(text.substr(text.size() / 2, 8));
    if (!CRegistryFile::IsWritableName(name)) return 0;
    const CRegistryFile before = CRegistryFile::Parse(file.Format());
    if (!file.Set(name, RegistryTypeBinary, bytes)) std::abort();
    const CRegistryFile after = CRegistryFile::Parse(file.Format());
    const CRegistryFileLine* stored = after.Find(name);
    if (stored == nullptr || stored->bytes != bytes) std::abort();
    for (const CRegistryFileLine& line : before.lines) {
        if (!line.isValue || CRegistryFile::NamesEqual(line.name, name)) continue;
        const CRegistryFileLine* kept = after.Find(line.name);
        if (kept == nullptr || kept->bytes != before.Find(line.name)->bytes) std::abort();
    }
    return 0;
}

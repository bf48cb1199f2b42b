/*
 * Reads the start of /proc/meminfo into a stack buffer and scans it line by line for one key. The
 * output is zeroed first and filled only on success, so a false result comes with 0.
 */
#include "platform/MemoryStatus.h"

#include <cstdio>
#include <cstring>

bool ParseAvailableMemory(const char* text, std::uint64_t& bytes) {
    bytes = 0;
    if (text == nullptr) return false;
    static const char key[] = "MemAvailable:";
    for (const char* line = text; *line != '\0';) {
        if (std::strncmp(line, key, sizeof key - 1) == 0) {
            const char* p = line + sizeof key - 1;
            while (*p == ' ' || *p == '\t') ++p;
            // A key without digits after it ends the search instead of trying later lines.
            if (*p < '0' || *p > '9') return false;
            std::uint64_t kilobytes = 0;
            while (*p >= '0' && *p <= '9') {
                if (kilobytes > (UINT64_MAX - 9) / 10 / 1024) return false;
                kilobytes = kilobytes * 10 + static_cast<std::uint64_t>(*p - '0');
                ++p;
            }
            while (*p == ' ' || *p == '\t') ++p;
            // The kernel writes kB; a line in another unit is not what we think it is.
            if (std::strncmp(p, "kB", 2) != 0) return false;
            // For example, "MemAvailable: 2048 kB" gives 2048 * 1024 = 2097152 bytes.
            bytes = kilobytes * 1024;
            return true;
        }
        const char* next = std::strchr(line, '\n');
        if (next == nullptr) break;
        line = next + 1;
    }
    return false;
}

bool QueryAvailableMemory(std::uint64_t& bytes) {
    bytes = 0;
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) return false;
    char text[8192];
    // One byte is kept for the terminator; a failed read leaves length 0, and the empty text
    // parses as false.
    std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    return ParseAvailableMemory(text, bytes);
}

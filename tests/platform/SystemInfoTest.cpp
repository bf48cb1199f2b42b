/*
 * Checks the reading of available memory out of meminfo text and the choice of an owner name from
 * a full name or a login. Fixed strings come first; the two calls without such input,
 * QueryAvailableMemory and OwnerName, are held only to a nonzero and a nonempty answer.
 */
#include <gtest/gtest.h>

#include "platform/MemoryStatus.h"
#include "platform/OwnerName.h"

TEST(SystemInfoTest, AvailableMemoryIsReadFromMeminfoLines) {
    struct Case {
        const char* text;
        bool ok;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {"MemTotal:       16314660 kB\nMemFree:  1 kB\nMemAvailable:   12000 kB\n", true,
         12000ull * 1024},
        {"MemAvailable: 7 kB", true, 7 * 1024},
        {"MemTotal: 5 kB\nMemFree: 3 kB\n", false, 0},  // kernels before 3.14
        {"MemAvailable: lots\n", false, 0},
        {"MemAvailable: 12 MB\n", false, 0},
        {"MemAvailable: 99999999999999999999999 kB\n", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // Starting from 1 shows that a failed parse writes 0 rather than leaving the output alone.
        std::uint64_t bytes = 1;
        EXPECT_EQ(ParseAvailableMemory(c.text, bytes), c.ok) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
    std::uint64_t bytes = 0;
    EXPECT_TRUE(QueryAvailableMemory(bytes));
    EXPECT_GT(bytes, 0u);
}

TEST(SystemInfoTest, OwnerNameIsFullNameElseLogin) {
    EXPECT_EQ(OwnerNameFrom("Ada Lovelace,Room 1,555", "ada"), "Ada Lovelace");
    EXPECT_EQ(OwnerNameFrom(",,,", "ada"), "ada");
    EXPECT_EQ(OwnerNameFrom("  ", "ada"), "ada");
    EXPECT_EQ(OwnerNameFrom(nullptr, "ada"), "ada");
    EXPECT_EQ(OwnerNameFrom(nullptr, nullptr), "");
    EXPECT_FALSE(OwnerName().IsEmpty());
}

#pragma once

#include <cstdint>

// The memory a program can still take without pushing others into swap: MemAvailable of
// /proc/meminfo, in bytes. False (and 0) when the figure cannot be read.
bool QueryAvailableMemory(std::uint64_t& bytes);

// The same reading from a text in the format of /proc/meminfo; kept apart so that it can be
// checked against fixed texts.
bool ParseAvailableMemory(const char* meminfoText, std::uint64_t& bytes);

#pragma once

#include <cstdint>

// Milliseconds of a monotonic clock in 32 bits. The count wraps after about 49 days, so
// callers take differences of two ticks in unsigned arithmetic, which stay exact across
// the wrap; the clock never jumps with the wall time.
std::uint32_t TickCount();

/*
 * Joins and intersects rectangles; every empty result becomes the all-zero Rect, so empty results
 * compare equal.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>

Rect UnionRect(const Rect& a, const Rect& b) {
    // Without these early returns, an all-zero a would stretch b (10, 10, 20, 20) to (0, 0, 20,
    // 20).
    if (a.IsEmpty()) return b.IsEmpty() ? Rect{} : b;
    if (b.IsEmpty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

Rect IntersectRect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Spans 0..10 and 20..30 give left 20, right 10: crossed edges mean no overlap.
    return r.IsEmpty() ? Rect{} : r;
}

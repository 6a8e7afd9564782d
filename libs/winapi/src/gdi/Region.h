// Regions as the layer keeps them: a list of rectangles that do not
// overlap, each with exclusive right and bottom edges. Clipping, region
// objects and the visible areas of windows all use this one form; the
// lists stay short (a window's visible area, a few clip rectangles), so
// plain lists serve better than banded structures.
#pragma once

#include <windows.h>

#include <vector>

namespace winapi::gdi {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect) { add(rect); }

    const std::vector<RECT>& rects() const { return m_rects; }
    bool empty() const { return m_rects.empty(); }
    RECT bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int kind() const;
    bool contains(int x, int y) const;
    bool overlaps(const RECT& rect) const;
    bool operator==(const Region& other) const;

    void clear() { m_rects.clear(); }
    void set(const RECT& rect);
    void offset(int dx, int dy);
    void intersect(const RECT& rect);
    void intersect(const Region& other);
    void subtract(const RECT& rect);
    void subtract(const Region& other);
    void unite(const Region& other);
    void exclusiveOr(const Region& other);

private:
    // Adds a rectangle known not to overlap the others; empty ones are left out.
    void add(const RECT& rect);

    std::vector<RECT> m_rects;
};

}

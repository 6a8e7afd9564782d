// Region arithmetic on lists of non-overlapping rectangles.
#include "gdi/Region.h"

#include <algorithm>

namespace winapi::gdi {
namespace {

bool isEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// The result can be inverted when the rectangles are apart, for example {0,0,5,5} and {8,8,9,9}
// give {8,8,5,5}, so callers test it with isEmptyRect.
RECT overlap(const RECT& a, const RECT& b)
{
    return { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
}

// The parts of `from` outside `cut`: at most four rectangles.
template<typename Out>
void cutOut(const RECT& from, const RECT& cut, Out&& out)
{
    // Top and bottom strips take the full width of `from`; the side strips take only the rows of
    // the overlap, so the four pieces never overlap. From {0,0,10,10} cut {2,3,5,20}: common
    // {2,3,5,10}, giving top {0,0,10,3}, an empty bottom {0,10,10,10}, left {0,3,2,10} and right
    // {5,3,10,10}. Empty pieces are passed to `out`, which must drop them.
    const RECT common = overlap(from, cut);
    if (isEmptyRect(common)) {
        out(from);
        return;
    }
    out(RECT { from.left, from.top, from.right, common.top });
    out(RECT { from.left, common.bottom, from.right, from.bottom });
    out(RECT { from.left, common.top, common.left, common.bottom });
    out(RECT { common.right, common.top, from.right, common.bottom });
}

}

void Region::add(const RECT& rect)
{
    if (!isEmptyRect(rect))
        m_rects.push_back(rect);
}

RECT Region::bounds() const
{
    // An empty region reports an all-zero rectangle.
    if (m_rects.empty())
        return {};
    RECT b = m_rects.front();
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

int Region::kind() const
{
    if (m_rects.empty())
        return NULLREGION;
    // A region whose pieces fill their bounds exactly is one rectangle.
    const RECT b = bounds();
    // This relies on the pieces not overlapping. Pieces {0,0,5,5} and {5,0,10,5} cover 50, as do
    // their bounds {0,0,10,5}, so the result is SIMPLEREGION. An L shape covers less than its
    // bounds and is COMPLEXREGION.
    long long area = 0;
    for (const RECT& r : m_rects)
        area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    return area == static_cast<long long>(b.right - b.left) * (b.bottom - b.top) ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::contains(int x, int y) const
{
    return std::any_of(m_rects.begin(), m_rects.end(),
        [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

bool Region::overlaps(const RECT& rect) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& r) { return !isEmptyRect(overlap(r, rect)); });
}

bool Region::operator==(const Region& other) const
{
    // Equal when neither has a part the other lacks.
    Region a = *this;
    a.subtract(other);
    Region b = other;
    b.subtract(*this);
    return a.empty() && b.empty();
}

void Region::set(const RECT& rect)
{
    m_rects.clear();
    add(rect);
}

void Region::offset(int dx, int dy)
{
    for (RECT& r : m_rects)
        r = { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy };
}

void Region::intersect(const RECT& rect)
{
    // Each piece stays one piece or goes: in place, without allocating,
    // as every drawing call clips this way.
    auto kept = m_rects.begin();
    // `kept` never gets ahead of the loop's position, so each write lands on an element that has
    // already been read.
    for (const RECT& r : m_rects) {
        const RECT common = overlap(r, rect);
        if (!isEmptyRect(common))
            *kept++ = common;
    }
    m_rects.erase(kept, m_rects.end());
}

void Region::intersect(const Region& other)
{
    // A single rectangle takes the in-place path. An empty `other` empties this region.
    if (other.m_rects.size() <= 1) {
        if (other.m_rects.empty())
            m_rects.clear();
        else
            intersect(other.m_rects.front());
        return;
    }
    std::vector<RECT> kept;
    // Each piece is tested against each piece of `other`. Overlaps of pieces that are disjoint
    // within each list are disjoint themselves, so the result keeps the no-overlap rule.
    for (const RECT& a : m_rects) {
        for (const RECT& b : other.m_rects) {
            const RECT common = overlap(a, b);
            if (!isEmptyRect(common))
                kept.push_back(common);
        }
    }
    m_rects = std::move(kept);
}

void Region::subtract(const RECT& rect)
{
    if (isEmptyRect(rect))
        return;
    std::vector<RECT> kept;
    for (const RECT& r : m_rects) {
        cutOut(r, rect, [&](const RECT& piece) {
            if (!isEmptyRect(piece))
                kept.push_back(piece);
        });
    }
    m_rects = std::move(kept);
}

void Region::subtract(const Region& other)
{
    // Each step leaves a non-overlapping list, which the next step cuts further.
    for (const RECT& r : other.m_rects)
        subtract(r);
}

void Region::unite(const Region& other)
{
    // Only the parts of `other` not already covered are appended, so the pieces still do not
    // overlap.
    Region extra = other;
    extra.subtract(*this);
    m_rects.insert(m_rects.end(), extra.m_rects.begin(), extra.m_rects.end());
}

void Region::exclusiveOr(const Region& other)
{
    // The uncovered part of `other` must be taken before this region is cut, because the cut
    // changes what `*this` covers.
    Region onlyOther = other;
    onlyOther.subtract(*this);
    subtract(other);
    m_rects.insert(m_rects.end(), onlyOther.m_rects.begin(), onlyOther.m_rects.end());
}

}

// The rasteriser against the plain memory operations it should approach:
// filling a 640x480 surface with FillRect beside a memset of the same
// bytes, BitBlt SRCCOPY of it beside a memcpy, and a 40-character line of
// 8-point dialog text with the glyphs already cached.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// 640 x 480 pixels at four bytes each is 1,228,800 bytes, the amount the fill and copy benchmarks
// report per iteration.
constexpr int width = 640;
constexpr int height = 480;
constexpr std::size_t bytes = static_cast<std::size_t>(width) * height * 4;

// A memory device context holding a 640x480 32-bit bitmap.
class Surface {
public:
    Surface()
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        old = SelectObject(dc, bitmap);
    }
    // The original object goes back into the context before the context and then the bitmap are
    // deleted, since a bitmap still selected into a context should not be deleted.
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    HDC dc { nullptr };
    HBITMAP bitmap { nullptr };
    HGDIOBJ old { nullptr };
};

void Memset(benchmark::State& state)
{
    std::vector<std::uint32_t> pixels(bytes / 4);
    int value = 0;
    for (auto _ : state) {
        // The fill byte changes each iteration; DoNotOptimize and ClobberMemory keep the compiler
        // from dropping the stores.
        std::memset(pixels.data(), ++value & 0xFF, bytes);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // Bytes per iteration times iterations gives the throughput to set beside FillRect640x480.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(Memset);

void FillRect640x480(benchmark::State& state)
{
    Surface surface;
    // The brush is made once, outside the timed loop, and deleted after it.
    HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
    const RECT all { 0, 0, width, height };
    for (auto _ : state) {
        FillRect(surface.dc, &all, brush);
        benchmark::ClobberMemory();
    }
    DeleteObject(brush);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(FillRect640x480);

void Memcpy(benchmark::State& state)
{
    // Both buffers are allocated and filled before the loop, so only the copy is timed.
    std::vector<std::uint32_t> from(bytes / 4, 0x00C0C0C0);
    std::vector<std::uint32_t> to(bytes / 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(Memcpy);

void BitBltSrcCopy640x480(benchmark::State& state)
{
    Surface from;
    Surface to;
    for (auto _ : state) {
        BitBlt(to.dc, 0, 0, width, height, from.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BitBltSrcCopy640x480);

void TextOut40Characters(benchmark::State& state)
{
    Surface surface;
    // A negative height asks for a character height of 11 logical units.
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    const HGDIOBJ old = SelectObject(surface.dc, font);
    // Transparent mode draws only the glyphs, not their background cells.
    SetBkMode(surface.dc, TRANSPARENT);
    const char line[] = "Solve the puzzle: 100 75 50 25 6 3, 952.";
    // sizeof counts the terminating null, hence the minus one.
    static_assert(sizeof line - 1 == 40);
    TextOutA(surface.dc, 4, 4, line, 40); // the glyphs come into the cache
    for (auto _ : state) {
        TextOutA(surface.dc, 4, 4, line, 40);
        benchmark::ClobberMemory();
    }
    // The original font is selected back before the created one is deleted.
    SelectObject(surface.dc, old);
    DeleteObject(font);
}
BENCHMARK(TextOut40Characters);

}

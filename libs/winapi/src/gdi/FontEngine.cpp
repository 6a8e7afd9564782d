// The font engine: a logical font (LOGFONTA) becomes an installed face
// chosen by fontconfig at a pixel size worked out the platform's way, and
// FreeType measures and rasterises its glyphs. Sized faces and their
// Windows-1252 glyphs are cached behind one engine lock; the cache is
// bounded. Without any usable face the engine still answers, with plain
// measures and no ink, so that layout never fails.
#include "gdi/FontEngine.h"

#include "core/CodePage.h"
#include "core/Locks.h"
#include "gdi/GdiObjects.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <strings.h>
#include <unordered_map>

namespace winapi::gdi {
namespace {

// Bounds that keep the glyph caches small: a sized face holds at most 256
// glyphs, and at most this many sized faces are kept.
constexpr int largestPixelSize = 256;
constexpr std::size_t cachedFonts = 32;
// The cell height of a logical font that asks for none (lfHeight 0).
constexpr int defaultCellHeight = 16;
// Text with a smaller em than this is drawn without smoothing.
constexpr int largestCrispSize = 18;

// The faces that the platform's programs name, mapped to the installed
// face with the nearest metrics. Of the fonts the project installs,
// Liberation Sans fits "MS Sans Serif" 8 pt best: at 11 pixels to the em
// it is 13 pixels high (10 up, 3 down, like the original's cell) and its
// letters average 6.4 pixels, so dialog base units come out at the
// original's 6 by 13. DejaVu Sans at the same size is 14 pixels high and
// averages 6.9 pixels, which makes every dialog about a sixth wider.
struct Alias {
    // Looked up case-insensitively against the logical font's face name; family is the installed
    // family that fontconfig is then asked for.
    const char* name;
    const char* family;
};
constexpr Alias aliases[] = {
    { "MS Sans Serif", "Liberation Sans" },
    { "MS Shell Dlg", "Liberation Sans" },
    { "MS Shell Dlg 2", "Liberation Sans" },
    { "Microsoft Sans Serif", "Liberation Sans" },
    { "System", "Liberation Sans" },
    { "Tahoma", "Liberation Sans" },
    { "Verdana", "Liberation Sans" },
    { "Segoe UI", "Liberation Sans" },
    { "Arial", "Liberation Sans" },
    { "Helv", "Liberation Sans" },
    { "Helvetica", "Liberation Sans" },
    { "Courier", "Liberation Mono" },
    { "Courier New", "Liberation Mono" },
    { "Fixedsys", "Liberation Mono" },
    { "Terminal", "Liberation Mono" },
    { "Lucida Console", "Liberation Mono" },
    { "Consolas", "Liberation Mono" },
    { "MS Serif", "Liberation Serif" },
    { "Tms Rmn", "Liberation Serif" },
    { "Times New Roman", "Liberation Serif" },
};

// The low two bits of lfPitchAndFamily hold the pitch and the high nibble the family, so
// FIXED_PITCH and FF_MODERN each count as fixed on their own.
bool fixedPitch(const LOGFONTA& font)
{
    return (font.lfPitchAndFamily & 0x03) == FIXED_PITCH || (font.lfPitchAndFamily & 0xF0) == FF_MODERN;
}

// The generic family is added to the pattern after any named family, so it only catches a name
// that fontconfig cannot supply. FF_ROMAN maps to serif, and any other non-fixed family,
// FF_DONTCARE included, maps to sans-serif.
const char* genericFamily(const LOGFONTA& font)
{
    if (fixedPitch(font))
        return "monospace";
    return (font.lfPitchAndFamily & 0xF0) == FF_ROMAN ? "serif" : "sans-serif";
}

// lfFaceName need not be terminated, so strnlen stops at LF_FACESIZE rather than reading past the
// array.
std::string faceNameOf(const LOGFONTA& font)
{
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
}

// Zero or a negative weight (FW_DONTCARE) becomes FW_NORMAL. The cap of 1000 keeps the value
// within the OpenType weight range that FcWeightFromOpenType takes.
int requestedWeight(const LOGFONTA& font)
{
    return font.lfWeight <= 0 ? FW_NORMAL : std::min<int>(font.lfWeight, 1000);
}

// A font file chosen by fontconfig: index picks the face inside a collection file, and bold and
// italic record what the face itself provides, so SizedFont synthesises only what is missing.
struct FaceFile {
    std::string path;
    int index { 0 };
    bool bold { false };
    bool italic { false };
};

// Returns nullopt when the pattern cannot be built, when fontconfig finds no match, or when the
// match names no file.
std::optional<FaceFile> matchFace(const LOGFONTA& font)
{
    std::string family = faceNameOf(font);
    // A platform face name is replaced by its installed family. A name with no alias is passed on
    // unchanged.
    for (const Alias& alias : aliases) {
        if (strcasecmp(alias.name, family.c_str()) == 0)
            family = alias.family;
    }
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return std::nullopt;
    // An empty face name adds no family, leaving only the generic family below.
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(genericFamily(font)));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(requestedWeight(font)));
    FcPatternAddInteger(pattern, FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (fixedPitch(font))
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    // fontconfig needs both substitution steps before FcFontMatch, which applies the
    // configuration's rules and fills in defaults such as size.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // The request pattern is freed whether or not a match came back. The match is freed separately
    // below.
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    std::optional<FaceFile> face;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        face.emplace();
        face->path = reinterpret_cast<const char*>(file);
        // A missing index leaves the default 0, and a missing weight or slant leaves regular
        // roman, so the face counts as neither bold nor italic.
        FcPatternGetInteger(match, FC_INDEX, 0, &face->index);
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // Demibold and heavier count as bold, so a semibold request against a demibold file is not
        // emboldened again.
        face->bold = weight >= FC_WEIGHT_DEMIBOLD;
        face->italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return face;
}

// A rasterised glyph: advance is the pen step in pixels, left and top place the bitmap relative to
// the pen and the baseline (top counts rows above it), and coverage holds width times rows bytes,
// row by row, from 0 to 255.
struct Glyph {
    int advance { 0 };
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int rows { 0 };
    std::vector<std::uint8_t> coverage;
};

// Converts font units to pixels. Rounding up drops a 1e-6 margin first, so an exact result is not
// pushed one pixel higher: 1024 units at 16 pixels with 2048 per em gives 8, not 9.
int scaled(long units, int pixels, int unitsPerEm, bool up)
{
    const double value = static_cast<double>(units) * pixels / unitsPerEm;
    return static_cast<int>(up ? std::ceil(value - 1e-6) : std::lround(value));
}

class SizedFont {
public:
    SizedFont(const LOGFONTA& font, FT_Library library)
        : m_underline(font.lfUnderline != 0)
        , m_strikeOut(font.lfStrikeOut != 0)
        , m_mono(font.lfQuality == NONANTIALIASED_QUALITY)
    {
        const std::optional<FaceFile> file = matchFace(font);
        // With no library, no matched file or a failing FT_New_Face, m_face stays null and the
        // font answers with the fallback metrics.
        if (library && file && FT_New_Face(library, file->path.c_str(), file->index, &m_face) != 0)
            m_face = nullptr;
        // Bitmap-only faces are dropped because sizing scales outline units to an arbitrary pixel
        // size.
        if (m_face && !FT_IS_SCALABLE(m_face)) {
            FT_Done_Face(m_face);
            m_face = nullptr;
        }
        if (m_face) {
            // Bold and italic are synthesised only when asked for and the matched file lacks them.
            // file is present here because a face was opened from it.
            m_embolden = requestedWeight(font) >= FW_SEMIBOLD && !file->bold;
            m_oblique = font.lfItalic && !file->italic;
        }
        // Sizing runs after the face is chosen. It can still drop the face, and it recomputes
        // m_mono.
        size(font);
    }
    ~SizedFont()
    {
        if (m_face)
            FT_Done_Face(m_face);
    }
    // Each instance owns its FT_Face, so a copy would release the same face twice.
    SizedFont(const SizedFont&) = delete;
    SizedFont& operator=(const SizedFont&) = delete;

    const FontMeasures& measures() const { return m_measures; }

    // Glyphs load on first use. A slot is never replaced, so a returned reference lasts as long as
    // the SizedFont.
    const Glyph& glyph(unsigned char c)
    {
        std::unique_ptr<Glyph>& slot = m_glyphs[c];
        if (!slot)
            slot = load(c);
        return *slot;
    }

    // Calls ink(x, y, coverage) for every inked pixel of the text, relative
    // to the pen's start at the top of the ascent.
    template<typename Ink>
    int forEachInk(std::string_view text, Ink&& ink)
    {
        int pen = 0;
        for (const char c : text) {
            const Glyph& g = glyph(static_cast<unsigned char>(c));
            const int left = pen + g.left;
            // Converts the glyph's baseline-relative top into a row counted down from the top of
            // the cell.
            const int top = m_measures.ascent - g.top;
            for (int row = 0; row < g.rows; ++row) {
                for (int column = 0; column < g.width; ++column) {
                    const std::uint8_t value = g.coverage[static_cast<std::size_t>(row) * g.width + column];
                    if (value)
                        ink(left + column, top + row, value);
                }
            }
            pen += g.advance;
        }
        // The lines are drawn after the glyphs because their length is the text's total advance,
        // known only now. They are inked at full coverage.
        forEachLine(pen, [&](int column, int row) { ink(column, row, std::uint8_t { 255 }); });
        return pen;
    }

    bool hasLines() const { return m_underline || m_strikeOut; }

    // Calls plot(x, y) for the pixels of the underline and strike-out over
    // an advance of `width`.
    template<typename Plot>
    void forEachLine(int width, Plot&& plot) const
    {
        // Paints thickness rows starting at row top, each spanning columns 0 to width.
        const auto line = [&](int top, int thickness) {
            for (int row = top; row < top + thickness; ++row) {
                for (int column = 0; column < width; ++column)
                    plot(column, row);
            }
        };
        if (m_underline)
            line(m_underlineRow, m_lineThickness);
        if (m_strikeOut)
            line(m_strikeRow, m_lineThickness);
    }

private:
    // Works out the pixel size from the logical font, then fills m_measures and the line geometry
    // from the face's design metrics, or from built-in ones when there is no face.
    void size(const LOGFONTA& font)
    {
        // These design metrics are used with no face. lfHeight 0 then gives 16 × 2048 / 2288 =
        // 14.3, so 14 pixels to the em.
        int unitsPerEm = 2048;
        long ascender = 1854;
        long descender = 434;
        long averageWidth = 1187;
        long strikePosition = 0;
        if (m_face) {
            unitsPerEm = m_face->units_per_EM;
            ascender = m_face->ascender;
            descender = -m_face->descender;
            // The average width stays 0 unless the OS/2 table supplies it, which sends
            // averageCharWidth to the measured 'x' below.
            averageWidth = 0;
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
            // The OS/2 Win ascent and descent define the cell when the table exists and gives a
            // non-zero cell. The version 0xFFFF check is how FreeType marks a missing table.
            if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
                ascender = os2->usWinAscent;
                descender = os2->usWinDescent;
                averageWidth = os2->xAvgCharWidth;
                strikePosition = os2->yStrikeoutPosition;
            }
        }
        // A negative height asks for the em size, a positive one for the
        // cell (ascent and descent) of which the em is a part.
        const long cell = ascender + descender > 0 ? ascender + descender : unitsPerEm;
        int pixels = 0;
        // LONG_MIN cannot be negated, so it takes the largest size directly.
        if (font.lfHeight < 0)
            pixels = font.lfHeight == LONG_MIN ? largestPixelSize : static_cast<int>(-font.lfHeight);
        else
            pixels = static_cast<int>(
                std::lround(static_cast<double>(font.lfHeight == 0 ? defaultCellHeight : font.lfHeight)
                    * unitsPerEm / cell));
        // Keeps the size within 1 to 256 pixels, so FreeType never gets 0 and the glyph bitmaps
        // stay small.
        pixels = std::clamp(pixels, 1, largestPixelSize);
        // Small text is drawn hinted and without smoothing unless the font
        // asks for smoothing: crisp one-pixel strokes, as a desktop shows
        // its dialogs; larger text is smoothed.
        const bool smoothingAsked = font.lfQuality == ANTIALIASED_QUALITY || font.lfQuality == CLEARTYPE_QUALITY
            || font.lfQuality == CLEARTYPE_NATURAL_QUALITY;
        // With no smoothing asked for, an 11-pixel em is drawn mono and an 18-pixel em is
        // smoothed.
        m_mono = font.lfQuality == NONANTIALIASED_QUALITY || (!smoothingAsked && pixels < largestCrispSize);
        int widthPixels = pixels;
        // A non-zero lfWidth sets the em width so that the average character comes out lfWidth
        // pixels wide. With the built-in metrics, lfWidth 6 gives 6 × 2048 / 1187 = 10.35, so 10
        // pixels.
        if (font.lfWidth != 0 && averageWidth > 0) {
            const double wanted = std::abs(static_cast<double>(font.lfWidth));
            widthPixels = std::clamp(static_cast<int>(std::lround(wanted * unitsPerEm / averageWidth)), 1,
                largestPixelSize);
        }
        // Width and height are set separately, which lets lfWidth stretch or narrow the glyphs. If
        // this fails the face is dropped, and glyphs then have no ink.
        if (m_face && FT_Set_Pixel_Sizes(m_face, static_cast<FT_UInt>(widthPixels), static_cast<FT_UInt>(pixels)) != 0) {
            FT_Done_Face(m_face);
            m_face = nullptr;
        }

        FontMeasures& m = m_measures;
        // With the built-in metrics at 14 pixels, ascent is ceil(12.67) = 13 and descent is
        // ceil(2.97) = 3, so the height is 16 and the internal leading 16 − 14 = 2.
        m.ascent = scaled(ascender, pixels, unitsPerEm, true);
        m.descent = scaled(descender, pixels, unitsPerEm, true);
        m.height = m.ascent + m.descent;
        m.internalLeading = std::max(0, m.height - pixels);
        m.externalLeading = 0;
        if (averageWidth > 0)
            m.averageCharWidth = std::max(1, scaled(averageWidth, widthPixels, unitsPerEm, false));
        else
            m.averageCharWidth = std::max(1, glyph('x').advance);
        // max_advance is in 26.6 fixed point, so adding 32 before the shift rounds to the nearest
        // pixel: 704 gives 11.
        m.maxCharWidth = m_face ? static_cast<int>((m_face->size->metrics.max_advance + 32) >> 6)
                                : m.averageCharWidth * 2;
        if (m_embolden)
            m.maxCharWidth += 1;

        m_lineThickness = 1;
        if (m_face && m_face->underline_thickness > 0)
            m_lineThickness = std::max(1, scaled(m_face->underline_thickness, pixels, unitsPerEm, false));
        // FreeType gives a negative underline position below the baseline, so negating it gives a
        // depth. With the built-in metrics at 14 pixels, 217 units scale to 1, and the row is
        // min(16 − 1, 13 + 1 − 0) = 14.
        const long underlineDepth = m_face ? -m_face->underline_position : descender / 2;
        m_underlineRow = std::min(m.height - m_lineThickness,
            m.ascent + std::max(1, scaled(underlineDepth, pixels, unitsPerEm, false)) - m_lineThickness / 2);
        // With no OS/2 strike-out position, the line sits a third of the ascent up: an ascent of
        // 13 puts it at row 9.
        const int strikeHeight = strikePosition > 0 ? scaled(strikePosition, pixels, unitsPerEm, false) : m.ascent / 3;
        m_strikeRow = m.ascent - strikeHeight;
    }

    std::unique_ptr<Glyph> load(unsigned char c)
    {
        auto g = std::make_unique<Glyph>();
        // With no face, every glyph has no ink and advances by averageCharWidth, which is at least
        // 1.
        if (!m_face) {
            g->advance = c == ' ' ? m_measures.averageCharWidth : std::max(1, m_measures.averageCharWidth);
            return g;
        }
        // The byte goes through fromWindows1252 before the charmap lookup. A character the face
        // lacks gets index 0, FreeType's missing glyph.
        const FT_UInt index = FT_Get_Char_Index(m_face, fromWindows1252(c));
        // The hinting target matches the render mode chosen below, so mono glyphs are hinted for
        // one-bit output.
        const FT_Int32 flags = FT_LOAD_DEFAULT | (m_mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
        // A glyph that fails to load keeps a zero advance and no ink.
        if (FT_Load_Glyph(m_face, index, flags) != 0)
            return g;
        FT_GlyphSlot slot = m_face->glyph;
        if (m_embolden)
            FT_GlyphSlot_Embolden(slot);
        if (m_oblique)
            FT_GlyphSlot_Oblique(slot);
        // The advance is read after emboldening, which may widen it, and is rounded from 26.6
        // fixed point.
        g->advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, m_mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
            return g;
        const FT_Bitmap& bitmap = slot->bitmap;
        g->left = slot->bitmap_left;
        g->top = slot->bitmap_top;
        g->width = static_cast<int>(bitmap.width);
        g->rows = static_cast<int>(bitmap.rows);
        g->coverage.resize(static_cast<std::size_t>(g->width) * g->rows);
        // Rows are copied one by one because bitmap.pitch can differ from the width and can be
        // negative. Signed arithmetic handles both.
        for (int row = 0; row < g->rows; ++row) {
            const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::uint8_t* target = g->coverage.data() + static_cast<std::size_t>(row) * g->width;
            for (int column = 0; column < g->width; ++column) {
                // Mono bitmaps pack eight pixels a byte, most significant bit first: column 10
                // reads bit 5 of byte 1.
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    target[column] = (source[column / 8] >> (7 - column % 8)) & 1 ? 255 : 0;
                else
                    target[column] = source[column];
            }
        }
        return g;
    }

    // Null means the fallback metrics and glyphs without ink.
    FT_Face m_face { nullptr };
    bool m_underline;
    bool m_strikeOut;
    bool m_mono;
    bool m_embolden { false };
    bool m_oblique { false };
    FontMeasures m_measures;
    int m_lineThickness { 1 };
    int m_underlineRow { 0 };
    int m_strikeRow { 0 };
    // One lazily filled slot for each byte value.
    std::array<std::unique_ptr<Glyph>, 256> m_glyphs;
};

// Owns the FreeType library and the cache of sized faces. The cache and its shortcut are read and
// changed only under lock.
class Engine {
public:
    Engine()
    {
        // On failure the library stays null, and every SizedFont then falls back to its built-in
        // metrics.
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
        FcInit();
    }
    ~Engine()
    {
        // The faces are released before the library that created them.
        m_fonts.clear();
        if (m_library)
            FT_Done_FreeType(m_library);
        // Gives fontconfig's configuration back at exit, so that leak
        // checks see only the program's own memory.
        FcFini();
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Its rank lets core::Mutex order this lock against the others.
    core::Mutex lock { core::LockRank::FontEngine };

    // The sized face of a logical font; valid until the next call.
    SizedFont& sized(const LOGFONTA& font) REQUIRES(lock)
    {
        // Layout measures one font many times in a row: the last one is
        // found without building its key.
        if (m_last && std::memcmp(&m_lastFont, &font, sizeof font) == 0)
            return *m_last;
        // A miss on the shortcut still finds an equal font through the normalised key in lookUp.
        SizedFont& found = lookUp(font);
        m_last = &found;
        m_lastFont = font;
        return found;
    }

private:
    // Returns the cached face for the font's key, building one when none exists.
    SizedFont& lookUp(const LOGFONTA& font) REQUIRES(lock)
    {
        // The key is the raw bytes of every field before the face name, plus the lower-cased name.
        // "Arial" and "ARIAL" then share one entry, and bytes after the name's terminator do not
        // count.
        std::string key(reinterpret_cast<const char*>(&font), offsetof(LOGFONTA, lfFaceName));
        std::string face = faceNameOf(font);
        std::transform(face.begin(), face.end(), face.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        key += face;
        const auto found = m_fonts.find(key);
        if (found != m_fonts.end())
            return *found->second;
        // A program uses a handful of fonts; when it has used more, the
        // cache starts afresh rather than tracking which are still in use.
        if (m_fonts.size() >= cachedFonts) {
            // Emptying the map destroys every SizedFont, so the shortcut is cleared too, or it
            // would point at a freed object.
            m_fonts.clear();
            m_last = nullptr;
        }
        auto sizedFont = std::make_unique<SizedFont>(font, m_library);
        SizedFont& result = *sizedFont;
        m_fonts.emplace(std::move(key), std::move(sizedFont));
        return result;
    }

    FT_Library m_library { nullptr };
    // Owns each SizedFont, so any reference handed out ends with a clear.
    std::unordered_map<std::string, std::unique_ptr<SizedFont>> m_fonts GUARDED_BY(lock);
    // The most recently returned face and the logical font it was found for. A whole-struct memcmp
    // against m_lastFont decides a hit.
    SizedFont* m_last GUARDED_BY(lock) { nullptr };
    LOGFONTA m_lastFont GUARDED_BY(lock) {};
};

// Created on first use. C++ makes that first construction happen once even across threads.
Engine& engine()
{
    static Engine instance;
    return instance;
}

// Copies the logical font under the object lock, so that lock is released before the engine lock
// is taken and the two are never held together here.
std::optional<LOGFONTA> logFontOf(HFONT font)
{
    core::LockGuard guard(objectLock());
    const FontObject* found = findFont(font);
    if (!found)
        return std::nullopt;
    return found->logFont;
}

// Runs f(sizedFont, logFont) under the engine lock for a live font.
template<typename F>
bool withFont(HFONT font, F&& f)
{
    const std::optional<LOGFONTA> logFont = logFontOf(font);
    if (!logFont)
        return false;
    Engine& e = engine();
    // Everything that touches the SizedFont happens inside this guard, because the reference may
    // be freed once another call rebuilds the cache.
    core::LockGuard guard(e.lock);
    f(e.sized(*logFont), *logFont);
    return true;
}

}

// Returns false and leaves measures untouched when the handle is not a live font.
bool fontMeasures(HFONT font, FontMeasures& measures)
{
    return withFont(font, [&](SizedFont& sized, const LOGFONTA&) { measures = sized.measures(); });
}

bool textMetrics(HFONT font, TEXTMETRICA& metrics)
{
    return withFont(font, [&](SizedFont& sized, const LOGFONTA& logFont) {
        const FontMeasures& m = sized.measures();
        // Zeroing first leaves every field that is not set below at 0.
        metrics = TEXTMETRICA {};
        metrics.tmHeight = m.height;
        metrics.tmAscent = m.ascent;
        metrics.tmDescent = m.descent;
        metrics.tmInternalLeading = m.internalLeading;
        metrics.tmExternalLeading = m.externalLeading;
        metrics.tmAveCharWidth = m.averageCharWidth;
        metrics.tmMaxCharWidth = m.maxCharWidth;
        metrics.tmWeight = requestedWeight(logFont);
        metrics.tmDigitizedAspectX = 96;
        metrics.tmDigitizedAspectY = 96;
        metrics.tmFirstChar = 0x1E;
        metrics.tmLastChar = 0xFF;
        metrics.tmDefaultChar = 0x1F;
        metrics.tmBreakChar = 0x20;
        metrics.tmItalic = logFont.lfItalic ? 1 : 0;
        metrics.tmUnderlined = logFont.lfUnderline ? 1 : 0;
        metrics.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
        // The platform's quirk: the "fixed pitch" bit is set for a
        // variable-pitch font.
        const BYTE family = fixedPitch(logFont) ? FF_MODERN
                                                : static_cast<BYTE>(logFont.lfPitchAndFamily & 0xF0 ? logFont.lfPitchAndFamily & 0xF0 : FF_SWISS);
        // With the built-in fallback a logical font asking for no family reports FF_SWISS. The
        // glyphs are always described as TrueType vector outlines.
        metrics.tmPitchAndFamily
            = static_cast<BYTE>(family | TMPF_TRUETYPE | TMPF_VECTOR | (fixedPitch(logFont) ? 0 : TMPF_FIXED_PITCH));
        // DEFAULT_CHARSET is reported as ANSI_CHARSET. Any other charset is reported as the one
        // asked for.
        metrics.tmCharSet = logFont.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : logFont.lfCharSet;
    });
}

// An unknown handle measures 0. Otherwise the result is the sum of the advances, with no kerning.
int textWidth(HFONT font, std::string_view text)
{
    int width = 0;
    withFont(font, [&](SizedFont& sized, const LOGFONTA&) {
        for (const char c : text)
            width += sized.glyph(static_cast<unsigned char>(c)).advance;
    });
    return width;
}

// One advance for each byte of text, or an empty vector for an unknown handle.
std::vector<int> characterWidths(HFONT font, std::string_view text)
{
    std::vector<int> widths;
    withFont(font, [&](SizedFont& sized, const LOGFONTA&) {
        widths.reserve(text.size());
        for (const char c : text)
            widths.push_back(sized.glyph(static_cast<unsigned char>(c)).advance);
    });
    return widths;
}

HFONT systemFont()
{
    core::LockGuard guard(objectLock());
    return static_cast<HFONT>(stockObject(SYSTEM_FONT));
}

// Both passes walk the same cached glyphs, so the second pass inks exactly the pixels the first
// one measured.
bool renderTextMask(HFONT font, std::string_view text, CoverageMask& mask)
{
    return withFont(font, [&](SizedFont& sized, const LOGFONTA&) {
        // First pass finds how far ink reaches left and right of the box.
        int left = 0;
        int right = 0;
        // left and right start at 0, so the box always includes the pen origin even when no pixel
        // is inked.
        const int advance = sized.forEachInk(text, [&](int x, int, std::uint8_t) {
            left = std::min(left, x);
            right = std::max(right, x + 1);
        });
        // originX moves ink that reaches left of the pen (a negative x) into column 0 of the mask.
        mask.originX = -left;
        // The width covers the farther of the ink and the advance, so trailing spaces widen the
        // mask.
        mask.width = std::max(right, advance) - left;
        mask.height = sized.measures().height;
        mask.baseline = sized.measures().ascent;
        mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
        sized.forEachInk(text, [&](int x, int y, std::uint8_t value) {
            // Only rows outside the cell are dropped. Every column fits because the width was
            // taken from the same ink.
            if (y < 0 || y >= mask.height)
                return;
            std::uint8_t& cell = mask.coverage[static_cast<std::size_t>(y) * mask.width + (x + mask.originX)];
            // Overlapping glyphs keep the stronger coverage rather than adding up.
            cell = std::max(cell, value);
        });
    });
}

bool drawText(HFONT font, std::string_view text, int x, int y, COLORREF colour, const PixelTarget& target,
    const RECT* clip)
{
    // The drawable area is the target intersected with the optional clip. An empty or inverted
    // result draws nothing.
    RECT bounds { 0, 0, target.width, target.height };
    if (clip) {
        bounds.left = std::max(bounds.left, clip->left);
        bounds.top = std::max(bounds.top, clip->top);
        bounds.right = std::min(bounds.right, clip->right);
        bounds.bottom = std::min(bounds.bottom, clip->bottom);
    }
    const unsigned red = GetRValue(colour);
    const unsigned green = GetGValue(colour);
    const unsigned blue = GetBValue(colour);
    // Blends one channel with rounding. Black under, 255 over and coverage 128 gives (32640 + 127)
    // / 255 = 128.
    const auto blend = [](unsigned under, unsigned over, unsigned coverage) {
        return (under * (255 - coverage) + over * coverage + 127) / 255;
    };
    return withFont(font, [&](SizedFont& sized, const LOGFONTA&) {
        // A null pixel buffer draws nothing, yet the call still reports true for a live font.
        if (!target.pixels)
            return;
        sized.forEachInk(text, [&](int inkX, int inkY, std::uint8_t coverage) {
            const int px = x + inkX;
            const int py = y + inkY;
            if (px < bounds.left || px >= bounds.right || py < bounds.top || py >= bounds.bottom)
                return;
            std::uint32_t& pixel = target.pixels[static_cast<std::ptrdiff_t>(py) * target.stride + px];
            const std::uint32_t old = pixel;
            // Pixels are laid out as 0xAARRGGBB. The top byte is kept and each colour channel is
            // blended.
            pixel = (old & 0xFF000000u) | blend(old >> 16 & 0xFF, red, coverage) << 16
                | blend(old >> 8 & 0xFF, green, coverage) << 8 | blend(old & 0xFF, blue, coverage);
        });
    });
}

// Runs f(sizedFont) under the engine lock for a description.
template<typename F>
void withDescription(const LOGFONTA& font, F&& f)
{
    // Unlike withFont, this works from a logical font directly, so no font object lookup or object
    // lock is involved.
    Engine& e = engine();
    core::LockGuard guard(e.lock);
    f(e.sized(font), font);
}

FontMeasures measuresOf(const LOGFONTA& font)
{
    FontMeasures measures;
    withDescription(font, [&](SizedFont& sized, const LOGFONTA&) { measures = sized.measures(); });
    return measures;
}

// Sums the advances of the bytes of text, as textWidth does, but from a logical font.
int widthOf(const LOGFONTA& font, std::string_view text)
{
    int width = 0;
    withDescription(font, [&](SizedFont& sized, const LOGFONTA&) {
        for (const char c : text)
            width += sized.glyph(static_cast<unsigned char>(c)).advance;
    });
    return width;
}

// Draws the glyphs once for each clip rectangle in clips, so overlapping rectangles paint the same
// pixel twice. An empty span draws nothing.
void drawTextClipped(const LOGFONTA& font, std::string_view text, int x, int y, COLORREF colour,
    const PixelTarget& target, std::span<const RECT> clips)
{
    // The colour as 0x00RRGGBB, written outright under full coverage and used as the source of the
    // blend.
    const std::uint32_t solid = static_cast<std::uint32_t>(GetRValue(colour)) << 16
        | static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
    withDescription(font, [&](SizedFont& sized, const LOGFONTA&) {
        if (!target.pixels)
            return;
        const int ascent = sized.measures().ascent;
        int pen = x;
        for (const char c : text) {
            const Glyph& g = sized.glyph(static_cast<unsigned char>(c));
            const int left = pen + g.left;
            const int top = y + ascent - g.top;
            pen += g.advance;
            // Empty glyphs such as space still advance the pen but have no rows to walk.
            if (g.width == 0)
                continue;
            for (const RECT& clip : clips) {
                // The glyph's box intersected with the clip. An empty intersection leaves the
                // loops without a pass.
                const int x0 = std::max<int>(left, clip.left);
                const int x1 = std::min<int>(left + g.width, clip.right);
                const int y0 = std::max<int>(top, clip.top);
                const int y1 = std::min<int>(top + g.rows, clip.bottom);
                for (int row = y0; row < y1; ++row) {
                    // The pointer is offset by −left, so indexing it with an absolute column gives
                    // the glyph's column − left.
                    const std::uint8_t* cover = g.coverage.data() + static_cast<std::size_t>(row - top) * g.width - left;
                    std::uint32_t* pixels = target.pixels + static_cast<std::ptrdiff_t>(row) * target.stride;
                    for (int column = x0; column < x1; ++column) {
                        const unsigned coverage = cover[column];
                        if (coverage == 0)
                            continue;
                        // Full coverage skips the arithmetic and writes the colour directly.
                        if (coverage == 255) {
                            pixels[column] = solid;
                            continue;
                        }
                        const std::uint32_t old = pixels[column];
                        const auto blend = [&](int shift) {
                            const unsigned under = old >> shift & 0xFF;
                            const unsigned over = solid >> shift & 0xFF;
                            return ((under * (255 - coverage) + over * coverage + 127) / 255) << shift;
                        };
                        pixels[column] = blend(16) | blend(8) | blend(0);
                    }
                }
            }
        }
        // Underline and strike-out come with the font's own ink.
        if (sized.hasLines()) {
            // pen − x is the total advance, so the lines span exactly the text, clipped pixel by
            // pixel.
            sized.forEachLine(static_cast<int>(pen - x), [&](int inkX, int inkY) {
                const int px = x + inkX;
                const int py = y + inkY;
                for (const RECT& clip : clips) {
                    if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom)
                        target.pixels[static_cast<std::ptrdiff_t>(py) * target.stride + px] = solid;
                }
            });
        }
    });
}

}

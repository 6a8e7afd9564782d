// Build tool: turns a text drawing of an icon (a palette legend and one
// pixel grid per image) into a 16-colour .ico file, into a .cur file
// when the output name ends in ".cur" and every image names its hotspot,
// or into a PNG of the drawing's image of one size (for the desktop's
// icon theme) when the output name ends in ".png" and the size follows.
//
// Input format, line by line ('#' lines and blank lines between blocks are
// ignored):
//   palette                         starts the legend
//   <char> transparent              a pixel the icon does not cover
//   <char> RRGGBB [words...]        an opaque colour, with a description
//   image <width> <height> [hotspot <x> <y>]
//   <height rows of exactly width legend characters>
// Images are written in the order they appear. Palette index 0 is black,
// which transparent pixels use under their mask, as the format expects.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Image {
    int width { 0 };
    int height { 0 };
    std::optional<std::pair<int, int>> hotspot;
    std::vector<std::string> rows;
};

struct Drawing {
    // Legend character to palette index; nullopt marks the transparent one.
    std::map<char, std::optional<int>> legend;
    std::array<std::uint32_t, 16> palette {}; // 0x00RRGGBB
    int colours { 1 };                        // index 0 is always black
    std::vector<Image> images;
};

class Failure {
public:
    Failure(int line, std::string message)
        : m_line(line)
        , m_message(std::move(message))
    {
    }
    int line() const { return m_line; }
    const std::string& message() const { return m_message; }

private:
    int m_line;
    std::string m_message;
};

bool ignorable(const std::string& line)
{
    // Only a '#' in the first column makes a comment line; a line of nothing but spaces, tabs or a
    // carriage return counts as blank.
    return line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == std::string::npos;
}

void addLegendEntry(Drawing& drawing, const std::string& line, int lineNumber)
{
    std::istringstream words(line);
    std::string key, value;
    words >> key >> value;
    if (key.size() != 1 || value.empty())
        throw Failure(lineNumber, "a legend entry is one character and a colour");
    // A second entry for a character is rejected, even if it names the same colour, so each
    // character maps to exactly one palette index.
    if (drawing.legend.count(key[0]))
        throw Failure(lineNumber, "legend character defined twice");
    if (value == "transparent") {
        drawing.legend[key[0]] = std::nullopt;
        return;
    }
    if (value.size() != 6 || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw Failure(lineNumber, "a colour is six hexadecimal digits RRGGBB");
    const auto rgb = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
    // Black always maps to the reserved index 0 and uses no palette slot, so any number of black
    // legend characters share it.
    if (rgb == 0) {
        drawing.legend[key[0]] = 0;
        return;
    }
    // Index 0 is reserved, so at most 15 colours other than black fit; the sixteenth distinct
    // colour fails here.
    if (drawing.colours == 16)
        throw Failure(lineNumber, "more colours than a 16-colour image holds");
    drawing.palette[static_cast<std::size_t>(drawing.colours)] = rgb;
    drawing.legend[key[0]] = drawing.colours++;
}

Drawing readDrawing(std::istream& in)
{
    Drawing drawing;
    std::string line;
    int lineNumber = 0;
    bool inLegend = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Strips a trailing carriage return so files with Windows line endings parse the same; the
        // rows of an image get the same treatment at 319.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (ignorable(line))
            continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "palette") {
            if (!drawing.legend.empty())
                throw Failure(lineNumber, "only one palette per file");
            inLegend = true;
            continue;
        }
        if (keyword == "image") {
            inLegend = false;
            Image image;
            std::string extra;
            // Both sides are capped at 256 because the directory in encodeFile stores each as one
            // byte, with 256 written as 0.
            if (!(words >> image.width >> image.height) || image.width < 1 || image.width > 256 || image.height < 1
                || image.height > 256)
                throw Failure(lineNumber, "an image is 1 to 256 pixels wide and high");
            if (words >> extra) {
                int x = 0, y = 0;
                if (extra != "hotspot" || !(words >> x >> y) || x < 0 || y < 0 || x >= image.width || y >= image.height)
                    throw Failure(lineNumber, "expected: hotspot <x> <y> inside the image");
                image.hotspot = std::make_pair(x, y);
            }
            for (int row = 0; row < image.height; ++row) {
                // If the file ends early, the error reports the last row line read rather than the
                // line where the image is missing.
                if (!std::getline(in, line))
                    throw Failure(lineNumber, "the file ends inside an image");
                ++lineNumber;
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (static_cast<int>(line.size()) != image.width)
                    throw Failure(lineNumber, "row of " + std::to_string(line.size()) + " pixels, expected "
                            + std::to_string(image.width));
                // Every pixel is checked against the legend here, so the legend must come before
                // the images that use it, and the later legend.at() calls in the encoders cannot
                // throw.
                for (const char pixel : line) {
                    if (!drawing.legend.count(pixel))
                        throw Failure(lineNumber, std::string("pixel '") + pixel + "' is not in the legend");
                }
                image.rows.push_back(line);
            }
            drawing.images.push_back(std::move(image));
            continue;
        }
        // A legend entry is accepted only between "palette" and the first "image"; after an image
        // block, any line that is not a keyword ends up here.
        if (!inLegend)
            throw Failure(lineNumber, "unexpected line outside the palette and the images");
        addLegendEntry(drawing, line, lineNumber);
    }
    if (drawing.images.empty())
        throw Failure(lineNumber, "the file holds no image");
    return drawing;
}

void put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One image as the icon formats store it: a bitmap header whose height
// counts both masks, the colour table, the 4-bit colour rows and the 1-bit
// transparency rows, each bottom-up and padded to 32 bits.
std::vector<std::uint8_t> encodeImage(const Drawing& drawing, const Image& image)
{
    // Rows are padded to whole 32-bit words: at width 16, the colour row is (64+31)/32*4 = 8 bytes
    // and the mask row (16+31)/32*4 = 4 bytes; at width 3, both are 4 bytes.
    const int colourStride = (image.width * 4 + 31) / 32 * 4;
    const int maskStride = (image.width + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(image.width));
    // The stored height covers the colour rows and the mask rows together, so a 16-pixel-high
    // image records 32.
    put32(out, static_cast<std::uint32_t>(image.height * 2));
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    // The image size is both masks' bytes; for a 16x16 image, (8+4)*16 = 192.
    put32(out, static_cast<std::uint32_t>((colourStride + maskStride) * image.height));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    // All 16 palette entries are written in blue, green, red, zero order, whatever drawing.colours
    // is; unused slots stay zero.
    for (const std::uint32_t rgb : drawing.palette) {
        out.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
        out.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
        out.push_back(0);
    }
    for (int row = image.height - 1; row >= 0; --row) {
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(colourStride), 0);
        for (int x = 0; x < image.width; ++x) {
            const auto index = drawing.legend.at(image.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)]);
            const auto nibble = static_cast<std::uint8_t>(index.value_or(0));
            // Two pixels share a byte with the even column in the high nibble: indices 3 and 5 at
            // columns 0 and 1 give 0x35. A transparent pixel takes index 0, black, beneath its
            // mask bit.
            bits[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? nibble << 4 : nibble);
        }
        out.insert(out.end(), bits.begin(), bits.end());
    }
    for (int row = image.height - 1; row >= 0; --row) {
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < image.width; ++x) {
            // A set mask bit marks a transparent pixel; column 9 sets bit 0x80 >> 1 = 0x40 of byte
            // 1.
            if (!drawing.legend.at(image.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)]))
                bits[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

std::vector<std::uint8_t> encodeFile(const Drawing& drawing, bool cursor)
{
    std::vector<std::vector<std::uint8_t>> images;
    for (const Image& image : drawing.images)
        images.push_back(encodeImage(drawing, image));

    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, cursor ? 2 : 1);
    put16(out, static_cast<unsigned>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte directory entry per image: with
    // two images, at 38.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Image& image = drawing.images[i];
        out.push_back(static_cast<std::uint8_t>(image.width & 0xFF)); // 256 is stored as 0
        out.push_back(static_cast<std::uint8_t>(image.height & 0xFF));
        out.push_back(16);
        out.push_back(0);
        // A cursor keeps its hotspot where an icon keeps planes and depth.
        put16(out, cursor ? static_cast<unsigned>(image.hotspot->first) : 1);
        put16(out, cursor ? static_cast<unsigned>(image.hotspot->second) : 4);
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

// Computes the reflected CRC-32 that PNG chunks use; passing a previous result as crc continues it
// over more data.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the four type bytes and the data but not the length field.
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBig32(out, crc32(typed.data(), typed.size()));
}

// The drawing's image of the size as an RGBA PNG (transparent pixels fully
// transparent). Icons are small, so the image data is stored in
// uncompressed deflate blocks, which every PNG reader takes.
std::vector<std::uint8_t> encodePng(const Drawing& drawing, int size)
{
    // The loop keeps scanning, so if several images have the requested size, the last one is
    // written.
    const Image* found = nullptr;
    for (const Image& image : drawing.images) {
        if (image.width == size && image.height == size)
            found = &image;
    }
    if (!found)
        throw Failure(0, "no image of " + std::to_string(size) + " by " + std::to_string(size) + " pixels");
    std::vector<std::uint8_t> raw;
    for (const std::string& line : found->rows) {
        raw.push_back(0); // no filter
        for (const char c : line) {
            const std::optional<int> index = drawing.legend.at(c);
            const std::uint32_t colour = index ? drawing.palette[static_cast<std::size_t>(*index)] : 0;
            raw.push_back(static_cast<std::uint8_t>(colour >> 16));
            raw.push_back(static_cast<std::uint8_t>(colour >> 8));
            raw.push_back(static_cast<std::uint8_t>(colour));
            raw.push_back(index ? 255 : 0);
        }
    }
    // zlib stream header for an uncompressed stream; the Adler-32 checksum built below closes the
    // stream.
    std::vector<std::uint8_t> zlib { 0x78, 0x01 };
    constexpr std::size_t largestBlock = 65535;
    // The at == 0 condition guarantees at least one block; the break at 487 stops there when raw
    // is empty.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += largestBlock) {
        const std::size_t length = std::min(largestBlock, raw.size() - at);
        // Only the last block sets the final flag. A 16x16 image gives 16*(1+64) = 1040 bytes in
        // one final block; a 256x256 image gives 262400 bytes, or four full blocks plus one of
        // 260.
        zlib.push_back(at + length >= raw.size() ? 1 : 0);
        zlib.push_back(static_cast<std::uint8_t>(length));
        zlib.push_back(static_cast<std::uint8_t>(length >> 8));
        // Each stored block repeats its length as a ones' complement, both little-endian.
        zlib.push_back(static_cast<std::uint8_t>(~length));
        zlib.push_back(static_cast<std::uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
            raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        if (raw.empty())
            break;
    }
    // Adler-32 of the uncompressed bytes, written big-endian as the sum b in the high half and a
    // in the low half.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(zlib, b << 16 | a);

    std::vector<std::uint8_t> out { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(size));
    putBig32(header, static_cast<std::uint32_t>(size));
    // Bit depth 8 and colour type 6 (RGBA), then default compression and filter methods and no
    // interlace.
    header.insert(header.end(), { 8, 6, 0, 0, 0 }); // 8-bit RGBA, no interlace
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", zlib);
    putChunk(out, "IEND", {});
    return out;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: icongen <drawing.txt> <output.ico|output.cur>\n"
                     "       icongen <drawing.txt> <output.png> <size>\n";
        return 2;
    }
    const std::string inputName = argv[1];
    const std::string outputName = argv[2];
    std::ifstream input(inputName);
    if (!input) {
        std::cerr << inputName << ": cannot open\n";
        return 1;
    }
    try {
        const Drawing drawing = readDrawing(input);
        const bool png = endsWith(outputName, ".png");
        // The size argument, and only it, makes argc 4, so a PNG without a size or a .ico/.cur
        // given one is rejected.
        if (png != (argc == 4))
            throw Failure(0, "a PNG, and only a PNG, names the size of its image");
        const bool cursor = endsWith(outputName, ".cur");
        for (const Image& image : drawing.images) {
            // Hotspots must match the output type both ways: a .cur needs one on every image,
            // while a .ico or .png rejects any image that has one.
            if (cursor != image.hotspot.has_value())
                throw Failure(0, cursor ? "every image of a cursor needs a hotspot" : "only cursors have hotspots");
        }
        // A size argument that is not a number gives 0 from atoi, which no image can match, so
        // encodePng reports a failure with no line number.
        const std::vector<std::uint8_t> bytes = png ? encodePng(drawing, std::atoi(argv[3])) : encodeFile(drawing, cursor);
        std::ofstream output(outputName, std::ios::binary | std::ios::trunc);
        output.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!output) {
            std::cerr << outputName << ": cannot write\n";
            // Removes the partly written output so a failed write leaves no truncated file behind.
            std::remove(outputName.c_str());
            return 1;
        }
    } catch (const Failure& failure) {
        std::cerr << inputName << (failure.line() > 0 ? ":" + std::to_string(failure.line()) : std::string()) << ": "
                  << failure.message() << "\n";
        return 1;
    }
    return 0;
}

// One CP437 <-> Unicode table for all 256 codes, the UTF-8 encoder and
// decoder, and the ASCII look-alikes.
#include "core/charset.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

// clang-format off
constexpr char16_t kTable[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 128
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Readable ASCII for the bytes 128 to 255: accented letters lose the accent,
// lines become - | + =, blocks become #.
constexpr char kAsciiLookAlike[129] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2# ";
// clang-format on

bool isControl(unsigned char b) {
    // These bytes pass through encodeForCaller's UTF-8 branch as themselves. Every other byte
    // below 32 goes out as its table character.
    return b == 0 || b == 7 || b == 8 || b == 9 || b == 10 || b == 12 || b == 13 || b == 27;
}

// The CP437 byte of each Unicode character above 127 that CP437 has: a page
// of 256 characters for each high byte in use (0 in a page: none). Where two
// bytes show the same character, the lower byte is taken.
struct Reverse {
    std::array<std::uint8_t, 256> pageOf{};            // high byte -> page number + 1
    std::vector<std::array<std::uint8_t, 256>> pages;  // low byte -> CP437 byte
    // Built from kTable. Each byte whose character is 0x80 or above gets a slot at
    // pages[pageOf[high] - 1][low]; for example, U+2554 lands in the page for 0x25 at slot 0x54.
    // Byte 0 is skipped, so a slot holding 0 means no byte.
    Reverse() {
        for (int b = 1; b < 256; ++b) {
            const char16_t ch = kTable[b];
            // Characters below 0x80 need no entry, because unicodeToCp437 returns them unchanged.
            if (ch < 0x80) continue;
            std::uint8_t& page = pageOf[ch >> 8];
            if (page == 0) {
                pages.emplace_back();  // all zero
                // The stored number is the page's index plus one, which keeps 0 free to mean no
                // page.
                page = static_cast<std::uint8_t>(pages.size());
            }
            std::uint8_t& slot = pages[page - 1u][ch & 0xFFu];
            if (slot == 0) slot = static_cast<std::uint8_t>(b);
        }
    }
};
// A function-local static builds the table on the first call and shares it with every later call.
const Reverse& reverse() {
    static const Reverse table;
    return table;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// At most three bytes are written, so only characters up to U+FFFF are covered. For example,
// U+00E9 takes the two-byte path as C3 A9, and U+2554 takes the three-byte path as E2 95 94.
void appendUtf8(char32_t ch, std::string& out) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

const char* charsetName(Charset charset) {
    switch (charset) {
        case Charset::Utf8:
            return "UTF-8";
        case Charset::Ascii:
            return "ASCII";
        // Any value other than Utf8 and Ascii, Cp437 included, is named CP437.
        default:
            return "CP437";
    }
}

bool charsetFromName(std::string_view name, Charset& charset) {
    std::string key;
    for (const char c : name) {
        // Hyphens, underscores and spaces are dropped and ASCII letters lowered, so "UTF-8",
        // "utf_8" and "Utf 8" all become "utf8".
        if (c != '-' && c != '_' && c != ' ') key.push_back(lowerAscii(c));
    }
    // Only an empty key (an empty name, or one made only of those separators) leaves `charset`
    // untouched and returns false.
    if (key.empty()) return false;
    static constexpr const char* kCp437[] = {"ibm437", "cp437", "437", "cspc8codepage437"};
    static constexpr const char* kUtf8[] = {"utf8", "csutf8"};
    // A non-empty name that matches neither list, such as "US-ASCII" or "KOI8-R", ends as Ascii
    // and still returns true.
    charset = Charset::Ascii;
    for (const char* n : kCp437) {
        if (key == n) charset = Charset::Cp437;
    }
    for (const char* n : kUtf8) {
        if (key == n) charset = Charset::Utf8;
    }
    return true;
}

char32_t cp437ToUnicode(unsigned char byte) {
    return kTable[byte];
}

int unicodeToCp437(char32_t ch) {
    // Codes below 0x80 come back as the same number without a table lookup.
    if (ch < 0x80) return static_cast<int>(ch);
    // Characters beyond U+FFFF have no page, so they are refused before the lookup.
    if (ch > 0xFFFF) return -1;
    const Reverse& r = reverse();
    const std::uint8_t page = r.pageOf[ch >> 8];
    if (page == 0) return -1;
    const std::uint8_t byte = r.pages[page - 1u][ch & 0xFFu];
    return byte == 0 ? -1 : byte;
}

std::string encodeForCaller(std::string_view cp437, Charset charset) {
    if (charset == Charset::Cp437) return std::string(cp437);
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 2);
    for (const char c : cp437) {
        const auto b = static_cast<unsigned char>(c);
        if (charset == Charset::Ascii) {
            // In ASCII mode only bytes 128 to 255 are replaced. Everything below 128, controls
            // included, goes out unchanged.
            out.push_back(b >= 128 ? kAsciiLookAlike[b - 128] : c);
        } else if (isControl(b) || (b >= 32 && b < 127)) {
            out.push_back(c);
        } else {
            appendUtf8(kTable[b], out);
        }
    }
    return out;
}

void Utf8Decoder::decode(std::string_view in, std::string& out) {
    for (const char c : in) {
        const auto b = static_cast<unsigned char>(c);
        // need_ counts the continuation bytes still owed by a sequence begun in this call or an
        // earlier one. This is how a character cut across two reads gets finished.
        if (need_ > 0) {
            if ((b & 0xC0) == 0x80) {
                value_ = (value_ << 6) | (b & 0x3F);
                if (--need_ == 0) {
                    // min_ rejects overlong forms: E0 80 80 builds 0, which is below 0x800, and is
                    // dropped. Surrogates and values above U+10FFFF are dropped as well, and
                    // nothing is written for them.
                    const bool good = value_ >= min_ && value_ <= 0x10FFFF &&
                                      !(value_ >= 0xD800 && value_ <= 0xDFFF);
                    if (good) {
                        // For example, C3 A9 builds (0x03 << 6) | 0x29 = 0xE9, which is then
                        // looked up as a CP437 byte.
                        const int cp = unicodeToCp437(value_);
                        out.push_back(cp < 0 ? '?' : static_cast<char>(cp));
                    }
                }
                continue;
            }
            // A byte that is not a continuation ends the pending sequence with no output. It then
            // falls through and is read as a new byte, so E2 95 7A yields only "z".
            need_ = 0;  // cut short: the partial character is dropped
        }
        if (b < 0x80) {
            out.push_back(c);
        } else if (b >= 0xC2 && b <= 0xDF) {
            // C0 and C1 are not accepted as leads because any two-byte form starting with them
            // would be overlong.
            value_ = b & 0x1F, min_ = 0x80, need_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            value_ = b & 0x0F, min_ = 0x800, need_ = 2;
        } else if (b >= 0xF0 && b <= 0xF4) {
            value_ = b & 0x07, min_ = 0x10000, need_ = 3;
        }
        // anything else (a stray continuation, C0, C1, F5..FF) is dropped
    }
}

// Applies the same rules as Utf8Decoder to a whole buffer at once, but returns false at the first
// bad byte instead of dropping it.
bool validUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int need;
        char32_t value, min;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            need = 1, value = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2, value = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3, value = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // The sequence's last byte sits at index i + need, which must lie inside the buffer. A
        // sequence cut off by the end fails here.
        if (i + static_cast<std::size_t>(need) >= bytes.size()) return false;
        for (int k = 1; k <= need; ++k) {
            const auto n = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) return false;
            value = (value << 6) | (n & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(need) + 1;
    }
    return true;
}

// A fresh decoder is used for each call, so a sequence cut short at the end of `utf8` is dropped
// rather than carried over.
std::string utf8ToCp437(std::string_view utf8) {
    std::string out;
    Utf8Decoder decoder;
    decoder.decode(utf8, out);
    return out;
}

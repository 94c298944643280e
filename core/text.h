// Small text helpers shared by the door's parts: pure, byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "core/sha256.h"

// ASCII letters a to z upper-cased; every other byte unchanged.
inline std::string upperText(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// ASCII letters A to Z lower-cased; every other byte unchanged.
inline std::string lowerText(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The text without the given bytes (blanks by default) at both ends.
inline std::string trimBlanks(const std::string& text, const char* set = " ") {
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

// A name as the door shows and stores it (screens, the ledger, winner.dat,
// the bulletins, the log, `--nodes`): every C0 control byte (0 to 31), DEL
// (127) and the 8-bit CSI (155, which 8-bit terminals take for the start of
// an escape sequence) removed, and with it the UTF-8 form of that CSI (C2 9B):
// a C2 that stands right before a removed 155 goes too, so the result never
// holds a CSI in either form. Everything else, other CP437 characters
// included, stays.
inline std::string filterName(const std::string& name) {
    std::string out;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b != 127 && b != 155) {
            out += c;
        } else if (b == 155 && !out.empty() && out.back() == '\xC2') {
            out.pop_back();
        }
    }
    return out;
}

// The text without C1 controls, for output read as UTF-8 (the log,
// `--nodes`, `--check`): a UTF-8 C1 control (C2 80 to C2 9F) and a byte 80
// to 9F that is no part of a UTF-8 character are removed; every other
// UTF-8 character and byte stays.
inline std::string dropC1Controls(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = b < 0x80 ? 1
                                   : b >= 0xC2 && b <= 0xDF ? 2
                                   : b >= 0xE0 && b <= 0xEF ? 3
                                   : b >= 0xF0 && b <= 0xF4 ? 4
                                                            : 0;
        bool whole = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = next >= 0x80 && next <= 0xBF;
        }
        if (whole) {
            const auto second = length == 2 ? static_cast<unsigned char>(text[i + 1]) : 0;
            if (!(b == 0xC2 && second <= 0x9F)) out.append(text, i, length);
            i += length;
        } else {
            if (b < 0x80 || b > 0x9F) out += text[i];
            ++i;
        }
    }
    return out;
}

// A name shown where the output is read as UTF-8: filtered as above, and
// without C1 controls in either form.
inline std::string filterForUtf8(const std::string& name) {
    return dropC1Controls(filterName(name));
}

// A word as a POSIX shell reads it back unchanged: bare when it holds only
// characters no shell treats specially, otherwise in single quotes.
inline std::string shellQuoted(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789_@%+=:,./-") == std::string::npos;
    if (plain) return word;
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The longest name the door keeps, shows or logs (in bytes, after the filter).
inline constexpr std::size_t kNameCap = 60;

// A name or field from outside as the door may show or keep it: filtered,
// and no longer than a name may be.
inline std::string shownName(const std::string& text) {
    std::string out = filterName(text);
    if (out.size() > kNameCap) out.resize(kNameCap);
    return out;
}

// Two names of the game's files that name one player: equal but for the
// case of ASCII letters (boards give one caller's name in upper case in one
// drop file and in mixed case in another).
inline bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && upperText(a) == upperText(b);
}

namespace nametext {
// The digits of a mark: the first 128 bits of the SHA-256 of the bytes, as 32
// upper-case hexadecimal digits. No search on one machine finds two byte
// strings that share them.
inline constexpr std::size_t kMarkDigits = 32;
inline std::string markDigits(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    const auto hash = sha256(bytes);
    std::string out;
    for (std::size_t k = 0; k < kMarkDigits / 2; ++k) {
        out += digits[hash[k] >> 4];
        out += digits[hash[k] & 15u];
    }
    return out;
}

// The 32-bit FNV-1a hash of the bytes as eight upper-case hexadecimal
// digits: the mark of names kept before the marks above (found again in the
// ledger and in pending results, never made for a new name).
inline std::string formerMarkDigits(const std::string& bytes) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 16777619u;
    }
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(hash >> shift) & 15u];
    return out;
}

// Hexadecimal digits in either case from `from` to the end, `count` of them.
inline bool hexDigits(const std::string& text, std::size_t from, std::size_t count) {
    return text.size() == from + count &&
           upperText(text).find_first_not_of("0123456789ABCDEF", from) == std::string::npos;
}

// Whether a name has the form of a stand-in or of a marked name (below),
// with a mark of either length and in any case of its letters: such a name
// from a drop file is marked itself, so that it never meets a caller's mark.
inline bool looksMarked(const std::string& name) {
    for (std::size_t count : {std::size_t{8}, kMarkDigits}) {
        if (name.size() == 7 + count && sameName(name.substr(0, 7), "Caller ") && hexDigits(name, 7, count))
            return true;
        if (name.size() >= count + 2 && name.compare(name.size() - count - 2, 2, " #") == 0 &&
            hexDigits(name, name.size() - count, count))
            return true;
    }
    return false;
}

// The same test as names were marked by before: eight upper-case digits.
inline bool looksFormerlyMarked(const std::string& name) {
    auto upperHex = [&](std::size_t from) {
        return name.size() == from + 8 && name.find_first_not_of("0123456789ABCDEF", from) == std::string::npos;
    };
    if (name.size() == 15 && name.compare(0, 7, "Caller ") == 0 && upperHex(7)) return true;
    return name.size() >= 10 && name.compare(name.size() - 10, 2, " #") == 0 && upperHex(name.size() - 8);
}

// The name and the mark of either rule: `digits` makes the mark's digits,
// `marked` tells a name that has a mark's form.
template <typename Digits, typename Marked>
std::string nameWithMark(const std::string& rawName, long userRecordNumber, const std::string& keyed,
                         Digits digits, Marked marked) {
    std::string name = filterName(rawName);
    if (name.find_first_not_of(' ') == std::string::npos)
        return "Caller " + digits(keyed + std::to_string(userRecordNumber));
    if (name == rawName && name.find('"') == std::string::npos && name.size() <= kNameCap &&
        !marked(name)) {
        return name;
    }
    const std::string mark = " #" + digits(keyed);
    if (name.size() > kNameCap - mark.size()) name.resize(kNameCap - mark.size());
    return name + mark;
}
}  // namespace nametext

// The name a caller plays under, which is also his key in the ledger:
// - the drop file's name as it came, when the filter leaves it whole, it
//   holds no double quote (which the game's files store as a single quote),
//   it is at most kNameCap bytes and it does not have the form of the two
//   names below;
// - otherwise, when the filter leaves nothing but blanks, a stand-in "Caller "
//   with the mark's 32 hexadecimal digits of the raw name's bytes followed by
//   the user record number in decimal;
// - otherwise the filtered name, cut to leave room, then " #" and the 32
//   digits of the raw name: a name that lost a byte, a quote or its tail
//   never meets the name of another caller.
// The marks are made from the raw name with its ASCII letters in upper case,
// as the ledger matches names (sameName): one caller whose board writes his
// name in two cases keeps one record. Callers whose raw names differ in more
// than case get names that differ in more than case (short of a collision of
// 128 bits of SHA-256), so they never share a record in the ledger.
inline std::string callerNameFrom(const std::string& rawName, long userRecordNumber) {
    return nametext::nameWithMark(rawName, userRecordNumber, upperText(rawName), nametext::markDigits,
                                 nametext::looksMarked);
}

// The name the same caller had under the former, 32-bit marks (the same as
// callerNameFrom for a name that needs no mark): his record in a ledger
// kept before them is found under it, matched exactly as it was then (in
// case too: those marks were made from the name as it came).
inline std::string formerCallerNameFrom(const std::string& rawName, long userRecordNumber) {
    return nametext::nameWithMark(rawName, userRecordNumber, rawName, nametext::formerMarkDigits,
                                 nametext::looksFormerlyMarked);
}

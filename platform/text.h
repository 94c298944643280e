// Small text helpers shared by the door's parts: pure, byte for byte.
#pragma once

#include <cstdint>
#include <string>

// ASCII letters a to z upper-cased; every other byte unchanged.
inline std::string upperText(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The text without the given bytes (blanks by default) at both ends.
inline std::string trimBlanks(const std::string& text, const char* set = " ") {
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

// A name as the door shows and stores it (screens, the ledger, winner.dat,
// the bulletins, the log): every C0 control byte (0 to 31), DEL (127) and the
// 8-bit CSI (155, which 8-bit terminals take for the start of an escape
// sequence) removed. Everything else, other CP437 characters included, stays.
inline std::string filterName(const std::string& name) {
    std::string out;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b != 127 && b != 155) out += c;
    }
    return out;
}

// The name a caller plays under: the drop file's name filtered, or, when the
// filter leaves nothing but blanks, a stand-in "Caller " with eight
// upper-case hexadecimal digits: the 32-bit FNV-1a hash of the raw name's
// bytes followed by the user record number in decimal. The same caller
// (same raw name, same record) always gets the same stand-in; callers whose
// raw names or records differ get different ones, so they never share a
// record in the ledger.
inline std::string callerNameFrom(const std::string& rawName, long userRecordNumber) {
    std::string name = filterName(rawName);
    if (name.find_first_not_of(' ') != std::string::npos) return name;
    std::uint32_t hash = 2166136261u;
    for (unsigned char b : rawName + std::to_string(userRecordNumber)) {
        hash ^= b;
        hash *= 16777619u;
    }
    static const char digits[] = "0123456789ABCDEF";
    std::string standIn = "Caller ";
    for (int shift = 28; shift >= 0; shift -= 4) standIn += digits[(hash >> shift) & 15u];
    return standIn;
}

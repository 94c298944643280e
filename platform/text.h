// Small text helpers shared by the door's parts: pure, byte for byte.
#pragma once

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

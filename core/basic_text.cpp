/*
 * Cuts strings by position and reads a leading decimal number by the BASIC rules. left and right
 * clamp a count past the end to the whole text, and mid counts from 1. numberValue copies only the
 * characters it accepts into a fresh string before handing it to strtod, so trailing text never
 * reaches the conversion.
 */
#include "core/basic_text.h"

#include <cstdlib>

namespace basic {

std::string left(const std::string& text, std::size_t n) {
    return text.substr(0, n);
}

std::string right(const std::string& text, std::size_t n) {
    return n >= text.size() ? text : text.substr(text.size() - n);
}

std::string mid(const std::string& text, std::size_t start, std::size_t n) {
    // Position 0 and positions past the end give an empty text. For example, mid("ABC", 4) is ""
    // while mid("ABC", 3) is "C".
    if (start < 1 || start > text.size()) return "";
    return text.substr(start - 1, n);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

double numberValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string clean;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
    auto isDigit = [&](std::size_t k) {
        return k < text.size() && text[k] >= '0' && text[k] <= '9';
    };
    bool digits = false;
    while (isDigit(i)) {
        clean += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        clean += text[i++];
        while (isDigit(i)) {
            clean += text[i++];
            digits = true;
        }
    }
    if (!digits) return 0.0;
    // A D exponent is rewritten as 'e' for strtod. An exponent mark with no digits after it is
    // left out, so " -1.5D2x" reads -150 and "1.5E" reads 1.5.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t k = i + 1;
        std::string exponent = "e";
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent += text[k++];
        if (isDigit(k)) {
            while (isDigit(k)) exponent += text[k++];
            clean += exponent;
        }
    }
    return std::strtod(clean.c_str(), nullptr);
}

}  // namespace basic

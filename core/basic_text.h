// The text slices and the decimal rule of the BASIC the drop-file formats and
// the clock texts are defined by.
#pragma once

#include <cstddef>
#include <string>

namespace basic {

std::string left(const std::string& text, std::size_t n);
std::string right(const std::string& text, std::size_t n);
// `n` characters from the 1-based position `start` (fewer at the end).
std::string mid(const std::string& text, std::size_t start, std::size_t n = std::string::npos);
bool contains(const std::string& text, const std::string& part);

// The usual decimal rule: leading blanks skipped, an optional sign, digits
// with an optional fraction and exponent, up to the first other character;
// no digits gives 0.
double numberValue(const std::string& text);

}  // namespace basic

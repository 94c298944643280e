/*
 * Text and binary helpers for reading and writing drop files. Text is cut at the first \x1a byte
 * and split into a fixed number of lines, and numbers are rounded into 16- or 32-bit fields. A
 * value that does not fit throws a DropFileFailure through fail(), which reading() turns into a
 * refusal. Binary records are read and written as little-endian fields, and each access is first
 * checked against the record's size, so that a short file fails with kPastEnd instead of reaching
 * past the end.
 */
#include "dropread/text.h"

#include <cmath>
#include <cstdlib>
#include <string_view>


namespace dropfile {

void fail(int code) {
    throw DropFileFailure{code};
}

std::string_view textBeforeEof(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\x1a'));
}

// Always returns exactly count lines: a short file leaves empty strings at the end and a longer
// one is cut. A "\r" is dropped only from a line that a "\n" ends: "a\r\nb" with a count of 3
// gives "a", "b" and "".
std::vector<std::string> splitLines(const std::string& bytes, std::size_t count) {
    const std::string_view text = textBeforeEof(bytes);
    std::vector<std::string> lines(count);
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        const std::size_t end = text.find('\n', at);
        std::string_view line =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines[n].assign(line);
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return lines;
}

std::size_t lineCount(const std::string& bytes) {
    const std::string_view text = textBeforeEof(bytes);
    std::size_t count = 0;
    // A last line with no "\n" still counts, and a trailing "\n" adds no empty line: "a\nb" and
    // "a\nb\n" both give 2.
    for (std::size_t at = 0; at < text.size(); ++count) {
        const std::size_t end = text.find('\n', at);
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return count;
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += lineEnd;
    }
    return out;
}

std::string lineEndOf(const std::string& bytes) {
    const std::size_t end = bytes.find('\n');
    // The result is "\n" only when the first newline has no "\r" before it; a file with no newline
    // gets "\r\n".
    return end != std::string::npos && (end == 0 || bytes[end - 1] != '\r') ? "\n" : "\r\n";
}

// Rounds to the nearest whole number in the current rounding mode (halves go to even by default,
// so 2.5 gives 2), and fails with kOverflow on NaN, infinities or anything outside -32768..32767;
// a DOOR.SYS times-on of 99999 is refused this way.
i16 toInteger(double value) {
    if (!std::isfinite(value)) fail(kOverflow);
    double r = std::nearbyint(value);
    if (r < -32768.0 || r > 32767.0) fail(kOverflow);
    return static_cast<i16>(r);
}

i32 toLong(double value) {
    if (!std::isfinite(value)) fail(kOverflow);
    double r = std::nearbyint(value);
    if (r < -2147483648.0 || r > 2147483647.0) fail(kOverflow);
    return static_cast<i32>(r);
}

i16 integerValue(const std::string& text) {
    return toInteger(numberValue(text));
}

// Unlike toInteger, this clamps instead of failing: NaN and negatives give 0, and values above
// 32767 give 32767.
i16 minutesLeftValue(double minutes) {
    if (std::isnan(minutes) || minutes < 0) return 0;
    if (minutes > 32767.0) return 32767;
    return static_cast<i16>(std::nearbyint(minutes));
}

i16 minutesLeftValue(const std::string& text) {
    return minutesLeftValue(numberValue(text));
}
i32 longValue(const std::string& text) {
    return toLong(numberValue(text));
}

std::string numberText(long long value) {
    return std::to_string(value);
}

std::string signedNumberText(long long value) {
    // Non-negative values get a leading blank where a minus sign would go: 5 gives " 5" and -5
    // gives "-5".
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

i16 minuteFromEnds(const std::string& text) {
    return toInteger(numberValue(left(text, 2)) * 60 + numberValue(right(text, 2)));
}

// Drops the first three characters, so "COM2:" is read from "2:"; a text of exactly three
// characters leaves an empty string to convert.
i16 portFromText(const std::string& text) {
    if (text.size() < 3) fail(kIllegalValue);
    return integerValue(text.substr(3));
}

void makeLocal(DropRecord& record) {
    record.comPort = 0;
    record.localMode = 1;
    record.connectSpeed = "LOCAL";
}

namespace {
void need(const std::string& record, std::size_t offset, std::size_t width) {
    // The offset is checked first so that size minus offset cannot wrap below zero.
    if (offset > record.size() || width > record.size() - offset) fail(kPastEnd);
}
}  // namespace

std::string recordText(const std::string& record, std::size_t offset, std::size_t width) {
    need(record, offset, width);
    return record.substr(offset, width);
}

i16 recordWord(const std::string& record, std::size_t offset) {
    need(record, offset, 2);
    auto b = [&](std::size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(record[offset + k]));
    };
    // Little-endian: the bytes 34 12 give 0x1234, and FF FF gives -1 once the unsigned value is
    // narrowed.
    return static_cast<i16>(static_cast<std::uint16_t>(b(0) | (b(1) << 8)));
}

i32 recordDword(const std::string& record, std::size_t offset) {
    need(record, offset, 4);
    std::uint32_t v = 0;
    // Builds the value from the highest byte down, so the byte at offset is the least significant.
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(record[offset + k]);
    return static_cast<i32>(v);
}

int recordByte(const std::string& record, std::size_t offset) {
    need(record, offset, 1);
    return static_cast<unsigned char>(record[offset]);
}

void putText(std::string& record, std::size_t offset, std::size_t width, const std::string& text) {
    need(record, offset, width);
    // The text is cut to width and padded with blanks, so the record never grows or shrinks.
    std::string field = left(text, width);
    field.resize(width, ' ');
    record.replace(offset, width, field);
}

void putWord(std::string& record, std::size_t offset, long long value) {
    need(record, offset, 2);
    // Only the low 16 bits are kept: -1 is written as FF FF and 65536 as 00 00.
    auto v = static_cast<std::uint16_t>(static_cast<unsigned long long>(value) & 0xFFFFu);
    record[offset] = static_cast<char>(v & 0xFF);
    record[offset + 1] = static_cast<char>(v >> 8);
}

void putDword(std::string& record, std::size_t offset, i32 value) {
    need(record, offset, 4);
    auto v = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) record[offset + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

void putByte(std::string& record, std::size_t offset, long long value) {
    need(record, offset, 1);
    // Unlike putWord, a value outside 0..255 fails with kIllegalValue instead of being cut.
    if (value < 0 || value > 255) fail(kIllegalValue);
    record[offset] = static_cast<char>(value);
}

std::string flagText(i16 flag) {
    // Only -1 writes "-1"; any other value, 1 included, writes " 0".
    return flag == -1 ? "-1" : " 0";
}

}  // namespace dropfile

i16 minuteOfDay(const std::string& clockText) {
    // Each part is taken as a decimal number (" 9" and "9:" are both 9);
    // two characters each keep the result well inside an integer.
    double minutes = basic::numberValue(basic::left(clockText, 2)) * 60 +
                     basic::numberValue(basic::mid(clockText, 4, 2));
    // For "12:34:56" the parts are 12 and 34, which give 754; the hours and minutes are not
    // checked against a range.
    return static_cast<i16>(std::nearbyint(minutes));
}

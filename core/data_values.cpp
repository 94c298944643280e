// The game's comma-separated data files: one record per line, values
// separated by commas, texts in double quotes, numbers in plain decimal.
#include "core/data_values.h"

#include <climits>

namespace {
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
}  // namespace

// Walks the bytes once, splitting on commas and on CR or LF alike. Runs of line ends and blanks
// between values are skipped, so empty lines add no values. Two commas in a row do give an empty
// value: "a,,b" gives "a", "", "b".
std::vector<std::string> parseDataValues(const std::string& bytes) {
    std::vector<std::string> values;
    // A DOS end-of-file byte ends the data.
    std::size_t end = bytes.find('\x1a');
    if (end == std::string::npos) end = bytes.size();
    std::size_t i = 0;
    for (;;) {
        while (i < end && (bytes[i] == ' ' || bytes[i] == '\t' || isLineEnd(bytes[i]))) ++i;
        if (i >= end) break;
        if (bytes[i] == '"') {
            std::size_t close = bytes.find('"', i + 1);
            // An unclosed quote, or one closed only after the end-of-file byte, runs the value to
            // `end`.
            if (close == std::string::npos || close > end) close = end;
            values.emplace_back(bytes, i + 1, close - i - 1);
            i = close < end ? close + 1 : end;
            // Anything between the closing quote and the separator is dropped.
            while (i < end && bytes[i] != ',' && !isLineEnd(bytes[i])) ++i;
            if (i < end && bytes[i] == ',') ++i;
        } else {
            std::size_t j = i;
            while (j < end && bytes[j] != ',' && !isLineEnd(bytes[j])) ++j;
            // Trailing blanks are trimmed from an unquoted value. Leading ones were already
            // skipped above, so " 7 " gives "7".
            std::size_t last = j;
            while (last > i && (bytes[last - 1] == ' ' || bytes[last - 1] == '\t')) --last;
            values.emplace_back(bytes, i, last - i);
            i = j;
            if (i < end && bytes[i] == ',') ++i;
        }
    }
    return values;
}

std::string quotedValue(const std::string& text) {
    return "\"" + text + "\"";
}

// Values are joined exactly as given, so text values must already be quoted with quotedValue.
std::string dataRecord(const std::vector<std::string>& writtenValues) {
    std::string line;
    for (std::size_t k = 0; k < writtenValues.size(); ++k) {
        if (k > 0) line += ',';
        line += writtenValues[k];
    }
    return line + "\r\n";
}

// Reads only a leading sign and digits after optional blanks, ignores whatever follows, and clamps
// the result to the int32 range.
std::int32_t numberValue(const std::string& value) {
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        ++i;
    }
    long long number = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
        number = number * 10 + (value[i] - '0');
        // Capping at INT32_MAX + 1 keeps the long long from overflowing on long digit strings, and
        // still lets "-2147483648" reach INT32_MIN exactly. For example, "99999999999" caps at
        // 2147483648 and then clamps to 2147483647.
        if (number > static_cast<long long>(INT32_MAX) + 1)
            number = static_cast<long long>(INT32_MAX) + 1;
        ++i;
    }
    if (negative) number = -number;
    if (number > INT32_MAX) number = INT32_MAX;
    if (number < INT32_MIN) number = INT32_MIN;
    return static_cast<std::int32_t>(number);
}

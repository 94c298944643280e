// The form of the game's data files: one record per line, values separated
// by commas, texts in double quotes, numbers in plain decimal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The values of a comma-separated game data file, in order.
std::vector<std::string> parseDataValues(const std::string& bytes);
// A text value as written: in double quotes.
std::string quotedValue(const std::string& text);
// One record line (values joined by commas, CR LF after).
std::string dataRecord(const std::vector<std::string>& writtenValues);
// The number at the start of a value (0 when there is none).
std::int32_t numberValue(const std::string& value);

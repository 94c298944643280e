// The sizes and the date form of PCBoard's binary files, shared by their
// readers here and their writers in the drop-file layer.
#pragma once

#include <cstddef>
#include <string>

namespace dropread {

inline constexpr std::size_t kPcboardSysSize = 128;
inline constexpr std::size_t kUserRecordSize = 400;
inline constexpr std::size_t kUsersSysShortRecord = 258;
inline constexpr std::size_t kUsersSysLongRecord = 285;

// The user record's YYMMDD date as month-day-year with dashes.
std::string dashedUserDate(const std::string& field);

}  // namespace dropread

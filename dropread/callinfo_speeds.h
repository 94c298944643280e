// CALLINFO.BBS line 2: the speed codes the file holds in place of a speed.
// Read by the reader, put back by the writer.
#pragma once

namespace dropread {

struct CallinfoSpeedCode {
    const char* code;
    const char* speed;
};
inline constexpr CallinfoSpeedCode kCallinfoSpeedCodes[] = {
    {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
};

}  // namespace dropread

// Helpers for the drop-file tests: a simulated session in a temporary
// directory, files written and read back, and runs that end the program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"
#include "platform/program_end.h"
#include "tests/support/test_session.h"

namespace droptest {

inline std::string crlf(const std::vector<std::string>& lines) { return dropfile::joinLines(lines); }

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Runs `body`; returns the exit code it ended the program with, or -999
// when it returned normally.
inline int endsWith(const std::function<void()>& body) {
    try {
        body();
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    }
    return -999;
}

struct DropFileTest : ::testing::Test {
    TestSession sim;
    TempDir dir;

    // Writes the file into the temporary directory and returns its path as
    // the configuration would give it: upper case.
    std::string place(const std::string& name, const std::string& bytes) {
        writeFile(dir.path / name, bytes);
        return dropfile::upper((dir.path / name).string());
    }
    std::string read(const std::string& name) { return readFile(dir.path / name); }
    std::string errorLog() { return readFile(dir.path / "TULVEX.ERR"); }

    // The door started now: the start minute and the time fields as the
    // door's start-up leaves them.
    void startDoor() {
        session.doorStartMinute = minuteOfDay(clockTimeText());
        session.sysopTimeAdjust = 0;
        refreshTimeFields();
    }
    // Time passes in the door; the status line refresh runs.
    void passMinutes(int minutes) {
        sim.clock.advanceMs(static_cast<std::int64_t>(minutes) * 60'000);
        refreshTimeFields();
    }
};

}  // namespace droptest

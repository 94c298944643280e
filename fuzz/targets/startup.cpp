// The command line with the configuration file: the door's start-up run on
// fuzzed words after the configuration file's name and a fuzzed
// configuration file, in a scratch directory (in memory where the machine
// allows) holding one drop file of each text format. Input: the command-line
// words, a line feed, the file.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "door/door.h"
#include "session/session.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "platform/platform.h"
#include "platform/program_end.h"

namespace {
SimClock fuzzClock{2026, 12, 12, 10, 0, 0};
MemoryConsole fuzzConsole;
MemoryLine fuzzLine;

void put(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

std::string scratch;

void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    // A scratch directory of this process's own, in memory when the machine
    // has a tmpfs: the files written for every input never reach a disk.
    // It goes when the process ends.
    std::string base = "/dev/shm";
    struct stat st;
    if (stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(base.c_str(), W_OK) != 0) {
        const char* tmp = getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string tmpl = base + "/gorvant-fuzz-startup-XXXXXX";
    if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) abort();
    scratch = tmpl;
    atexit(removeScratch);
    setenv("IRQ", "7", 1);
    unsetenv("PCBDRIVE"); unsetenv("PCBDIR"); unsetenv("PCBNODE"); unsetenv("WCNODEID");
    unsetenv("PCBDAT");
    std::string door;
    const char* lines[] = {"COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N", "John Carter",
                           "Tucson", "555", "556", "PW", "100", "42", "12/01/26", "3600", "60",
                           "GR", "24", "Y", "1", "1", "12/31/99", "17", "Z", "5", "12", "0",
                           "9999", "01/01/70"};
    for (const char* l : lines) door += std::string(l) + "\r\n";
    put("DOOR.SYS", door);
    put("DORINFO1.DEF", "BBS\r\nJANE\r\nDOE\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nCARTER\r\n"
                        "TUCSON\r\n1\r\n100\r\n60\r\n");
    put("GTUSER.BBS", "A John Carter 1 38400 ANSI 12/01/26 60 60 09:55\r\n");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    prepare();
    std::string in(reinterpret_cast<const char*>(data), size);
    std::size_t nl = in.find('\n');
    std::string words = nl == std::string::npos ? in : in.substr(0, nl);
    std::string cfg = nl == std::string::npos ? std::string() : in.substr(nl + 1);
    // The drop file named on the first line stays inside the scratch directory.
    std::size_t eol = cfg.find('\n');
    for (std::size_t i = 0; i < cfg.size() && i < eol; ++i)
        if (cfg[i] == '/' || cfg[i] == '\\' || cfg[i] == ':') cfg[i] = '_';
    put("FUZZ.CFG", cfg);
    ::unlink("TULVEX.ERR");
    ::unlink("gorvant.log");

    resetProgramState();
    fuzzClock.set(2026, 12, 12, 10, 0, 0);
    fuzzLine = MemoryLine{};
    installTestPlatform(&fuzzClock, &fuzzLine, &fuzzConsole);
    door.commandLine = "FUZZ.CFG " + words;
    try {
        doorStartUp();
    } catch (const ProgramEnd&) {
        // Start-up may end the program (configuration error, a failure report).
    }
    installTestPlatform(nullptr, nullptr, nullptr);
    return 0;
}

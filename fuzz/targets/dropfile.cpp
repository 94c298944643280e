// One drop-file format (chosen at build time): the format's pure reader on
// the bytes of the file, from an empty record at a fixed time; when the file
// is not refused, its record put on the session and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"
#include "dropread/readers.h"
#include "session/session.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/program_end.h"

namespace {
SimClock fuzzClock{2026, 12, 12, 10, 0, 0};
MemoryConsole fuzzConsole;
const dropread::Clock readerClock{"10:00:00", "12-12-2026", 0, 0};

dropread::Read readBytes(const std::string& bytes) {
#if defined(FUZZ_PCBOARD_SYS)
    return dropread::pcboardSys(bytes, 1);
#elif defined(FUZZ_USERS_SYS)
    return dropread::usersSys(bytes);
#elif defined(FUZZ_PCBOARD_DAT)
    return dropread::pcboardDat(bytes);
#elif defined(FUZZ_USER_RECORD)
    return dropread::pcboardUserRecord(bytes, 1);
#elif defined(FUZZ_DOOR_SYS)
    return dropread::doorSys(bytes, readerClock);
#elif defined(FUZZ_CALLINFO)
    return dropread::callinfo(bytes);
#elif defined(FUZZ_DORINFO)
    return dropread::dorinfo(bytes, "/BBS/NODE1/DORINFO2.DEF", readerClock);
#elif defined(FUZZ_SFDOORS)
    return dropread::sfdoors(bytes, readerClock);
#elif defined(FUZZ_USERINFO)
    return dropread::userinfo(bytes);
#elif defined(FUZZ_GTUSER)
    return dropread::gtuser(bytes, readerClock);
#elif defined(FUZZ_TRIBBS)
    return dropread::tribbs(bytes, readerClock);
#elif defined(FUZZ_DOOR32_SYS)
    return dropread::door32Sys(bytes, readerClock);
#elif defined(FUZZ_BBSDEV_DRP)
    return dropread::bbsdevDrp(bytes, readerClock);
#else
#error "choose a format"
#endif
}

// The record written back as the format's writer does (nothing for the
// formats no board reads back).
std::size_t writeBack() {
    std::string out;
#if defined(FUZZ_PCBOARD_SYS)
    session.dropFilePath = "/BBS/NODE1/PCBOARD.SYS";
    formatPcboardSys(1, out);
#elif defined(FUZZ_USERS_SYS)
    session.dropFilePath = "/BBS/NODE1/USERS.SYS";
    formatUsersSys(out);
#elif defined(FUZZ_USER_RECORD)
    formatPcboardUserRecord(out);
#elif defined(FUZZ_DOOR_SYS)
    out = formatDoorSys();
#elif defined(FUZZ_CALLINFO)
    out = formatCallinfo();
#elif defined(FUZZ_DORINFO)
    out = formatDorinfo();
#elif defined(FUZZ_SFDOORS)
    out = formatSfdoors();
#elif defined(FUZZ_USERINFO)
    out = formatUserinfo();
#elif defined(FUZZ_TRIBBS)
    out = formatTribbs();
#endif
    return out.size();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The platform (for the writers) is installed once; each input starts
    // from fresh records, the same time and a clear screen.
    static const bool installed = (installTestPlatform(&fuzzClock, nullptr, &fuzzConsole), true);
    (void)installed;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const dropread::Read read = readBytes(bytes);
    // A refusal always carries the code the door reports.
    if (read.refusal && read.refusal->code == 0) __builtin_trap();
    if (!read.ok()) return 0;
    resetProgramState();
    fuzzClock.set(2026, 12, 12, 10, 0, 0);
    platform.screen.reset();
    static_cast<DropRecord&>(session) = read.record;
    try {
        writeBack();
    } catch (const ProgramEnd&) {
        // A writer reports through its result, never ends the program.
        __builtin_trap();
    }
    return 0;
}

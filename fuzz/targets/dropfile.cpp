// One drop-file format (chosen at build time): the bytes of the file parsed
// into the session record and, when they parse, written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"
#include "session/session.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/program_end.h"

namespace {
SimClock fuzzClock{2026, 12, 12, 10, 0, 0};
MemoryConsole fuzzConsole;

int parseAndWrite(const std::string& bytes) {
    std::string out;
#if defined(FUZZ_PCBOARD_SYS)
    session.dropFilePath = "/BBS/NODE1/PCBOARD.SYS";
    if (parsePcboardSys(bytes, 1) == 0) formatPcboardSys(1, out);
#elif defined(FUZZ_USERS_SYS)
    session.dropFilePath = "/BBS/NODE1/USERS.SYS";
    if (parseUsersSys(bytes) == 0) formatUsersSys(out);
#elif defined(FUZZ_PCBOARD_DAT)
    parsePcboardDat(bytes);
#elif defined(FUZZ_USER_RECORD)
    if (parsePcboardUserRecord(bytes, 1) == 0) formatPcboardUserRecord(out);
#elif defined(FUZZ_DOOR_SYS)
    session.dropFilePath = "/BBS/NODE1/DOOR.SYS";
    if (parseDropFileBytes(kFormatDoorSys, bytes) == 0) out = formatDoorSys();
#elif defined(FUZZ_CALLINFO)
    session.dropFilePath = "/BBS/NODE1/CALLINFO.BBS";
    if (parseDropFileBytes(kFormatCallinfo, bytes) == 0) out = formatCallinfo();
#elif defined(FUZZ_DORINFO)
    session.dropFilePath = "/BBS/NODE1/DORINFO2.DEF";
    if (parseDropFileBytes(kFormatDorinfo, bytes) == 0) out = formatDorinfo();
#elif defined(FUZZ_SFDOORS)
    session.dropFilePath = "/BBS/NODE1/SFDOORS.DAT";
    if (parseDropFileBytes(kFormatSfdoors, bytes) == 0) out = formatSfdoors();
#elif defined(FUZZ_USERINFO)
    session.dropFilePath = "/BBS/NODE1/USERINFO.DAT";
    if (parseDropFileBytes(kFormatUserinfo, bytes) == 0) out = formatUserinfo();
#elif defined(FUZZ_GTUSER)
    session.dropFilePath = "/BBS/NODE1/GTUSER.BBS";
    parseDropFileBytes(kFormatGtuser, bytes);
#elif defined(FUZZ_TRIBBS)
    session.dropFilePath = "/BBS/NODE1/TRIBBS.SYS";
    if (parseDropFileBytes(kFormatTribbs, bytes) == 0) out = formatTribbs();
#elif defined(FUZZ_DOOR32_SYS)
    session.dropFilePath = "/BBS/NODE1/DOOR32.SYS";
    parseDropFileBytes(kFormatDoor32Sys, bytes);
#elif defined(FUZZ_BBSDEV_DRP)
    session.dropFilePath = "/BBS/NODE1/BBSDEV.DRP";
    parseDropFileBytes(kFormatBbsdevDrp, bytes);
#else
#error "choose a format"
#endif
    return static_cast<int>(out.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The platform is installed once; each input starts from fresh records,
    // the same time and a clear screen.
    static const bool installed = (installTestPlatform(&fuzzClock, nullptr, &fuzzConsole), true);
    (void)installed;
    resetProgramState();
    fuzzClock.set(2026, 12, 12, 10, 0, 0);
    platform.screen.reset();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        parseAndWrite(bytes);
    } catch (const ProgramEnd&) {
        // A parser must report through its result, never end the program.
        __builtin_trap();
    }
    return 0;
}

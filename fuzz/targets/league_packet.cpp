// The league's packet reader and the hub's merge: any bytes from the mailer's
// inbound are read, checked against a key, merged into standings and turned
// into a table and its bulletins. A packet that reads is written back and
// reads the same; standings always survive their own file form. The same
// bytes are also read as the hub's standings file and as LEAGUE.CFG.
#include <cstddef>
#include <cstdint>
#include <string>

#include "league/league.h"

using namespace league;

namespace {
const std::string kKey = "fuzzing-league-key";

Config hub() {
    std::vector<std::string> problems;
    return parseConfig(
        "league L\naddress 1:1/1\nrole hub\noutbound o\ninbound i\n"
        "member 1:1/2 fuzzing-league-key Two\nmember 1:1/3 fuzzing-league-key Three\n",
        problems);
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static const Config config = hub();

    std::vector<std::string> problems;
    (void)parseConfig(bytes, problems);

    Standings standings;
    if (readStandings(bytes, standings)) {
        Standings back;
        check(readStandings(writeStandings(standings), back) && back.boards == standings.boards);
    }

    ReadResult r = readPacket(bytes);
    (void)verifyPacket(bytes, kKey);
    if (!r.ok) return 0;
    const std::string again = writePacket(r.packet, kKey);
    ReadResult second = readPacket(again);
    check(second.ok && verifyPacket(again, kKey));
    check(second.packet.players == r.packet.players && second.packet.boards == r.packet.boards &&
          second.packet.entries == r.packet.entries && second.packet.sequence == r.packet.sequence);

    Standings merged;
    merged.boards.push_back(
        {{1, 1, 2, 0}, 1, 5, "2026-12-12 10:00:00", {{"Seed", 10, "12-12-2026"}}});
    if (r.packet.kind == Kind::results) {
        const std::size_t before = merged.boards.size();
        Merge m = mergeResults(merged, r.packet);
        check(m == Merge::stale || merged.boards.size() >= before);
        Standings back;
        check(readStandings(writeStandings(merged), back) && back.boards == merged.boards);
    }
    BoardStanding own{{1, 1, 1, 0}, 1, 0, "2026-12-12 10:00:00", r.packet.players};
    Packet table = buildTable(config, merged, own, 1, "2026-12-12 10:00:00");
    check(table.entries.size() <= kTopEntries);
    Bulletins b = buildBulletins(r.packet.kind == Kind::table ? r.packet : table);
    for (unsigned char c : b.plain) check(c >= 32 || c == '\r' || c == '\n');
    return 0;
}

// gorvant --league: run by the board's event scheduler or the mailer's hook
// after a session. Takes the league packets from the mailer's inbound, each
// checked before use; a refused one goes to bad/ with a line in the door's
// log. The hub merges each member's newest results and sends the league
// table back to every member; a member keeps the newest table. Everything
// happens under the door folder's lock, so two runs (or a run and a game's
// end) never interleave, and each file is replaced atomically.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "bulletins/bulletins.h"
#include "display/display.h"
#include "door/door.h"
#include "league/exchange.h"
#include "platform/files.h"
#include "platform/program_end.h"

using namespace league;

namespace {

// Moves a refused packet to bad/ (under a free name) and logs why.
void refuse(const std::string& folder, const std::string& name, const std::string& why) {
    if (::mkdir(kBadFolder, 0777) != 0 && errno != EEXIST)
        reportError(files::codeFromErrno(errno, kBadFolder), 0);
    const std::string from = folder + "/" + name;
    std::string to = std::string(kBadFolder) + "/" + name;
    for (int k = 1; files::exists(to) || files::isDirectory(to); ++k)
        to = std::string(kBadFolder) + "/" + name + "." + std::to_string(k);
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec == std::errc::cross_device_link) {
        std::filesystem::copy_file(from, to, ec);
        if (!ec) std::filesystem::remove(from, ec);
    }
    if (ec) reportError(files::codeFromErrno(ec.value(), from), 0);
    doorLog("league: refused " + name + " from the inbound (" + why + "); moved to bad/");
    std::fprintf(stderr, "gorvant --league: refused %s: %s\n", name.c_str(), why.c_str());
}

// The table this board showed last (none: an empty table of sequence 0).
Packet storedTable(bool& present) {
    Packet none;
    const std::string path = files::resolve(kTableName);
    present = files::exists(path);
    if (!present) return none;
    ReadResult r = readPacket(readFileOrReport(path));
    if (!r.ok) {
        present = false;
        return none;
    }
    return r.packet;
}

void publish(const std::string& tableBytes, const Packet& table) {
    Bulletins b = buildBulletins(table);
    replaceFileOrReport(kTableName, tableBytes);
    replaceFileOrReport(kBulletinName, b.plain);
    replaceFileOrReport(ansiBulletinName(kBulletinName), b.ansi);
}

int exchange() {
    Config config;
    std::vector<std::string> problems;
    bool present = false;
    if (!loadConfig(config, problems, present)) {
        if (!present) {
            std::fprintf(stderr,
                         "gorvant --league: no LEAGUE.CFG here, so this board is in no league\n");
        } else {
            for (const std::string& p : problems)
                std::fprintf(stderr, "LEAGUE.CFG: %s\n", p.c_str());
            std::fprintf(stderr,
                         "gorvant --league: LEAGUE.CFG is not in order (gorvant --league-check)\n");
        }
        return 1;
    }
    const std::string inbound = files::posixPath(config.inbound);
    if (!files::isDirectory(inbound)) {
        std::fprintf(stderr, "gorvant --league: the inbound folder %s does not exist\n",
                     inbound.c_str());
        return 1;
    }

    files::DirLock lock;
    if (lock.error() != 0) reportError(lock.error(), 0);
    files::DirFlushBatch flushOnce;

    Standings standings;
    if (config.role == Role::hub) {
        const std::string path = files::resolve(kStandingsName);
        if (files::exists(path) && !readStandings(readFileOrReport(path), standings))
            reportError(files::kPastEnd, 0);
    }
    bool tablePresent = false;
    Packet table = storedTable(tablePresent);
    std::string newTableBytes;
    Packet newTable;
    bool standingsChanged = false;
    std::vector<std::string> taken;
    int refused = 0;

    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(inbound, ec), end; !ec && it != end;
         it.increment(ec))
        if (isPacketFileName(it->path().filename().string()) && it->is_regular_file())
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        const std::string path = inbound + "/" + name;
        auto size = files::size(path);
        if (!size) continue;  // gone meanwhile
        auto no = [&](const std::string& why) {
            refuse(inbound, name, why);
            ++refused;
        };
        if (static_cast<std::uint64_t>(*size) > kMaxPacketBytes) {
            no("larger than " + std::to_string(kMaxPacketBytes) + " bytes");
            continue;
        }
        std::string bytes;
        int err = files::readAll(path, bytes);
        if (err != 0) reportError(err, 0);
        ReadResult r = readPacket(bytes);
        if (!r.ok) {
            no(r.why);
            continue;
        }
        const Packet& p = r.packet;
        const std::string* key = keyFor(config, p.from);
        if (p.league != config.league)
            no("for another league");
        else if (!(p.to == config.address))
            no("addressed to " + addressText(p.to));
        else if (!key)
            no("from " + addressText(p.from) + ", which is not in the league");
        else if (!verifyPacket(bytes, *key))
            no("its signature does not match the key of " + addressText(p.from));
        else if (config.role == Role::hub && p.kind != Kind::results)
            no("not a results packet");
        else if (config.role == Role::member && p.kind != Kind::table)
            no("not a league table");
        else if (config.role == Role::hub) {
            if (mergeResults(standings, p) == Merge::stale) {
                no("sequence " + std::to_string(p.sequence) + " of " + addressText(p.from) +
                   " is not newer than the one merged");
            } else {
                standingsChanged = true;
                taken.push_back(path);
                doorLog("league: merged results " + std::to_string(p.sequence) + " of " +
                        addressText(p.from));
            }
        } else {
            const i64 newest = newTableBytes.empty() ? table.sequence : newTable.sequence;
            if (p.sequence <= newest) {
                no("table " + std::to_string(p.sequence) + " is not newer than the one kept");
            } else {
                newTable = p;
                newTableBytes = bytes;
                taken.push_back(path);
            }
        }
    }

    if (config.role == Role::hub) {
        if (standingsChanged) replaceFileOrReport(kStandingsName, writeStandings(standings));
        State state = loadState();
        BoardStanding own{config.address, state.season, 0,
                          state.time.empty() ? nowText() : state.time, ledgerPlayers()};
        Packet fresh = buildTable(config, standings, own, state.sequence + 1, nowText());
        if (!tablePresent || !sameStandings(fresh, table)) {
            ++state.sequence;
            if (state.time.empty()) state.time = own.time;
            saveState(state);
            publish(writePacket(fresh, ""), fresh);
            for (const MemberBoard& m : config.members) {
                Packet copy = fresh;
                copy.to = m.address;
                queuePacket(config, copy, m.key);
            }
            doorLog("league: table " + std::to_string(fresh.sequence) + " sent to " +
                    std::to_string(config.members.size()) + " boards");
        }
        for (const MemberBoard& m : config.members) flushStaged(config, m.address);
    } else {
        if (!newTableBytes.empty()) {
            publish(newTableBytes, newTable);
            doorLog("league: table " + std::to_string(newTable.sequence) + " of " +
                    addressText(newTable.from) + " kept");
        }
        flushStaged(config, config.hub);
    }
    for (const std::string& path : taken) std::remove(path.c_str());
    std::printf("gorvant --league: %zu packets taken, %d refused\n", taken.size(), refused);
    return 0;
}

}  // namespace

int runLeagueExchange() {
    const std::string refusal = files::refusalForRoot(".", {"gorvant", "--league"});
    if (!refusal.empty()) {
        std::fprintf(stderr, "gorvant --league: %s\n", refusal.c_str());
        return 2;
    }
    try {
        useRealPlatform();
        return exchange();
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "gorvant --league: stopped by a file error (see TULVEX.ERR)\n");
        return end.exitCode != 0 ? end.exitCode : 1;
    }
}

// gorvant --league: run by the board's event scheduler or the mailer's hook
// after a session. Takes the league packets from the mailer's inbound, each
// checked before use; a refused one goes to bad/ with a line in the door's
// log (bad/ keeps the newest of them); a packet that cannot be read or
// moved is logged and left where it is. The hub merges each member's newest
// results and sends the league table back to every member; a member keeps
// the newest table. Everything happens under the door folder's lock, so two
// runs (or a run and a game's end) never interleave, and each file is
// replaced atomically.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "display/display.h"
#include "door/door.h"
#include "core/text.h"
#include "league/exchange.h"
#include "platform/files.h"
#include "platform/program_end.h"

using namespace league;

namespace {

// bad/ keeps the newest kBadKept refused packets; older ones go.
void pruneBad() {
    struct Entry {
        std::filesystem::file_time_type time;
        std::string name;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(kBadFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec) || it->is_symlink(fec)) continue;
        auto time = it->last_write_time(fec);
        if (!fec) entries.push_back({time, it->path().filename().string()});
    }
    if (entries.size() <= kBadKept) return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time < b.time : a.name < b.name;
    });
    for (std::size_t k = 0; k + kBadKept < entries.size(); ++k) {
        const std::string path = std::string(kBadFolder) + "/" + entries[k].name;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            doorLog("league: " + errorMessage(files::codeFromErrno(errno)) + " removing " + path);
    }
}

// Moves a refused packet to bad/ (under a free name) and logs why. A packet
// that cannot be moved stays in the inbound, logged; the run goes on. True
// when it went to bad/.
bool refuse(const std::string& folder, const std::string& name, const std::string& why) {
    const std::string shown = shownName(name);
    std::fprintf(stderr, "gorvant --league: refused %s: %s\n", shown.c_str(), why.c_str());
    if (::mkdir(kBadFolder, 0777) != 0 && errno != EEXIST) {
        const int code = files::codeFromErrno(errno, kBadFolder);
        doorLog("league: refused " + shown + " from the inbound (" + why +
                "); bad/ cannot be made (" + errorText(code) + "), so it stays there");
        return false;
    }
    const std::string from = folder + "/" + name;
    std::string to = std::string(kBadFolder) + "/" + name;
    for (int k = 1; ::access(to.c_str(), F_OK) == 0; ++k)
        to = std::string(kBadFolder) + "/" + name + "." + std::to_string(k);
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec == std::errc::cross_device_link) {
        std::filesystem::copy_file(from, to, ec);
        if (!ec && !std::filesystem::remove(from, ec)) {
            std::error_code ignored;
            std::filesystem::remove(to, ignored);  // the packet stays in the inbound
            if (!ec) ec = std::make_error_code(std::errc::permission_denied);
        }
    }
    if (ec) {
        const int code = files::codeFromErrno(ec.value(), from);
        doorLog("league: refused " + shown + " from the inbound (" + why +
                "); it cannot be moved to bad/ (" + errorText(code) + "), so it stays there");
        return false;
    }
    doorLog("league: refused " + shown + " from the inbound (" + why + "); moved to bad/");
    return true;
}

int exchange(BoardPlayers board, bool resend, TableChanged changed) {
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
    bool tablePresent = false;
    Packet table;  // the member's
    if (config.role == Role::hub)
        loadStandings(standings);  // reported when it fails
    else
        table = storedTable(tablePresent);
    std::string newTableBytes;
    Packet newTable;
    bool standingsChanged = false;
    std::vector<std::string> taken;  // names in the inbound
    int refused = 0, skipped = 0;
    bool toBad = false;

    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(inbound, ec);
    for (std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (isPacketFileName(it->path().filename().string()) && it->is_regular_file(fec))
            names.push_back(it->path().filename().string());
    }
    if (ec) {
        const int code = files::codeFromErrno(ec.value(), inbound);
        doorLog("league: the inbound folder " + inbound + " cannot be read (" + errorText(code) +
                "); see gorvant --league-check");
        std::fprintf(stderr, "gorvant --league: the inbound folder %s cannot be read: %s\n",
                     inbound.c_str(), errorMessage(code).c_str());
    }
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        const std::string path = inbound + "/" + name;
        auto size = files::size(path);
        if (!size) continue;  // gone meanwhile
        auto no = [&](const std::string& why) {
            toBad = refuse(inbound, name, why) || toBad;
            ++refused;
        };
        if (static_cast<std::uint64_t>(*size) > kMaxPacketBytes) {
            no("larger than " + std::to_string(kMaxPacketBytes) + " bytes");
            continue;
        }
        std::string bytes;
        if (int code = files::readAll(path, bytes); code != 0) {
            // Another user's file this one may not read: it waits for a run
            // that may (see gorvant --league-check).
            doorLog("league: " + shownName(name) + " in the inbound cannot be read (" +
                    errorText(code) + "); skipped, it stays there");
            std::fprintf(stderr, "gorvant --league: skipped %s: %s\n", shownName(name).c_str(),
                         errorMessage(code).c_str());
            ++skipped;
            continue;
        }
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
                taken.push_back(name);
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
                taken.push_back(name);
            }
        }
    }

    if (config.role == Role::hub) {
        if (dropRemovedBoards(standings, config)) {
            standingsChanged = true;
            doorLog("league: the standings of boards no longer in LEAGUE.CFG left the table");
        }
        if (standingsChanged) replaceDoorFile(kStandingsName, writeStandings(standings));
        State state = loadState();
        sendTable(config, standings, state, false, resend, board);
        for (const MemberBoard& m : config.members) flushStaged(config, m.address);
    } else {
        if (!newTableBytes.empty()) {
            publishTable(newTableBytes, newTable);
            doorLog("league: table " + std::to_string(newTable.sequence) + " of " +
                    addressText(newTable.from) + " kept");
        }
        if (resend) {
            State state = loadState();
            sendResults(config, state, board);
        } else {
            flushStaged(config, config.hub);
        }
    }
    if (resend) doorLog("league: the newest standings sent again (gorvant --league resend)");
    for (const std::string& name : taken) {
        const std::string path = inbound + "/" + name;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            const int code = files::codeFromErrno(errno, path);
            doorLog("league: " + inbound + "/" + shownName(name) +
                    " was taken but cannot be removed from the inbound (" + errorText(code) +
                    "); see gorvant --league-check");
        }
    }
    if (toBad) pruneBad();
    if (changed && (standingsChanged || !newTableBytes.empty() || resend)) changed();
    std::printf("gorvant --league: %zu packets taken, %d refused", taken.size(), refused);
    if (skipped > 0) std::printf(", %d skipped", skipped);
    std::printf("\n");
    return 0;
}

}  // namespace

int runLeagueExchange(league::BoardPlayers board, bool resend, league::TableChanged changed) {
    std::vector<std::string> command{"gorvant", "--league"};
    if (resend) command.push_back("resend");
    const std::string refusal = files::refusalForRoot(".", command);
    if (!refusal.empty()) {
        std::fprintf(stderr, "gorvant --league: %s\n", refusal.c_str());
        return 2;
    }
    try {
        useRealPlatform();
        return exchange(board, resend, changed);
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "gorvant --league: stopped by a file error (see TULVEX.ERR)\n");
        return end.exitCode != 0 ? end.exitCode : 1;
    }
}

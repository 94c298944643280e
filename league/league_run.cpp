// gorvant --league: run by the board's event scheduler or the mailer's hook
// after a session. Takes the league packets from the mailer's inbound, each
// checked before use; a refused one goes to bad/ with a line in the door's
// log (bad/ keeps the newest of them); a packet that cannot be read or
// moved is logged and left where it is. The hub merges each member's newest
// results and sends the league table back to every member; a member keeps
// the newest table. Everything happens under the door folder's lock, so two
// runs (or a run and a game's end) never interleave, and each file is
// replaced atomically.
#include <dirent.h>
#include <fcntl.h>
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

// bad/ keeps the newest kBadKept refused packets; older ones go. Only the
// real folder bad/ is pruned, through its descriptor: no link in its place
// leads the pruning into another folder.
void pruneBad() {
    int code = 0;
    const int bad = files::openRealFolder(kBadFolder, false, true, code);
    if (bad < 0) {
        if (code != files::kFileNotFound)
            doorLog("league: bad/ is not pruned (" + errorText(code) + ")");
        return;
    }
    struct Entry {
        struct timespec time;
        std::string name;
    };
    std::vector<Entry> entries;
    const int listed = ::dup(bad);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir && listed >= 0) ::close(listed);
    while (dir) {
        const dirent* e = ::readdir(dir);
        if (!e) break;
        struct stat st;
        if (::fstatat(bad, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            entries.push_back({st.st_mtim, e->d_name});
    }
    if (dir) ::closedir(dir);
    if (entries.size() > kBadKept) {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.time.tv_sec != b.time.tv_sec) return a.time.tv_sec < b.time.tv_sec;
            if (a.time.tv_nsec != b.time.tv_nsec) return a.time.tv_nsec < b.time.tv_nsec;
            return a.name < b.name;
        });
        for (std::size_t k = 0; k + kBadKept < entries.size(); ++k) {
            const std::string path = std::string(kBadFolder) + "/" + entries[k].name;
            if (::unlinkat(bad, entries[k].name.c_str(), 0) != 0 && errno != ENOENT)
                doorLog("league: " + errorMessage(files::codeFromErrno(errno)) + " removing " + path);
        }
    }
    ::close(bad);
}

// Copies a packet into bad/ where a rename cannot reach (another file
// system), then removes it from the inbound. Returns 0 or an errno value.
int copyIntoBad(int inbound, const std::string& name, int bad, const std::string& to) {
    const int in = ::openat(inbound, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return errno;
    const int out =
        ::openat(bad, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    int err = 0;
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(in, buf, sizeof buf);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (::write(out, buf, static_cast<std::size_t>(got)) != got) {
            err = errno != 0 ? errno : ENOSPC;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && err == 0) err = errno;
    if (err == 0 && ::unlinkat(inbound, name.c_str(), 0) != 0) err = errno;
    if (err != 0) ::unlinkat(bad, to.c_str(), 0);  // the packet stays in the inbound
    return err;
}

// Moves a refused packet to bad/ (under a free name) and logs why. A packet
// that cannot be moved stays in the inbound, logged; the run goes on. True
// when it went to bad/. bad/ is used only as a real folder of this user or
// the door folder's owner, through descriptors.
bool refuse(int inbound, const std::string& name, const std::string& why) {
    const std::string shown = shownName(name);
    std::fprintf(stderr, "gorvant --league: refused %s: %s\n", shown.c_str(), why.c_str());
    int code = 0;
    const int bad = files::openRealFolder(kBadFolder, true, true, code);
    if (bad < 0) {
        doorLog("league: refused " + shown + " from the inbound (" + why +
                "); bad/ cannot be used (" + errorText(code) + "), so it stays there");
        return false;
    }
    std::string to = name;
    struct stat st;
    for (int k = 1; ::fstatat(bad, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0; ++k)
        to = name + "." + std::to_string(k);
    int err = ::renameat(inbound, name.c_str(), bad, to.c_str()) == 0 ? 0 : errno;
    if (err == EXDEV) err = copyIntoBad(inbound, name, bad, to);
    ::close(bad);
    if (err != 0) {
        code = files::codeFromErrno(err, name);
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
    std::string inbound = files::posixPath(config.inbound);
    while (inbound.size() > 1 && inbound.back() == '/') inbound.pop_back();
    if (!files::isDirectory(inbound)) {
        std::fprintf(stderr, "gorvant --league: the inbound folder %s does not exist\n",
                     inbound.c_str());
        return 1;
    }
    // Packets are moved out of and removed from the inbound through its
    // descriptor: the inbound is a real folder, never a link.
    int inboundCode = 0;
    const int inboundFd = files::openRealFolder(inbound, false, false, inboundCode);
    if (inboundFd < 0) {
        doorLog("league: the inbound folder " + inbound + " cannot be used (" +
                errorText(inboundCode) + ")");
        std::fprintf(stderr, "gorvant --league: the inbound folder %s cannot be used: %s\n",
                     inbound.c_str(), errorMessage(inboundCode).c_str());
        return 1;
    }
    struct InboundCloser {
        int fd;
        ~InboundCloser() { ::close(fd); }
    } inboundCloser{inboundFd};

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
            toBad = refuse(inboundFd, name, why) || toBad;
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
        else if (const std::string ahead = aheadOfClock(p, nowText()); !ahead.empty())
            no(ahead);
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
        if (::unlinkat(inboundFd, name.c_str(), 0) != 0 && errno != ENOENT) {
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
    try {
        useRealPlatform();
        return exchange(board, resend, changed);
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "gorvant --league: stopped by a file error (see TULVEX.ERR)\n");
        return end.exitCode != 0 ? end.exitCode : 1;
    }
}

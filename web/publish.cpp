// Writing the standings into the web folder (see web.h).
//
// The web folder may belong to the web server's group: the files are made
// readable by the folder's group (a setgid folder gives them its group) and
// are never left writable by others. The sysop's header, footer and style
// sheet are read through the door's link rule (a link another user planted
// is not followed) and are written only when missing.
#include "web/web.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/wait.h>

#include "bulletins/bulletins.h"
#include "core/data_values.h"
#include "core/text.h"
#include "display/display.h"
#include "league/exchange.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace web {

namespace {

// The lines of a small text file (CR LF or LF), or none.
std::vector<std::string> fileLines(const std::string& name) {
    std::vector<std::string> lines;
    std::string bytes;
    if (!files::exists(name) || files::readAll(name, bytes) != 0) return lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The board's name: WEB.CFG's, the session's, else line 2 of the nodes'
// configuration.
std::string boardNameFromFolder() {
    if (!session.bbsName.empty()) return session.bbsName;
    for (const char* name : {"NODE1.CFG", "NODE.CFG"}) {
        const std::vector<std::string> lines = fileLines(name);
        if (lines.size() >= 2) return trimBlanks(lines[1]);
    }
    return "";
}

std::string lastWinner() {
    std::string bytes;
    if (!files::exists("winner.dat") || files::readAll("winner.dat", bytes) != 0) return "";
    const std::vector<std::string> values = parseDataValues(bytes);
    return values.empty() ? "" : values[0];
}

void gatherLeague(Standings& s) {
    league::QuietFailures quiet;
    league::Config config;
    std::vector<std::string> problems;
    bool present = false;
    if (!league::loadConfig(config, problems, present)) return;
    s.inLeague = true;
    s.leagueName = config.league;
    bool tablePresent = false;
    const league::Packet table = league::storedTable(tablePresent);
    if (!tablePresent) return;
    s.tableTime = table.time;
    for (const league::TableBoard& b : table.boards)
        s.boards.push_back({league::addressText(b.address), b.name, b.season, b.time});
    for (const league::TableEntry& e : table.entries) {
        std::string board = league::addressText(e.board);
        for (const league::TableBoard& b : table.boards)
            if (b.address == e.board) board = b.name;
        s.leagueTop.push_back({e.name, board, e.money});
    }
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder's group may read the file and nobody else may write it; only
// a file of this user's is changed.
void settleMode(const std::string& path) {
    std::string target;
    if (files::followableTarget(path, target) != 0) return;
    const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
        const mode_t mode = ((st.st_mode & 07777) | S_IRUSR | S_IWUSR | S_IRGRP) & ~S_IWOTH;
        if (mode != (st.st_mode & 07777)) (void)::fchmod(fd, mode);
    }
    ::close(fd);
}

// One of the sysop's files: its text, written first from the default when
// nothing stands under its name (a link, even a broken one, counts as the
// sysop's). A link the door's rule does not follow, or a file that cannot
// be read, is logged and the default is used for this page.
std::string sysopFile(const std::string& folder, const char* name, const char* fallback) {
    const std::string path = joinPath(folder, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string text = fallback;
            const bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(fd);
            if (!whole) {
                ::unlink(path.c_str());
                doorLog("web: " + filterName(path) + " cannot be written; the door's own is used");
            } else {
                settleMode(path);
            }
        }
        return fallback;
    }
    std::string target, text;
    int code = files::followableTarget(path, target);
    if (code == 0) code = files::readAll(target, text);
    if (code != 0) {
        doorLog("web: " + filterName(path) + " cannot be used (" + errorMessage(code) +
                ", error " + std::to_string(code) + "); the door's own is used");
        return fallback;
    }
    return text;
}

}  // namespace

Setting readSetting() {
    Setting setting;
    for (const std::string& raw : fileLines(kSettingName)) {
        const std::string line = trimBlanks(raw, " \t");
        if (line.empty() || line[0] == '#') continue;
        const std::size_t space = line.find_first_of(" \t");
        const std::string key = lowerText(line.substr(0, space));
        const std::string value =
            space == std::string::npos ? "" : trimBlanks(line.substr(space), " \t");
        if (key == "folder") setting.folder = files::posixPath(value);
        else if (key == "name") setting.boardName = value;
    }
    return setting;
}

Standings gatherStandings(const std::vector<LedgerRecord>& ledger, const std::string& boardName) {
    Standings s;
    s.doorName = session.doorName;
    s.version = door.doorVersion;
    s.boardName = boardName.empty() ? boardNameFromFolder() : boardName;
    s.made = league::nowText();
    s.bowlGoal = kBowlGoal;
    const SeasonRecord season = readSeasonRecord();
    s.bowls = season.bowls;
    s.lastBowlDate = season.lastBowlDate;
    s.lastWinner = lastWinner();
    std::vector<Player> players;
    players.reserve(ledger.size());
    for (const LedgerRecord& r : ledger)
        if (!isSentinel(r)) players.push_back({r.name, r.money, r.date});
    s.players = rankPlayers(std::move(players));
    // The top ten's frame as the board's ANSI bulletin draws it.
    TopTenList list;
    for (std::size_t k = 1; k <= 10; ++k) {
        if (k <= s.players.size()) {
            list.names[k] = displayName(s.players[k - 1].name);
            list.scores[k] = s.players[k - 1].money;
        } else {
            list.names[k] = "NO NAME";
        }
    }
    s.topTenAnsi = buildTopTenFiles(list, clockDateText(), clockTimeText().substr(0, 5)).ansi;
    gatherLeague(s);
    return s;
}

int publishInto(const std::string& folder, const std::string& boardName) {
    const std::string shown = filterName(folder);
    try {
        if (!files::isDirectory(folder)) {
            doorLog("web: the web folder " + shown + " does not exist; nothing published");
            return files::kPathNotFound;
        }
        files::DirLock lock(folder);
        if (lock.error() != 0) {
            doorLog("web: the lock of the web folder " + shown + " was not free (" +
                    errorMessage(lock.error()) + ", error " + std::to_string(lock.error()) +
                    "); nothing published");
            return lock.error();
        }
        std::string bytes;
        std::vector<LedgerRecord> ledger;
        std::size_t badAt = 0;
        if (files::readAll("money.dat", bytes) != 0 || !parseLedger(bytes, ledger, badAt)) {
            doorLog("web: money.dat cannot be read exactly; the web folder is left as it is");
            return kBadLedger;
        }
        const Standings s = gatherStandings(ledger, boardName);
        const std::string header = sysopFile(folder, kHeaderName, kDefaultHeader);
        const std::string footer = sysopFile(folder, kFooterName, kDefaultFooter);
        const std::string css = sysopFile(folder, kStyleName, kDefaultStyle);
        const std::string fragment = fragmentHtml(s);
        files::ReplaceGroup group;
        int code = 0;
        const std::pair<const char*, std::string> outputs[] = {
            {kPageName, pageHtml(s, fragment, header, footer, css)},
            {kFragmentName, fragment},
            {kJsonName, standingsJson(s)},
            {kTextName, standingsText(s)},
        };
        for (const auto& [name, text] : outputs)
            if (code == 0) code = group.stage(joinPath(folder, name), text);
        if (code == 0) code = group.commit();
        if (code != 0) {
            doorLog("web: the standings cannot be written into " + shown + " (" +
                    errorMessage(code) + ", error " + std::to_string(code) + ")");
            return code;
        }
        for (const auto& [name, text] : outputs) settleMode(joinPath(folder, name));
        return 0;
    } catch (const std::exception& e) {
        doorLog("web: the standings cannot be made for " + shown + " (" + e.what() + ")");
        return 7;
    }
}

void publishAfterChange() {
    const Setting setting = readSetting();
    if (setting.folder.empty()) return;
    publishInto(setting.folder, setting.boardName);
}

void publishInBackground() {
    if (readSetting().folder.empty()) return;
    char exe[PATH_MAX], here[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0 || !::getcwd(here, sizeof here)) {
        doorLog("web: the door cannot start its publisher; the web folder is left as it is");
        return;
    }
    exe[length] = '\0';
    const pid_t child = ::fork();
    if (child < 0) {
        doorLog("web: the door cannot start its publisher (" + std::string(std::strerror(errno)) +
                "); the web folder is left as it is");
        return;
    }
    if (child == 0) {
        // A grandchild of its own session does the work: nothing of the
        // caller's line stays open in it, and nobody waits for it.
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        char publish[] = "--publish";
        char* const argv[] = {exe, publish, here, nullptr};
        ::execv(exe, argv);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace web

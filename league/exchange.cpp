// The league's files and the hand-over to the mailer: LEAGUE.CFG and
// LEAGUE.DAT, the results packet after each game, the flow file of the
// Binkley-style outbound, and the offer of the league's top ten.
//
// Every change is made with the door folder's lock held. The outbound is
// shared with the mailer: the flow file of a link is only touched while this
// program holds the link's busy flag (<flow base>.bsy), so the mailer never
// sends from a flow file that is being rewritten, and a packet that finds the
// link busy waits in league.out/ for the next game or the next --league run.
// A hand-over that fails (an outbound this user cannot write) is logged and
// the packet waits in league.out/ the same way. At the end of a game every
// failure of the league is logged, never reported: the caller's session goes
// on as if the board were in no league.
#include "league/exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "display/display.h"
#include "door/door.h"
#include "core/data_values.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "core/text.h"

namespace league {
namespace {

bool quietFailures = false;

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string hex(int value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, static_cast<unsigned>(value));
    return text;
}

// The names in a folder (none when it cannot be read).
std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           upperText(text.substr(0, prefix.size())) == upperText(prefix);
}

std::string linkPrefix(const Address& from, const Address& to) {
    return "gvl_" + addressTag(from) + "_" + addressTag(to) + "_";
}

// A failure handing a packet to the mailer: logged, the packet waits.
void handOverFailed(const Address& to, int code, const std::string& path) {
    doorLog("league: the packet for " + addressText(to) +
            " cannot be handed to the mailer: " + failureText(code, path) + "; it waits in " +
            kStagingFolder + "/ (see gorvant --league-check)");
}

// league.out/, made when missing: a real folder of this user or of the door
// folder's owner, never a link (files are written into it and removed).
bool makeStagingFolder() {
    int code = 0;
    const int fd = files::openRealFolder(kStagingFolder, true, true, code);
    if (fd < 0) return !failed(code, kStagingFolder);
    ::close(fd);
    return true;
}

// A packet of league.out/ removed through the real folder's descriptor.
bool removeStaged(const std::string& name) {
    int code = 0;
    const int fd = files::openRealFolder(kStagingFolder, false, true, code);
    if (fd < 0) return code == files::kFileNotFound || !failed(code, kStagingFolder);
    const bool gone = ::unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT;
    const int err = errno;
    ::close(fd);
    if (!gone) failed(files::codeFromErrno(err), joinPath(kStagingFolder, name));
    return gone;
}

// The busy flag of one link, held while it lives.
class BusyFlag {
  public:
    explicit BusyFlag(const std::string& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        const std::string pid = std::to_string(getpid()) + "\n";
        (void)!::write(fd_, pid.data(), pid.size());
        ::close(fd_);
    }
    ~BusyFlag() {
        if (fd_ >= 0) ::unlink(path_.c_str());
    }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;
    bool held() const { return fd_ >= 0; }
    int error() const { return error_; }

  private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

std::string absoluteFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return folder;
    std::string out = real;
    std::free(real);
    return out;
}

// The path a flow file line names: the line without its leading mark
// (^ delete once sent, # truncate, ~ already sent, - or @ other mailers').
std::string flowLinePath(const std::string& line) {
    std::size_t start = line.find_first_not_of("^#~-@ \t");
    std::string path = start == std::string::npos ? "" : line.substr(start);
    while (!path.empty() && (path.back() == '\r' || path.back() == ' ')) path.pop_back();
    return path;
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

i64 bigNumber(const std::string& text) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' && !text.empty() ? value : 0;
}

// True when the file is there, whether or not this user may read it: one
// that cannot be read goes on to the read and its failure, never taken for
// missing and written over.
bool inFolder(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

}  // namespace

std::string errorText(int code) {
    return errorMessage(code) + ", error " + std::to_string(code);
}

std::string failureText(int code, const std::string& path) {
    return errorMessage(code) + " (error " + std::to_string(code) + ") at " + path;
}

bool removeFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    failed(files::codeFromErrno(errno, path), path);
    return false;
}

QuietFailures::QuietFailures() : outer_(quietFailures) {
    quietFailures = true;
}
QuietFailures::~QuietFailures() {
    quietFailures = outer_;
}

bool failed(int code, const std::string& path) {
    if (code == 0) return false;
    if (!quietFailures) reportError(code, 0);
    doorLog("league: " + failureText(code, path));
    return true;
}

bool readDoorFile(const std::string& name, std::string& bytes) {
    const std::string path = files::resolve(name);
    return !failed(files::readAll(path, bytes), path);
}

bool replaceDoorFile(const std::string& name, const std::string& bytes) {
    const std::string path = files::resolve(name);
    return !failed(files::replaceAtomically(path, bytes), path);
}

bool loadConfig(Config& config, std::vector<std::string>& problems, bool& present) {
    const std::string path = files::resolve(kConfigName);
    present = inFolder(path);
    if (!present) return false;
    std::string text;
    const int code = files::readAll(path, text);
    if (code != 0) {
        problems.push_back("LEAGUE.CFG cannot be read: " + failureText(code, path));
        return false;
    }
    config = parseConfig(text, problems);
    return problems.empty();
}

State loadState() {
    State state;
    const std::string path = files::resolve(kStateName);
    std::string bytes;
    if (!inFolder(path) || !readDoorFile(kStateName, bytes)) return state;
    std::vector<std::string> values = parseDataValues(bytes);
    if (values.size() >= 2) {
        state.season = bigNumber(values[0]);
        state.sequence = bigNumber(values[1]);
    }
    if (values.size() >= 3) state.time = values[2];
    if (state.season < 1) state.season = 1;
    if (state.sequence < 0) state.sequence = 0;
    return state;
}

bool saveState(const State& state) {
    return replaceDoorFile(kStateName,
                           dataRecord({std::to_string(state.season), std::to_string(state.sequence),
                                       quotedValue(state.time)}));
}

std::string nowText() {
    const std::string date = clockDateText();  // mm-dd-yyyy
    return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + " " +
           clockTimeText();
}

bool loadStandings(Standings& standings) {
    standings = Standings{};
    const std::string path = files::resolve(kStandingsName);
    if (!inFolder(path)) return true;
    std::string bytes;
    if (!readDoorFile(kStandingsName, bytes)) return false;
    if (!readStandings(bytes, standings)) return !failed(files::kPastEnd, path);
    return true;
}

Packet storedTable(bool& present) {
    Packet none;
    const std::string path = files::resolve(kTableName);
    present = inFolder(path);
    std::string bytes;
    if (!present || !readDoorFile(kTableName, bytes)) {
        present = false;
        return none;
    }
    ReadResult r = readPacket(bytes);
    if (!r.ok) {
        present = false;
        return none;
    }
    return r.packet;
}

FlowPlace flowPlace(const Config& config, const Address& to) {
    std::string folder = files::posixPath(config.outbound);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (to.zone != config.address.zone) folder += "." + hex(to.zone, 3);
    std::string netNode = hex(to.net, 4) + hex(to.node, 4);
    if (to.point != 0) return {joinPath(folder, netNode + ".pnt"), hex(to.point, 8)};
    return {folder, netNode};
}

void queuePacket(const Config& config, const Packet& packet, const std::string& key) {
    const std::string bytes = writePacket(packet, key);
    if (bytes.size() > kMaxPacketBytes) {
        doorLog("league: the " + std::string(packet.kind == Kind::results ? "results" : "table") +
                " packet for " + addressText(packet.to) + " would be " +
                std::to_string(bytes.size()) + " bytes, over the limit of " +
                std::to_string(kMaxPacketBytes) + "; it is not sent");
        return;
    }
    if (!makeStagingFolder()) return;
    const std::string prefix = linkPrefix(packet.from, packet.to);
    const std::string name = packetFileName(packet);
    // Only the newest waits: an older staged packet for the same board goes.
    for (const std::string& old : folderNames(kStagingFolder)) {
        if (!startsWithIgnoringCase(old, prefix) || old == name) continue;
        removeStaged(old);
    }
    const std::string path = joinPath(kStagingFolder, name);
    if (failed(files::replaceAtomically(path, bytes), path)) return;
    flushStaged(config, packet.to);
}

void flushStaged(const Config& config, const Address& to) {
    const std::string prefix = linkPrefix(config.address, to);
    std::vector<std::string> staged;
    for (const std::string& n : folderNames(kStagingFolder))
        if (startsWithIgnoringCase(n, prefix) && isPacketFileName(n)) staged.push_back(n);
    if (staged.empty()) return;
    // The newest: sequence numbers are zero-padded to one width in the
    // names; a number wider than that makes a longer name and sorts last.
    std::sort(staged.begin(), staged.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    const std::string name = staged.back();
    for (std::size_t k = 0; k + 1 < staged.size(); ++k)
        removeStaged(staged[k]);

    FlowPlace place = flowPlace(config, to);
    if (to.point != 0 && files::isDirectory(place.folder.substr(0, place.folder.rfind('/'))) &&
        !files::isDirectory(place.folder) && ::mkdir(place.folder.c_str(), 0777) != 0 &&
        errno != EEXIST) {
        handOverFailed(to, files::codeFromErrno(errno, place.folder), place.folder);
        return;
    }
    if (!files::isDirectory(place.folder)) {
        doorLog("league: outbound folder " + place.folder + " is missing; the packet for " +
                addressText(to) + " waits");
        return;
    }
    const std::string busyPath = joinPath(place.folder, place.base + ".bsy");
    BusyFlag busy(busyPath);
    if (!busy.held()) {
        if (busy.error() == EEXIST)
            doorLog("league: the mailer is busy with " + addressText(to) + "; the packet waits");
        else
            handOverFailed(to, files::codeFromErrno(busy.error(), busyPath), busyPath);
        return;
    }
    std::string bytes;
    if (!readDoorFile(joinPath(kStagingFolder, name), bytes)) return;

    // The flow file keeps every other line; our older packet for this board,
    // not sent yet, is deleted with its line so it is never sent.
    const std::string flowPath = joinPath(place.folder, place.base + ".flo");
    std::string flow, kept;
    std::vector<std::string> superseded;
    if (inFolder(flowPath)) {
        const int code = files::readAll(flowPath, flow);
        if (code != 0) return handOverFailed(to, code, flowPath);
    }
    std::size_t start = 0;
    while (start < flow.size()) {
        std::size_t end = flow.find('\n', start);
        if (end == std::string::npos) end = flow.size();
        std::string line = flow.substr(start, end - start);
        start = end + 1;
        std::string path = flowLinePath(line);
        if (path.empty()) continue;
        if (startsWithIgnoringCase(baseName(path), prefix)) {
            if (line[0] != '~') superseded.push_back(path);
            continue;
        }
        kept += line + "\n";
    }
    const std::string target = joinPath(absoluteFolder(place.folder), name);
    int code = files::replaceAtomically(target, bytes);
    if (code != 0) return handOverFailed(to, code, target);
    kept += "^" + target + "\n";
    code = files::replaceAtomically(flowPath, kept);
    if (code != 0) {
        ::unlink(target.c_str());
        return handOverFailed(to, code, flowPath);
    }
    for (const std::string& path : superseded)
        if (path != target && ::unlink(path.c_str()) != 0 && errno != ENOENT)
            doorLog("league: an older packet in the outbound cannot be removed: " +
                    failureText(files::codeFromErrno(errno, path), path));
    removeStaged(name);
}

void sendResults(const Config& config, State& state, BoardPlayers board) {
    state.sequence = nextSequence(state.sequence, nowText());
    if (state.time.empty()) state.time = nowText();
    saveState(state);  // a sequence number is never used twice
    Packet packet;
    packet.kind = Kind::results;
    packet.league = config.league;
    packet.from = config.address;
    packet.to = config.hub;
    packet.season = state.season;
    packet.sequence = state.sequence;
    packet.time = state.time;
    packet.players = bestPlayers(board());
    queuePacket(config, packet, config.key);
}

void sendTable(const Config& config, const Standings& standings, State& state,
               bool stateChanged, bool force, BoardPlayers board) {
    const std::string now = nowText();
    BoardStanding own{config.address, state.season, 0, state.time.empty() ? now : state.time,
                      bestPlayers(board())};
    bool present = false;
    Packet shown = storedTable(present);
    const i64 sequence = nextSequence(std::max(state.sequence, shown.sequence), now);
    Packet fresh = buildTable(config, standings, own, sequence, now);
    // A table that did not change goes again once it is half as old as the
    // age at which boards stop offering it, so that a quiet league's table
    // stays on offer while the hub runs.
    const bool aging = present && tableTooOld(shown.time, now, std::max(1, config.tableDays / 2));
    if (present && !force && !aging && sameStandings(fresh, shown)) {
        if (stateChanged) saveState(state);
        return;
    }
    state.sequence = sequence;
    if (state.time.empty()) state.time = own.time;
    if (!saveState(state)) return;
    if (!publishTable(writePacket(fresh, ""), fresh)) return;
    for (const MemberBoard& m : config.members) {
        Packet copy = fresh;
        copy.to = m.address;
        queuePacket(config, copy, m.key);
    }
    doorLog("league: table " + std::to_string(fresh.sequence) + " sent to " +
            std::to_string(config.members.size()) + " boards");
}

bool publishTable(const std::string& tableBytes, const Packet& table) {
    Bulletins b = buildBulletins(table);
    return replaceDoorFile(kTableName, tableBytes) && replaceDoorFile(kBulletinName, b.plain) &&
           replaceDoorFile(ansiBulletinName(kBulletinName), b.ansi);
}

}  // namespace league

using namespace league;

void leagueAfterGame(bool newSeason, league::BoardPlayers board) {
    QuietFailures quiet;
    Config config;
    std::vector<std::string> problems;
    bool present = false;
    if (!loadConfig(config, problems, present)) {
        if (present)
            doorLog(
                "league: LEAGUE.CFG is not in order (see gorvant --league-check); no results "
                "sent");
        return;
    }
    State state = loadState();
    if (newSeason) ++state.season;
    state.time = nowText();
    if (config.role == Role::member) return sendResults(config, state, board);
    // The hub's own game reaches the table at once; its counters are saved
    // even when the standings cannot be.
    Standings standings;
    if (!loadStandings(standings) || (dropRemovedBoards(standings, config) &&
                                      !replaceDoorFile(kStandingsName, writeStandings(standings)))) {
        saveState(state);
        return;
    }
    sendTable(config, standings, state, true, false, board);
}

void offerLeagueTopTen(const std::string& ask) {
    // Offered only while the board is in a league and holds a table that is
    // not too old; a league file that cannot be read is logged, and the
    // session goes on without the offer.
    std::string text;
    {
        QuietFailures quiet;
        Config config;
        std::vector<std::string> problems;
        bool present = false;
        loadConfig(config, problems, present);
        if (!present) return;
        const std::string bulletin = files::resolve(kBulletinName);
        if (!files::exists(bulletin)) return;
        bool tablePresent = false;
        Packet table = storedTable(tablePresent);
        if (!tablePresent || tableTooOld(table.time, nowText(), config.tableDays)) return;
        if (!readDoorFile(kBulletinName, text)) return;
    }
    clearScreen(0);
    if (upperText(ask) == "Y") {
        colourPrint("                Would you like to see the League Top Ten? [Y/n] > ", 14, 0, 0,
                    0, 11, 1, 0, 0, 0, 0);
        lineInput(1, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
        if (upperText(door.inputText) == "N") return;
    }
    clearScreen(0);
    std::size_t start = 0;
    // Title, time, rule, ten entries, rule, then the boards (as many as fit
    // above the pause prompt).
    static constexpr int kColours[14] = {15, 10, 14, 12, 11, 11, 11, 11, 11, 11, 11, 11, 11, 14};
    for (int k = 0; k < 21 && start < text.size(); ++k) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        colourPrint(text.substr(start, end - start), k < 14 ? kColours[k] : 10, 0, 0, 0, 0, 0, 1, 0,
                    0, 0);
        start = end + 2;
    }
    pausePrompt();
}

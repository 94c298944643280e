// The league's files and the hand-over to the mailer: LEAGUE.CFG and
// LEAGUE.DAT, the results packet after each game, the flow file of the
// Binkley-style outbound, and the offer of the league's top ten.
//
// Every change is made with the door folder's lock held. The outbound is
// shared with the mailer: the flow file of a link is only touched while this
// program holds the link's busy flag (<flow base>.bsy), so the mailer never
// sends from a flow file that is being rewritten, and a packet that finds the
// link busy waits in league.out/ for the next game or the next --league run.
#include "league/exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "display/display.h"
#include "door/door.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace league {
namespace {

void check(int code) {
    if (code != 0) reportError(code, 0);
}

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

void removeOrReport(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        reportError(files::codeFromErrno(errno, path), 0);
}

void makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        reportError(files::codeFromErrno(errno, path), 0);
}

// The busy flag of one link, held while it lives.
class BusyFlag {
  public:
    explicit BusyFlag(const std::string& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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

}  // namespace

bool loadConfig(Config& config, std::vector<std::string>& problems, bool& present) {
    const std::string path = files::resolve(kConfigName);
    present = files::exists(path);
    if (!present) return false;
    config = parseConfig(readFileOrReport(path), problems);
    return problems.empty();
}

State loadState() {
    State state;
    const std::string path = files::resolve(kStateName);
    if (!files::exists(path)) return state;
    std::vector<std::string> values = parseDataValues(readFileOrReport(path));
    if (values.size() >= 2) {
        state.season = numberValue(values[0]);
        state.sequence = numberValue(values[1]);
    }
    if (values.size() >= 3) state.time = values[2];
    if (state.season < 1) state.season = 1;
    if (state.sequence < 0) state.sequence = 0;
    return state;
}

void saveState(const State& state) {
    replaceFileOrReport(kStateName,
                        dataRecord({std::to_string(state.season), std::to_string(state.sequence),
                                    quotedValue(state.time)}));
}

std::vector<Player> ledgerPlayers() {
    std::vector<std::string> values = readDataFile("money.dat");
    std::vector<Player> players;
    for (std::size_t k = 0; k + 2 < values.size(); k += 3) {
        if (values[k] == "dummy record" && k + 3 >= values.size()) break;
        Player p{safeName(values[k]), numberValue(values[k + 1]), values[k + 2]};
        if (p.name.empty()) continue;
        if (p.date.size() != 10) p.date = "01-01-1980";
        players.push_back(std::move(p));
    }
    return players;
}

std::string nowText() {
    const std::string date = clockDateText();  // mm-dd-yyyy
    return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + " " +
           clockTimeText();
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
    makeFolder(kStagingFolder);
    const std::string prefix = linkPrefix(packet.from, packet.to);
    const std::string name = packetFileName(packet);
    // Only the newest waits: an older staged packet for the same board goes.
    for (const std::string& old : folderNames(kStagingFolder))
        if (startsWithIgnoringCase(old, prefix) && old != name)
            removeOrReport(joinPath(kStagingFolder, old));
    check(files::replaceAtomically(joinPath(kStagingFolder, name), writePacket(packet, key)));
    flushStaged(config, packet.to);
}

void flushStaged(const Config& config, const Address& to) {
    const std::string prefix = linkPrefix(config.address, to);
    std::vector<std::string> staged;
    for (const std::string& n : folderNames(kStagingFolder))
        if (startsWithIgnoringCase(n, prefix) && isPacketFileName(n)) staged.push_back(n);
    if (staged.empty()) return;
    const std::string name = staged.back();  // the sequence number is in the name, zero-padded
    for (std::size_t k = 0; k + 1 < staged.size(); ++k)
        removeOrReport(joinPath(kStagingFolder, staged[k]));

    FlowPlace place = flowPlace(config, to);
    if (to.point != 0 && files::isDirectory(place.folder.substr(0, place.folder.rfind('/'))))
        makeFolder(place.folder);
    if (!files::isDirectory(place.folder)) {
        doorLog("league: outbound folder " + place.folder + " is missing; the packet for " +
                addressText(to) + " waits");
        return;
    }
    BusyFlag busy(joinPath(place.folder, place.base + ".bsy"));
    if (!busy.held()) {
        if (busy.error() != EEXIST) reportError(files::codeFromErrno(busy.error()), 0);
        doorLog("league: the mailer is busy with " + addressText(to) + "; the packet waits");
        return;
    }
    std::string bytes;
    check(files::readAll(joinPath(kStagingFolder, name), bytes));

    // The flow file keeps every other line; our older packet for this board,
    // not sent yet, is deleted with its line so it is never sent.
    const std::string flowPath = joinPath(place.folder, place.base + ".flo");
    std::string flow, kept;
    if (files::exists(flowPath)) check(files::readAll(flowPath, flow));
    std::size_t start = 0;
    while (start < flow.size()) {
        std::size_t end = flow.find('\n', start);
        if (end == std::string::npos) end = flow.size();
        std::string line = flow.substr(start, end - start);
        start = end + 1;
        std::string path = flowLinePath(line);
        if (path.empty()) continue;
        if (startsWithIgnoringCase(baseName(path), prefix)) {
            if (line[0] != '~') removeOrReport(path);
            continue;
        }
        kept += line + "\n";
    }
    const std::string target = joinPath(absoluteFolder(place.folder), name);
    check(files::replaceAtomically(target, bytes));
    kept += "^" + target + "\n";
    check(files::replaceAtomically(flowPath, kept));
    removeOrReport(joinPath(kStagingFolder, name));
}

}  // namespace league

using namespace league;

void leagueAfterGame(bool newSeason) {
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
    if (config.role == Role::hub) {
        saveState(state);  // the hub's own results go into the table at --league
        return;
    }
    ++state.sequence;
    saveState(state);  // a sequence number is never used twice
    Packet packet;
    packet.kind = Kind::results;
    packet.league = config.league;
    packet.from = config.address;
    packet.to = config.hub;
    packet.season = state.season;
    packet.sequence = state.sequence;
    packet.time = state.time;
    packet.players = ledgerPlayers();
    queuePacket(config, packet, config.key);
}

void offerLeagueTopTen(const std::string& ask) {
    if (!files::exists(files::resolve(kConfigName))) return;
    const std::string bulletin = files::resolve(kBulletinName);
    if (!files::exists(bulletin)) return;
    clearScreen(0);
    if (upperText(ask) == "Y") {
        colourPrint("                Would you like to see the League Top Ten? [Y/n] > ", 14, 0, 0,
                    0, 11, 1, 0, 0, 0, 0);
        lineInput(1, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
        if (upperText(door.inputText) == "N") return;
    }
    clearScreen(0);
    std::string text = readFileOrReport(bulletin);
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

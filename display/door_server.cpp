/*
 * Works out door-server mode and the board names once per process from the boards file, and builds
 * the names that other code shows. facts() fills a cache on first use. A missing or zero-size file
 * leaves the mode off. An unreadable file turns it on with no names, so boards show by their tags,
 * and each parse problem is logged and skipped. resetDoorServerMode clears the cache so the next
 * query reads the file again.
 */
#include "display/door_server.h"

#include <map>
#include <optional>
#include <vector>

#include "core/board_tag.h"
#include "core/text.h"
#include "display/display.h"
#include "platform/files.h"
#include "session/session.h"

namespace {

struct ServerFacts {
    bool on = false;
    std::map<std::string, std::string> boards;
};

std::optional<ServerFacts>& cached() {
    static std::optional<ServerFacts> facts;
    return facts;
}

const ServerFacts& facts() {
    std::optional<ServerFacts>& known = cached();
    if (known) return *known;
    known.emplace();
    const std::string path = files::resolve(kBoardsFile);
    // files::size gives 0 both for an absent file and for an empty one, so both keep the mode off.
    if (!files::size(path)) return *known;  // no such file
    known->on = true;
    std::string text;
    const int code = files::readAll(path, text);
    if (code != 0) {
        doorLog(std::string(kBoardsFile) + " cannot be read (error " + std::to_string(code) +
                "); boards are shown by their tags");
        return *known;
    }
    std::vector<std::string> problems;
    known->boards = boardtag::parseBoardNames(text, problems);
    for (const std::string& problem : problems) doorLog(std::string(kBoardsFile) + ": " + problem + "; skipped");
    return *known;
}

// The comma expression runs the registration during static initialisation, so every state reset
// also forgets the cached facts.
const bool registered = (registerStateReset(&resetDoorServerMode), true);

}  // namespace

void resetDoorServerMode() { cached().reset(); }

bool doorServerMode() { return facts().on; }

std::string boardTagOf(const std::string& name) {
    if (!doorServerMode()) return "";
    const boardtag::TaggedName parts = boardtag::split(name);
    // Empty outside door-server mode or for a name with no tag, which makes boardOf and
    // displayName return the name as it is.
    return parts.tagged ? upperText(parts.tag) : "";
}

std::string boardOf(const std::string& name) {
    const std::string tag = boardTagOf(name);
    if (tag.empty()) return "";
    const auto& boards = facts().boards;
    const auto found = boards.find(tag);
    // The lookup uses the upper-cased tag, and a tag with no entry in the file shows as itself.
    return found == boards.end() ? tag : found->second;
}

std::string playerName(const std::string& name) {
    if (!doorServerMode()) return name;
    return boardtag::split(name).name;
}

std::string displayName(const std::string& name) {
    const std::string board = boardOf(name);
    if (board.empty()) return name;
    // E.g. "[AB]Jane" with AB named "Alpha BBS" gives "Jane (Alpha BBS)".
    return playerName(name) + " (" + board + ")";
}

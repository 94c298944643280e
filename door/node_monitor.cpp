// The door's side of the node monitor: the node's socket opened at start-up,
// its log lines, and the one line that answers `gorvant --nodes`.
#include "door/node_monitor.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "display/door_server.h"
#include "door/door.h"
#include "platform/node_socket.h"
#include "platform/platform.h"

namespace {
// Empty until setSessionStage installs a function; nodeDescription checks it before calling it.
std::function<std::string()> stageOf;

std::string currentFolder() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? std::string(path) : std::string(".");
}

// Each byte below 32, tabs and line ends included, becomes a space, so the stage text can add no
// field and no line to the tab-separated answer.
std::string noTabs(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    return text;
}
}  // namespace

void setSessionStage(std::function<std::string()> stage) {
    stageOf = std::move(stage);
}

std::string nodeDescription() {
    // An active sysop chat takes the place of the installed stage, and an empty stage is shown as
    // "-".
    std::string where = door.chatActive == 1 ? "sysop chat" : stageOf ? stageOf() : "";
    if (where.empty()) where = "-";
    // Idle time is the session second now minus the second of the last key; with no clock it is 0,
    // and a negative difference is shown as 0.
    const long idle = platform.clock ? static_cast<long>(sessionSecond()) - door.lastKeySecond : 0;
    return std::to_string(session.nodeNumber) + "\t" + displayName(callerName()) + "\t" +
           std::to_string(session.minutesLeft) + "\t" + std::to_string(idle < 0 ? 0 : idle) + "\t" +
           noTabs(where);
}

void openNodeMonitor() {
    // Only the first of the candidate run folders is used.
    const std::string folder =
        nodesock::runFolders(currentFolder(), nodesock::ownRuntimeFolder(std::getenv("XDG_RUNTIME_DIR")))
            .front();
    // An empty reason means the folder is ready; any other reason is logged below, and no socket
    // is tried.
    std::string why = nodesock::prepareRunFolder(folder);
    int fd = -1;
    std::string path, note;
    if (why.empty()) {
        path = nodesock::socketPath(folder, session.nodeNumber);
        fd = nodesock::listenOnNode(folder, session.nodeNumber, why, note);
    }
    // A note from listening is logged even when the socket opened.
    if (!note.empty()) doorLog(note);
    if (fd < 0) {
        doorLog("no monitor for this session: " + why);
        return;
    }
    // The console the door owns is wrapped only if it is the one in use; otherwise the monitor
    // gets no inner console.
    std::unique_ptr<LocalConsole> inner = std::move(platform.ownedConsole);
    if (inner.get() != platform.console) inner.reset();  // not ours to wrap
    platform.ownedConsole = std::make_unique<MonitorConsole>(
        std::move(inner), fd, path, [](const std::string& line) { doorLog(line); },
        nodeDescription);
    // The monitor becomes the console in use, so console traffic goes through it from here on.
    platform.console = platform.ownedConsole.get();
}

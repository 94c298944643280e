// `gorvant --monitor [DIR] [NODE]` and `gorvant --nodes [DIR]`: the sysop's
// seat beside the running sessions of a door folder (the current folder when
// none is named). Both look for the nodes' sockets in the run folders of the
// door folder, only in those that the user running them, root or the door
// folder's owner owns and nobody else may write, and talk only to a node
// whose door runs as one of them: a node planted by another user is named,
// never believed.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "door/door_internal.h"
#include "door/node_monitor.h"
#include "platform/console.h"
#include "core/keys.h"
#include "core/monitor_protocol.h"
#include "platform/node_socket.h"
#include "platform/platform.h"
#include "core/text.h"

namespace {

// The key that detaches a monitor: Ctrl-] (no key of the door uses it).
constexpr char kDetachKey = '\x1d';
constexpr int kQueryTimeoutMs = 6000;

struct NodeSocket {
    int node = -1;
    std::string path;
    std::string error;  // why it cannot be reached ("" when it can)
};

std::string currentFolder() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? std::string(path) : std::string(".");
}

// Why a run folder could not be looked into (another user's, usually).
std::vector<std::string> folderErrors;
// The door folder's owner: the board runs its doors as this user, whose run
// folders and nodes are trusted besides those of the user running the
// command and root's.
uid_t doorOwner = 0;

// Where the doors of a door folder listen: the run folders the user running
// this would use, and for root also those of the door folder's owner (under
// that user's runtime folder when the board gave its doors one).
std::vector<std::string> runFoldersOf(const std::string& doorFolder) {
    std::vector<std::string> folders =
        nodesock::runFolders(doorFolder, nodesock::ownRuntimeFolder(std::getenv("XDG_RUNTIME_DIR")));
    if (geteuid() == 0 && doorOwner != 0) {
        const std::string owners = nodesock::runFolders(doorFolder, "/run/user/" + std::to_string(doorOwner)).front();
        if (std::find(folders.begin(), folders.end(), owners) == folders.end())
            folders.insert(folders.end() - 1, owners);
    }
    return folders;
}

// The nodes' sockets of a door folder; sockets nobody listens on any more
// (a door that died) are removed on the way, and nothing but sockets.
std::vector<NodeSocket> liveSockets(const std::string& doorFolder) {
    struct stat folderStat {};
    doorOwner = stat(doorFolder.c_str(), &folderStat) == 0 ? folderStat.st_uid : geteuid();
    std::map<int, NodeSocket> found;
    for (const std::string& folder : runFoldersOf(doorFolder)) {
        bool missing = false;
        const std::string fault = nodesock::checkRunFolder(folder, missing, doorOwner);
        if (missing) continue;
        if (!fault.empty()) {
            folderErrors.push_back(fault);
            continue;
        }
        DIR* dir = opendir(folder.c_str());
        if (!dir) {
            if (errno != ENOENT)
                folderErrors.push_back("the run folder " + folder + " cannot be looked into: " +
                                       std::strerror(errno));
            continue;
        }
        while (dirent* entry = readdir(dir)) {
            const int node = nodesock::nodeOfSocketName(entry->d_name);
            if (node < 0 || found.count(node)) continue;
            const std::string path = folder + "/" + entry->d_name;
            struct stat st {};
            if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
            const std::string socketFault = nodesock::checkSocket(path, doorOwner);
            if (!socketFault.empty()) {
                found[node] = NodeSocket{node, path, "not trusted: " + socketFault};
                continue;
            }
            std::string why;
            bool stale = false;
            const int fd = nodesock::connectTo(path, why, stale);
            if (fd < 0) {
                if (stale) unlink(path.c_str());
                // Another user's door: running, but not ours to watch.
                if (errno == EACCES) found[node] = NodeSocket{node, path, why};
                continue;
            }
            const std::string untrusted = nodesock::peerFault(fd, doorOwner);
            close(fd);
            found[node] =
                NodeSocket{node, path, untrusted.empty() ? "" : "not trusted: " + untrusted};
        }
        closedir(dir);
    }
    std::vector<NodeSocket> out;
    for (auto& [node, socket] : found) out.push_back(socket);
    return out;
}

// A connection to a node whose listener passes the check of its user; -1
// with the reason otherwise.
int connectTrusted(const std::string& path, std::string& why) {
    bool stale = false;
    const int fd = nodesock::connectTo(path, why, stale);
    if (fd < 0) return -1;
    why = nodesock::peerFault(fd, doorOwner);
    if (why.empty()) return fd;
    why = "not trusted: " + why;
    close(fd);
    return -1;
}

// Reads one message with a time limit; false when none came.
bool readMessage(int fd, std::string& buffer, monitor::Message& message, int timeoutMs) {
    for (;;) {
        std::vector<monitor::Message> messages;
        if (!monitor::takeMessages(buffer, messages)) return false;
        if (!messages.empty()) {
            message = messages.front();
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char chunk[8192];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

struct NodeFacts {
    int node = 0;
    std::string caller, left, idle, where, error;
    bool answered = false;
};

NodeFacts queryNode(const NodeSocket& socket) {
    NodeFacts facts;
    facts.node = socket.node;
    facts.error = socket.error;
    if (!socket.error.empty()) return facts;
    std::string why;
    const int fd = connectTrusted(socket.path, why);
    if (fd < 0) {
        facts.error = why;
        return facts;
    }
    std::string buffer;
    monitor::Message reply;
    if (nodesock::sendAll(fd, monitor::encode(monitor::kQuery, "")) &&
        readMessage(fd, buffer, reply, kQueryTimeoutMs) && reply.type == monitor::kInfo) {
        std::vector<std::string> fields;
        std::size_t at = 0;
        for (;;) {
            const auto tab = reply.payload.find('\t', at);
            fields.push_back(
                reply.payload.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        if (fields.size() >= 5) {
            // shown on the sysop's terminal, read as UTF-8: no C1 control either
            facts.caller = dropC1Controls(shownName(fields[1]));
            facts.left = dropC1Controls(shownName(fields[2]));
            facts.idle = dropC1Controls(shownName(fields[3]));
            facts.where = dropC1Controls(shownName(fields[4]));
            facts.answered = true;
        }
    }
    close(fd);
    return facts;
}

// A door folder named on the command line: it must be a folder.
bool isDoorFolder(const std::string& folder) {
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    std::fprintf(stderr, "gorvant: %s is not a door folder: %s\n", folder.c_str(),
                 stat(folder.c_str(), &st) == 0 ? "not a folder" : std::strerror(errno));
    return false;
}

std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text.substr(0, width)
                                : text + std::string(width - text.size(), ' ');
}

std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

int nodesCommand(int argc, char** argv) {
    const std::string doorFolder = argc >= 3 ? std::string(argv[2]) : currentFolder();
    if (argc >= 3 && !isDoorFolder(doorFolder)) return 1;
    std::vector<NodeFacts> rows;
    for (const NodeSocket& socket : liveSockets(doorFolder)) rows.push_back(queryNode(socket));
    for (const auto& error : folderErrors)
        std::fprintf(stderr, "gorvant: %s\n", error.c_str());
    if (rows.empty()) {
        // A run folder that was not looked into may hold sessions: its line says why.
        if (!folderErrors.empty()) return 1;
        std::printf("No session is running in this door folder.\n");
        return 0;
    }
    std::printf("Node  Caller                     Left  Idle  Where\n");
    for (const NodeFacts& f : rows) {
        if (!f.answered) {
            std::printf("%4d  (running, %s)\n", f.node,
                        f.error.empty() ? "not answering" : f.error.c_str());
            continue;
        }
        std::printf("%4d  %s %s %s  %s\n", f.node, padded(f.caller, 25).c_str(),
                    rightAligned(f.left, 5).c_str(), rightAligned(f.idle + "s", 5).c_str(),
                    f.where.c_str());
    }
    return 0;
}

int monitorCommand(int argc, char** argv) {
    // [DIR] [NODE]: a lone argument of digits is a node.
    std::string doorFolder = currentFolder(), wanted;
    bool digitsOnly = false;
    if (argc >= 3) {
        const std::string last = argv[argc - 1];
        digitsOnly = !last.empty() && last.find_first_not_of("0123456789") == std::string::npos;
    }
    if (argc == 4) {
        doorFolder = argv[2];
        wanted = argv[3];
    } else if (argc == 3 && digitsOnly) {
        wanted = argv[2];
    } else if (argc == 3) {
        doorFolder = argv[2];
    }
    if (doorFolder != currentFolder() && !isDoorFolder(doorFolder)) return 1;
    const std::vector<NodeSocket> sockets = liveSockets(doorFolder);
    NodeSocket chosen;
    if (!wanted.empty()) {
        const int node =
            wanted.find_first_not_of("0123456789") == std::string::npos && wanted.size() <= 5
                ? std::atoi(wanted.c_str())
                : -1;
        for (const NodeSocket& s : sockets) {
            if (s.node == node) chosen = s;
        }
        if (chosen.node < 0) {
            std::fprintf(
                stderr,
                "gorvant: node %s is not running in this door folder (see gorvant --nodes)\n",
                wanted.c_str());
            for (const auto& error : folderErrors)
                std::fprintf(stderr, "gorvant: %s\n", error.c_str());
            return 1;
        }
    } else if (sockets.size() == 1) {
        chosen = sockets.front();
    } else {
        for (const auto& error : folderErrors)
            std::fprintf(stderr, "gorvant: %s\n", error.c_str());
        if (!sockets.empty())
            std::fprintf(stderr, "gorvant: several nodes are running; name one (see gorvant --nodes)\n");
        else if (folderErrors.empty())
            std::fprintf(stderr, "gorvant: no session is running in this door folder\n");
        return 1;
    }

    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "gorvant: --monitor needs a terminal\n");
        return 1;
    }
    if (!chosen.error.empty()) {
        std::fprintf(stderr, "gorvant: cannot attach to node %d: %s\n", chosen.node,
                     chosen.error.c_str());
        return 1;
    }
    std::string why;
    const int fd = connectTrusted(chosen.path, why);
    if (fd < 0) {
        std::fprintf(stderr, "gorvant: cannot attach to node %d: %s\n", chosen.node, why.c_str());
        return 1;
    }
    if (!nodesock::sendAll(fd, monitor::encode(monitor::kWatch, ""))) {
        std::fprintf(stderr, "gorvant: node %d refused the monitor (see gorvant.log)\n", chosen.node);
        close(fd);
        return 1;
    }

    installHangupHandlers();
    std::unique_ptr<LocalConsole> console = makeTerminalConsole(false);
    if (!console) {
        std::fprintf(stderr, "gorvant: --monitor needs a terminal\n");
        close(fd);
        return 1;
    }
    console->setFooter("gorvant monitor: node " + std::to_string(chosen.node) +
                       "   Ctrl-] detaches");

    ScreenModel screen;
    monitor::Picture picture;
    bool pictured = false;
    std::string buffer;
    std::string farewell;
    int status = 0;
    // A shell starts here only after this monitor's own sysop pressed F5,
    // never because the node asked for one.
    bool shellAsked = false;
    const std::string shellKey = std::string(1, '\0') + static_cast<char>(keys::kF5);
    for (;;) {
        if (hangupSignalled) break;
        while (console->keyWaiting()) {
            const std::string key = console->readKey();
            if (key.size() == 1 && key[0] == kDetachKey) {
                farewell =
                    "Detached from node " + std::to_string(chosen.node) + "; the session goes on.";
                break;
            }
            if (key == shellKey) shellAsked = true;
            if (!key.empty() && !nodesock::sendAll(fd, monitor::encode(monitor::kKey, key))) break;
        }
        if (!farewell.empty()) break;

        std::vector<int> fds;
        console->addWaitFds(fds);
        std::vector<pollfd> waits{{fd, POLLIN, 0}};
        for (int f : fds) {
            if (f >= 0) waits.push_back({f, POLLIN, 0});
        }
        if (hangupWakeFd() >= 0) waits.push_back({hangupWakeFd(), POLLIN, 0});
        const int ready = poll(waits.data(), waits.size(), console->maxWaitMs());
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0 || waits[0].revents == 0) continue;

        char chunk[16384];
        const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            farewell = pictured
                           ? "The session on node " + std::to_string(chosen.node) + " has ended."
                           : "Node " + std::to_string(chosen.node) +
                                 " refused the monitor (see gorvant.log).";
            status = pictured ? 0 : 1;
            break;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::vector<monitor::Message> messages;
        const bool ok = monitor::takeMessages(buffer, messages);
        bool changed = false;
        for (const auto& message : messages) {
            if (message.type == monitor::kFrame) {
                pictured = monitor::applyFrame(picture, message.payload) || pictured;
                changed = true;
            } else if (message.type == monitor::kUpdate && pictured) {
                monitor::applyUpdate(picture, message.payload);
                changed = true;
            } else if (message.type == monitor::kShell) {
                if (shellAsked) {
                    shellAsked = false;
                    console->runShell(
                        doorin::runSysopShellProcess);  // in the monitor's own terminal
                    changed = true;
                }
                nodesock::sendAll(fd, monitor::encode(monitor::kShellDone, ""));
            }
        }
        if (!ok) {
            farewell = "Node " + std::to_string(chosen.node) +
                       " sent something that is no monitor message.";
            status = 1;
            break;
        }
        if (changed && pictured) {
            monitor::showPicture(picture, screen);
            console->show(screen);
        }
    }
    close(fd);
    console.reset();
    if (!farewell.empty()) std::printf("%s\n", farewell.c_str());
    return status;
}

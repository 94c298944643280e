// The node's Unix socket: the run folder, the listening socket of a running
// door (with a stale socket of a dead node recognised and removed), the
// connection of `gorvant --monitor` / `--nodes`, and the door's side of the
// monitor as a console that wraps the sysop's own (if any).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "core/monitor_protocol.h"

namespace nodesock {

// The run folders of a door folder, in the order they are tried: under
// $XDG_RUNTIME_DIR/gorvant/ (one sub-folder per door folder) when that is
// set, then run/ in the door folder.
std::vector<std::string> runFolders(const std::string& doorFolder,
                                    const std::string& xdgRuntimeDir);
std::string socketPath(const std::string& runFolder, int node);
// The runtime folder named by XDG_RUNTIME_DIR when it is this process's own
// folder, else "": a user that root's commands became keeps root's setting,
// which names a folder it may not use.
std::string ownRuntimeFolder(const char* xdgRuntimeDir);
// The node number of a socket's file name ("node12.sock", "node0.sock"), -1
// for others.
int nodeOfSocketName(const std::string& name);

// Whether `gorvant --nodes` and `--monitor` may trust a run folder: a real
// folder (not a link) owned by the user running them, by root or by
// `doorOwner` (the door folder's owner, as whom the board runs its doors),
// that neither its group nor others may write. Returns "" when it may,
// otherwise the reason as a sentence; `missing` is set (with "") when there
// is no such folder.
std::string checkRunFolder(const std::string& folder, bool& missing, uid_t doorOwner);
// The same for a node's socket found in a trusted run folder: its owner.
std::string checkSocket(const std::string& path, uid_t doorOwner);

// Whether the process on the other end of a connected Unix socket runs as
// this process's user, as root or as `doorOwner` (as the sysop's commands
// ask of a node): "" when it does, otherwise the reason.
std::string peerFault(int fd, uid_t doorOwner);

// Creates the folder (and its parent) mode 0700 when missing and checks that
// it is the door's own and not open to others. Returns "" or the reason.
std::string prepareRunFolder(const std::string& folder);

// Listens on the node's socket (mode 0600). A socket left by a node that died
// is removed first; a live one belongs to another door on the same node.
// Returns the descriptor, or -1 with the reason in `why`. `note` receives a
// line when a stale socket was removed.
int listenOnNode(const std::string& folder, int node, std::string& why, std::string& note);

// Connects to a socket. Returns the descriptor, or -1 with the reason; `stale`
// is set when nobody listens there any more.
int connectTo(const std::string& path, std::string& why, bool& stale);

// Writes all bytes (blocking); false when the peer is gone.
bool sendAll(int fd, const std::string& bytes);

}  // namespace nodesock

// The door's side of the monitor: the sysop's own console (the inner one,
// which may have no terminal) plus every monitor attached on the node's
// socket. Monitors are served from the same waits as the caller's line: the
// listening socket and the peers are just more descriptors. With none
// attached nothing is drawn or sent.
class MonitorConsole : public LocalConsole {
  public:
    using LogFn = std::function<void(const std::string&)>;
    using DescribeFn = std::function<std::string()>;
    // Bytes a monitor may have waiting before it is given up on and sent a
    // whole screen instead.
    static constexpr std::size_t kQueueLimit = 64 * 1024;
    // Connections served at once, and keys held until the door reads them.
    static constexpr std::size_t kMaxPeers = 16;
    static constexpr std::size_t kMaxKeys = 256;
    // A connection that has said nothing by then is closed.
    static constexpr int kHelloWaitMs = 3000;

    MonitorConsole(std::unique_ptr<LocalConsole> inner, int listenFd, std::string socketPath,
                   LogFn log, DescribeFn describe);
    ~MonitorConsole() override;

    bool present() const override;
    void show(const ScreenModel& screen) override;
    std::string readKey() override;
    void flushKeys() override;
    int waitFd() const override { return inner_->waitFd(); }
    void addWaitFds(std::vector<int>& fds) const override;
    bool keyWaiting() override;
    int maxWaitMs() const override;
    void bell() override { inner_->bell(); }
    void suspend() override { inner_->suspend(); }
    void resume() override { inner_->resume(); }
    int runShell(const std::function<int()>& localShell) override;
    unsigned long lastKeySource() const override { return lastKeySource_; }
    bool keySourceGone(unsigned long source) const override;

    int watchers() const;

  private:
    struct Peer {
        int fd = -1;
        uid_t uid = 0;
        bool hello = false, watcher = false, closeWhenSent = false, gone = false;
        bool needFrame = true, warnedBehind = false;
        std::string in;
        std::deque<std::string> out;
        std::size_t frontSent = 0;
        std::size_t queued = 0;
        bool shellDone = false;
        std::int64_t helloByMs = 0;  // when it must have said hello
        unsigned long source = 0;    // its number as a key source (from 1)
    };

    void service();
    void acceptPeers();
    void readPeer(Peer& peer);
    void handle(Peer& peer, const monitor::Message& message);
    void queue(Peer& peer, const std::string& message);
    void flush(Peer& peer);
    void dropGone();
    void dropSilent();

    std::unique_ptr<LocalConsole> inner_;
    int listenFd_;
    std::string path_;
    LogFn log_;
    DescribeFn describe_;
    std::vector<std::unique_ptr<Peer>> peers_;
    std::deque<std::pair<int, std::string>> keys_;  // (peer fd, key)
    int lastKeyFrom_ = -1;                          // -1: the inner console
    unsigned long lastKeySource_ = 0;               // 0: the inner console
    unsigned long nextSource_ = 1;
    monitor::Picture sent_;
    bool sentValid_ = false;
};

// Files as the door sees them: names matched without regard to case, DOS
// style paths accepted, failures mapped to the error report's codes, and the
// shared files replaced atomically under a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace files {

// Error codes of the error report for a failed file operation.
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileName = 64;
inline constexpr int kPastEnd = 62;
inline constexpr int kDiskFull = 61;
inline constexpr int kDeviceIo = 57;
inline constexpr int kPermission = 70;
inline constexpr int kPathNotFound = 76;
inline constexpr int kAccessError = 75;  // a path that is no regular file (FIFO, device, directory)
// Maps an errno value to one of the codes above.
int codeFromErrno(int err);
// The same for a failure on `path`: a missing directory on the way to the
// file gives "no such directory" (76) rather than "no such file" (53).
int codeFromErrno(int err, const std::string& path);

// Turns a configured path into a POSIX one: backslashes become slashes and a
// leading drive letter with its colon is dropped.
std::string posixPath(const std::string& path);
// The path to use for `name`: the name itself when it exists, otherwise,
// component by component, the directory entry that equals it ignoring ASCII
// case. When nothing matches, the (POSIX-converted) name as given.
std::string resolve(const std::string& name);

// Opens a file of the door folder (configuration, screen and data files,
// the ledger) with the given access flags (O_RDONLY, O_WRONLY, ...): only a
// regular file is accepted. The open never blocks (a FIFO or a device with
// nobody on the other side would stall the door before it says a word) and
// the descriptor is checked with fstat before anything is read; it is
// returned in blocking mode. A symbolic link is followed only by the rule of
// replaceAtomically below (its owner is this program's user or the owner of
// its folder; for root, root alone), or the open is refused with 70 and the
// refusal notice told: a screen read through another user's link would show
// that user's file to the caller. Returns the descriptor, or -1 with `code`
// set (75 for a FIFO, a device or a directory).
int openRegular(const std::string& path, int flags, int& code);
// The same for the board's own files (drop files, the BBS's data and user
// files): the board writes them, wherever its links point.
int openOutside(const std::string& path, int flags, int& code);
// Reads the whole file (a regular file only, by openRegular's rule).
// Returns 0 or an error code.
int readAll(const std::string& name, std::string& out);
// The same by openOutside's rule, for the board's files.
int readOutside(const std::string& name, std::string& out);
// Appends bytes (creating the file). Returns 0 or an error code. The file
// is never opened through a symbolic link (70, and the refusal notice is
// told), nor when it is no regular file (75); its mode is changed only when
// this call made it.
int append(const std::string& name, const std::string& bytes);
// Writes the bytes beside the file under a temporary name, flushes, renames
// over the file and flushes the directory. Returns 0 or an error code; on
// failure the old file is left as it was and no temporary file remains.
// A file that is a symbolic link is not replaced itself: the file it points
// to is, in its own directory, and the link stays. The new file keeps the
// old one's mode and group; a new file in a group-writable directory gets
// its group and is group-writable too.
//
// A link is followed only when its owner is this program's user or the
// owner of the directory that holds it (each link of a chain in its own
// directory), as the kernel's protected_symlinks has it: in a door folder
// shared by a group, one member could otherwise have another's files, or
// root's, written. Root follows root's links only, whoever owns the folder.
// Any other link is refused with 70, nothing is written and the refusal
// notice is told why.
int replaceAtomically(const std::string& name, const std::string& bytes);

// The file a path stands for under the rule above: the path itself, or the
// end of its chain of links when every link may be followed. Returns 0, or
// kPermission for a link that may not be (the refusal notice is told why).
// For a file the program reads that another user could have planted as a
// link (a sysop's template in a shared folder).
int followableTarget(const std::string& path, std::string& target);

// Told, once per file and process, why a file was refused (a symbolic link
// the rules above do not let the program write through). The door sets it
// to its log; nullptr (the default) tells nobody.
using RefusalNotice = void (*)(const std::string& text);
void setRefusalNotice(RefusalNotice notice);

// Several files replaced as one commit: `stage` writes each beside its file
// under a temporary name; `commit` flushes all of them together, then renames
// them in the order staged and flushes each directory once. A crash at any
// moment leaves every file wholly old or wholly new. The first `durableFirst`
// staged files are renamed, and their directories flushed, before any other
// is renamed: a record of the change written first is on disk before the
// change itself starts to show. Temporaries not committed are removed.
class ReplaceGroup {
public:
    ReplaceGroup() = default;
    ~ReplaceGroup();
    ReplaceGroup(const ReplaceGroup&) = delete;
    ReplaceGroup& operator=(const ReplaceGroup&) = delete;
    // Returns 0 or an error code (no temporary remains for that file).
    int stage(const std::string& name, const std::string& bytes);
    // Returns 0 or an error code. A failure before the renames leaves every
    // file as it was.
    int commit(std::size_t durableFirst = 0);
    // Removes the temporaries not yet committed (as the destructor does).
    void discard();

private:
    struct Staged {
        std::string temp, target, dir;
        int fd = -1;
    };
    std::vector<Staged> staged_;
};

// While one of these lives, replaceAtomically leaves out the flush of the
// directory after each rename and flushes each directory once at the end:
// a group of files replaced in one turn of a lock costs one directory flush.
// Every file's contents are still on disk before its rename, so a crash
// leaves each file wholly old or wholly new.
class DirFlushBatch {
public:
    DirFlushBatch();
    ~DirFlushBatch();
    DirFlushBatch(const DirFlushBatch&) = delete;
    DirFlushBatch& operator=(const DirFlushBatch&) = delete;

private:
    friend class ReplaceGroup;
    static DirFlushBatch* active_;
    DirFlushBatch* outer_ = nullptr;
    std::set<std::string> pending_;
};

// Names of a directory's temporary files ".<name>.tmp.<pid>" whose process
// is gone are removed. Run under the directory's lock.
void removeStaleTemporaries(const std::string& directory);

// A folder the program moves files into or prunes, used only as a real
// folder: opened with O_DIRECTORY and O_NOFOLLOW (its own name no symbolic
// link), made first when `make` and it is missing (with the group's rights
// in a group-writable folder), and, with `ownedHere`, belonging to this
// program's user or to the owner of the folder that holds it. Work in it
// goes through the descriptor (openat, renameat, unlinkat), so the folder
// cannot be swapped for a link meanwhile. Returns the descriptor, or -1
// with `code` set (70 for a link or a folder of someone else, the refusal
// notice told why).
int openRealFolder(const std::string& path, bool make, bool ownedHere, int& code);

bool exists(const std::string& name);        // a regular file that can be opened for reading
bool isDirectory(const std::string& name);
std::optional<std::int64_t> size(const std::string& name);

// How long a turn of the directory's lock is waited for at most, well under
// the few seconds a board gives a door between the hang-up and SIGKILL.
inline constexpr int kLockWaitMs = 4000;
// The error of a lock wait that ended without the lock: the time ran out or
// a hang-up or termination signal came.
inline constexpr int kLockTimeout = 24;

// An exclusive lock on a lock file of its own in a directory (a file that is
// never replaced or deleted, and never opened through a symbolic link).
// Held from construction to destruction. The wait for it ends without the
// lock after `waitMs`, or at once when a hang-up or termination signal comes
// (after a hang-up only a free lock is taken). Once held, the directory's
// stale temporary files are removed.
class DirLock {
public:
    explicit DirLock(const std::string& directory = ".", int waitMs = kLockWaitMs);
    ~DirLock();
    DirLock(const DirLock&) = delete;
    DirLock& operator=(const DirLock&) = delete;
    int error() const { return error_; }  // 0 when the lock is held

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace files

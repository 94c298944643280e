// gorvant --setup DIR [--nodes N] [--bbs NAME] [--data DIR] [--user NAME]: a door folder
// made from the installed data, one configuration file per node, and the
// line to paste into the BBS.
//
// Player files (ledger, winner, question rotation, top ten) are never
// overwritten: only files the folder lacks are copied. Everything is checked
// before the first write; a failure while writing takes back what this run
// created, so a folder is never left half set up.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "admin/admin.h"
#include "display/display.h"
#include "platform/files.h"
#include "platform/clock.h"
#include "platform/identity.h"
#include "platform/platform.h"
#include "core/text.h"

#ifndef GORVANT_DATA_FROM_BIN
#define GORVANT_DATA_FROM_BIN "../share/gorvant"
#endif

namespace {

// How a board starts the door. In `command`, {exe} is the executable and
// {dir} the door folder; the board's own placeholders stay as they are.
// `configLine` is line 1 of each NODEn.CFG: the drop file's path, with the
// %PCBDIR% marker set by the command line to the folder (or the file) where
// the board writes it for the node. Synchronet, ENiGMA 1/2 and WWIV get
// their entries field by field (`form`); the others one command line.
enum class Form { Line, Synchronet, SynchronetSocket, Enigma, Wwiv, WwivSocket, DoorServer };

struct Board {
    const char* key;
    const char* title;
    const char* configLine;
    const char* command;
    const char* entry;
    Form form = Form::Line;
};

constexpr Board kGeneric = {
    "", "any BBS that writes DOOR.SYS", "%PCBDIR%/DOOR.SYS",
    "/usr/bin/env -C {dir} PCBDIR=<the node's drop-file folder> {exe} NODE<node>.CFG /FD",
    "Run it with the caller's line on standard input and output, one NODE<node>.CFG per node.\n"
    "Put the folder where the BBS writes the node's DOOR.SYS in place of <the node's\n"
    "drop-file folder>, and the node number in place of <node>."};

// Both entries of a board share the door folder (one ledger): each passes
// the drop file it asked for with /DROP=, over line 1 of the configuration.
constexpr Board kBoards[] = {
    {"synchronet", "Synchronet", "%PCBDIR%/DOOR.SYS", "", "", Form::Synchronet},
    {"synchronet-socket", "Synchronet, socket", "%PCBDIR%/DOOR32.SYS", "", "", Form::SynchronetSocket},
    {"door-server", "a door server (Synchronet over RLogin)", "%PCBDIR%/DOOR32.SYS", "", "", Form::DoorServer},
    {"enigma", "ENiGMA 1/2", "%PCBDIR%/DOOR.SYS", "", "", Form::Enigma},
    {"mystic", "Mystic", "%PCBDIR%/DOOR.SYS",
     "/usr/bin/env -C {dir} PCBDIR=<the node's temp folder> {exe} NODE<node>.CFG /FD",
     "A menu command that runs an external program with its input and output\n"
     "redirected and writes DOOR.SYS; put the node's temp folder and number in."},
    {"wwiv", "WWIV 5", "%PCBDIR%/DOOR.SYS", "", "", Form::Wwiv},
    {"wwiv-socket", "WWIV 5, socket", "%PCBDIR%/DOOR32.SYS", "", "", Form::WwivSocket},
    {"talisman", "Talisman (pty)", "%PCBDIR%/door.sys",
     "/usr/bin/env -C {dir} PCBDIR=<the node's drop-file folder> {exe} NODE<node>.CFG /FD",
     "A door run on a pty that writes door.sys; code page CP437 (no conversion)."},
    {"magicka", "Magicka (pty)", "%PCBDIR%/door.sys",
     "/usr/bin/env -C {dir} PCBDIR=<the node's drop-file folder> {exe} NODE<node>.CFG /FD",
     "A door run on a pty that writes door.sys; Codepage CP437 (no conversion)."},
    {"envy", "Envy (pty)", "%PCBDIR%/door.sys",
     "/usr/bin/env -C {dir} PCBDIR=<the node's drop-file folder> {exe} NODE<node>.CFG /FD",
     "A door run on a pty that writes door.sys; code page CP437 (no conversion)."},
    {"maximus", "Maximus NG (xtern_door32)", "%PCBDIR%/door32.sys",
     "/usr/bin/env -C {dir} PCBDIR=<the node's temp folder> {exe} NODE<node>.CFG",
     "A menu option of type xtern_door32 with the command line above."},
    {"binktermphp", "BinktermPHP (BBSDEV.DRP)", "%BBSDEV_DRP%",
     "/usr/bin/env -C {dir} {exe} NODE1.CFG",
     "A native door; the board passes the drop file's path in BBSDEV_DRP."},
    {"modem", "a real modem behind a getty", "%PCBDIR%/DOOR.SYS",
     "/usr/bin/env -C {dir} COM1=/dev/ttyS0 PCBDIR=<the node's drop-file folder> {exe} "
     "NODE<node>.CFG",
     "The BBS answering on the modem's device starts the door; COM1 names that device\n"
     "(the carrier is its DCD line)."},
};

// Synchronet keeps this many characters of a command line and of a
// start-up directory, and silently cuts the rest.
constexpr std::size_t kSynchronetLimit = 100;

// Files of the door folder that belong to the door beside the installed data.
bool doorOwnFile(const std::string& name) {
    const std::string upper = upperText(name);
    static const std::set<std::string> kOwn = {
        "GORVANT",     "GORVANT.CFG", "GORVANT.LOG",  "GORVANT.LCK", "TULVEX.ERR",
        "GORVANT.BUL", "GORVANT.BLT", "GORVANTG.BLT", "NEXTNEW.DAT", "LEAGUE.CFG",
        "LEAGUE.DAT",  "LEAGUE.BLT",  "LEAGUEG.BLT",  "BOARDS.CFG",
    };
    if (kOwn.count(upper)) return true;
    return upper.size() > 8 && upper.compare(0, 4, "NODE") == 0 &&
           upper.compare(upper.size() - 4, 4, ".CFG") == 0;
}

// The regular files of a folder (names starting with a dot left out). With
// `links`, the folder's own symbolic links too, as they are and wherever
// they point: a link in a door folder is one of its files, never a name that
// is free to be written through.
bool listFiles(const std::string& folder, std::vector<std::string>& names, bool links = false) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat st;
        const std::string path = folder + "/" + entry->d_name;
        const int seen = links ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
        if (seen == 0 && (S_ISREG(st.st_mode) || (links && S_ISLNK(st.st_mode))))
            names.push_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

// The entry of the folder that equals `name` ignoring case (empty: none).
std::string findIgnoringCase(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& entry : names)
        if (upperText(entry) == upperText(name)) return entry;
    return "";
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return path;
    return std::string(here) + "/" + path;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "gorvant --setup: %s\n", message.c_str());
    return 2;
}

std::string describeCode(int code) {
    switch (code) {
        case files::kPermission:
            return "permission denied";
        case files::kDiskFull:
            return "the disk is full";
        case files::kPathNotFound:
            return "no such folder";
        case files::kFileNotFound:
            return "no such file";
        default:
            return "input/output error";
    }
}

const Board* findBoard(const std::string& key) {
    for (const Board& board : kBoards)
        if (upperText(key) == upperText(board.key)) return &board;
    return nullptr;
}

// A string as hjson (and JSON) reads it back unchanged.
std::string quotedString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A door server's entry: the code client boards name in their RLogin line.
constexpr const char* kServerCode = "GORVANT";

void printSynchronet(bool stdio, const std::string& dir, const std::string& exe,
                     std::vector<std::string>& tooLong, bool server = false) {
    const std::string command =
        shellQuoted(exe) + " NODE%#.CFG " + (stdio ? "/FD" : "/NOTELNET") + " /DROP=%f";
    std::printf(
        "Synchronet, %s: in SCFG, External Programs, Online Programs (Doors), a section,\n"
        "a new program with these fields (the others as SCFG offers them):\n\n",
        stdio ? "standard I/O" : "socket");
    std::printf("  Name                        Gorvant Trivia%s\n", stdio || server ? "" : " (socket)");
    std::printf("  Internal Code               %s\n", server ? kServerCode : stdio ? "GORVANT" : "GORVANTS");
    std::printf("  Start-up Directory          %s\n", dir.c_str());
    std::printf("  Command Line                %s\n", command.c_str());
    std::printf("  Native Executable/Script    Yes\n");
    std::printf("  I/O Method                  %s\n", stdio ? "Standard" : "Socket");
    std::printf("  WWIV Color Codes            No\n");
    std::printf("  BBS Drop File Type          %s\n",
                stdio ? "DOOR.SYS (the 52-line one)" : "DOOR32.SYS");
    std::printf("  Place Drop File In          Node Directory\n\n");
    if (command.size() > kSynchronetLimit)
        tooLong.push_back("the " + std::string(stdio ? "standard I/O" : "socket") +
                          " entry's command line has " + std::to_string(command.size()) +
                          " characters");
    if (dir.size() + 1 > kSynchronetLimit)
        tooLong.push_back("the start-up directory has " + std::to_string(dir.size() + 1) +
                          " characters with its closing slash");
}

// Every string quoted: a quoteless Hjson string runs to the end of its line,
// so `{ command: GT }` would swallow the closing braces.
void printEnigmaEntry(bool stdio, const std::string& dir, const std::string& exe) {
    std::printf("    gorvantTrivia%s: {\n", stdio ? "" : "Socket");
    std::printf("        desc: \"Playing Gorvant Trivia\"\n");
    std::printf("        module: \"abracadabra\"\n");
    std::printf("        config: {\n");
    std::printf("            name: \"%s\"\n", stdio ? "Gorvant Trivia" : "Gorvant Trivia (socket)");
    std::printf("            dropFileType: \"%s\"\n", stdio ? "DOOR" : "DOOR32");
    std::printf("            cmd: %s\n", quotedString(exe).c_str());
    std::printf("            args: [ \"NODE{node}.CFG\", %s, \"/DROP={dropFilePath}\" ]\n",
                stdio ? "\"/FD\"" : "\"/NOTELNET\", \"/CONNECT={srvPort}\"");
    std::printf("            cwd: %s\n", quotedString(dir).c_str());
    std::printf("            io: \"%s\"\n", stdio ? "stdio" : "socket");
    std::printf("            encoding: \"cp437\"\n");
    std::printf("            nodeMax: 0\n");
    std::printf("        }\n    }\n");
}

void printEnigma(const std::string& dir, const std::string& exe) {
    std::printf(
        "ENiGMA 1/2: paste into config/menus/<your board>-doors.hjson, in \"menus\", one\n"
        "menu for the standard I/O entry and one for the socket entry:\n\n");
    printEnigmaEntry(true, dir, exe);
    printEnigmaEntry(false, dir, exe);
    std::printf(
        "\nand hang them from the doors menu (doorsMainMenu, main menu key D): add to its\n"
        "submit list\n\n"
        "    { value: { command: \"GT\" }, action: \"@menu:gorvantTrivia\" }\n"
        "    { value: { command: \"GTS\" }, action: \"@menu:gorvantTriviaSocket\" }\n\n"
        "and GT and GTS to the doors menu's art (DOORMNU) or prompt. ENiGMA reads a changed\n"
        "doors menu at its next start. It numbers nodes by connection, without a limit: a\n"
        "node past the last NODEn.CFG uses NODE1.CFG (gorvant.log says so).\n\n");
}

void printWwivChain(bool socket, const std::string& dir, const std::string& exe) {
    const std::string command = "/usr/bin/env -C " + shellQuoted(dir) + " " + shellQuoted(exe) +
                                " NODE%N.CFG " + (socket ? "/DROP=%E" : "/FD /DROP=%R");
    std::printf("  A) Description  : Gorvant Trivia%s\n", socket ? "" : " (STDIO)");
    std::printf("  B) Filename     : %s\n", command.c_str());
    std::printf("  E) Exec Mode    : %s\n", socket ? "DOOR32 (Socket)" : "STDIO");
    std::printf("  H) Multi user   : Yes\n\n");
}

void printWwiv(bool both, const std::string& dir, const std::string& exe) {
    std::printf(
        "WWIV 5: a chain (the chain list's * as sysop, or data/chains.json), with these\n"
        "fields (the others as the chain editor offers them). The socket chain is the one\n"
        "to use: it hands the door the caller's own telnet line (%%E is DOOR32.SYS, whose\n"
        "line 2 names the socket; the door removes telnet itself).\n\n");
    printWwivChain(true, dir, exe);
    if (!both) return;
    std::printf(
        "The STDIO chain plays too, but WWIV drops every byte 0xFF from the caller and\n"
        "the two bytes after it, so a telnet client's window-size report reaches the game\n"
        "as keys and a key is lost (%%R is DOOR.SYS):\n\n");
    printWwivChain(false, dir, exe);
}

// A door server: the socket entry, Synchronet's RLogin server as the kit
// found it, and the line each client board adds to reach the door.
void printDoorServer(const std::string& dir, const std::string& exe, std::vector<std::string>& tooLong) {
    std::printf(
        "A door server: callers of other boards come in over RLogin named [TAG]name,\n"
        "TAG their board (1 to 8 letters or digits). BOARDS.CFG in the door folder turns\n"
        "this on and names each client board (\"AAA = Alpha BBS\"; an unknown tag shows\n"
        "as the tag): edit it as boards join.\n\n");
    printSynchronet(false, dir, exe, tooLong, true);
    std::printf(
        "Synchronet's RLogin server, the door server's side:\n\n"
        "  ctrl/sbbs.ini, [BBS]     Options: add ALLOW_RLOGIN\n"
        "                           RLoginPort = 513 (or a port of your choice)\n"
        "                           RLoginInterface = the address client boards reach\n"
        "  ctrl/rlogin.cfg          each client board's address, a line each (trusted RLogin\n"
        "                           clients: their callers are let in without a password)\n"
        "  ctrl/modopts.ini, [logon]  rlogin_auto_xtrn = true (the terminal type\n"
        "                           xtrn=%s starts the door at once and hangs up when it ends)\n"
        "  new users                stock Synchronet refuses \"[AAA]Jane\" as a new user's name\n"
        "                           (a name must begin with a letter): sign RLogin callers up\n"
        "                           without questions by a module of your own for the\n"
        "                           newuser stages of ctrl/main.ini, [module], with the ARS\n"
        "                           \"PROT RLOGIN\" (the Synchronet test kit's rlogin_newuser.js)\n\n",
        kServerCode);
    std::printf(
        "Each client board reaches the door with its own tag (here AAA) and this server's\n"
        "address and RLogin port (here door.example.net:513):\n\n"
        "  Synchronet, an external program (Native: No) with the command line\n"
        "      ?rlogin door.example.net:513 -q -P -c %%a -s [AAA]%%a -t xtrn=%s\n"
        "    (the user's alias after the tag; not tried here: Synchronet splits the line\n"
        "    at blanks, so an alias with a blank does not pass whole)\n\n"
        "  ENiGMA 1/2, a menu with its door-server module, which sends [bbsTag]user:\n"
        "      gorvantTriviaServer: {\n"
        "          desc: Playing Gorvant Trivia\n"
        "          module: door_party\n"
        "          config: {\n"
        "              host: door.example.net\n"
        "              rloginPort: 513\n"
        "              sshPort: <the server's SSH port>\n"
        "              username: <an SSH account the server's sysop gives the board>\n"
        "              password: <its password>\n"
        "              bbsTag: AAA\n"
        "          }\n"
        "      }\n"
        "    (ENiGMA 1/2 reaches the RLogin port through an SSH tunnel and sends the\n"
        "    caller's terminal type, not xtrn=%s: the caller comes to the server's menu)\n\n",
        kServerCode, kServerCode);
}

// The door server's BOARDS.CFG as --setup first writes it.
constexpr const char* kBoardsTemplate =
    "# Gorvant Trivia as a door server: its callers come from other boards as\r\n"
    "# [TAG]name. This file turns that on (delete it to take names as they come)\r\n"
    "# and names each board by its tag, a board a line:\r\n"
    "#   AAA = Alpha BBS\r\n"
    "# A tag not named here shows as the tag.\r\n";

// The --check line of each entry the board was given: the entry's own
// switches (no /FD on a socket entry), without its drop file, which exists
// only once a caller opens the entry.
void printCheckLines(const Board& board, const std::string& dir, const std::string& exe,
                     const std::string& config) {
    struct Entry {
        std::string label, environment, switches;
    };
    std::vector<Entry> entries;
    switch (board.form) {
        case Form::Synchronet:
        case Form::Enigma:
            entries = {{"", "", "/FD"}, {"the socket entry", "", "/NOTELNET"}};
            break;
        case Form::SynchronetSocket:
        case Form::DoorServer:
            entries = {{"", "", "/NOTELNET"}};
            break;
        case Form::Wwiv:
            entries = {{"", "", ""}, {"the STDIO chain", "", "/FD"}};
            break;
        case Form::WwivSocket:
            entries = {{"", "", ""}};
            break;
        case Form::Line: {
            // The board's line: the environment between the folder and the
            // executable (less the drop file's), the switches after the
            // configuration.
            const std::string command = board.command;
            const std::size_t exeAt = command.find("{exe}");
            std::size_t from = command.find("{dir} ");
            from = from == std::string::npos || from > exeAt ? 0 : from + 6;
            std::string environment;
            const std::string before = command.substr(from, exeAt - from);
            for (std::size_t at = 0; at < before.size();) {
                std::size_t end = before.find(' ', at);
                if (end == std::string::npos) end = before.size();
                const std::string word = before.substr(at, end - at);
                if (word.find('=') != std::string::npos && word.rfind("PCBDIR=", 0) != 0)
                    environment += word + " ";
                at = end + 1;
            }
            const std::size_t cfg = command.find(".CFG", exeAt);
            std::string switches = cfg == std::string::npos ? "" : command.substr(cfg + 4);
            while (!switches.empty() && switches.front() == ' ') switches.erase(0, 1);
            entries = {{"", environment, switches}};
            break;
        }
    }
    for (const Entry& entry : entries) {
        const std::string label =
            entry.label.empty() ? "Try a node with" : "  and " + entry.label + " with";
        std::printf("%s: cd %s && %s%s --check %s%s%s\n", label.c_str(), shellQuoted(dir).c_str(),
                    entry.environment.c_str(), shellQuoted(exe).c_str(), config.c_str(),
                    entry.switches.empty() ? "" : " ", entry.switches.c_str());
    }
    std::printf(
        "Before the first call it checks all but the drop file; once a caller has opened\n"
        "the entry, add /DROP=<the node's drop file> to check that too.\n");
}

// Makes the folder and any missing parents; the ones made are added to `made`.
bool makeFolders(const std::string& folder, std::vector<std::string>& made, int& err) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) {
        err = S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        return err == 0;
    }
    const std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash), made, err))
        return false;
    if (::mkdir(folder.c_str(), 0777) != 0) {
        err = errno;
        return false;
    }
    made.push_back(folder);
    return true;
}

// The nearest folder of `path` that exists (the path itself when it does).
std::string nearestExisting(std::string path) {
    struct stat st;
    while (::stat(path.c_str(), &st) != 0) {
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0) return "/";
        path = path.substr(0, slash);
    }
    return path;
}

// Whether `user` can pass through every folder on the way to `folder`: tried
// by a child process that becomes the user.
bool userCanReach(const struct passwd& user, const std::string& folder) {
    struct stat st;
    std::string way = nearestExisting(folder);
    if (way == folder) {  // the folder itself becomes the user's: its parent counts
        const std::size_t slash = folder.find_last_of('/');
        way = slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash);
    }
    if (::stat(way.c_str(), &st) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const identity::Change c = identity::becomeIds(user.pw_uid, user.pw_gid, "");
        _exit(!c.failed && ::access(way.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The folder made (when missing) and handed over, with the files of the
// door in it that root owns, to `user`; then the program goes on as that
// user. The folder keeps a group of its own, otherwise it takes the user's.
// Returns "" or why it cannot be done (nothing changed then, except a
// folder made for it).
std::string handOver(const std::string& folder, const struct passwd& user,
                     std::vector<std::string>& madeFolders) {
    if (!userCanReach(user, folder))
        return identity::userText(user.pw_uid) + " cannot reach " + folder +
               ": a folder on the way is closed to that user, who could not run the door there; "
               "choose a folder that user can enter";
    int err = 0;
    if (!makeFolders(folder, madeFolders, err))
        return "cannot make the folder " + folder + ": " + std::strerror(err);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (dir < 0 || ::fstat(dir, &st) != 0) {
        const int why = errno;
        if (dir >= 0) ::close(dir);
        return "cannot open the folder " + folder + ": " + std::strerror(why);
    }
    const gid_t group = st.st_gid != 0 ? st.st_gid : user.pw_gid;
    if (::fchown(dir, user.pw_uid, group) != 0) {
        const int why = errno;
        ::close(dir);
        return "cannot give " + folder + " to " + identity::userText(user.pw_uid) + ": " +
               std::strerror(why);
    }
    // Files and folders of the door's that root made there before: never a
    // link (its own owner is changed, not what it points to).
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        ::closedir(d);
    }
    for (const std::string& name : names) {
        struct stat entry;
        if (::fstatat(dir, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || entry.st_uid != 0 ||
            !(S_ISREG(entry.st_mode) || S_ISDIR(entry.st_mode)))
            continue;
        (void)::fchownat(dir, name.c_str(), user.pw_uid, entry.st_gid != 0 ? entry.st_gid : group,
                         AT_SYMLINK_NOFOLLOW);
    }
    ::close(dir);
    const identity::Change c = identity::becomeIds(user.pw_uid, user.pw_gid, "");
    if (c.failed) return c.text;
    return "";
}

// What root without --user is told: whose folder it must be, and the command.
std::string whoMustOwn(const std::string& folder, const std::vector<std::string>& args) {
    const std::string example = ::getpwnam("bbs") ? "bbs" : "BOARDUSER";
    std::string line = "gorvant --setup";
    for (const std::string& word : args) line += " " + shellQuoted(word);
    line += " --user " + example;
    return folder + " would be root's, and a board that runs the door as its own user could "
           "save no game there. The door folder must belong to the user the board runs its "
           "doors as: name that user with --user (--user root only for a board that runs its "
           "doors as root)" +
           std::string(example == "bbs" ? "" : "; put that user's name for BOARDUSER") +
           ". Nothing was written. Run:\n  " + line;
}

}  // namespace

std::string stickyFolderProblem(const std::string& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & S_ISVTX) == 0 ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return "";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    char here[PATH_MAX];
    const std::string shown = folder == "." && ::getcwd(here, sizeof here) ? here : folder;
    return "the door folder " + shown + " has the sticky bit (mode " + mode +
           "): there only a file's owner may replace it, so the ledger, the bulletins and the "
           "other shared files one node user wrote cannot be saved by the others, whose games "
           "then end with error 70. Take the bit away: chmod -t " + shellQuoted(shown);
}

std::string executablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "";
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string installedDataFolder() {
    if (const char* own = std::getenv("GORVANT_DATA"); own && *own) return own;
    std::string exe = executablePath();
    const std::size_t slash = exe.find_last_of('/');
    if (slash == std::string::npos) return "";
    // The executable's path has no links in it (/proc/self/exe), so "bin/.."
    // can be folded away for the messages that name the folder.
    return std::filesystem::path(exe.substr(0, slash) + "/" GORVANT_DATA_FROM_BIN)
        .lexically_normal()
        .string();
}

namespace {
int setupBody(const std::vector<std::string>& args) {
    std::string folder, boardKey, userName, dataFolder = installedDataFolder();
    bool userGiven = false;
    long nodes = 1;
    bool boardGiven = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& word = args[k];
        const bool hasValue = k + 1 < args.size();
        if (word == "--nodes" && hasValue) {
            const std::string value = args[++k];
            char* end = nullptr;
            nodes = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0')
                return fail("the node count must be a number: " + value);
        } else if (word == "--bbs" && hasValue) {
            boardKey = args[++k];
            boardGiven = true;
        } else if (word == "--data" && hasValue) {
            dataFolder = args[++k];
        } else if (word == "--user" && hasValue) {
            userName = args[++k];
            userGiven = true;
        } else if (word.rfind("--", 0) == 0 || !folder.empty()) {
            return fail("unexpected \"" + word + "\" (see gorvant --help)");
        } else {
            folder = word;
        }
    }
    if (folder.empty()) return fail("name the door folder to set up (see gorvant --help)");
    if (nodes < 1 || nodes > 999)
        return fail("the node count must be 1 to 999, not " + std::to_string(nodes));
    const Board* board = &kGeneric;
    if (boardGiven) {
        board = findBoard(boardKey);
        if (!board) {
            std::string known;
            for (const Board& b : kBoards) known += std::string(known.empty() ? "" : ", ") + b.key;
            return fail("no board called \"" + boardKey + "\"; known boards: " + known);
        }
    }

    // The installed data.
    std::vector<std::string> dataFiles;
    const bool listed = !dataFolder.empty() && listFiles(dataFolder, dataFiles);
    std::sort(dataFiles.begin(), dataFiles.end());
    if (!listed || dataFiles.empty())
        return fail("the installation's data is not in " + dataFolder +
                    " (set GORVANT_DATA or give --data <folder>)");

    // The door folder: either new, or one whose files are all the door's.
    folder = absolutePath(folder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::vector<std::string> present;
    struct stat st;
    bool exists = ::stat(folder.c_str(), &st) == 0;
    if (exists && !S_ISDIR(st.st_mode)) return fail(folder + " is not a folder");
    struct stat entry;
    if (::lstat(folder.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode) && entry.st_uid != ::geteuid())
        return fail(folder + " is a symbolic link of " + identity::userText(entry.st_uid) +
                    ": name the folder itself");

    // Whose folder it is. Root makes or hands it over to the user named, or
    // acts as the user who owns it already; never leaves a folder of root's
    // for a board that runs the door as its own user.
    std::vector<std::string> madeFolders, madeFiles;
    const struct passwd* user = nullptr;
    if (userGiven) {
        user = ::getpwnam(userName.c_str());
        if (!user) return fail("there is no user called \"" + userName + "\"");
    }
    if (::geteuid() == 0) {
        if (user && user->pw_uid != 0) {
            const struct passwd named = *user;
            const std::string name = named.pw_name;
            const std::string why = handOver(folder, named, madeFolders);
            if (!why.empty()) {
                for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
                    ::rmdir(it->c_str());
                return fail(why);
            }
            exists = ::stat(folder.c_str(), &st) == 0;
            std::printf("The folder %s belongs to %s now.\n", folder.c_str(),
                        identity::userText(named.pw_uid).c_str());
        } else if (!user && (!exists || st.st_uid == 0)) {
            return fail(whoMustOwn(folder, args));
        } else if (!user) {
            const identity::Change c = identity::becomeFolderOwner(folder);
            if (c.failed) return fail(c.text);
            std::fprintf(stderr, "gorvant --setup: %s\n", c.text.c_str());
            if (!platform.clock) {
                platform.ownedClock = std::make_unique<RealClock>();
                platform.clock = platform.ownedClock.get();
            }
            files::append(folder + "/gorvant.log", doorLogLine(c.text));
        }
    } else if (user && user->pw_uid != ::geteuid()) {
        return fail("only root can set up a folder for another user (--user " + userName + ")");
    }
    if (exists && ::access(folder.c_str(), W_OK | X_OK) != 0 && user)
        return fail(identity::userText(user->pw_uid) + " cannot write in " + folder + ": " +
                    std::strerror(errno));
    if (exists) {
        if (!listFiles(folder, present, true))
            return fail("cannot read the folder " + folder + ": " + std::strerror(errno));
        std::vector<std::string> foreign;
        for (const std::string& name : present)
            if (findIgnoringCase(dataFiles, name).empty() && !doorOwnFile(name))
                foreign.push_back(name);
        if (!foreign.empty()) {
            std::string shown;
            for (std::size_t k = 0; k < foreign.size() && k < 5; ++k)
                shown += (k ? ", " : "") + foreign[k];
            if (foreign.size() > 5) shown += ", ...";
            return fail(folder + " holds files that are not this door's (" + shown +
                        "); choose an empty folder or one made by gorvant --setup");
        }
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return fail("cannot write in " + folder + ": " + std::strerror(errno));
    }

    // Everything is known: write. What this run creates is taken back on a failure.
    auto undo = [&](const std::string& message) {
        for (auto it = madeFiles.rbegin(); it != madeFiles.rend(); ++it) ::unlink(it->c_str());
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) ::rmdir(it->c_str());
        return fail(message + "; nothing was changed");
    };
    int err = 0;
    if (!makeFolders(folder, madeFolders, err))
        return fail("cannot make the folder " + folder + ": " + std::strerror(err));

    std::vector<std::string> copied, kept;
    for (const std::string& name : dataFiles) {
        if (!findIgnoringCase(present, name).empty()) {
            kept.push_back(findIgnoringCase(present, name));
            continue;
        }
        std::string bytes;
        int code = files::readAll(dataFolder + "/" + name, bytes);
        if (code != 0)
            return undo("cannot read " + dataFolder + "/" + name + ": " + describeCode(code));
        const std::string target = folder + "/" + name;
        code = files::replaceAtomically(target, bytes);
        if (code != 0) return undo("cannot write " + target + ": " + describeCode(code));
        madeFiles.push_back(target);
        copied.push_back(name);
    }

    bool wroteBoards = false;
    if (board->form == Form::DoorServer && findIgnoringCase(present, "BOARDS.CFG").empty()) {
        const std::string target = folder + "/BOARDS.CFG";
        const int code = files::replaceAtomically(target, kBoardsTemplate);
        if (code != 0) return undo("cannot write " + target + ": " + describeCode(code));
        madeFiles.push_back(target);
        wroteBoards = true;
    }


    // A node added later gets the board's and the sysop's names the folder's
    // first node already has (lines 2 to 4 of NODE1.CFG), not the defaults.
    std::string names = "My BBS\r\nSysop\r\nName\r\n";
    if (const std::string first = findIgnoringCase(present, "NODE1.CFG"); !first.empty()) {
        std::string bytes;
        const int code = files::readAll(folder + "/" + first, bytes);
        if (code != 0) return undo("cannot read " + folder + "/" + first + ": " + describeCode(code));
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < bytes.size() && lines.size() < 4;) {
            std::size_t end = bytes.find('\n', at);
            if (end == std::string::npos) end = bytes.size();
            std::string line = bytes.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            at = end + 1;
        }
        if (lines.size() == 4) names = lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n";
    }
    std::vector<std::string> configs;
    std::vector<std::pair<std::string, std::string>> replaced;  // path, old bytes
    for (long node = 1; node <= nodes; ++node) {
        const std::string name = "NODE" + std::to_string(node) + ".CFG";
        std::string existing = findIgnoringCase(present, name);
        std::string target = folder + "/" + (existing.empty() ? name : existing);
        // A configuration the sysop already has keeps its other lines (the
        // board's and the sysop's names); only the drop-file path changes.
        std::string content = std::string(board->configLine) + "\r\n" + names;
        std::string old;
        if (!existing.empty()) {
            int code = files::readAll(target, old);
            if (code != 0) return undo("cannot read " + target + ": " + describeCode(code));
            const std::size_t lineEnd = old.find('\n');
            if (lineEnd != std::string::npos)
                content = board->configLine + std::string("\r\n") + old.substr(lineEnd + 1);
        }
        int code = files::replaceAtomically(target, content);
        if (code != 0) {
            for (const auto& [path, bytes] : replaced) files::replaceAtomically(path, bytes);
            return undo("cannot write " + target + ": " + describeCode(code));
        }
        if (existing.empty())
            madeFiles.push_back(target);
        else
            replaced.emplace_back(target, old);
        configs.push_back(existing.empty() ? name : existing);
    }

    std::printf("Door folder: %s\n", folder.c_str());
    if (const std::string sticky = stickyFolderProblem(folder); !sticky.empty())
        std::printf("Warning: %s\n", sticky.c_str());
    if (!copied.empty()) {
        std::printf("Copied from %s:", dataFolder.c_str());
        for (const std::string& name : copied) std::printf(" %s", name.c_str());
        std::printf("\n");
    }
    if (wroteBoards) std::printf("Wrote BOARDS.CFG (door-server mode: name the client boards there)\n");
    if (!kept.empty()) {
        std::printf("Kept as they were:");
        for (const std::string& name : kept) std::printf(" %s", name.c_str());
        std::printf("\n");
    }
    std::printf("Configuration: %s", configs.front().c_str());
    if (configs.size() > 1) std::printf(" to %s", configs.back().c_str());
    if (board->form == Form::Line)
        std::printf(
            " (drop file %s; lines 2 to 4 hold the BBS's name and the sysop's first\n"
            "and last name: edit them)\n\n",
            board->configLine);
    else
        std::printf(
            " (line 1, the drop file, is %s, which each entry's /DROP= replaces;\n"
            "lines 2 to 4 hold the BBS's name and the sysop's first and last name: edit them)\n\n",
            board->configLine);
    const std::string exe = executablePath();
    std::vector<std::string> tooLong;
    switch (board->form) {
        case Form::Synchronet:
            printSynchronet(true, folder, exe, tooLong);
            printSynchronet(false, folder, exe, tooLong);
            break;
        case Form::SynchronetSocket:
            printSynchronet(false, folder, exe, tooLong);
            break;
        case Form::DoorServer:
            printDoorServer(folder, exe, tooLong);
            break;
        case Form::Enigma:
            printEnigma(folder, exe);
            break;
        case Form::Wwiv:
        case Form::WwivSocket:
            printWwiv(board->form == Form::Wwiv, folder, exe);
            break;
        case Form::Line: {
            const std::string command =
                replaceAll(replaceAll(board->command, "{exe}", shellQuoted(exe)), "{dir}",
                           shellQuoted(folder));
            std::printf("For %s, the command line is:\n\n  %s\n\n%s\n\n", board->title,
                        command.c_str(), board->entry);
            break;
        }
    }
    for (const std::string& what : tooLong)
        std::printf(
            "Warning: %s; Synchronet keeps %zu and silently cuts the rest. Use a door\n"
            "folder with a shorter path, or link gorvant into the door folder and write\n"
            "./gorvant in the command line in place of its path.\n\n",
            what.c_str(), kSynchronetLimit);
    printCheckLines(*board, folder, exe, configs.front());
    return 0;
}
}  // namespace

int setupCommand(const std::vector<std::string>& args) {
    // A file refused (a link another user planted) is named on the sysop's screen.
    files::setRefusalNotice([](const std::string& text) {
        std::fprintf(stderr, "gorvant --setup: %s\n", text.c_str());
    });
    return runCommand("--setup", [&] { return setupBody(args); });
}

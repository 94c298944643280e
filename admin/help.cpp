// gorvant --help, and the guard every sysop command runs under.
#include <cstdio>
#include <exception>

#include "admin/admin.h"

// Prints fixed text with no arguments. Inside the format string "%%" prints a single "%", so
// "%%IRQ%%" appears as %IRQ% and "%%f" as %f. Any other lone "%" added here would be read as a
// conversion, so a literal percent sign must always be written doubled.
void printHelp() {
    std::printf(
        "Usage: gorvant <configuration file> [/FD | /SOCKET=<n> | /CONNECT=<port>] [/NOTELNET]\n"
        "               [/UTF8 | /CP437] [/DROP=<drop file>] [/<irq>] [%%IRQ%%]\n"
        "       gorvant LOCAL\n"
        "       gorvant --setup <door folder> [--nodes <1-999>] [--bbs <board>] [--data <folder>]\n"
        "                       [--user <name>]\n"
        "       gorvant --check <configuration file> [/FD] [...] [--user <name>]\n"
        "       gorvant --bulletins [<door folder>]\n"
        "       gorvant --publish <door folder> [<web folder>]\n"
        "       gorvant --questions <bank> [--write <Triv1.dat>]\n"
        "       gorvant --league [resend] | --league-check\n"
        "       gorvant --nodes [<door folder>] | --monitor [<door folder>] [<node>]\n"
        "       gorvant --help | --version\n"
        "\n"
        "Gorvant Trivia, a football trivia door for BBS callers. Run it in the\n"
        "door's folder, where its data and screen files live. The BBS names the\n"
        "configuration file; LOCAL starts a session on this console without a\n"
        "modem or drop file; /FD talks to the caller on standard input and output.\n"
        "/DROP= names this session's drop file (the board's %%f, {dropFilePath} or\n"
        "%%E), over line 1 of the configuration, so that every entry of a board can\n"
        "share one door folder. /SOCKET= names an inherited socket, /CONNECT= a port\n"
        "of the board's on 127.0.0.1 to connect to; /NOTELNET says the board has\n"
        "already taken telnet off that socket. /UTF8 and /CP437 set the caller's\n"
        "character set instead of finding it out. /<irq> and %%IRQ%% are taken for\n"
        "DOS boards' command lines and change nothing. A node without its NODEn.CFG\n"
        "uses NODE.CFG, else NODE1.CFG.\n"
        "\n"
        "Run as root in a door folder that another user owns, the door and every\n"
        "command act as that user (and say so); root's --setup names with --user the\n"
        "user the board runs the door as, and --check --user judges as that user.\n"
        "\n"
        "  --setup      makes a door folder from the installed data (player files are\n"
        "               never overwritten), writes NODE1.CFG ... for the board and\n"
        "               prints the command line to paste into the BBS\n"
        "  --check      reads a configuration and its drop file as a session would\n"
        "               and tells what it found; writes nothing. Before the first call\n"
        "               (no drop file yet) it checks all the rest; exit status 0 when\n"
        "               the entry is sound\n"
        "  --bulletins  rebuilds the top-ten bulletins from the ledger (for a\n"
        "               nightly event), under the folder's lock\n"
        "  --publish    writes the standings for the web (index.html, standings.html,\n"
        "               .json and .txt) into the web folder WEB.CFG names, or into\n"
        "               the one given\n"
        "  --questions  checks a question bank (Triv1.dat, or one question and T or F\n"
        "               a line) for what the door refuses and what a caller could\n"
        "               exploit; --write puts it in a fair order and writes Triv1.dat\n"
        "  --league     exchanges the league's packets (see docs/league.md);\n"
        "               with resend, this board's newest standings go again\n"
        "  --league-check  tells in plain words whether LEAGUE.CFG and its folders work\n"
        "  --nodes      lists the running sessions of a door folder (the current one by\n"
        "               default): node, caller, minutes left, idle seconds, where the\n"
        "               game stands\n"
        "  --monitor    watches a node live and takes its sysop keys (Ctrl-] detaches;\n"
        "               without a number, the only running node; a lone number is a\n"
        "               node, not a folder)\n"
        "\n"
        "Boards for --bbs: synchronet, synchronet-socket, door-server, enigma, mystic, wwiv,\n"
        "wwiv-socket, talisman, magicka, envy, maximus, binktermphp, modem.\n");
}

// Returns the body's own result when it finishes normally, including 2 for a usage error. Anything
// thrown becomes status 1 after a message on standard error. For example, a body that throws
// std::runtime_error("disk full") under "--check" prints "gorvant --check: disk full".
int runCommand(const char* name, const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        // The std::exception clause comes first, so exceptions derived from it report their own
        // text. Any other thrown type, which has no message to show, falls through to the generic
        // "failed".
        std::fprintf(stderr, "gorvant %s: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "gorvant %s: failed\n", name);
    }
    // Both catch clauses reach this line, so every exception ends with status 1, which sets it
    // apart from the usage status 2 returned by the bodies.
    return 1;
}

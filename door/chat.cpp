// The sysop's chat and shell, and the repaint of a saved screen.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "door/door.h"
#include "door/door_internal.h"
#include "platform/platform.h"

namespace {

// Puts the cursor back where it stood before the interruption.
// What the chat and the shell put aside of the input they interrupted: the
// screen, the cursor, the typed text and its one-shot "no line break" flag
// (which belongs to the interrupted input, not to the chat's first line).
struct InterruptedInput {
    ScreenImage image{};
    i16 row = 0, column = 0;
    std::string typed;
    i16 skipNewline = 0;

    void save() {
        saveScreen(image, 0, 1);
        row = output.cursorRow;
        column = output.cursorColumn;
        typed = door.inputText;
        skipNewline = door.skipInputNewline;
        door.skipInputNewline = 0;
    }

    // After the pause prompt: the screen repainted and the input taken up again.
    void resume() const {
        repaintScreen(image);
        output.cursorRow = row;
        output.cursorColumn = column;
        colourPrint("", 15, 0, 0, 0, output.cursorRow, output.cursorColumn, 0, 0, 0, 0);
        door.inputText = typed;
        door.skipInputNewline = skipNewline;
    }
};

std::string hoursAndMinutes() { return clockTimeText().substr(0, 5); }

// The keyboard the chat was started from (0: the sysop's own terminal).
unsigned long chatSource = 0;

}  // namespace

bool doorin::chatSysopGone() {
    return door.chatActive == 1 && chatSource != 0 && platform.console &&
           platform.console->keySourceGone(chatSource);
}

// Runs the command interpreter on the sysop's terminal and waits for it.
int doorin::runSysopShellProcess() {
    const char* configured = std::getenv("SHELL");
    const std::string shell = configured && *configured ? configured : "/bin/sh";

    // As while a command runs from a terminal: ^C and ^\ belong to the shell.
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);

    int result = 0;
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        // The caller's line and the door's files stay with the door.
        const long maxFd = sysconf(_SC_OPEN_MAX);
        for (int fd = 3; fd < (maxFd > 0 && maxFd < 65536 ? maxFd : 1024); ++fd) close(fd);
        execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) {
        result = errno;
    } else {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
}

void sysopChat() {
    const i16 display = session.screenDisplay;
    session.screenDisplay = -1;
    InterruptedInput interrupted;
    interrupted.save();

    clearScreen(0);
    colourPrint("Sysop CHAT active at " + hoursAndMinutes(), 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
    const int startMinute = doorin::minuteNow();
    // F10 was the last key read: its keyboard is the chat's sysop.
    chatSource = platform.console ? platform.console->lastKeySource() : 0;
    door.chatActive = 1;
    output.cursorRow = 3;
    output.cursorColumn = 1;

    for (;;) {
        platform.screen.setCursor(output.cursorRow, output.cursorColumn);
        if (door.inputText == std::string(1, kEsc)) break;
        lineInput(0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
        platform.screen.setCursor(output.cursorRow, output.cursorColumn);
    }

    door.inputText.clear();
    lineBreaks(2);
    colourPrint("Sysop CHAT ended at " + hoursAndMinutes(), 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
    // The chat's minutes are given back; a chat over midnight counts on.
    int minutes = doorin::minuteNow() - startMinute;
    if (minutes < 0) minutes += 1440;
    session.sysopTimeAdjust = static_cast<i16>(session.sysopTimeAdjust - minutes);
    drawStatusLine();

    door.chatActive = 0;
    session.screenDisplay = display;
    if (display == 0) {
        platform.screen.setAttribute(7);
        platform.screen.setTextArea(1, 25);
        platform.screen.clearTextArea();
    }
    pausePrompt();
    interrupted.resume();
}

void sysopShell() {
    InterruptedInput interrupted;
    interrupted.save();

    lineBreaks(1);
    colourPrint("Sysop has exited to DOS ...", 12, 0, 0, 0, 0, 0, 1, 0, 0, 0);
    lineBreaks(1);

    platform.screen.setTextArea(1, 25);
    platform.screen.clearTextArea();
    refreshLocalView();
    const int failure = platform.console ? platform.console->runShell(doorin::runSysopShellProcess)
                                        : doorin::runSysopShellProcess();
    platform.screen.clearTextArea();
    // A shell that could not start is logged at the exit; the game goes on.
    if (failure != 0) notePendingFailure(7, kPosSysopShell);

    door.lastKeySecond = sessionSecond();
    clearScreen(0);
    lineBreaks(2);
    colourPrint("I'm back. Thanks for waiting!", 11, 0, 0, 0, 0, 0, 1, 1, 0, 0);
    pausePrompt();
    interrupted.resume();
}

void repaintScreen(const ScreenImage& image) {
    clearScreen(0);
    std::string run;
    int previousForeground = 0, previousBackground = 0;
    splitAttribute(image[0] >> 8, previousForeground, previousBackground);
    int previousBlink = 0;

    for (int row = 1; row <= 23; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const std::uint16_t cell = image[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
            const char ch = static_cast<char>(cell & 0xFF);
            int foreground = 0, background = 0;
            splitAttribute(cell >> 8, foreground, background);
            int blink = 0;
            if (foreground >= 16) {
                foreground -= 16;
                blink = 1;
            }
            if (foreground == previousForeground && background == previousBackground && blink == previousBlink) {
                run += ch;
            } else {
                colourPrint(run, previousForeground, previousBackground, previousBlink, 0, 0, 0, 0, 0, 0, 0);
                colourPrint(std::string(1, ch), foreground, background, blink, 0, 0, 0, 0, 0, 0, 0);
                run.clear();
            }
            previousForeground = foreground;
            previousBackground = background;
            previousBlink = blink;
        }
        colourPrint(run, previousForeground, previousBackground, previousBlink, 0, 0, 0, row != 23 ? 1 : 0, 0, 0, 0);
        run.clear();
    }
    // A full row ends in column 80, where the local screen wraps at once (and
    // at row 23 scrolls); the image's cells put the local rows right again.
    if (session.screenDisplay == -1) {
        for (int row = 1; row <= 23; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const std::uint16_t cell = image[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
                platform.screen.putCell(row, column, static_cast<unsigned char>(cell & 0xFF),
                                        static_cast<unsigned char>(cell >> 8));
            }
        }
        platform.screen.setCursor(output.cursorRow, output.cursorColumn);
    }
}

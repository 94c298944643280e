// The sysop's terminal: the local screen model drawn with ncursesw, and the
// terminal's bytes decoded into PC keys. Every curses call of the door is in
// this file.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "core/charset.h"
#include "platform/console.h"
#include "core/keys.h"
#include "platform/platform.h"

namespace {


// PC colour numbers 0-7 in curses' terms.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr long kEscDelayMs = 50;
constexpr int kRows = ScreenModel::kRows, kCols = ScreenModel::kCols;

long monotonicMs() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class NcursesConsole : public LocalConsole {
public:
  NcursesConsole(SCREEN* s, bool keepLastLines) : screen_(s), keepLastLines_(keepLastLines) {
      setUp();
  }
    ~NcursesConsole() override {
        endwin();
        delscreen(screen_);
        if (keepLastLines_) leaveLastLines();
    }

    void setFooter(const std::string& text) override {
        footer_ = text;
        full_ = true;
    }

    bool present() const override { return true; }
    int waitFd() const override { return gone_ ? -1 : STDIN_FILENO; }

    void show(const ScreenModel& model) override {
        if (suspended_) return;
        if (LINES != lastLines_ || COLS != lastCols_) {
            lastLines_ = LINES;
            lastCols_ = COLS;
            full_ = true;
        }
        if (LINES < kRows || COLS < kCols) {
            if (full_) {
                erase();
                mvaddstr(0, 0, "Terminal too small: the door needs 80 x 25");
                curs_set(0);
                refresh();
                full_ = false;
                tooSmall_ = true;
            }
            return;
        }
        if (tooSmall_) {
            tooSmall_ = false;
            erase();
            full_ = true;
        }
        bool changed = full_;
        if (full_ && LINES > kRows && !footer_.empty()) {
            move(kRows, 0);
            clrtoeol();
            attr_set(A_REVERSE, 0, nullptr);
            addnstr(footer_.c_str(), COLS);
            attr_set(A_NORMAL, 0, nullptr);
        }
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                const auto& cell = model.cells[static_cast<std::size_t>(r * kCols + c)];
                auto& was = drawn_[static_cast<std::size_t>(r * kCols + c)];
                if (!full_ && was.ch == cell.ch && was.attr == cell.attr) continue;
                was = cell;
                drawCell(r, c, cell.ch, cell.attr);
                changed = true;
            }
        }
        full_ = false;
        const bool visible = model.cursorVisible();
        if (changed || visible != cursorShown_ || model.cursorRow() != cursorRow_ ||
            model.cursorCol() != cursorCol_) {
            cursorShown_ = visible;
            cursorRow_ = model.cursorRow();
            cursorCol_ = model.cursorCol();
            curs_set(visible ? 1 : 0);
            move(cursorRow_ - 1, cursorCol_ - 1);
            refresh();
        }
    }

    std::string readKey() override {
        pump();
        if (keys_.empty()) return "";
        std::string k = keys_.front();
        keys_.pop_front();
        return k;
    }

    bool keyWaiting() override {
        pump();
        return !keys_.empty();
    }

    int maxWaitMs() const override {
        if (!decoder_.pending()) return -1;
        const long left = kEscDelayMs - (monotonicMs() - pendingSinceMs_);
        return left < 0 ? 0 : static_cast<int>(left) + 1;
    }

    void flushKeys() override {
        pump();
        keys_.clear();
        std::vector<std::string> dropped;
        decoder_.flushPending(dropped);
    }

    void bell() override { beep(); }

    void suspend() override {
        if (suspended_) return;
        def_prog_mode();
        endwin();
        suspended_ = true;
    }

    void resume() override {
        if (!suspended_) return;
        reset_prog_mode();
        suspended_ = false;
        clearok(curscr, TRUE);  // the shell has drawn over the picture
        refresh();
    }

private:
    void setUp() {
        raw();
        noecho();
        nonl();
        nodelay(stdscr, TRUE);
        keypad(stdscr, FALSE);  // the terminal's own bytes, decoded below
        intrflush(stdscr, FALSE);
        if (has_colors()) {
            start_color();
            bright_ = COLORS >= 16 && COLOR_PAIRS > 16 * 8;
            const int fgs = bright_ ? 16 : 8;
            if (COLOR_PAIRS > fgs * 8) {
                colours_ = true;
                for (int fg = 0; fg < fgs; ++fg)
                    for (int bg = 0; bg < 8; ++bg)
                        init_pair(static_cast<short>(1 + fg * 8 + bg),
                                  static_cast<short>(kPcToCurses[fg & 7] + (fg >= 8 ? 8 : 0)), kPcToCurses[bg]);
            }
        }
        for (auto& c : drawn_) c = ScreenModel::Cell{};
    }

    void drawCell(int r, int c, unsigned char ch, unsigned char attr) {
        const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
        attr_t a = A_NORMAL;
        short pair = 0;
        if (colours_) {
            if (bright_) {
                pair = static_cast<short>(1 + fg * 8 + bg);
            } else {
                pair = static_cast<short>(1 + (fg & 7) * 8 + bg);
                if (fg & 8) a |= A_BOLD;
            }
        } else {
            if (fg & 8) a |= A_BOLD;
            if (bg != 0 && (fg & 7) == 0) a |= A_REVERSE;
        }
        if (attr & 0x80) a |= A_BLINK;
        wchar_t text[2] = {static_cast<wchar_t>(ch == 0 ? U' ' : cp437ToUnicode(ch)), L'\0'};
        cchar_t cc;
        setcchar(&cc, text, a, pair, nullptr);
        mvadd_wch(r, c, &cc);
    }

    // Takes every byte the terminal has sent and decodes it.
    void pump() {
        if (suspended_) return;
        std::vector<std::string> out;
        std::string bytes;
        for (int ch; (ch = getch()) != ERR;) {
            if (ch == KEY_RESIZE) {
                full_ = true;
                continue;
            }
            if (ch >= 0 && ch <= 255) bytes.push_back(static_cast<char>(ch));
        }
        if (bytes.empty()) {
            noticeTerminalGone();
        } else {
            idleReady_ = 0;
            decoder_.feed(bytes, out);
            if (decoder_.pending()) pendingSinceMs_ = monotonicMs();  // held from the last byte on
        }
        if (decoder_.pending() && monotonicMs() - pendingSinceMs_ >= kEscDelayMs) decoder_.flushPending(out);
        for (auto& k : out) keys_.push_back(std::move(k));
    }

    // The sysop's terminal can go away without a SIGHUP (its input at end of
    // file, or an error): its descriptor then polls ready for ever with
    // nothing to read. Seen on three passes in a row, the console stops
    // offering it for waits, so the door never spins; in a local session,
    // where the sysop is the caller, that is a hang-up.
    void noticeTerminalGone() {
        if (gone_) return;
        struct pollfd p {STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || p.revents == 0) {
            idleReady_ = 0;
            return;
        }
        if (++idleReady_ < 3) return;
        gone_ = true;
        if (platform.line == nullptr) hangupSignalled = 1;
    }

    // Leaving the terminal's alternate screen would take the door's last
    // words ("Returning you to DOS") with it: the rows down to the cursor are
    // written once more, as plain text, on the terminal's own screen.
    void leaveLastLines() {
        if (gone_ || tooSmall_ || cursorRow_ < 1) return;
        const int last = cursorRow_ < kRows ? cursorRow_ : kRows;
        int first = 1;
        std::string out;
        for (int r = 1; r <= last; ++r) {
            std::string row;
            for (int c = 0; c < kCols; ++c) {
                const unsigned char ch = drawn_[static_cast<std::size_t>((r - 1) * kCols + c)].ch;
                appendUtf8(ch == 0 ? U' ' : cp437ToUnicode(ch), row);
            }
            while (!row.empty() && row.back() == ' ') row.pop_back();
            if (row.empty() && r == first) {
                ++first;
                continue;
            }
            out += row + "\n";
        }
        if (!out.empty()) [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, out.data(), out.size());
    }

    SCREEN* screen_;
    bool keepLastLines_ = true;
    std::string footer_;
    bool gone_ = false;
    int idleReady_ = 0;
    KeyDecoder decoder_;
    std::deque<std::string> keys_;
    long pendingSinceMs_ = 0;
    std::array<ScreenModel::Cell, kRows * kCols> drawn_{};
    bool full_ = true, tooSmall_ = false, suspended_ = false;
    bool colours_ = false, bright_ = false;
    bool cursorShown_ = true;
    int cursorRow_ = 0, cursorCol_ = 0;
    int lastLines_ = 0, lastCols_ = 0;
};

}  // namespace

std::unique_ptr<LocalConsole> makeTerminalConsole(bool leaveLastLines) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
    std::setlocale(LC_CTYPE, "");
    // The library takes SIGINT and SIGTERM for itself when they are left at
    // their defaults; the door's own handling stays as it was.
    struct sigaction oldTerm, oldInt;
    sigaction(SIGTERM, nullptr, &oldTerm);
    sigaction(SIGINT, nullptr, &oldInt);
    SCREEN* s = newterm(nullptr, stdout, stdin);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
    if (!s) return nullptr;
    set_term(s);
    return std::make_unique<NcursesConsole>(s, leaveLastLines);
}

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

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace {

constexpr char32_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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
        wchar_t text[2] = {static_cast<wchar_t>(kCp437[ch]), L'\0'};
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
                appendUtf8(row, ch == 0 ? U' ' : cp437ToUnicode(ch));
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

    static void appendUtf8(std::string& out, char32_t u) {
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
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

char32_t cp437ToUnicode(unsigned char ch) { return kCp437[ch]; }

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

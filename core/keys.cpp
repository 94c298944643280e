// Terminal key sequences to PC key texts.
#include "core/keys.h"

namespace keys {

unsigned char altScanCode(char letter) {
    // The PC keyboard's scan codes for A..Z.
    static constexpr unsigned char kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (letter >= 'a' && letter <= 'z') return kScan[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return kScan[letter - 'A'];
    return 0;
}

std::string extended(unsigned char scan) {
    std::string k(1, '\0');
    k.push_back(static_cast<char>(scan));
    return k;
}

}  // namespace keys

namespace {
constexpr std::size_t kMaxSequence = 16;

bool isFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// The first number of a parameter list ("15;2" -> 15), -1 when there is none.
int firstNumber(const std::string& params) {
    int v = -1;
    for (const char c : params) {
        if (c < '0' || c > '9') break;
        v = (v < 0 ? 0 : v) * 10 + (c - '0');
        if (v > 999) return -1;
    }
    return v;
}

// A cursor or function key by its final letter (CSI A, SS3 A, CSI 1;5A ...).
unsigned char scanForLetter(char final) {
    switch (final) {
        case 'A': return keys::kUp;
        case 'B': return keys::kDown;
        case 'C': return keys::kRight;
        case 'D': return keys::kLeft;
        case 'H': return keys::kHome;
        case 'F': return keys::kEnd;
        case 'P': return keys::kF1;
        case 'Q': return keys::kF2;
        case 'R': return keys::kF3;
        case 'S': return keys::kF4;
        default: return 0;
    }
}

unsigned char scanForTilde(int n) {
    switch (n) {
        case 1:
        case 7: return keys::kHome;
        case 2: return keys::kInsert;
        case 3: return keys::kDelete;
        case 4:
        case 8: return keys::kEnd;
        case 5: return keys::kPgUp;
        case 6: return keys::kPgDn;
        case 11: return keys::kF1;
        case 12: return keys::kF2;
        case 13: return keys::kF3;
        case 14: return keys::kF4;
        case 15: return keys::kF5;
        case 17: return keys::kF6;
        case 18: return keys::kF7;
        case 19: return keys::kF8;
        case 20: return keys::kF9;
        case 21: return keys::kF10;
        default: return 0;
    }
}
}  // namespace

void KeyDecoder::plain(unsigned char b, std::vector<std::string>& out) {
    const bool wasCr = afterCr_;
    afterCr_ = b == '\r';
    if (b == '\r') {
        out.emplace_back("\r");
    } else if (b == '\n') {
        if (!wasCr) out.emplace_back("\r");
    } else if (b == 127 || b == 8) {
        out.emplace_back("\b");
    } else if (b != 0) {  // a NUL would read as half an extended key
        out.emplace_back(1, static_cast<char>(b));
    }
}

void KeyDecoder::finishCsi(std::vector<std::string>& out) {
    // buf_ is ESC [ params final, or ESC [ [ letter (the Linux console's F1-F5).
    const char final = buf_.back();
    if (buf_.size() == 4 && buf_[2] == '[') {
        if (final >= 'A' && final <= 'E') out.push_back(keys::extended(static_cast<unsigned char>(keys::kF1 + (final - 'A'))));
        buf_.clear();
        return;
    }
    const std::string params = buf_.substr(2, buf_.size() - 3);
    unsigned char scan = 0;
    if (final == '~')
        scan = scanForTilde(firstNumber(params));
    else
        scan = scanForLetter(final);
    if (scan != 0) out.push_back(keys::extended(scan));
    buf_.clear();  // unknown sequences are dropped whole
}

void KeyDecoder::finishSs3(std::vector<std::string>& out) {
    const char final = buf_.back();
    if (const unsigned char scan = scanForLetter(final)) {
        out.push_back(keys::extended(scan));
    } else if (final == 'M') {
        out.emplace_back("\r");  // keypad Enter
    } else if (final >= 'p' && final <= 'y') {
        out.emplace_back(1, static_cast<char>('0' + (final - 'p')));  // keypad digits
    }
    buf_.clear();
}

void KeyDecoder::feed(const std::string& bytes, std::vector<std::string>& out) {
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (buf_.empty()) {
            if (b == 27) {
                buf_.push_back('\x1b');
                afterCr_ = false;
            } else {
                plain(b, out);
            }
            continue;
        }
        if (buf_.size() == 1) {  // after ESC
            if (b == '[' || b == 'O') {
                buf_.push_back(static_cast<char>(b));
            } else if (b == 27) {
                out.emplace_back("\x1b");  // the first ESC was a key of its own
            } else if (const unsigned char scan = keys::altScanCode(static_cast<char>(b))) {
                out.push_back(keys::extended(scan));
                buf_.clear();
            } else {
                out.emplace_back("\x1b");
                buf_.clear();
                plain(b, out);
            }
            continue;
        }
        if (b == 27) {  // a new sequence breaks off an unfinished one
            buf_ = "\x1b";
            continue;
        }
        if (buf_.size() == 2 && (b < 0x20 || b > 0x7E)) {
            // ESC [ or ESC O and then no sequence: those keys, then this byte.
            flushPending(out);
            plain(b, out);
            continue;
        }
        buf_.push_back(static_cast<char>(b));
        if (buf_[1] == '[') {
            if (buf_.size() == 3 && b == '[') continue;  // ESC [ [ (Linux console)
            if (buf_.size() == 4 && buf_[2] == '[') {
                finishCsi(out);
                continue;
            }
            if (isFinal(b)) {
                finishCsi(out);
                continue;
            }
            if (b < 0x20 || b > 0x3F) buf_.clear();  // not a sequence after all: dropped
        } else {  // ESC O
            if (isFinal(b)) {
                finishSs3(out);
                continue;
            }
            if (b < 0x20 || b > 0x3F) buf_.clear();
        }
        if (buf_.size() > kMaxSequence) buf_.clear();
    }
}

void KeyDecoder::flushPending(std::vector<std::string>& out) {
    if (buf_.empty()) return;
    if (buf_ == "\x1bO") {
        out.push_back(keys::extended(keys::altScanCode('O')));  // Alt+O, not the start of SS3
    } else {
        out.emplace_back("\x1b");
        const std::string rest = buf_.substr(1);
        buf_.clear();
        for (const char c : rest) plain(static_cast<unsigned char>(c), out);
    }
    buf_.clear();
}

// Decodes what a terminal sends for a key (xterm-compatible terminals and the
// Linux console) into PC key texts: one byte, or byte 0 followed by the PC
// scan code for extended keys. Pure: bytes in, keys out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace keys {
// PC scan codes of the extended keys the door knows.
inline constexpr unsigned char kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64,
                               kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr unsigned char kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
                               kEnd = 79, kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
// Alt with a letter: the scan code of the letter's key.
unsigned char altScanCode(char letter);  // 0 when not a letter
std::string extended(unsigned char scan);
}  // namespace keys

class KeyDecoder {
public:
    // Feeds bytes as they arrive from the terminal; decoded keys are appended
    // to `out`. A lone ESC is held until `flushPending` (called when no more
    // bytes follow within the terminal's escape delay).
    void feed(const std::string& bytes, std::vector<std::string>& out);
    // Emits a held ESC (or an incomplete sequence as its bytes) as keys.
    void flushPending(std::vector<std::string>& out);
    bool pending() const { return !buf_.empty(); }

private:
    void plain(unsigned char b, std::vector<std::string>& out);
    void finishCsi(std::vector<std::string>& out);
    void finishSs3(std::vector<std::string>& out);
    std::string buf_;
    bool afterCr_ = false;  // a LF right after a CR is the same Enter
};

// The telnet filter and the escape-sequence filter after it: the caller's
// bytes in pieces. The output never holds more bytes than came in, a piece
// boundary never changes the result, and byte 255 comes out only from a
// doubled 255.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/escape_filter.h"
#include "core/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t piece = size ? (data[0] % 7) + 1 : 1;
    TelnetFilter whole, split;
    std::string a, b;
    whole.filter(all, a);
    for (std::size_t i = 0; i < all.size(); i += piece) split.filter(all.substr(i, piece), b);
    if (a != b || a.size() > all.size()) __builtin_trap();
    if (whole.windowWidth > 65535 || whole.windowHeight > 65535) __builtin_trap();
    std::size_t iacIn = 0, iacOut = 0;
    for (char c : all) iacIn += static_cast<unsigned char>(c) == 255;
    for (char c : a) iacOut += static_cast<unsigned char>(c) == 255;
    if (iacOut * 2 > iacIn) __builtin_trap();
    // Doubling the 255s and filtering again gives the bytes back, but for a
    // NUL or LF that now follows a CR (its LF was taken before) and folds in.
    TelnetFilter again;
    std::string back, folded;
    again.filter(telnetEscape(a), back);
    bool cr = false;
    for (char ch : a) {
        if (cr && (ch == '\0' || ch == '\n')) {
            cr = false;
            continue;
        }
        cr = ch == '\r';
        folded.push_back(ch);
    }
    if (back != folded) __builtin_trap();

    EscapeFilter escWhole, escSplit;
    std::string c, d;
    escWhole.filter(a, c);
    escWhole.release(c);
    for (std::size_t i = 0; i < a.size(); i += piece) escSplit.filter(a.substr(i, piece), d);
    escSplit.release(d);
    if (c != d || c.size() > a.size()) __builtin_trap();
    return 0;
}

// CSI and SS3 sequences out of the caller's input.
#include "core/escape_filter.h"

namespace {
constexpr char kEsc = '\x1b';
bool isFinal(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}
bool isInside(unsigned char b) {
    return b >= 0x20 && b <= 0x3F;
}  // parameters, intermediates
}  // namespace

void EscapeFilter::release(std::string& out) {
    if (state_ == State::Esc) out.push_back(kEsc);
    state_ = State::Ground;
}

void EscapeFilter::filter(std::string_view in, std::string& out) {
    for (const char c : in) {
        const auto b = static_cast<unsigned char>(c);
        switch (state_) {
            case State::Ground:
                if (c == kEsc)
                    state_ = State::Esc;
                else
                    out.push_back(c);
                continue;
            case State::Esc:
                if (c == '[') {
                    state_ = State::Csi;
                    continue;
                }
                if (c == 'O') {
                    state_ = State::Ss3;
                    continue;
                }
                // Not a sequence: the ESC was a key, and this byte starts afresh.
                out.push_back(kEsc);
                if (c == kEsc) continue;  // still holding the second one
                state_ = State::Ground;
                out.push_back(c);
                continue;
            case State::Csi:
            case State::Ss3:
                if (state_ == State::Csi && c == '[') {  // the Linux console's F1..F5: ESC [ [ A
                    state_ = State::CsiBracket;
                    continue;
                }
                if (isInside(b)) continue;
                if (isFinal(b)) {
                    state_ = State::Ground;
                    continue;
                }
                break;  // a byte that cannot be inside a sequence ends it unfinished
            case State::CsiBracket:
                if (isFinal(b)) {
                    state_ = State::Ground;
                    continue;
                }
                break;
        }
        // The cut-off sequence is dropped; the byte that cut it is read afresh.
        state_ = State::Ground;
        if (c == kEsc)
            state_ = State::Esc;
        else
            out.push_back(c);
    }
}

// Telnet commands out of the caller's input, byte 255 doubled in the output.
#include "core/telnet.h"

namespace {
// The range kWill..kDont covers the four negotiation verbs (WILL, WONT, DO, DONT), and each of
// them is followed by a single option byte.
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;
constexpr unsigned char kNaws = 31;
}  // namespace

void TelnetFilter::reset() {
    state_ = State::Data;
    afterCr_ = false;
    subLength_ = 0;
}

// A window report is the option byte followed by width and height, each as a high byte then a low
// byte. For example, 31 0 80 0 24 gives 80 by 24. Any other length, including the 6 that marks an
// overflow, is ignored.
void TelnetFilter::endSubnegotiation() {
    if (subLength_ == 5 && sub_[0] == kNaws) {
        windowWidth = sub_[1] * 256 + sub_[2];
        windowHeight = sub_[3] * 256 + sub_[4];
        ++windowReports;
    }
    subLength_ = 0;
}

void TelnetFilter::filter(std::string_view in, std::string& out) {
    for (const char c : in) {
        const auto b = static_cast<unsigned char>(c);
        switch (state_) {
            case State::Data:
                if (b == kIac) {
                    state_ = State::Iac;
                    break;
                }
                // The byte after a CR is dropped when it is NUL or LF. afterCr_ is then cleared,
                // so in CR LF LF the second LF still goes through.
                if (afterCr_ && (b == 0 || b == '\n')) {
                    afterCr_ = false;
                    break;
                }
                afterCr_ = b == '\r';
                out.push_back(c);
                break;
            case State::Iac:
                if (b == kIac) {
                    // A literal 255 is not a CR, so a NUL or LF after it is kept.
                    afterCr_ = false;
                    out.push_back(c);
                    state_ = State::Data;
                } else if (b >= kWill && b <= kDont) {
                    state_ = State::Option;
                } else if (b == kSb) {
                    subLength_ = 0;
                    state_ = State::Sub;
                } else {
                    state_ = State::Data;  // a two-byte command (NOP, AYT, GA, ...)
                }
                break;
            case State::Option:
                // The option byte is skipped; no reply is sent.
                state_ = State::Data;
                break;
            case State::Sub:
                if (b == kIac) {
                    state_ = State::SubIac;
                } else if (subLength_ < 5) {
                    sub_[subLength_++] = b;
                } else {
                    // Six is one more than sub_ can hold, so endSubnegotiation's length-5 test
                    // fails and the report is dropped.
                    subLength_ = 6;  // too long to be anything the door reads
                }
                break;
            case State::SubIac:
                if (b == kIac) {  // a doubled 255 inside the subnegotiation
                    if (subLength_ < 5)
                        sub_[subLength_++] = b;
                    else
                        subLength_ = 6;
                    state_ = State::Sub;
                } else if (b == kSe) {
                    endSubnegotiation();
                    state_ = State::Data;
                } else {
                    state_ = State::Sub;  // a stray IAC inside: skipped
                }
                break;
        }
    }
}

// The reserve fits input with no 255 in it. Each 255 is pushed twice, so "a\xFF" becomes three
// bytes.
std::string telnetEscape(std::string_view out) {
    std::string escaped;
    escaped.reserve(out.size());
    for (const char c : out) {
        escaped.push_back(c);
        if (static_cast<unsigned char>(c) == kIac) escaped.push_back(c);
    }
    return escaped;
}

// Terminal keys are not answers: the escape sequences a caller's terminal
// sends for its function, cursor and editing keys (CSI "ESC [" and SS3
// "ESC O", with their parameters) are taken out of the caller's input whole,
// even when a sequence is cut across two reads. A lone ESC is a key of its
// own: it is held until the next byte shows it does not start a sequence, or
// until the line's reader releases it. Pure: bytes in, bytes out.
#pragma once

#include <string>
#include <string_view>

class EscapeFilter {
  public:
    // Appends the bytes of `in` that are not part of an escape sequence.
    void filter(std::string_view in, std::string& out);
    // True while the start of a sequence (or a lone ESC) is held.
    bool holding() const { return state_ != State::Ground; }
    // Nothing more came: a held lone ESC becomes a key, the start of a
    // sequence is dropped.
    void release(std::string& out);
    void reset() { state_ = State::Ground; }

  private:
    enum class State : unsigned char { Ground, Esc, Csi, CsiBracket, Ss3 };
    State state_ = State::Ground;
};

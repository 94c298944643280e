// Telnet on the caller's socket: the commands a client mixes into the
// caller's bytes are taken out whole, even when a command is cut across two
// reads, and the door's own byte 255 is doubled on the way out. The door
// starts no negotiation of its own. Pure: bytes in, bytes out.
#pragma once

#include <string>
#include <string_view>

class TelnetFilter {
  public:
    // Appends the caller's data bytes among `in` to `out`. IAC IAC is one
    // byte 255; CR NUL and CR LF are one CR (one Enter).
    void filter(std::string_view in, std::string& out);
    // Forgets a half-read command (the line was flushed).
    void reset();

    // The last window size the client reported (NAWS); 0 until one came.
    // `windowReports` counts the reports, so a reader can tell a new one.
    int windowWidth = 0, windowHeight = 0;
    unsigned windowReports = 0;

  private:
    enum class State : unsigned char { Data, Iac, Option, Sub, SubIac };
    void endSubnegotiation();
    State state_ = State::Data;
    bool afterCr_ = false;
    // The first bytes of a subnegotiation (option and a window size fit);
    // the rest of a long one is skipped, never stored.
    unsigned char sub_[5] = {};
    int subLength_ = 0;
};

// The door's bytes for a telnet line: every 255 doubled.
std::string telnetEscape(std::string_view out);

// The node monitor's messages between a running door and `gorvant --monitor`
// (or `--nodes`) on the node's Unix socket. Pure: bytes in, values out.
//
// Every message is one type byte, a two-byte little-endian payload length and
// the payload. The peer's first message says what it is: a watcher (which then
// sends keys and is sent the screen) or a query (which is sent one line about
// the session and the door closes it).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_model.h"

namespace monitor {

// From the monitor to the door.
inline constexpr unsigned char kWatch = 'W';      // hello: watch the node
inline constexpr unsigned char kQuery = 'Q';      // hello: one line about the session
inline constexpr unsigned char kKey = 'K';        // a key of the local keyboard
inline constexpr unsigned char kShellDone = 'h';  // the sysop's shell has ended
// From the door to the monitor.
inline constexpr unsigned char kFrame = 'F';   // the whole screen
inline constexpr unsigned char kUpdate = 'U';  // the cells that changed
inline constexpr unsigned char kShell = 'H';   // run the sysop's shell, answer kShellDone
inline constexpr unsigned char kInfo = 'I';    // the answer to a query

inline constexpr std::size_t kMaxPayload = 8192;

struct Message {
    unsigned char type = 0;
    std::string payload;
};

std::string encode(unsigned char type, std::string_view payload);

// Takes the whole messages off the front of `buffer` into `out`; a partial
// message stays in the buffer. False when the buffer holds something that is
// no message (an unknown type or a payload too long): the peer is not ours.
bool takeMessages(std::string& buffer, std::vector<Message>& out);

// True when a key message's payload is a key text of the local keyboard: one
// byte, or byte 0 and a scan code.
bool validKey(std::string_view payload);

// What a watcher is shown: the 2000 cells and the cursor.
struct Picture {
    std::array<ScreenModel::Cell, ScreenModel::kRows * ScreenModel::kCols> cells{};
    int cursorRow = 1, cursorCol = 1;
    bool cursorVisible = true;
    bool operator==(const Picture&) const;
};
Picture pictureOf(const ScreenModel& screen);

// The whole picture, and the changes from one picture to the next (the
// cursor and runs of changed cells).
std::string encodeFrame(const Picture& picture);
std::string encodeUpdate(const Picture& before, const Picture& after);
// Apply a frame or an update; false when the payload is malformed (the
// picture is then unchanged).
bool applyFrame(Picture& picture, std::string_view payload);
bool applyUpdate(Picture& picture, std::string_view payload);
// Puts a picture into a screen model (for the view).
void showPicture(const Picture& picture, ScreenModel& screen);

}  // namespace monitor

// The node monitor's messages: framing, and the screen as frames and updates.
#include "core/monitor_protocol.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace monitor {

namespace {
// Rows and columns come from the screen model, so picture sizes, frame lengths and update bounds
// all agree with it.
constexpr int kRows = ScreenModel::kRows, kCols = ScreenModel::kCols;

// Only the protocol's message types pass. takeMessages treats any other first byte as a stream
// that is not this protocol.
bool knownType(unsigned char type) {
    switch (type) {
        case kWatch:
        case kQuery:
        case kKey:
        case kShellDone:
        case kFrame:
        case kUpdate:
        case kShell:
        case kInfo:
            return true;
        default:
            return false;
    }
}

// Three bytes: cursor row and column, both 1-based, then 1 or 0 for visibility. Every frame and
// update payload starts with them.
void putCursor(std::string& out, const Picture& p) {
    out.push_back(static_cast<char>(p.cursorRow));
    out.push_back(static_cast<char>(p.cursorCol));
    out.push_back(static_cast<char>(p.cursorVisible ? 1 : 0));
}

// Reads the three bytes putCursor writes. It rejects row or column 0, values past the screen, and
// a visibility byte other than 0 or 1. p is written only after every check passes.
bool takeCursor(Picture& p, std::string_view payload) {
    if (payload.size() < 3) return false;
    const int row = static_cast<unsigned char>(payload[0]),
              col = static_cast<unsigned char>(payload[1]);
    if (row < 1 || row > kRows || col < 1 || col > kCols ||
        static_cast<unsigned char>(payload[2]) > 1) {
        return false;
    }
    p.cursorRow = row;
    p.cursorCol = col;
    p.cursorVisible = payload[2] == 1;
    return true;
}
}  // namespace

// The header is type, then the length's low byte, then its high byte. Example: a 300-byte payload
// gives length bytes 0x2C and 0x01.
std::string encode(unsigned char type, std::string_view payload) {
    std::string out;
    out.reserve(3 + payload.size());
    out.push_back(static_cast<char>(type));
    out.push_back(static_cast<char>(payload.size() & 0xFF));
    out.push_back(static_cast<char>((payload.size() >> 8) & 0xFF));
    out.append(payload);
    return out;
}

// Takes whole messages off the front and then erases only what was consumed, so a partial header
// or payload stays for the next call. The type is checked before the header is complete, so
// garbage is caught on its first byte. A too-long length is caught once all three header bytes are
// in. On failure, messages parsed before the bad one are still appended and erased from the
// buffer.
bool takeMessages(std::string& buffer, std::vector<Message>& out) {
    std::size_t at = 0;
    bool ok = true;
    while (buffer.size() - at >= 1) {
        const auto type = static_cast<unsigned char>(buffer[at]);
        if (!knownType(type)) {
            ok = false;
            break;
        }
        // With fewer than three bytes the length is not known yet, so wait.
        if (buffer.size() - at < 3) break;
        const std::size_t length =
            static_cast<unsigned char>(buffer[at + 1]) |
            (static_cast<std::size_t>(static_cast<unsigned char>(buffer[at + 2])) << 8);
        if (length > kMaxPayload) {
            ok = false;
            break;
        }
        // The payload is not all here: this message, header included, stays in the buffer.
        if (buffer.size() - at - 3 < length) break;
        out.push_back(Message{type, buffer.substr(at + 3, length)});
        at += 3 + length;
    }
    buffer.erase(0, at);
    return ok;
}

// Either one byte, or 0 followed by a nonzero scan code. An empty payload, two ordinary bytes and
// 0 0 are refused.
bool validKey(std::string_view payload) {
    if (payload.size() == 1) return true;
    return payload.size() == 2 && payload[0] == '\0' && payload[1] != '\0';
}

// A cell is its character byte then its attribute byte, in memory as on the
// wire: a frame's cells are copied and compared as one block.
static_assert(sizeof(ScreenModel::Cell) == 2 && std::is_trivially_copyable_v<ScreenModel::Cell> &&
              offsetof(ScreenModel::Cell, ch) == 0 && offsetof(ScreenModel::Cell, attr) == 1);
// 2000 cells of two bytes each: 4000 bytes.
constexpr std::size_t kCellBytes = kRows * kCols * 2;

// The static_assert above makes a cell two bytes with no padding, so one memcmp over the block
// equals comparing each ch and attr.
bool Picture::operator==(const Picture& o) const {
    return cursorRow == o.cursorRow && cursorCol == o.cursorCol &&
           cursorVisible == o.cursorVisible &&
           std::memcmp(cells.data(), o.cells.data(), kCellBytes) == 0;
}

// Clamps the cursor into the screen, so takeCursor never rejects a frame or update built from this
// picture.
Picture pictureOf(const ScreenModel& screen) {
    Picture p;
    p.cells = screen.cells;
    p.cursorRow = screen.cursorRow() < 1       ? 1
                  : screen.cursorRow() > kRows ? kRows
                                               : screen.cursorRow();
    p.cursorCol = screen.cursorCol() < 1       ? 1
                  : screen.cursorCol() > kCols ? kCols
                                               : screen.cursorCol();
    p.cursorVisible = screen.cursorVisible();
    return p;
}

// A frame is the 3 cursor bytes followed by every cell as stored, 4003 bytes in all. applyFrame
// demands exactly that size.
std::string encodeFrame(const Picture& picture) {
    std::string out;
    out.reserve(3 + kCellBytes);
    putCursor(out, picture);
    out.append(reinterpret_cast<const char*>(picture.cells.data()), kCellBytes);
    return out;
}

// Runs within a row: row, first column, count, then the cells.
std::string encodeUpdate(const Picture& before, const Picture& after) {
    // Starts with the new cursor, then each run of adjacent changed cells within a row. Runs never
    // cross a row end, so a whole-screen change is 25 runs of 80 cells: 3 + 25 × (3 + 160) = 4078
    // bytes. Example: if only columns 5..7 of row 2 change, the run is 2, 5, 3 followed by three
    // ch/attr pairs.
    std::string out;
    putCursor(out, after);
    for (int r = 0; r < kRows; ++r) {
        int c = 0;
        while (c < kCols) {
            auto differs = [&](int col) {
                const auto i = static_cast<std::size_t>(r * kCols + col);
                return before.cells[i].ch != after.cells[i].ch ||
                       before.cells[i].attr != after.cells[i].attr;
            };
            if (!differs(c)) {
                ++c;
                continue;
            }
            // The run grows while cells keep differing. Its count is at most 80, so it fits in one
            // byte.
            int end = c + 1;
            while (end < kCols && differs(end)) ++end;
            // Row and column go out 1-based, as applyUpdate checks them.
            out.push_back(static_cast<char>(r + 1));
            out.push_back(static_cast<char>(c + 1));
            out.push_back(static_cast<char>(end - c));
            for (int k = c; k < end; ++k) {
                const auto& cell = after.cells[static_cast<std::size_t>(r * kCols + k)];
                out.push_back(static_cast<char>(cell.ch));
                out.push_back(static_cast<char>(cell.attr));
            }
            c = end;
        }
    }
    return out;
}

// Works on a copy and assigns it only on success, so a wrong size or a bad cursor leaves the
// picture as it was.
bool applyFrame(Picture& picture, std::string_view payload) {
    Picture next = picture;
    if (payload.size() != 3 + kCellBytes || !takeCursor(next, payload)) return false;
    std::memcpy(next.cells.data(), payload.data() + 3, kCellBytes);
    picture = next;
    return true;
}

// Each run is checked for bounds, and for holding all of its 2 × count bytes, before it is written
// into the copy. Any failure returns before the copy is assigned. A payload of only the three
// cursor bytes is a valid update that just moves the cursor.
bool applyUpdate(Picture& picture, std::string_view payload) {
    Picture next = picture;
    if (!takeCursor(next, payload)) return false;
    std::size_t at = 3;
    while (at < payload.size()) {
        if (payload.size() - at < 3) return false;
        const int row = static_cast<unsigned char>(payload[at]),
                  col = static_cast<unsigned char>(payload[at + 1]),
                  count = static_cast<unsigned char>(payload[at + 2]);
        at += 3;
        // col - 1 + count past kCols rejects runs that leave the row: column 80 with count 2 would
        // reach column 81.
        if (row < 1 || row > kRows || col < 1 || count < 1 || col - 1 + count > kCols) return false;
        if (payload.size() - at < static_cast<std::size_t>(count) * 2) return false;
        for (int k = 0; k < count; ++k) {
            auto& cell = next.cells[static_cast<std::size_t>((row - 1) * kCols + col - 1 + k)];
            cell.ch = static_cast<unsigned char>(payload[at++]);
            cell.attr = static_cast<unsigned char>(payload[at++]);
        }
    }
    picture = next;
    return true;
}

// Sets dirty so the view redraws. The cursor goes through setCursor, which clamps it again.
void showPicture(const Picture& picture, ScreenModel& screen) {
    screen.cells = picture.cells;
    screen.setCursor(picture.cursorRow, picture.cursorCol);
    screen.setCursorVisible(picture.cursorVisible);
    screen.dirty = true;
}

}  // namespace monitor

// The node monitor's messages as a peer might send them: framing in pieces,
// then every screen message applied to a picture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/monitor_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t piece = size ? (data[0] % 13) + 1 : 1;
    std::string buffer;
    std::vector<monitor::Message> messages;
    for (std::size_t i = 0; i < all.size(); i += piece) {
        buffer += all.substr(i, piece);
        if (!monitor::takeMessages(buffer, messages)) break;
    }
    monitor::Picture picture;
    for (const auto& m : messages) {
        if (m.payload.size() > monitor::kMaxPayload) __builtin_trap();
        monitor::validKey(m.payload);
        if (m.type != monitor::kFrame && m.type != monitor::kUpdate) continue;
        const monitor::Picture before = picture;
        const bool ok = m.type == monitor::kFrame ? monitor::applyFrame(picture, m.payload)
                                                  : monitor::applyUpdate(picture, m.payload);
        if (!ok && !(picture == before)) __builtin_trap();  // a refused message changes nothing
        if (picture.cursorRow < 1 || picture.cursorRow > 25 || picture.cursorCol < 1 ||
            picture.cursorCol > 80)
            __builtin_trap();
    }
    // What the door would send for this picture reads back the same.
    monitor::Picture copy;
    if (!monitor::applyFrame(copy, monitor::encodeFrame(picture)) || !(copy == picture))
        __builtin_trap();
    return 0;
}

// The key decoder: terminal bytes in pieces, then the held bytes flushed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder d;
    // Kept from run to run: its storage is reused rather than allocated anew.
    static std::vector<std::string> keys;
    keys.clear();
    const char* all = reinterpret_cast<const char*>(data);
    std::size_t piece = size ? (data[0] % 7) + 1 : 1;
    std::string chunk;
    for (std::size_t i = 0; i < size; i += piece) {
        chunk.assign(all + i, std::min(piece, size - i));
        d.feed(chunk, keys);
    }
    d.flushPending(keys);
    if (d.pending()) __builtin_trap();
    for (const auto& k : keys) {
        // A key text is one byte, or byte 0 and a scan code.
        if (k.empty() || k.size() > 2 || (k.size() == 2 && k[0] != '\0')) __builtin_trap();
    }
    return 0;
}

// The game's comma-separated data reader (Triv1.dat, Plays.dat, money.dat,
// winner.dat, Nextques.dat), and what the game writes read back exactly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    auto values = parseDataValues(bytes);
    for (const auto& v : values) (void)numberValue(v);
    // Texts the game writes (no double quote, no DOS end-of-file byte) come back as written.
    std::string written;
    std::vector<std::string> texts;
    for (const auto& v : values) {
        if (v.find('"') != std::string::npos || v.find('\x1a') != std::string::npos) continue;
        texts.push_back(v);
        written += dataRecord({quotedValue(v)});
    }
    if (parseDataValues(written) != texts) __builtin_trap();
    return 0;
}

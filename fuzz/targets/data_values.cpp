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
    // One record of up to three texts a line, as the ledger writes them.
    std::string written;
    std::vector<std::string> texts, record;
    texts.reserve(values.size());
    for (const auto& v : values) {
        if (v.find('"') != std::string::npos || v.find('\x1a') != std::string::npos) continue;
        texts.push_back(v);
        record.push_back(quotedValue(v));
        if (record.size() == 3) {
            written += dataRecord(record);
            record.clear();
        }
    }
    if (!record.empty()) written += dataRecord(record);
    if (parseDataValues(written) != texts) __builtin_trap();
    return 0;
}

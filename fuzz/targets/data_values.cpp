// The game's comma-separated data reader (Triv1.dat, Plays.dat, money.dat,
// winner.dat, Nextques.dat), and what the game writes read back exactly; the
// ledger's exact reader, whose records written again read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/gamedata.h"

namespace {
// Kept from run to run: their storage is reused rather than allocated anew.
std::string written;
std::vector<std::string> texts;
std::vector<LedgerRecord> records, again;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> values = parseDataValues(bytes);
    for (const auto& v : values) (void)numberValue(v);
    // Texts the game writes (no double quote, no DOS end-of-file byte) come back as written,
    // one record of up to three texts a line, as the ledger writes them.
    written.clear();
    texts.clear();
    std::size_t inRecord = 0;
    for (const auto& v : values) {
        if (v.find('"') != std::string::npos || v.find('\x1a') != std::string::npos) continue;
        texts.push_back(v);
        written += inRecord == 0 ? "\"" : ",\"";
        written += v;
        written += '"';
        if (++inRecord == 3) {
            written += "\r\n";
            inRecord = 0;
        }
    }
    if (inRecord != 0) written += "\r\n";
    if (parseDataValues(written) != texts) __builtin_trap();

    // A ledger read exactly, written again, reads back as the same records.
    std::size_t badAt = 0;
    if (parseLedger(bytes, records, badAt)) {
        written.clear();
        for (const LedgerRecord& r : records)
            written += dataRecord({quotedValue(r.name), std::to_string(r.money), quotedValue(r.date)});
        if (!parseLedger(written, again, badAt) || again.size() != records.size()) __builtin_trap();
        for (std::size_t k = 0; k < records.size(); ++k)
            if (again[k].name != records[k].name || again[k].money != records[k].money ||
                again[k].date != records[k].date)
                __builtin_trap();
    } else if (badAt > size) {
        __builtin_trap();
    }
    return 0;
}

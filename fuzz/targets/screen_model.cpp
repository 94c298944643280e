// The local screen's ANSI interpreter: any bytes, in pieces as they arrive.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/screen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One model, reset for each input: no screen built and torn down per run.
    static ScreenModel m;
    m.reset();
    std::string_view all(reinterpret_cast<const char*>(data), size);
    // First byte chooses the piece length, so sequences split across writes are met too.
    std::size_t piece = size ? (data[0] % 16) + 1 : 1;
    for (std::size_t i = 0; i < all.size(); i += piece) m.write(all.substr(i, piece));
    // The model must stay inside the screen.
    if (m.cursorRow() < 1 || m.cursorRow() > ScreenModel::kRows || m.cursorCol() < 1 ||
        m.cursorCol() > ScreenModel::kCols + 1)
        __builtin_trap();
    (void)m.rowText(m.cursorRow() <= ScreenModel::kRows ? m.cursorRow() : 1);
    return 0;
}

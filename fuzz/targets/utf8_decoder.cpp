// The UTF-8 decoder: the caller's bytes in pieces give the same CP437 bytes
// as the whole, never more bytes than came in; CP437 sent as UTF-8 and read
// back is the same CP437.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t piece = size ? (data[0] % 5) + 1 : 1;
    Utf8Decoder whole, split;
    std::string a, b;
    whole.decode(all, a);
    for (std::size_t i = 0; i < all.size(); i += piece) split.decode(all.substr(i, piece), b);
    if (a != b || a.size() > all.size()) __builtin_trap();
    // The door's own bytes round trip (controls stay controls).
    Utf8Decoder back;
    std::string round;
    back.decode(encodeForCaller(all, Charset::Utf8), round);
    if (round != all) __builtin_trap();
    const std::string ascii = encodeForCaller(all, Charset::Ascii);
    if (ascii.size() != all.size()) __builtin_trap();
    for (char c : ascii) {
        if (static_cast<unsigned char>(c) >= 128) __builtin_trap();
    }
    return 0;
}

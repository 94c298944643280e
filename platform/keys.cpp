/*
 * Stub key helpers: no Alt scan code, an extended key is NUL plus its scan byte, and the decoder
 * does nothing.
 */
#include "platform/keys.h"
namespace keys {
unsigned char altScanCode(char) { return 0; }
std::string extended(unsigned char scan) { return std::string(1, '\0') + static_cast<char>(scan); }
}
void KeyDecoder::feed(const std::string&, std::vector<std::string>&) {}
void KeyDecoder::flushPending(std::vector<std::string>&) {}

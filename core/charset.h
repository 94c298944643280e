// The caller's character set. The door's texts, screens and files are CP437;
// a caller whose terminal speaks UTF-8 gets every byte through one CP437 to
// Unicode table, and a caller on plain ASCII gets look-alikes for the
// graphics. Pure: bytes in, bytes out.
#pragma once

#include <string>
#include <string_view>

enum class Charset : int { Cp437 = 0, Utf8 = 1, Ascii = 2 };

// "CP437", "UTF-8" or "ASCII".
const char* charsetName(Charset charset);
// An IANA character-set name or alias, compared without regard to case.
// Returns false for an empty name; a name the door does not know is ASCII.
bool charsetFromName(std::string_view name, Charset& charset);

// The Unicode character of a CP437 byte (0 for byte 0).
char32_t cp437ToUnicode(unsigned char byte);
// Appends the UTF-8 form of a character of the Basic Multilingual Plane.
void appendUtf8(char32_t ch, std::string& out);
// The CP437 byte of a Unicode character, or -1 when CP437 has none.
int unicodeToCp437(char32_t ch);

// The door's CP437 bytes in the caller's character set. The controls the door
// uses as controls (NUL, BEL, BS, TAB, LF, FF, CR, ESC) stay controls.
std::string encodeForCaller(std::string_view cp437, Charset charset);

// The caller's UTF-8 turned into CP437 bytes: a character CP437 lacks
// becomes '?', a sequence cut across two reads is completed by the next,
// and bytes that are not UTF-8 are dropped.
class Utf8Decoder {
  public:
    void decode(std::string_view in, std::string& out);
    void reset() { need_ = 0; }

  private:
    char32_t value_ = 0;
    char32_t min_ = 0;
    int need_ = 0;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool validUtf8(std::string_view bytes);
// Well-formed UTF-8 as CP437 ('?' for a character CP437 lacks).
std::string utf8ToCp437(std::string_view utf8);

// Shared pieces of the drop-file readers and writers: lines, numbers, the
// BASIC-style text slices the formats are defined by, and little-endian
// fields of the binary records. Pure: bytes in, values out. A failure inside
// a reader or writer is thrown as DropFileFailure and turned into a value at
// its entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/basic_text.h"
#include "core/text.h"
#include "dropread/record.h"

namespace dropfile {

// Error codes of the error report used by the parsers.
inline constexpr int kIllegalValue = 5;  // "Illegal Function Call"
inline constexpr int kOverflow = 6;      // "Overflow"
inline constexpr int kPastEnd = 62;      // "Input Past End"
inline constexpr int kBadRecord = 63;    // "Bad record number"

struct DropFileFailure {
    int code = 0;
};
[[noreturn]] void fail(int code);

// Runs a parser body and returns 0, or the code it failed with.
template <class Body>
int guarded(Body body) {
    try {
        body();
        return 0;
    } catch (const DropFileFailure& failure) {
        return failure.code;
    }
}

// The first `count` lines of a text file; a line ends at CR LF or at a lone
// LF and never keeps that CR. Lines the file lacks are empty. A DOS
// end-of-file byte (26) ends the text, as it did for the boards that wrote it.
std::vector<std::string> splitLines(const std::string& bytes, std::size_t count);
// How many lines the text holds (up to an end-of-file byte); a last line
// without a line end counts.
std::size_t lineCount(const std::string& bytes);
// The lines, each followed by the line end (CR LF unless said otherwise).
std::string joinLines(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n");
// The line end a text file uses, told by its first one: LF alone or CR LF
// (a file without a line end counts as CR LF).
std::string lineEndOf(const std::string& bytes);

inline std::string trim(const std::string& text) { return trimBlanks(text); }  // blanks at both ends
inline std::string upper(const std::string& text) { return upperText(text); }
// The BASIC slices and decimal rule (core/basic_text.h).
using basic::contains;
using basic::left;
using basic::mid;
using basic::numberValue;
using basic::right;
// The value rounded half to even into an integer or long field; a value that
// does not fit fails with Overflow.
i16 integerValue(const std::string& text);
i32 longValue(const std::string& text);
i16 toInteger(double value);
// A time-left figure as the integer field holds it: boards write "unlimited"
// as 32767, 65535 or more, and negative figures happen; anything above the
// field's limit becomes 32767 and anything below 0 becomes 0, so a caller is
// never told their time ran out because a number did not fit.
i16 minutesLeftValue(double minutes);
i16 minutesLeftValue(const std::string& text);
i32 toLong(double value);

// A number in decimal, "-" when negative, no blanks.
std::string numberText(long long value);
// The print form: a blank in place of the sign when not negative.
std::string signedNumberText(long long value);

// Hours from the first two and minutes from the last two characters
// ("13:45" and "9:05" alike).
i16 minuteFromEnds(const std::string& text);
// The port number after the first three characters of a port text
// ("COM2:" gives 2); a text shorter than three characters fails.
i16 portFromText(const std::string& text);
// The record becomes local: port 0, `localMode` 1, speed "LOCAL".
void makeLocal(DropRecord& record);

// Fields of a binary record at a byte offset. Reading outside the record
// fails with Input Past End.
std::string recordText(const std::string& record, std::size_t offset, std::size_t width);
i16 recordWord(const std::string& record, std::size_t offset);
i32 recordDword(const std::string& record, std::size_t offset);
int recordByte(const std::string& record, std::size_t offset);
// Left-justified, blank-padded or cut to the width.
void putText(std::string& record, std::size_t offset, std::size_t width, const std::string& text);
void putWord(std::string& record, std::size_t offset, long long value);  // low 16 bits
void putDword(std::string& record, std::size_t offset, i32 value);
// One byte; a value outside 0 to 255 fails with Illegal Function Call.
void putByte(std::string& record, std::size_t offset, long long value);
std::string flagText(i16 flag);  // "-1" or " 0"

}  // namespace dropfile

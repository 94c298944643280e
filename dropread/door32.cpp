// DOOR32.SYS (11 lines) and BBSDEV.DRP (19 lines of UTF-8): the drop files
// of today's boards. Both are read only: no board reads them back. A refusal
// says what is wrong in words, for the log and the local screen.
#include "core/charset.h"
#include "dropread/reading.h"

using namespace dropfile;

namespace dropread {

namespace {

// Refusal codes this file uses besides kPastEnd and kIllegalValue.
constexpr int kTypeMismatch = 13;
constexpr int kBadFileNumber = 52;
constexpr int kDeviceUnavailable = 68;

// A refusal in words, thrown inside a reader and caught at its entry.
struct Refused {
    // Carries the refusal out of the reader body to refusing, which stores it in the Read.
    Refusal refusal;
};
[[noreturn]] void refuse(int code, int line, std::string reason) {
    throw Refused{Refusal{code, line, std::move(reason), true}};
}

// The lines of the file (a last line without its line end counts).
std::vector<std::string> allLines(const std::string& bytes) {
    // Splits at LF and drops one CR before it. A final LF does not start an empty line, so
    // "A\nB\n" gives two lines and "" gives none, while "A\n\nB" keeps the empty middle line.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        std::string line =
            bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// A whole number (blanks around it allowed), or a refusal naming the line.
long long wholeNumber(const std::string& text, int lineNumber) {
    const std::string t = trim(text);
    std::size_t at = 0;
    // A lone sign, or nothing at all, is refused as not a number. Other stray characters are
    // refused in the loop, so "12abc" fails here where integerValue would give 12.
    if (at < t.size() && (t[at] == '-' || t[at] == '+')) ++at;
    if (at == t.size())
        refuse(kTypeMismatch, lineNumber, "line " + std::to_string(lineNumber) + " is not a number");
    long long value = 0;
    for (std::size_t i = at; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            refuse(kTypeMismatch, lineNumber, "line " + std::to_string(lineNumber) + " is not a number");
        // Once the value reaches 10^12, further digits stop adding, so the result stays below
        // 10^13 and cannot overflow. Callers clamp it to their own ranges.
        if (value < 1'000'000'000'000LL) value = value * 10 + (t[i] - '0');
    }
    return t[0] == '-' ? -value : value;
}

long long clamp(long long v, long long low, long long high) {
    return v < low ? low : v > high ? high : v;
}

// The parts of the record a board without those fields leaves to the door:
// the caller came on now, port 1 carries the line.
void recordDefaults(DropRecord& s, const Clock& clock) {
    // Set before any field is read, so each reader overwrites these defaults where its format
    // carries the value.
    s.comPort = 1;
    s.comPortText = "COM1:";
    s.timesOn = 1;
    s.screenDisplay = -1;
    s.logonTimeText = left(clock.time, 5);
    s.logonMinute = minuteFromEnds(s.logonTimeText);
}

template <class Body>
Read refusing(DropRecord from, Body body) {
    Read read;
    read.record = std::move(from);
    try {
        body(read.record);
    } catch (const Refused& r) {
        read.refusal = r.refusal;
    } catch (const DropFileFailure& f) {
        read.refusal = Refusal{f.code, 0, "a value is out of range", true};
    }
    return read;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts years from March, so the leap day ends the year. An era is a 400-year cycle of 146097
    // days, and 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01: y is
    // 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// YYYY-MM-DDTHH:MM:SSZ as seconds since 1970 (UTC), or a refusal.
long long utcSeconds(const std::string& t) {
    auto digits = [&](std::size_t at, std::size_t n) {
        long long v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (t[i] < '0' || t[i] > '9') refuse(kTypeMismatch, 11, "line 11 is not a UTC time");
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    // The form is fixed at 20 characters, and the T and Z may be lower case. The range check lets
    // seconds reach 60 for a leap second. "1970-01-02T00:00:00Z" gives 86400.
    if (t.size() != 20 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != 't') ||
        t[13] != ':' || t[16] != ':' || (t[19] != 'Z' && t[19] != 'z'))
        refuse(kTypeMismatch, 11, "line 11 is not a UTC time");
    const long long y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2), h = digits(11, 2),
                    mi = digits(14, 2), s = digits(17, 2);
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
        refuse(kTypeMismatch, 11, "line 11 is not a UTC time");
    return daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
           h * 3600 + mi * 60 + s;
}

// The text is trimmed and upper-cased, so " y " counts as yes; anything but Y or N refuses.
bool yesNo(const std::string& text, int lineNumber) {
    const std::string t = upper(trim(text));
    if (t == "Y") return true;
    if (t == "N") return false;
    refuse(kTypeMismatch, lineNumber, "line " + std::to_string(lineNumber) + " is not Y or N");
}

}  // namespace

// ------------------------------------------------------------------ DOOR32.SYS

bool door32TimeInSeconds(const std::string& bbsSoftware) {
    // WWIV ("WWIV 5.9.0development") writes the time left in seconds.
    const std::string name = upper(trim(bbsSoftware));
    // After trimming and upper-casing, "wwiv 5.9" matches while "WWIVX" does not.
    return name.compare(0, 4, "WWIV") == 0 && (name.size() == 4 || name[4] == ' ');
}

// Fewer than eleven lines refuses before anything is read. Otherwise the defaults go in first,
// then the eleven lines, each trimmed.
Read door32Sys(const std::string& bytes, const Clock& clock, DropRecord from) {
    return refusing(std::move(from), [&](DropRecord& s) {
        const std::vector<std::string> line = allLines(bytes);
        if (line.size() < 11)
            refuse(kPastEnd, 0, "it has " + std::to_string(line.size()) + " lines of 11");
        auto at = [&](int n) { return trim(line[static_cast<std::size_t>(n - 1)]); };
        recordDefaults(s, clock);
        s.commTypeText = std::to_string(wholeNumber(at(1), 1));
        s.lineHandleText = std::to_string(wholeNumber(at(2), 2));
        // A speed over 999999999 is stored as that limit, and a negative one as 0.
        s.connectSpeed = std::to_string(clamp(wholeNumber(at(3), 3), 0, 999'999'999));
        s.portSpeed = s.connectSpeed;
        s.bbsSoftwareText = at(4);
        // Clamped to the 16-bit range the record holds.
        s.userRecordNumber = static_cast<i16>(clamp(wholeNumber(at(5), 5), 0, 32767));
        // The name the board shows in public is the handle (line 7); the
        // real name (line 6) only stands in when there is none.
        s.aliasName = at(7);
        s.fullName = s.aliasName.empty() ? at(6) : s.aliasName;
        s.securityLevel = static_cast<i32>(clamp(wholeNumber(at(8), 8), 0, 2'147'483'647));
        // Minutes, or seconds from a board that writes seconds there;
        // "unlimited" figures are kept within what the record holds.
        long long left = wholeNumber(at(9), 9);
        // Seconds become whole minutes: 5400 gives 90, and 59 gives 0.
        if (door32TimeInSeconds(s.bbsSoftwareText)) left /= 60;
        s.minutesLeftAtEntry = static_cast<i16>(clamp(left, 0, 32767));
        // Any nonzero value turns ANSI on.
        s.ansiGraphics = wholeNumber(at(10), 10) == 0 ? 0 : -1;
        s.nodeNumber = static_cast<i16>(clamp(wholeNumber(at(11), 11), 0, 32767));
    });
}

// ------------------------------------------------------------------ BBSDEV.DRP

Read bbsdevDrp(const std::string& bytes, const Clock& clock, DropRecord from) {
    return refusing(std::move(from), [&](DropRecord& s) {
        // The checks run in this order: byte-order mark, bare CR, UTF-8, version, then line count.
        // A file of the wrong version is therefore reported as such even when it is also short.
        if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
            refuse(kIllegalValue, 1, "it starts with a byte-order mark");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
                refuse(kIllegalValue, 0, "a line ends in a bare CR");
        }
        if (!validUtf8(bytes)) refuse(kIllegalValue, 0, "it is not UTF-8");
        const std::vector<std::string> line = allLines(bytes);
        auto at = [&](int n) { return trim(line[static_cast<std::size_t>(n - 1)]); };
        // Must come before at(1), since at indexes the vector without a bound check.
        if (line.empty()) refuse(kPastEnd, 0, "it is empty");
        const std::string version = at(1);
        const std::size_t dot = version.find('.');
        const std::string major = version.substr(0, dot);
        // The version must be 1, a dot and at least one digit, nothing else: "1.0" and "1.12"
        // pass, while "1", "1.", "2.0" and "1.0b" refuse. A non-numeric major such as "x.1" is
        // refused by wholeNumber as not a number.
        if (dot == std::string::npos || major.empty() || wholeNumber(major, 1) != 1 ||
            version.find_first_not_of("0123456789", dot + 1) != std::string::npos ||
            dot + 1 == version.size())
            refuse(kIllegalValue, 1, "version " + version + " is not 1.x");
        if (line.size() < 19)
            refuse(kPastEnd, 0, "it has " + std::to_string(line.size()) + " lines of 19");

        recordDefaults(s, clock);
        const std::string type = [&] {
            std::string t;
            for (char c : at(2))
                t.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            return t;
        }();
        s.commTypeText = type;
        s.lineHandleText = at(3);
        if (type == kBbsdevLocal) {
            makeLocal(s);
        } else if (type == kBbsdevStdio) {
            s.connectSpeed = s.portSpeed = "0";
        } else if (type == kBbsdevSocket) {
            s.connectSpeed = s.portSpeed = "0";
            const long long fd = wholeNumber(at(3), 3);
            if (fd < 0 || fd > 1'000'000) refuse(kBadFileNumber, 3, "line 3 is not a descriptor");
            s.lineHandleText = std::to_string(fd);
        } else if (type == "serial" || type == "winserial" || type == "uart" || type == "fossil") {
            refuse(kDeviceUnavailable, 2,
                   "communications type " + type +
                       " is not served (the door takes local, stdio or socket)");
        } else {
            refuse(kIllegalValue, 2, "communications type " + at(2) + " is unknown");
        }
        // The name is converted from UTF-8 to CP437, and the alias takes the same converted name.
        s.fullName = utf8ToCp437(at(4));
        s.aliasName = s.fullName;
        const long long width = wholeNumber(at(6), 6), height = wholeNumber(at(7), 7);
        if (width < 1 || width > 65535 || height < 1 || height > 65535)
            refuse(kIllegalValue, 6, "the screen size is not 1 to 65535");
        s.screenWidth = static_cast<i32>(width);
        s.screenHeight = static_cast<i32>(height);
        s.ansiGraphics = yesNo(at(8), 8) ? -1 : 0;
        yesNo(at(9), 9);
        s.logoffTimeText = at(11);
        if (s.logoffTimeText.empty()) {
            s.minutesLeftAtEntry = 999;  // no limit from the board; the door's own stay
        } else {
            // The logoff instant is moved by the clock's UTC offset, and localMs in seconds is
            // taken off. A time already past gives 0; otherwise the result is whole minutes, so
            // 5430 seconds left gives 90, clamped to 32767.
            const long long left =
                utcSeconds(s.logoffTimeText) + clock.utcOffsetSeconds - clock.localMs / 1000;
            s.minutesLeftAtEntry = static_cast<i16>(clamp(left < 0 ? 0 : left / 60, 0, 32767));
        }
        s.characterSetName = at(12);
        s.bbsSoftwareText = utf8ToCp437(at(14));
        // SYSOP gives 255 and COSYSOP 254, in any case. Otherwise the value is a number clamped to
        // 0..255, so "300" stores 255.
        const std::string level = upper(at(17));
        if (level == "SYSOP")
            s.securityLevel = 255;
        else if (level == "COSYSOP")
            s.securityLevel = 254;
        else
            s.securityLevel = static_cast<i32>(clamp(wholeNumber(at(17), 17), 0, 255));
        s.nodeNumber = static_cast<i16>(clamp(wholeNumber(at(18), 18), 0, 32767));
        s.screenDisplay = yesNo(at(19), 19) ? -1 : 0;
    });
}

}  // namespace dropread
